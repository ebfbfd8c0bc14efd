#include "fileio.h"

#include "filesource.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file descriptor closed when its owner goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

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
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid)
        static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), old.st_gid));
}

bool WriteAll(int fd, const ByteString& bytes)
{
    const auto* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, std::min<std::size_t>(left, std::size_t(1) << 30));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = ENOSPC;
            return false;
        }
        data += done;
        left -= static_cast<std::size_t>(done);
    }
    return true;
}

} // namespace

std::optional<ByteString> ReadWholeFile(const FilePath& path)
{
    const std::unique_ptr<FileSource> file = FileSource::Open(path);
    if (!file)
        return std::nullopt;
    ByteString bytes(file->Size());
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t got = file->ReadAt(done, std::span(bytes).subspan(done));
        if (got == 0)
            return std::nullopt;
        done += got;
    }
    return bytes;
}

bool ReplaceFileAtomically(const FilePath& path, const ByteString& bytes, QString* errorText)
{
    const auto fail = [errorText](const QString& reason) {
        if (errorText)
            *errorText = reason;
        return false;
    };
    // A NUL would end the name early in every system call: another file.
    if (!path.IsUsable())
        return fail(QStringLiteral("Not a file name: %1").arg(path.Display()));
    const QByteArray& given = path.Native();
    const QByteArray target = FollowLinks(given);
    struct stat old {};
    const bool exists = ::lstat(target.constData(), &old) == 0;
    // Only a regular file is replaced: renaming over a device, a pipe or a socket
    // would put a plain file in its place (as root even /dev/null).
    if (exists && !S_ISREG(old.st_mode))
        return fail(QStringLiteral("Not a regular file: %1").arg(path.Display()));
    // The rename needs only the folder's permission; a file its owner made
    // read-only is still not overwritten.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return fail(Failure("Cannot write", target, errno));
    const auto [folderPath, name] = SplitPath(target);
    if (name.isEmpty())
        return fail(Failure("Cannot write", target, EISDIR));
    // Read access lets the folder be flushed after the rename; a folder that may
    // be written but not read is still saved to, without that flush.
    Descriptor folder(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool flushFolder = folder.Get() >= 0;
    if (!flushFolder && errno == EACCES)
        folder = Descriptor(::open(folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return fail(Failure("Cannot open the folder", folderPath, errno));

    // Private until it holds the old file's owner and mode; a new file gets what
    // the umask gives.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName();
        fd = ::openat(folder.Get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(Failure("Cannot create a temporary file in", folderPath, errno));
    Descriptor file(fd);
    const auto discard = [&](const char* step, int error) {
        ::unlinkat(folder.Get(), temporary.constData(), 0);
        return fail(Failure(step, target, error));
    };
    if (exists)
        KeepOwner(fd, old);
    if (exists && ::fchmod(fd, old.st_mode & 0777) != 0)
        return discard("Cannot set the permissions of", errno);
    if (!WriteAll(fd, bytes))
        return discard("Cannot write", errno);
    if (::fsync(fd) != 0)
        return discard("Cannot flush", errno);
    if (::close(file.Release()) != 0)
        return discard("Cannot close", errno);
    if (::renameat(folder.Get(), temporary.constData(), folder.Get(), name.constData()) != 0)
        return discard("Cannot replace", errno);
    // Until the folder is on the disk, a power loss may undo the rename. A file
    // system that cannot flush a folder says EINVAL; any other failure is
    // reported, though the new contents are in place.
    if (flushFolder && ::fsync(folder.Get()) != 0 && errno != EINVAL)
        return fail(Failure("Cannot flush the folder of", target, errno));
    return true;
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}
