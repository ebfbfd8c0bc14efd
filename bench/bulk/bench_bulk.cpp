// The commands on many events on a full track (32,767 events), at the level of
// the document: delete, change, move and paste of every event, each followed
// by its undo and redo, with the memory each step keeps; and the search and the
// clipboard's bytes around them. The window's list rebuild is not included.
// build/bin/bench_bulk [runs]
#include "bulkedit.h"
#include "reader.h"
#include "songdocument.h"
#include "songgen.h"
#include "steptiming.h"

#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace {

// Answers at once, so a command that asks something is timed without waiting for a person: Yes to
// a Yes/No question, Ok to any other set of buttons.
class YesPrompter final : public Prompter {
public:
    PromptAnswer Show(std::string_view, PromptIcon, PromptButtons buttons) override
    {
        return buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
    }
};

void Row(const char* what, const Timing& timing)
{
    // The widths match the heading printed in main and the rows for counts and bytes, so change
    // them together.
    std::printf("%-56s %10.2f %10.2f\n", what, timing.Median, timing.Worst);
}

// Times a command from the same song each run (undone before the next), then
// its undo and redo, and prints the bytes of its step.
void CommandRows(const char* what, int runs, SongDocument& document, const std::function<bool()>& command)
{
    bool changed = true;
    // The command stands before && so that it still runs after an earlier false; the other way
    // round, one refusal would skip the work in every later run. One false result stays in changed
    // to the end. The reset checks CanUndo because the history starts out empty.
    Row(what, Measure(runs, [&] { changed = command() && changed; }, [&] {
            if (document.History().CanUndo())
                document.Undo();
        }));
    if (!changed)
        std::printf("  (refused or unchanged)\n");
    // Each of these two rows resets with the other's work, Redo after Undo and the reverse, so
    // every run meets the same state.
    Row("  undo it", Measure(runs, [&] { document.Undo(); }, [&] { document.Redo(); }));
    Row("  redo it", Measure(runs, [&] { document.Redo(); }, [&] { document.Undo(); }));
    std::printf("%-56s %10zu bytes\n", "  its step keeps", document.History().Bytes());
    // Undo needs the step that Clear throws away, so it comes first. The next command then starts
    // with an empty history and Bytes reports its own step alone.
    document.Undo();
    document.History().Clear();
}

} // namespace

int main(int argc, char** argv)
{
    // Without an argument there are 15 runs. A text that is no number counts as 0 and, like a
    // negative one, is raised to 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    YesPrompter prompter;
    // The fixed seed 7 gives the same song in every session, so figures can be compared.
    const ByteString image = GenerateSmf(1, 1, MaxEvents, 200, 7);
    std::optional<Song> read = ReadSong(image, prompter);
    // The position lists below run up to MaxEvents, so a track with fewer events would make them
    // point past its end.
    if (!read || read->EventCount(1) != MaxEvents)
        return 1;
    // It follows the one generated track and so becomes track 2, the target of the paste below.
    read->Slots[read->Format].emplace_back(); // an empty track to paste into
    SongDocument document;
    document.EditableSong() = std::move(*read);
    document.History().Clear();
    const Song& song = document.CurrentSong();
    EventPositions all(MaxEvents);
    // Event positions count from 1, so this fills in 1 to 32767.
    std::iota(all.begin(), all.end(), 1);

    std::printf("%-56s %10s %10s\n", "step (32767 events)", "median ms", "worst ms");
    EventCriteria notes;
    notes.Classes = EventCriteria::Bit(EventClass::NoteOn);
    notes.Channels = NumberRange{1, 1};
    // Kept outside the timed work so that the result is used and can be printed after the last
    // run.
    std::size_t found = 0;
    Row("find: every Note On of channel 1", Measure(runs, [&] { found = MatchingEvents(song, 1, notes).size(); }));
    std::printf("%-56s %10zu events\n", "  found", found);
    Row("find: every event (empty criteria)", Measure(runs, [&] { found = MatchingEvents(song, 1, {}).size(); }));

    CommandRows("Delete every event", runs, document, [&] {
        return document.DeleteEvents(1, all, SongDocument::RemovalStyle::Delete, prompter).Status
               == BulkStatus::Changed;
    });
    int channel = 1;
    CommandRows("Change: every channel event to another channel", runs, document, [&] {
        EventChange change;
        change.Operation = ChangeOperation::Channel;
        // The target alternates between 2 and 3 and the chained assignment remembers it for the
        // next run: 1 gives 2, 2 gives 3, 3 gives 2. The generated track is on channel 1, so both
        // targets are a real change.
        change.Channel = channel = channel == 2 ? 3 : 2;
        return document.ChangeEvents(1, all, change, prompter).Status == BulkStatus::Changed;
    });
    CommandRows("Change: every Note On velocity times 0.9", runs, document, [&] {
        EventChange change;
        change.Operation = ChangeOperation::Velocity;
        change.Mode = ValueMode::Multiply;
        change.Factor = 0.9;
        return document.ChangeEvents(1, all, change, prompter).Status == BulkStatus::Changed;
    });
    CommandRows("Move every event 480 ticks later", runs, document, [&] {
        return document.MoveEvents(1, all, 480, prompter).Status == BulkStatus::Changed;
    });
    // Positions 1, 3, 5 up to 32767, which is 16384 events. Shifting all events alike keeps their
    // order; shifting every other one lets moved events pass those that stay.
    EventPositions half;
    for (int p = 1; p <= MaxEvents; p += 2)
        half.push_back(p);
    CommandRows("Move every other event 480 ticks later", runs, document, [&] {
        return document.MoveEvents(1, half, 480, prompter).Status == BulkStatus::Changed;
    });
    CommandRows("Quantise every event to 120 ticks", runs, document, [&] {
        EventChange change;
        change.Operation = ChangeOperation::Quantise;
        change.Grid = 120;
        return document.ChangeEvents(1, all, change, prompter).Status == BulkStatus::Changed;
    });

    // The following steps feed each other: the copy fills clip, clip becomes bytes, bytes are
    // parsed, and the parsed clip is what gets pasted. Their order can't change.
    EventClip clip;
    Row("copy every event", Measure(runs, [&] { clip = CopyEvents(song, 1, all); }));
    ByteString bytes;
    Row("  its clipboard bytes", Measure(runs, [&] { bytes = SerialiseClip(clip); }));
    std::printf("%-56s %10zu bytes\n", "  which are", bytes.size());
    std::optional<EventClip> parsed;
    Row("  read back", Measure(runs, [&] { parsed = ParseClip(bytes); }));
    CommandRows("Paste them into an empty track", runs, document, [&] {
        return document.PasteEvents(2, 0, *parsed, prompter).Status == BulkStatus::Changed;
    });
    return 0;
}
