#include "fileio.h"

#include <QCoreApplication>
#include <QDir>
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
    // A Standard MIDI File addresses its bytes with signed 32-bit positions, so a
    // larger file cannot be read; refusing it also spares a huge allocation.
    const qint64 size = file.size();
    if (size > MaxFileSize)
        return std::nullopt;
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
    // Only a regular file is replaced: renaming over a device, a pipe or a socket
    // would put a plain file in its place (as root even /dev/null).
    const QFileInfo target(path);
    if (path.isEmpty() || (target.exists() && !target.isFile())) {
        if (errorText)
            *errorText = QStringLiteral("Not a regular file: %1").arg(path);
        return false;
    }
    // Unbuffered, so that a failing write (a full disk) is seen here: a buffered
    // one fails only when commit() flushes, and commit() does not report that.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    const qint64 size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.flush()
        || file.error() != QFileDevice::NoError)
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

std::vector<std::filesystem::path> NameTableFolders(const QString& programFolder)
{
    const QString shared = QDir::cleanPath(programFolder + QStringLiteral("/../share/brontavel"));
    return {QFile::encodeName(programFolder).toStdString(), QFile::encodeName(shared).toStdString()};
}
