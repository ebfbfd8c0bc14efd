/*
 * Looks a kind up by name in one table that listing, making and checking share, so a new row
 * reaches all three. A failure to make a file comes back as text with an empty path instead of
 * stopping the test.
 */
#include "specialfiles.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Name is also the file name MakeSpecialFile uses, so one folder holds one file of each kind.
struct Kind {
    const char* Name;
    mode_t Type;
    unsigned Major;
    unsigned Minor;
};

// The numbers Linux gives /dev/null, /dev/zero and /dev/full.
constexpr std::array<Kind, 4> Kinds{{
    {"null device", S_IFCHR, 1, 3},
    {"zero device", S_IFCHR, 1, 5},
    {"full device", S_IFCHR, 1, 7},
    {"pipe", S_IFIFO, 0, 0},
}};

const Kind* Find(const QString& name)
{
    for (const Kind& kind : Kinds)
        if (name == QLatin1String(kind.Name))
            return &kind;
    return nullptr;
}

} // namespace

QStringList SpecialKinds()
{
    QStringList names;
    for (const Kind& kind : Kinds)
        names << QLatin1String(kind.Name);
    return names;
}

SpecialFile MakeSpecialFile(const QString& folder, const QString& kind)
{
    const Kind* found = Find(kind);
    if (!found)
        return {QString(), QStringLiteral("no such kind of special file: ") + kind};
    const QString path = QDir(folder).filePath(kind);
    // The process's umask still cuts the 0666 down, and an existing file of that name makes the
    // call fail.
    if (::mknod(QFile::encodeName(path).constData(), found->Type | 0666, makedev(found->Major, found->Minor)) != 0) {
        // Saved at once, since building the strings below could change errno.
        const int error = errno;
        const QString why = found->Type == S_IFCHR ? QStringLiteral(" (only root may make a device node)") : QString();
        return {QString(), QStringLiteral("cannot make a %1 in the scratch folder%2: %3")
                               .arg(kind, why, QString::fromLocal8Bit(std::strerror(error)))};
    }
    return {path, QString()};
}

bool IsSpecialFile(const QString& path, const QString& kind)
{
    const Kind* found = Find(kind);
    // lstat does not follow links, so a symbolic link to a matching device gives false.
    struct stat info {};
    if (!found || ::lstat(QFile::encodeName(path).constData(), &info) != 0 || (info.st_mode & S_IFMT) != found->Type)
        return false;
    // A pipe has no device number to compare, so its type alone decides.
    return found->Type != S_IFCHR || info.st_rdev == makedev(found->Major, found->Minor);
}
