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

// Adds folder/name to the end of out.
void AppendJoined(std::string& out, const QByteArray& folder, std::string_view name)
{
    out.append(folder.constData(), static_cast<std::size_t>(folder.size()));
    if (!folder.endsWith('/'))
        out += '/';
    out.append(name);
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

// Walks the tree on a thread of its own and hands the entries over a batch at
// a time, their paths in one block: the listing, the sorting and the joining
// of paths are all done there, and the taker makes its own copy of each path,
// so that no thread frees many small blocks another made (which takes the
// other's allocator lock, and kept the walk from keeping up with the checking
// of small files), and taking an entry costs its taker (who may keep others
// waiting for theirs) little more than a copy. At most a few batches wait, so
// its memory stays that of one branch of the tree and a few hundred paths
// whatever the tree.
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

    // The next entries in the walk's order, in place of those in batch (whose
    // storage goes back to the walk); no entries once the walk is done.
    void Take(Batch& batch)
    {
        Batch used = std::move(batch);
        used.Paths.clear();
        used.Entries.clear();
        batch = Batch();
        std::unique_lock guard(lock_);
        if (ready_.empty() && !ended_) {
            starving_.store(true, std::memory_order_relaxed);
            changed_.wait(guard, [this] { return !ready_.empty() || ended_; });
            starving_.store(false, std::memory_order_relaxed);
        }
        if (used.Entries.capacity() > 0 && spare_.size() < MostReady)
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
        Batch batch;
        // The first batches are short, so that the first files are at hand at once.
        std::size_t size = 1;
        bool more = true;
        while (more) {
            batch.Entries.reserve(size);
            const auto began = std::chrono::steady_clock::now();
            while (batch.Entries.size() < size) {
                // A part of a batch goes to a taker who has waited long for it
                // (the folders are slow to list); a taker who is only quicker
                // than the walk gets whole batches, not one entry per wake-up.
                if (!batch.Entries.empty() && starving_.load(std::memory_order_relaxed)
                    && std::chrono::steady_clock::now() - began > PartAfter)
                    break;
                const std::size_t offset = batch.Paths.size();
                const std::optional<Found> found = walk.Advance(batch.Paths);
                if (!found) {
                    more = false;
                    break;
                }
                batch.Entries.push_back({offset, batch.Paths.size() - offset, *found});
            }
            {
                std::unique_lock guard(lock_);
                changed_.wait(guard, [this] { return stopping_ || ready_.size() < MostReady; });
                if (stopping_)
                    return;
                if (!batch.Entries.empty())
                    ready_.push_back(std::move(batch));
                ended_ = !more;
                batch = Batch();
                if (!spare_.empty()) {
                    batch = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            changed_.notify_all();
            size = std::min(BatchSize, size * 2);
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Batch> ready_;
    std::vector<Batch> spare_; // emptied batches, for their storage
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
    rootError_ = Enter(root);
    root_ = std::move(root);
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
        const std::size_t offset = level.Text.size();
        level.Text.append(name);
        if (isFolder)
            level.Text += '/';
        level.Names.push_back({offset, level.Text.size() - offset, isFolder, type == DT_REG});
    }
    level.Error = errno;
    ::closedir(folder);
    if (level.Error != 0) {
        level.Names.clear();
        level.Text.clear();
        return level;
    }
    std::sort(level.Names.begin(), level.Names.end(),
              [&level](const Name& a, const Name& b) { return level.KeyOf(a) < level.KeyOf(b); });
    return level;
}

std::optional<WalkEntry> FolderWalk::Next()
{
    if (ahead_) {
        if (taken_ == batch_.Entries.size()) {
            ahead_->Take(batch_);
            taken_ = 0;
            if (batch_.Entries.empty())
                return std::nullopt;
        }
        const Batch::Entry& entry = batch_.Entries[taken_++];
        return WalkEntry{QByteArray(batch_.Paths.data() + entry.Offset, static_cast<qsizetype>(entry.Length)),
                         entry.Facts.Folder, entry.Facts.Error, entry.Facts.Regular};
    }
    path_.clear();
    const std::optional<Found> found = Advance(path_);
    if (!found)
        return std::nullopt;
    return WalkEntry{QByteArray(path_.data(), static_cast<qsizetype>(path_.size())), found->Folder, found->Error,
                     found->Regular};
}

std::optional<FolderWalk::Found> FolderWalk::Advance(std::string& path)
{
    if (rootError_ != 0) {
        path.append(root_.constData(), static_cast<std::size_t>(root_.size()));
        return Found{true, std::exchange(rootError_, 0), false};
    }
    while (!stack_.empty()) {
        Level& level = stack_.back();
        if (level.Next == level.Names.size()) {
            stack_.pop_back();
            continue;
        }
        const Name& name = level.Names[level.Next++];
        const std::string_view key = level.KeyOf(name);
        const std::size_t start = path.size();
        AppendJoined(path, level.Path, name.Folder ? key.substr(0, key.size() - 1) : key);
        if (!name.Folder)
            return Found{false, 0, name.Regular};
        const QByteArray folder(path.data() + start, static_cast<qsizetype>(path.size() - start));
        // level may move when the stack grows: nothing of it is used after this.
        if (const int error = Enter(folder))
            return Found{true, error, false};
        path.resize(start);
    }
    return std::nullopt;
}
