#include "folderwalk.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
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

// Lists the folders in the order the walk will enter them: the same depth-first
// order over the same listings, so that the walk takes them one after another.
// It keeps at most a few listings ready, so its memory stays that of a few
// folders whatever the tree.
class FolderWalk::ReadAhead {
public:
    explicit ReadAhead(QByteArray root) : thread_([this, root = std::move(root)] { Run(root); }) {}
    ~ReadAhead()
    {
        {
            const std::lock_guard guard(lock_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    // The next folder's listing, in the walk's order.
    Level Take()
    {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return !ready_.empty(); });
        Level level = std::move(ready_.front());
        ready_.pop_front();
        changed_.notify_all();
        return level;
    }

private:
    static constexpr std::size_t MostReady = 8;

    void Run(const QByteArray& root)
    {
        // The folders still to be listed, as the walk's stack would hold them:
        // each level's subfolders in reverse, so that the last is the next.
        std::vector<std::vector<QByteArray>> toList{{root}};
        while (!toList.empty()) {
            if (toList.back().empty()) {
                toList.pop_back();
                continue;
            }
            const QByteArray path = std::move(toList.back().back());
            toList.back().pop_back();
            Level level = List(path);
            std::vector<QByteArray> folders;
            for (auto name = level.Names.rbegin(); name != level.Names.rend(); ++name)
                if (name->Folder)
                    folders.push_back(Joined(path, name->Key.data(), name->Key.size() - 1));
            {
                std::unique_lock guard(lock_);
                changed_.wait(guard, [this] { return stopping_ || ready_.size() < MostReady; });
                if (stopping_)
                    return;
                ready_.push_back(std::move(level));
            }
            changed_.notify_all();
            toList.push_back(std::move(folders));
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Level> ready_;
    bool stopping_ = false;
    std::thread thread_; // last: it starts once the rest is made
};

FolderWalk::FolderWalk(QByteArray root, bool readAhead)
{
    if (readAhead) {
        try {
            ahead_ = std::make_unique<ReadAhead>(root);
        } catch (const std::system_error&) {
            // No thread: the walk lists each folder itself.
        }
    }
    if (const int error = Enter(root))
        pending_ = WalkEntry{std::move(root), true, error};
}

FolderWalk::~FolderWalk() = default;

int FolderWalk::Enter(const QByteArray& path)
{
    Level level = ahead_ ? ahead_->Take() : List(path);
    if (level.Error != 0)
        return level.Error;
    stack_.push_back(std::move(level));
    return 0;
}

FolderWalk::Level FolderWalk::List(const QByteArray& path)
{
    Level level;
    level.Path = path;
    DIR* folder = ::opendir(path.constData());
    if (!folder) {
        level.Error = errno;
        return level;
    }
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
    level.Error = errno;
    ::closedir(folder);
    if (level.Error != 0) {
        level.Names.clear();
        return level;
    }
    std::sort(level.Names.begin(), level.Names.end(), [](const Name& a, const Name& b) { return a.Key < b.Key; });
    return level;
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
