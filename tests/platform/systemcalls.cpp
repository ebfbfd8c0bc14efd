#include "systemcalls.h"

#include <QFile>
#include <QHash>

#include <cerrno>

#include <sys/stat.h>

namespace {

QStringList calls;
QStringList renamedFrom;
QHash<QString, int> failures;

template <typename Call>
int Step(const QString& name, Call call)
{
    calls << name;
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

int __real_fsync(int fd);
int __real_renameat(int fromFolder, const char* from, int toFolder, const char* to);

int __wrap_fsync(int fd)
{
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
