/*
 * Starts a program as a child process and collects its exit code and both outputs, and writes and
 * reads the small files that the command-line tests hand to it and get back from it.
 */
#include "runbrontavel.h"

#include "smfbuilder.h"

#include <QFile>
#include <QProcess>

Result Brontavel(const QStringList& arguments, const QString& program)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

QString Write(const QTemporaryDir& dir, const QString& name, const ByteString& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A file that can't be opened gives an empty path.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(ToQByteArray(bytes));
    return path;
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
