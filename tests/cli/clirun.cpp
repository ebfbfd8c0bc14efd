#include "clirun.h"

#include "smfbuilder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

Result Finish(QProcess& process)
{
    if (!process.waitForFinished(60000))
        process.kill();
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

Result Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return Finish(process);
}

Result BrontavelWithBytes(const QList<QByteArray>& arguments)
{
    // Built before the fork: the child only calls execv, with its channels
    // already connected to this process.
    const QByteArray program = QFile::encodeName(BrontavelBinary);
    std::vector<QByteArray> kept(arguments.begin(), arguments.end());
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (QByteArray& argument : kept)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    QProcess process;
    process.setChildProcessModifier([&argv] {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    });
    process.start(BrontavelBinary, {});
    return Finish(process);
}

Result Brontavel(const QStringList& arguments, const QString& program)
{
    return Run(program, arguments);
}

bool IsRoot()
{
    return ::geteuid() == 0;
}

void SetMode(const QString& path, unsigned mode)
{
    ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode));
}

Result BrontavelUnprivileged(const QStringList& arguments, const QString& program)
{
    if (!IsRoot())
        return Brontavel(arguments, program);
    return Run("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} + arguments);
}

bool UnprivilegedCanLoad(const QString& song, const QString& program)
{
    return !IsRoot() || BrontavelUnprivileged({"--check", song}, program).Status == 0;
}

QString Write(const QTemporaryDir& dir, const QString& name, const ByteString& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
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
