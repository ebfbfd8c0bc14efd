/*
 * Reads files whole or by their first bytes, replaces them, and compares their identity. Whole
 * files go through FileSource and AtomicFileWriter. ReadFileStart and IsSameFile make their own
 * system calls, so they check IsUsable first.
 */
#include "fileio.h"

#include "atomicfile.h"
#include "filesource.h"

#include <QCoreApplication>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<ByteString> ReadWholeFile(const FilePath& path)
{
    const std::unique_ptr<FileSource> file = FileSource::Open(path);
    if (!file)
        return std::nullopt;
    ByteString bytes(file->Size());
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t got = file->ReadAt(done, std::span(bytes).subspan(done));
        // No progress counts as failure, or the loop would not end; an empty file skips the loop
        // and yields empty bytes.
        if (got == 0)
            return std::nullopt;
        done += got;
    }
    return bytes;
}

bool ReplaceFileAtomically(const FilePath& path, const ByteString& bytes, QString* errorText)
{
    AtomicFileWriter file(path);
    if (file.Open() && file.Write(bytes.data(), bytes.size()) && file.Commit())
        return true;
    if (errorText)
        *errorText = file.ErrorText();
    return false;
}

bool IsSameFile(const FilePath& a, const FilePath& b)
{
    struct stat first {};
    struct stat second {};
    // Inode numbers repeat across file systems, so the device must match too. A path that stat
    // fails on equals nothing, not even itself.
    return a.IsUsable() && b.IsUsable() && ::stat(a.Native().constData(), &first) == 0
           && ::stat(b.Native().constData(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

std::optional<QByteArray> ReadFileStart(const FilePath& path, qsizetype size)
{
    if (!path.IsUsable())
        return std::nullopt;
    // Not blocking, so that a pipe put in a file's place is refused, not waited on.
    const int fd = ::open(path.Native().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    QByteArray bytes(size, '\0');
    qsizetype done = 0;
    // Tests the open descriptor, not the path, so the file checked is the one read.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    while (ok && done < size) {
        const ssize_t got = ::read(fd, bytes.data() + done, static_cast<std::size_t>(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        // 0 is the end of the file, not a failure: with 14 bytes asked of a 10-byte file, the
        // second read gives 0 and the result is cut to 10.
        ok = got >= 0;
        if (got <= 0)
            break;
        done += got;
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    bytes.truncate(done);
    return bytes;
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}
