// Timings of the whole-song transforms beside a baseline that copies every event
// once: Auto Detect and rescale of 200 tracks x 32000 events, the split of a full
// format-0 track and the merge of 200 tracks up to the 32767-event limit.
#include "formatconversion.h"
#include "noteoffs.h"
#include "timedivision.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Answers Yes to every question so that a transform can run unattended inside a timed step. The
// count lets main tell afterwards whether any transform stopped to ask, which would mean it took
// another path than the one being measured.
class SilentPrompter final : public Prompter {
public:
    int Messages = 0;
    PromptAnswer Show(std::string_view, PromptIcon, PromptButtons) override
    {
        ++Messages;
        return PromptAnswer::Yes;
    }
};

// The best of several runs, in milliseconds; prepare runs untimed before each.
double BestOf(int runs, const std::function<void()>& prepare, const std::function<void()>& work)
{
    // Starts above any real timing, so the first run always replaces it; with runs at 0 this value
    // itself is returned.
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        // Stays before the clock is read, so that restoring the input, often a copy of millions of
        // events, is not counted.
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(stop - start).count());
    }
    return best;
}

// Closes the track at the time of its last event, or at 0 when it is empty, so it must be called
// after the other events are in place.
void AppendEndOfTrack(Song& song, Track& track)
{
    const int index = *song.AppendRecord();
    song.Record(index).MetaType = 47;
    TrackEvent end{track.Events.empty() ? 0 : track.Events.back().Time, 15, 15, 0, 0};
    end.SetDataIndex(index);
    track.Events.push_back(end);
}

// tracks x events channel events on multiples of 960 ticks, offset per track so
// that the merge interleaves every track, each track closed by an End Of Track.
Song MakeSong(int format, int tracks, int events)
{
    Song song;
    song.Format = static_cast<std::uint8_t>(format);
    song.TimeDivision = 960;
    // The format selects the slot, so it has to be set first.
    SongSlot& slot = song.Slots[song.Format];
    slot.resize(static_cast<std::size_t>(tracks));
    for (int t = 0; t < tracks; ++t) {
        std::vector<TrackEvent>& list = slot[static_cast<std::size_t>(t)].Events;
        list.reserve(static_cast<std::size_t>(events));
        // One event short, because the End Of Track appended below brings the track to exactly the
        // requested number.
        for (int e = 0; e < events - 1; ++e) {
            const std::uint8_t kind = e % 2 == 0 ? 9 : 8;
            // Track 8, event 3 gets time (3 + 1) * 960 = 3840, channel 11 and kind 8.
            list.push_back({(e + t % 7) * 960, static_cast<std::uint8_t>((t + e) % 16), kind, 60, 64});
        }
        AppendEndOfTrack(song, slot[static_cast<std::size_t>(t)]);
    }
    return song;
}

std::size_t EventsOf(const Song& song)
{
    std::size_t total = 0;
    for (const Track& track : song.Slots[song.Format])
        total += track.Events.size();
    return total;
}

// The baseline: every event copied once into one new vector.
double CopyBaseline(const Song& song, int runs)
{
    std::vector<TrackEvent> copy;
    // Emptied before each run, or the insertions would pile up behind the previous run's events.
    return BestOf(runs, [&] { copy = {}; }, [&] {
        copy.reserve(EventsOf(song));
        for (const Track& track : song.Slots[song.Format])
            copy.insert(copy.end(), track.Events.begin(), track.Events.end());
    });
}

// The baseline must come from the same song as the timing, or the ratio means nothing.
void Report(const char* what, std::size_t events, double ms, double baseline)
{
    std::printf("%-44s %9zu events %10.3f ms  %6.2fx copy (%.3f ms)\n", what, events, ms, ms / baseline, baseline);
}

} // namespace

int main()
{
    SilentPrompter prompter;

    const Song big = MakeSong(1, 200, 32000);
    const std::size_t bigEvents = EventsOf(big);
    const double bigCopy = CopyBaseline(big, 5);
    Song work;
    int factor = 0;
    Report("Auto Detect (factor 960 found)", bigEvents,
           BestOf(5, [] {}, [&] { factor = FindRescaleFactor(big); }), bigCopy);
    // Each run starts from a fresh copy of the song; otherwise the second would begin with the
    // first one's result.
    Report("rescale 960 -> 1920 (checked, then scaled)", bigEvents,
           BestOf(5, [&] { work = big; }, [&] { ApplyTimeDivision(work, prompter, 1920, true); }), bigCopy);
    Report("rescale 960 -> 480", bigEvents,
           BestOf(5, [&] { work = big; }, [&] { ApplyTimeDivision(work, prompter, 480, true); }), bigCopy);
    Report("--minimise (Auto Detect, rescale to 1)", bigEvents,
           BestOf(5, [&] { work = big; }, [&] { ApplyTimeDivision(work, prompter, AutoDetectDivision, true); }),
           bigCopy);
    Report("Note Off to Note Off*", bigEvents,
           BestOf(5, [&] { work = big; }, [&] { ConvertNoteOffs(work, NoteOffDirection::ToNoteOffStar); }), bigCopy);

    // 200 x 163 = 32600 events just fit the 32767 limit in one track; 164 each would make 32800.
    const Song wide = MakeSong(1, 200, 163);
    const std::size_t wideEvents = EventsOf(wide);
    const double wideCopy = CopyBaseline(wide, 50);
    Report("format 1 -> 0, 200 tracks x 163 events", wideEvents,
           BestOf(50, [&] { work = wide; }, [&] { ConvertToFormat0(work, prompter); }), wideCopy);
    // BestOf restores the input before a run, not after, so work still holds the last merge here;
    // another measurement in between would replace it.
    const Song merged = work;
    Report("format 0 -> 1 of that merge (17 tracks)", EventsOf(merged),
           BestOf(50, [&] { work = merged; }, [&] { ConvertToFormat1(work, prompter); }), CopyBaseline(merged, 50));

    const Song full = MakeSong(0, 1, 32000);
    Report("format 0 -> 1, one track of 32000 events", EventsOf(full),
           BestOf(50, [&] { work = full; }, [&] { ConvertToFormat1(work, prompter); }), CopyBaseline(full, 50));

    std::printf("factor %d, %d messages (expected 0)\n", factor, prompter.Messages);
    // A single message fails the run, since the timings would then include a prompt.
    return prompter.Messages == 0 ? 0 : 1;
}
