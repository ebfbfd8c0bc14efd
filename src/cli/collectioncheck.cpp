#include "collectioncheck.h"

#include "checkmessages.h"
#include "checkreport.h"
#include "filecheck.h"
#include "folderwalk.h"
#include "orderedwork.h"
#include "standardoutput.h"
#include "threadfiles.h"

#include <atomic>
#include <memory>

#include <sched.h>
#include <sys/stat.h>

namespace {

// The arguments in their order, each folder walked as it comes.
class ItemSource {
public:
    // readAhead: the folders are listed ahead on a thread of their own, for
    // when the files are checked on several.
    ItemSource(const std::vector<FilePath>& paths, bool readAhead) : paths_(paths), readAhead_(readAhead) {}

    std::optional<CheckItem> Next()
    {
        for (;;) {
            if (walk_) {
                if (std::optional<WalkEntry> entry = walk_->Next())
                    return CheckItem{std::move(entry->Path), true, entry->Folder, entry->Error, entry->Regular};
                walk_.reset();
            }
            if (next_ == paths_.size())
                return std::nullopt;
            const QByteArray& path = paths_[next_++].Native();
            if (!IsFolder(path))
                return CheckItem{path, false, false, 0, false};
            walk_ = std::make_unique<FolderWalk>(path, readAhead_);
        }
    }

private:
    const std::vector<FilePath>& paths_;
    const bool readAhead_;
    std::size_t next_ = 0;
    std::unique_ptr<FolderWalk> walk_;
};

// What a worker hands back: the finished text, so that printing costs nothing.
struct Report {
    CheckOutcome Outcome = CheckOutcome::Unreadable;
    std::string Text;
};

} // namespace

bool IsFolder(const QByteArray& path)
{
    struct stat info {};
    return !path.contains('\0') && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

int DefaultJobs()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    return 1;
}

int RunCollectionCheck(const CollectionRequest& request, std::FILE* out)
{
    ItemSource source(request.Paths, request.Jobs > 1);
    CheckCounts counts;
    const bool json = request.Json;
    const bool answerYes = request.AnswerYes;
    // Once the report cannot be written, checking more is of no use. The flag
    // is the printer's own: asking the stream would take its lock, which the
    // printing thread holds while it writes.
    std::atomic<bool> writeFailed{false};
    RunInOrder<CheckItem, Report>(
        request.Jobs, [&] { return writeFailed.load(std::memory_order_relaxed) ? std::nullopt : source.Next(); },
        [&](CheckItem& item) {
            const CheckedFile checked = CheckFile(item, answerYes, json);
            return Report{checked.Outcome, json ? JsonLine(checked) : TextBlock(checked)};
        },
        [&](Report& report) {
            counts.Add(report.Outcome);
            if (!PutText(out, report.Text))
                writeFailed.store(true, std::memory_order_relaxed);
        },
        // Each file is opened and closed on the thread that checks it.
        UseOwnDescriptorTable);
    if (std::ferror(out))
        return 2;
    if (counts.Files == 0) {
        std::fflush(out);
        std::fprintf(stderr, "brontavel: %s\n", checkmsg::NothingFound.data());
        return 2;
    }
    const std::string summary = json ? JsonSummary(counts) : TextSummary(counts);
    if (!PutText(out, summary, true))
        return 2;
    return counts.Files == counts.Loaded ? 0 : 1;
}
