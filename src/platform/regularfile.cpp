#include "regularfile.h"

#include "fileio.h"

#include <cerrno>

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

RegularFileRead Failed(int error)
{
    RegularFileRead result;
    result.Problem = error == ENOENT || error == ENOTDIR ? ReadProblem::Missing : ReadProblem::System;
    result.Error = error;
    return result;
}

// Why a file of this kind and size cannot be read, if it cannot.
std::optional<RegularFileRead> Refusal(const struct stat& info)
{
    RegularFileRead result;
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

RegularFileRead ReadRegularFile(const QByteArray& path)
{
    if (path.isEmpty() || path.contains('\0'))
        return Failed(ENOENT);
    // Opening some devices has effects of its own (a tape rewinds), so nothing is
    // opened before it is known to be a regular file.
    struct stat before {};
    if (::stat(path.constData(), &before) != 0)
        return Failed(errno);
    if (auto refused = Refusal(before))
        return *refused;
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
        return *refused;
    }
    ByteString bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return Failed(error);
        }
        if (got == 0) // cut short while it was read: the reader judges what is there
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);
    RegularFileRead result;
    result.Bytes = std::move(bytes);
    return result;
}
