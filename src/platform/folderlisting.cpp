/*
 * Lists, enters and resolves folders by the raw bytes of their names; the text made from a name
 * serves only as a sort key. ListFolder sorts what it gathered before returning it, and
 * AbsoluteCleanPath asks CurrentFolder where a relative path starts. EnterFolder changes the whole
 * process's folder, and so what later relative paths mean.
 */
#include "folderlisting.h"

#include <QByteArrayList>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void SortForReading(std::vector<QByteArray>& names)
{
    std::vector<std::pair<QString, QByteArray>> keyed;
    keyed.reserve(names.size());
    for (QByteArray& name : names)
        keyed.emplace_back(FilePath::FromNative(name).Display(), std::move(name));
    // Names equal but for case, or shown alike, fall back to byte order, so the result does not
    // depend on readdir's order: "Song" comes before "song".
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[i].second);
}

} // namespace

std::optional<FolderEntries> ListFolder(const FilePath& folder)
{
    if (!folder.IsUsable())
        return std::nullopt;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.Native().constData()), &::closedir);
    if (!dir)
        return std::nullopt;
    FolderEntries entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat info {};
        // Looked up from the open folder's descriptor, so the bare name is enough, even if the
        // folder is renamed meanwhile.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, 0) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            entries.Folders.emplace_back(entry->d_name);
        else if (S_ISREG(info.st_mode))
            entries.Files.emplace_back(entry->d_name);
    }
    SortForReading(entries.Folders);
    SortForReading(entries.Files);
    return entries;
}

std::optional<FilePath> CurrentFolder()
{
    QByteArray buffer(PATH_MAX, '\0');
    if (!::getcwd(buffer.data(), static_cast<std::size_t>(buffer.size())))
        return std::nullopt;
    buffer.truncate(static_cast<qsizetype>(std::strlen(buffer.constData())));
    return FilePath::FromNative(buffer);
}

bool EnterFolder(const FilePath& folder)
{
    return folder.IsUsable() && ::chdir(folder.Native().constData()) == 0;
}

FilePath AbsoluteCleanPath(const FilePath& path)
{
    QByteArray whole = path.Native();
    if (!whole.startsWith('/')) {
        const std::optional<FilePath> current = CurrentFolder();
        // With the current folder gone, a relative path is taken from the root: "a" becomes "/a".
        whole = (current ? current->Native() : QByteArray()) + '/' + whole;
    }
    std::vector<QByteArray> steps;
    for (const QByteArray& step : whole.split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        // A ".." with no step left to drop stays at the root: "/a/../../b" gives "/b".
        if (step == "..") {
            if (!steps.empty())
                steps.pop_back();
            continue;
        }
        steps.push_back(step);
    }
    QByteArray clean;
    for (const QByteArray& step : steps)
        clean += '/' + step;
    return FilePath::FromNative(clean.isEmpty() ? QByteArrayLiteral("/") : clean);
}
