#include "atomicfile.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Small writes are gathered into pieces of up to BufferSize, so that a render
// of many small blocks makes few system calls; a piece of DirectSize or more
// (a song's whole image) goes to the disk as it is, without a copy.
constexpr std::size_t BufferSize = std::size_t(1) << 20;
constexpr std::size_t DirectSize = std::size_t(1) << 16;

QString Failure(const char* step, const QByteArray& path, int error)
{
    return QStringLiteral("%1 %2: %3").arg(QLatin1StringView(step), FilePath::FromNative(path).Display(), qt_error_string(error));
}

// Follows a chain of symbolic links to the file it names, which need not exist
// yet: a save through a link replaces the file it points at and keeps the link.
// A chain that does not end is left as given, to be refused as no regular file.
QByteArray FollowLinks(const QByteArray& given)
{
    QByteArray path = given;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), static_cast<std::size_t>(target.size()));
        if (length <= 0 || length >= target.size())
            return given;
        target.truncate(length);
        if (target.startsWith('/'))
            path = target;
        else
            path = path.left(path.lastIndexOf('/') + 1) + target;
    }
    return given;
}

// The folder and the name within it; the folder of a bare name is ".".
std::pair<QByteArray, QByteArray> SplitPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// Short and hidden, so that it fits beside a name of any length the file system
// allows, and recognisable if a crash leaves it behind.
QByteArray TemporaryName()
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = QByteArrayLiteral(".brontavel-");
    for (int i = 0; i < 8; ++i)
        name += Letters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof Letters - 1))];
    return name;
}

// Gives the new file the old one's owner and group where this process may: root
// may set both, an owner any group it belongs to. Where it may not, the file is
// the saver's, as any file the saver creates.
void KeepOwner(int fd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid))
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0 || now.st_gid == old.st_gid)
        return;
    // Where even the group may not be kept, the file stays the saver's.
    [[maybe_unused]] const int groupKept = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// Every byte at offset, or false with errno set; a write that makes no progress
// is a full disk.
bool WriteAllAt(int fd, const char* data, std::size_t size, off_t offset, bool append)
{
    while (size > 0) {
        const std::size_t piece = std::min<std::size_t>(size, std::size_t(1) << 30);
        const ssize_t done = append ? ::write(fd, data, piece) : ::pwrite(fd, data, piece, offset);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = ENOSPC;
            return false;
        }
        data += done;
        offset += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(FilePath path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    Discard();
    if (folder_ >= 0)
        ::close(folder_);
}

bool AtomicFileWriter::Refuse(const QString& text)
{
    if (!failed_)
        error_ = text;
    failed_ = true;
    Discard();
    return false;
}

bool AtomicFileWriter::Fail(const char* step, const QByteArray& path, int error)
{
    return Refuse(Failure(step, path, error));
}

void AtomicFileWriter::Discard()
{
    if (file_ >= 0) {
        ::close(file_);
        file_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlinkat(folder_, temporary_.constData(), 0);
        temporary_.clear();
    }
    buffer_.clear();
}

bool AtomicFileWriter::Open()
{
    // A NUL would end the name early in every system call: another file.
    if (!path_.IsUsable())
        return Refuse(QStringLiteral("Not a file name: %1").arg(path_.Display()));
    target_ = FollowLinks(path_.Native());
    struct stat old {};
    const bool exists = ::lstat(target_.constData(), &old) == 0;
    // Only a regular file is replaced: renaming over a device, a pipe or a socket
    // would put a plain file in its place (as root even /dev/null).
    if (exists && !S_ISREG(old.st_mode))
        return Refuse(QStringLiteral("Not a regular file: %1").arg(path_.Display()));
    // The rename needs only the folder's permission; a file its owner made
    // read-only is still not overwritten.
    if (exists && ::faccessat(AT_FDCWD, target_.constData(), W_OK, AT_EACCESS) != 0)
        return Fail("Cannot write", target_, errno);
    const auto [folderPath, name] = SplitPath(target_);
    name_ = name;
    if (name_.isEmpty())
        return Fail("Cannot write", target_, EISDIR);
    // Read access lets the folder be flushed after the rename; a folder that may
    // be written but not read is still saved to, without that flush.
    folder_ = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    flushFolder_ = folder_ >= 0;
    if (!flushFolder_ && errno == EACCES)
        folder_ = ::open(folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return Fail("Cannot open the folder", folderPath, errno);

    // Private until it holds the old file's owner and mode; a new file gets what
    // the umask gives.
    for (int attempt = 0; attempt < 100 && file_ < 0; ++attempt) {
        temporary_ = TemporaryName();
        file_ = ::openat(folder_, temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         exists ? 0600 : 0666);
        if (file_ < 0 && errno != EEXIST)
            break;
    }
    if (file_ < 0) {
        temporary_.clear();
        return Fail("Cannot create a temporary file in", folderPath, errno);
    }
    if (exists)
        KeepOwner(file_, old);
    if (exists && ::fchmod(file_, old.st_mode & 0777) != 0)
        return Fail("Cannot set the permissions of", target_, errno);
    return true;
}

bool AtomicFileWriter::FlushBuffer()
{
    if (!buffer_.empty() && !WriteAllAt(file_, buffer_.data(), buffer_.size(), 0, true))
        return Fail("Cannot write", target_, errno);
    buffer_.clear();
    return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size)
{
    if (failed_ || file_ < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    if (buffer_.size() + size > BufferSize || size >= DirectSize) {
        if (!FlushBuffer())
            return false;
        if (size >= DirectSize) {
            if (!WriteAllAt(file_, bytes, size, 0, true))
                return Fail("Cannot write", target_, errno);
            return true;
        }
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
}

bool AtomicFileWriter::WriteAt(std::uint64_t offset, const void* data, std::size_t size)
{
    if (failed_ || file_ < 0 || !FlushBuffer())
        return false;
    if (!WriteAllAt(file_, static_cast<const char*>(data), size, static_cast<off_t>(offset), false))
        return Fail("Cannot write", target_, errno);
    return true;
}

bool AtomicFileWriter::Commit()
{
    if (failed_ || file_ < 0 || !FlushBuffer())
        return false;
    if (::fsync(file_) != 0)
        return Fail("Cannot flush", target_, errno);
    const int fd = std::exchange(file_, -1);
    if (::close(fd) != 0)
        return Fail("Cannot close", target_, errno);
    if (::renameat(folder_, temporary_.constData(), folder_, name_.constData()) != 0)
        return Fail("Cannot replace", target_, errno);
    temporary_.clear();
    // Until the folder is on the disk, a power loss may undo the rename. A file
    // system that cannot flush a folder says EINVAL; any other failure is
    // reported, though the new contents are in place.
    if (flushFolder_ && ::fsync(folder_) != 0 && errno != EINVAL)
        return Fail("Cannot flush the folder of", target_, errno);
    return true;
}
