/*
 * Serves reads from one owned descriptor, which the destructor closes. Reads are positional and
 * move no file offset, so ReadAt calls do not disturb each other.
 */
#include "filesource.h"

#include "regularfile.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

std::unique_ptr<FileSource> FileSource::Open(const FilePath& path)
{
    return OpenRegularFile(path.Native()).Source;
}

FileSource::~FileSource()
{
    ::close(fd_);
}

std::size_t FileSource::ReadAt(std::size_t offset, std::span<std::uint8_t> out) const
{
    if (offset >= size_ || out.empty())
        return 0;
    // The check above keeps this subtraction from wrapping: size 100, offset 90 and 64 wanted give
    // 10.
    const std::size_t count = std::min(out.size(), size_ - offset);
    for (;;) {
        const ssize_t got = ::pread(fd_, out.data(), count, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got); // 0: the file shrank since it was opened
        if (errno != EINTR)
            return 0;
    }
}
