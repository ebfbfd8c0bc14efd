/*
 * Stands between the library and the system for writes, flushes and renames, so that a test can
 * read back their order and make one fail. A wrapper first looks for a failure set by FailNext
 * under its call name, and otherwise passes its arguments to the real function. The records last
 * for the whole process, so a test calls Reset before the steps it wants to observe.
 */
#include "systemcalls.h"

#include <QFile>
#include <QHash>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList calls;
QStringList renamedFrom;
// Holds one pending error per call name; setting another before the first is used replaces it.
QHash<QString, int> failures;

template <typename Call>
int Step(const QString& name, Call call)
{
    // Recorded before the failure check, so a call made to fail still shows up in Calls.
    calls << name;
    if (const auto failure = failures.find(name); failure != failures.end()) {
        // The error is read before the erase, which invalidates the iterator. Erasing makes the
        // failure strike once, so a retry reaches the system.
        errno = failure.value();
        failures.erase(failure);
        return -1;
    }
    return call();
}

// Writes are not recorded, only failed on demand: a full disk.
template <typename Call>
ssize_t WriteStep(const QString& name, Call call)
{
    if (const auto failure = failures.find(name); failure != failures.end()) {
        errno = failure.value();
        failures.erase(failure);
        return -1;
    }
    return call();
}

} // namespace

namespace systemcalls {

QStringList Calls()
{
    return calls;
}

QStringList RenamedFrom()
{
    return renamedFrom;
}

void Reset()
{
    calls.clear();
    renamedFrom.clear();
    failures.clear();
}

void FailNext(const QString& call, int error)
{
    failures.insert(call, error);
}

} // namespace systemcalls

extern "C" {

// With --wrap the linker sends calls of fsync to __wrap_fsync and resolves __real_fsync to the
// system's own function.
int __real_fsync(int fd);
int __real_renameat(int fromFolder, const char* from, int toFolder, const char* to);

ssize_t __real_write(int fd, const void* data, size_t size);
ssize_t __real_pwrite(int fd, const void* data, size_t size, off_t offset);

ssize_t __wrap_write(int fd, const void* data, size_t size)
{
    return WriteStep(QStringLiteral("write"), [=] { return __real_write(fd, data, size); });
}

ssize_t __wrap_pwrite(int fd, const void* data, size_t size, off_t offset)
{
    return WriteStep(QStringLiteral("pwrite"), [=] { return __real_pwrite(fd, data, size, offset); });
}

int __wrap_fsync(int fd)
{
    // The descriptor's type is what tells the two flushes apart; if fstat fails, the call counts
    // as a file's.
    struct stat info {};
    const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    return Step(folder ? QStringLiteral("fsync folder") : QStringLiteral("fsync file"),
                [fd] { return __real_fsync(fd); });
}

int __wrap_renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    renamedFrom << QFile::decodeName(from);
    return Step(QStringLiteral("rename"), [=] { return __real_renameat(fromFolder, from, toFolder, to); });
}

} // extern "C"
