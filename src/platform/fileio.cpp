#include "fileio.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::optional<ByteString> ReadWholeFile(const QString& path)
{
    // Only regular files: a folder, a pipe or a device such as /dev/zero is no song.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return std::nullopt;
    const qint64 size = file.size();
    ByteString bytes(static_cast<std::size_t>(size));
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(reinterpret_cast<char*>(bytes.data()) + done, size - done);
        if (got <= 0)
            return std::nullopt;
        done += got;
    }
    return bytes;
}

bool ReplaceFileAtomically(const QString& path, const ByteString& bytes, QString* errorText)
{
    QSaveFile file(path);
    const auto fail = [&]() {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        return false;
    };
    // Unbuffered, so that a failed write is seen here: QSaveFile does not look at
    // an error of the final flush and would rename a short file into place.
    if (path.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    const qint64 size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.flush())
        return fail();
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    return true;
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}
