#include "folderwalk.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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
    const bool slash = !folder.endsWith('/');
    QByteArray path;
    path.reserve(folder.size() + (slash ? 1 : 0) + static_cast<qsizetype>(length));
    path.append(folder);
    if (slash)
        path.append('/');
    path.append(name, static_cast<qsizetype>(length));
    return path;
}

} // namespace

bool HasMidiName(const QByteArray& name)
{
    return EndsWithNoCase(name, ".mid") || EndsWithNoCase(name, ".midi") || EndsWithNoCase(name, ".kar")
        || EndsWithNoCase(name, ".rmi");
}

// Walks the tree on a thread of its own and hands the entries over a batch at
// a time: the listing, the sorting and the joining of paths are all done there,
// so taking an entry costs its taker (who may keep others waiting for theirs)
// no more than a move. At most a few batches wait, so its memory stays that of
// one branch of the tree and a few hundred paths whatever the tree.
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

    // The next entries in the walk's order, swapped into batch (which is given
    // back empty for reuse); an empty batch once the walk is done.
    void Take(std::vector<WalkEntry>& batch)
    {
        std::vector<WalkEntry> used = std::move(batch);
        used.clear();
        batch = {};
        std::unique_lock guard(lock_);
        if (ready_.empty() && !ended_) {
            starving_.store(true, std::memory_order_relaxed);
            changed_.wait(guard, [this] { return !ready_.empty() || ended_; });
            starving_.store(false, std::memory_order_relaxed);
        }
        if (used.capacity() > 0 && spare_.size() < MostReady)
            spare_.push_back(std::move(used));
        if (ready_.empty())
            return;
        batch = std::move(ready_.front());
        ready_.pop_front();
        // The walker waits only when every slot is taken.
        if (ready_.size() + 1 == MostReady)
            changed_.notify_all();
    }

private:
    static constexpr std::size_t MostReady = 8;
    static constexpr std::size_t BatchSize = 64;
    static constexpr std::chrono::milliseconds PartAfter{2};

    void Run(QByteArray root)
    {
        FolderWalk walk(std::move(root));
        std::vector<WalkEntry> batch;
        // The first batches are short, so that the first files are at hand at once.
        std::size_t size = 1;
        bool more = true;
        while (more) {
            batch.reserve(size);
            const auto began = std::chrono::steady_clock::now();
            while (batch.size() < size) {
                // A part of a batch goes to a taker who has waited long for it
                // (the folders are slow to list); a taker who is only quicker
                // than the walk gets whole batches, not one entry per wake-up.
                if (!batch.empty() && starving_.load(std::memory_order_relaxed)
                    && std::chrono::steady_clock::now() - began > PartAfter)
                    break;
                std::optional<WalkEntry> entry = walk.Next();
                if (!entry) {
                    more = false;
                    break;
                }
                batch.push_back(std::move(*entry));
            }
            {
                std::unique_lock guard(lock_);
                changed_.wait(guard, [this] { return stopping_ || ready_.size() < MostReady; });
                if (stopping_)
                    return;
                if (!batch.empty())
                    ready_.push_back(std::move(batch));
                ended_ = !more;
                batch = {};
                if (!spare_.empty()) {
                    batch.swap(spare_.back());
                    spare_.pop_back();
                }
            }
            changed_.notify_all();
            batch.clear();
            size = std::min(BatchSize, size * 2);
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::vector<WalkEntry>> ready_;
    std::vector<std::vector<WalkEntry>> spare_; // emptied batches, for their storage
    bool ended_ = false;
    bool stopping_ = false;
    std::atomic<bool> starving_{false}; // a taker waits for the next batch
    std::thread thread_; // last: it starts once the rest is made
};

FolderWalk::FolderWalk(QByteArray root, bool readAhead)
{
    if (readAhead) {
        try {
            ahead_ = std::make_unique<ReadAhead>(root);
            return;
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
    Level level = List(path);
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
    if (ahead_) {
        if (taken_ == batch_.size()) {
            ahead_->Take(batch_);
            taken_ = 0;
            if (batch_.empty())
                return std::nullopt;
        }
        return std::move(batch_[taken_++]);
    }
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
