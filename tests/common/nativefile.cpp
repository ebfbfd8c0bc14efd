/*
 * Writes, reads and removes a file through system calls that take the path as raw bytes, so no
 * text decoding touches the name. Reading an empty file gives an empty array, distinct from the
 * missing marker.
 */
#include "nativefile.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

NativeFile::NativeFile(const QByteArray& folder, const QByteArray& name) : Path(folder + '/' + name) {}

NativeFile::~NativeFile()
{
    std::remove(Path.constData());
}

bool NativeFile::Write(const ByteString& bytes) const
{
    const int fd = ::open(Path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // Closing comes first in the expression so the descriptor is released even after a short
    // write.
    return ::close(fd) == 0 && written;
}

QByteArray NativeFile::Read() const
{
    const int fd = ::open(Path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArrayLiteral("<missing>");
    QByteArray contents;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        contents.append(buffer, got);
    ::close(fd);
    return contents;
}
