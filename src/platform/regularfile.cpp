#include "regularfile.h"

#include "fileio.h"

#include <cerrno>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string_view KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "folder";
    if (S_ISFIFO(mode))
        return "named pipe";
    if (S_ISCHR(mode))
        return "character device";
    if (S_ISBLK(mode))
        return "block device";
    if (S_ISSOCK(mode))
        return "socket";
    return "special file";
}

RegularFileOpen Failed(int error)
{
    RegularFileOpen result;
    result.Problem = error == ENOENT || error == ENOTDIR ? ReadProblem::Missing : ReadProblem::System;
    result.Error = error;
    return result;
}

// Why a file of this kind and size cannot be read, if it cannot.
std::optional<RegularFileOpen> Refusal(const struct stat& info)
{
    RegularFileOpen result;
    if (!S_ISREG(info.st_mode)) {
        result.Problem = ReadProblem::NotRegular;
        result.Kind = KindOf(info.st_mode);
        return result;
    }
    if (info.st_size > MaxFileSize) {
        result.Problem = ReadProblem::TooLarge;
        return result;
    }
    return std::nullopt;
}

} // namespace

RegularFileOpen OpenRegularFile(const QByteArray& path, bool listedRegular)
{
    if (path.isEmpty() || path.contains('\0'))
        return Failed(ENOENT);
    // Opening some devices has effects of its own (a tape rewinds), so nothing is
    // opened before it is known to be a regular file.
    struct stat before {};
    if (!listedRegular) {
        if (::stat(path.constData(), &before) != 0) {
            const int error = errno;
            // A link that leads nowhere was never there to be found.
            struct stat link {};
            if (error == ENOENT && ::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
                RegularFileOpen result;
                result.Problem = ReadProblem::DanglingLink;
                result.Error = error;
                return result;
            }
            return Failed(error);
        }
        if (auto refused = Refusal(before))
            return std::move(*refused);
    }
    // Without O_NONBLOCK a pipe put in the file's place would hold the open.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Failed(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return Failed(error);
    }
    if (auto refused = Refusal(info)) {
        ::close(fd);
        return std::move(*refused);
    }
    RegularFileOpen result;
    result.Source = FileSource::FromDescriptor(fd, static_cast<std::size_t>(info.st_size));
    return result;
}
