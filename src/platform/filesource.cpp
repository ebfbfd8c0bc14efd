#include "filesource.h"

#include "fileio.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<FileSource> FileSource::Open(const FilePath& path)
{
    if (!path.IsUsable())
        return nullptr;
    // Without O_NONBLOCK opening a pipe would wait for a writer; it is refused
    // below, as a device is: neither is a song.
    const int fd = ::open(path.Native().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxFileSize) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileSource>(new FileSource(fd, static_cast<std::size_t>(info.st_size)));
}

FileSource::~FileSource()
{
    ::close(fd_);
}

std::size_t FileSource::ReadAt(std::size_t offset, std::span<std::uint8_t> out) const
{
    if (offset >= size_ || out.empty())
        return 0;
    const std::size_t count = std::min(out.size(), size_ - offset);
    for (;;) {
        const ssize_t got = ::pread(fd_, out.data(), count, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got); // 0: the file shrank since it was opened
        if (errno != EINTR)
            return 0;
    }
}
