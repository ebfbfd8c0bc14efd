#include "standardfiles.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

void OccupyStandardFiles()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is the one that is closed. A root without
        // the device still has its top folder, which cannot be written either.
        int got = ::open("/dev/null", O_RDONLY);
        if (got < 0)
            got = ::open("/", O_RDONLY | O_DIRECTORY);
        if (got >= 0 && got != fd) {
            ::dup2(got, fd);
            ::close(got);
        }
    }
}
