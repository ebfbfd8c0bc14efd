/*
 * Runs programs as child processes for the tests and hands back their exit status and output. Run
 * and BrontavelWithBytes both end in Finish, which turns a QProcess into a Result.
 * RunForPeakMemory does without QProcess and sends the output to a file. The remaining helpers
 * deal with what such a run meets: its user, file modes and file contents.
 */
#include "clirun.h"

#include "smfbuilder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

Result Finish(QProcess& process)
{
    // A child still running after 60 seconds is killed and collected by the second wait; as that
    // is no normal exit, its status reads -1.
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
    // Copies of its own, because argv needs writable pointers; kept must not change once they are
    // taken.
    std::vector<QByteArray> kept(arguments.begin(), arguments.end());
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (QByteArray& argument : kept)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    QProcess process;
    // This execv replaces the one QProcess would do, so the empty argument list given to start is
    // never used; 127 reports that it failed.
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

Peak RunForPeakMemory(const QString& program, const QStringList& arguments, const QString& outputPath)
{
    // QProcess reaps its children itself; wait4 gives this one child's own rusage.
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A file, not a pipe: a pipe nobody reads could fill up and block the child while wait4 waits
    // for it.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, QFile::encodeName(outputPath).constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child)
        return {};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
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
    // Root is not held back by file modes, so user, group and extra groups are given up before the
    // program starts.
    return Run("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} + arguments);
}

bool UnprivilegedCanLoad(const QString& song, const QString& program)
{
    // Without root nothing is run and the answer is true; as root, a trial --check decides.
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
    // A file that cannot be opened looks the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
