#include "folderwalk.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool EndsWithNoCase(const QByteArray& name, std::string_view suffix)
{
    if (static_cast<std::size_t>(name.size()) < suffix.size())
        return false;
    const char* tail = name.constData() + name.size() - static_cast<qsizetype>(suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

QByteArray Joined(const QByteArray& folder, const char* name, std::size_t length)
{
    QByteArray path = folder;
    if (!path.endsWith('/'))
        path += '/';
    path.append(name, static_cast<qsizetype>(length));
    return path;
}

} // namespace

bool HasMidiName(const QByteArray& name)
{
    return EndsWithNoCase(name, ".mid") || EndsWithNoCase(name, ".midi") || EndsWithNoCase(name, ".kar")
        || EndsWithNoCase(name, ".rmi");
}

FolderWalk::FolderWalk(QByteArray root)
{
    if (const int error = Enter(root))
        pending_ = WalkEntry{std::move(root), true, error};
}

int FolderWalk::Enter(const QByteArray& path)
{
    DIR* folder = ::opendir(path.constData());
    if (!folder)
        return errno;
    Level level;
    level.Path = path;
    for (;;) {
        // Only readdir's own failure counts: a look at an entry that vanished
        // meanwhile leaves errno set.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry)
            break;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            // Some file systems do not say; lstat does, and a link stays a link.
            struct stat info {};
            const QByteArray full = Joined(path, name.data(), name.size());
            if (::lstat(full.constData(), &info) == 0)
                type = static_cast<unsigned char>(IFTODT(info.st_mode));
        }
        const bool isFolder = type == DT_DIR;
        if (!isFolder && !HasMidiName(QByteArray::fromRawData(name.data(), static_cast<qsizetype>(name.size()))))
            continue;
        if (type == DT_LNK) {
            // A link to a folder is not followed; a link to anything else is
            // taken like the other files, and the reading tells what it is.
            struct stat info {};
            const QByteArray full = Joined(path, name.data(), name.size());
            if (::stat(full.constData(), &info) == 0 && S_ISDIR(info.st_mode))
                continue;
        }
        std::string key(name);
        if (isFolder)
            key += '/';
        level.Names.push_back({std::move(key), isFolder, type == DT_REG});
    }
    const int error = errno;
    ::closedir(folder);
    if (error != 0)
        return error;
    std::sort(level.Names.begin(), level.Names.end(), [](const Name& a, const Name& b) { return a.Key < b.Key; });
    stack_.push_back(std::move(level));
    return 0;
}

std::optional<WalkEntry> FolderWalk::Next()
{
    if (pending_)
        return std::exchange(pending_, std::nullopt);
    while (!stack_.empty()) {
        Level& level = stack_.back();
        if (level.Next == level.Names.size()) {
            stack_.pop_back();
            continue;
        }
        const Name& name = level.Names[level.Next++];
        const std::size_t length = name.Key.size() - (name.Folder ? 1 : 0);
        QByteArray path = Joined(level.Path, name.Key.data(), length);
        if (!name.Folder)
            return WalkEntry{std::move(path), false, 0, name.Regular};
        // level may move when the stack grows: nothing of it is used after this.
        if (const int error = Enter(path))
            return WalkEntry{std::move(path), true, error};
    }
    return std::nullopt;
}
