/*
 * Repairs the same bytes twice, once as an image and once through a source read in small pieces,
 * and compares the two results before it looks at the song. The repaired song then goes through
 * CheckSong, which saves it, reads the image strictly and repairs that image again. A copy with
 * its hanging notes closed has to pass the same check. The first fault found ends the run and
 * comes back as text.
 */
#include "repaircheck.h"

#include "inputcheck.h"
#include "reader.h"
#include "repairreader.h"
#include "songcheck.h"
#include "testsources.h"
#include "writer.h"

namespace {

class Answering final : public Prompter {
public:
    explicit Answering(bool yes) : yes_(yes) {}
    int Questions = 0;
    PromptAnswer Show(std::string_view, PromptIcon, PromptButtons buttons) override
    {
        if (buttons != PromptButtons::YesNo)
            return PromptAnswer::Ok;
        ++Questions;
        return yes_ ? PromptAnswer::Yes : PromptAnswer::No;
    }

private:
    bool yes_;
};

std::string CheckSong(const Song& repaired)
{
    // BuildImage gets a copy, so that CheckSavedSong below still starts from the song as it was
    // repaired.
    Song song = repaired;
    Answering writer(false);
    const ImageResult image = BuildImage(song, writer);
    if (!image.Image)
        return "the repaired song cannot be saved";
    if (writer.Questions > 0)
        return "saving the repaired song asks a question";
    if (std::string fault = CheckSavedSong(repaired, false, false); !fault.empty())
        return fault;
    Answering reader(true);
    const std::optional<Song> reread = ReadSong(*image.Image, reader);
    if (!reread)
        return "the strict reader refuses the saved repair";
    const RepairResult again = RepairSong(*image.Image);
    if (!again.Repaired)
        return "the saved repair cannot be repaired";
    if (again.Changed())
        return "the saved repair needs repair: " + RepairEntryLine(again.Entries.front());
    return {};
}

} // namespace

std::string CheckRepair(std::span<const std::uint8_t> file)
{
    const RepairResult result = RepairSong(file);
    // Read a block at a time where the repair reaches it, as a file too large
    // to read whole is, in pieces a cursor's window must join: the same repair.
    const RepairResult reached = RepairSong(MemorySource(ByteString(file.begin(), file.end()), 7), 0);
    if (reached.Repaired != result.Repaired || reached.Entries != result.Entries || reached.Failure != result.Failure
        || reached.ReadFailed)
        return "the repair of the file read where it reaches differs from the repair of its image";
    Answering strict(true);
    const bool strictRefuses = !ReadSong(file, strict);
    // No song is an acceptable result, but only together with a reason in Failure.
    if (!result.Repaired) {
        if (result.Failure.empty())
            return "no song and no reason";
        return {};
    }
    if (strictRefuses && !result.Changed())
        return "the strict reader refuses the file, but the repair reports nothing";
    if (std::string fault = CheckSong(*result.Repaired); !fault.empty())
        return fault;
    Song closed = *result.Repaired;
    CloseHangingNotes(closed, true);
    if (!CloseHangingNotes(closed, false).empty() && closed.TrackCount() > 0) {
        // A track full to the limit keeps its notes.
        bool full = false;
        // 16 * 128 = 2048 is one event for each key on each channel. A track counts as full when
        // its events plus one leave fewer than 2048 places below MaxEvents, and one such track
        // excuses the whole song.
        for (int t = 1; t <= closed.TrackCount(); ++t)
            full = full || closed.EventCount(t) + 1 > MaxEvents - 16 * 128;
        if (!full)
            return "closing the hanging notes leaves notes on";
    }
    if (std::string fault = CheckSong(closed); !fault.empty())
        return "with the notes closed: " + fault;
    return {};
}
