// Shift and Quantise of many events: the new times, the new order among the
// events that stay, the track's closing End Of Track kept last, and the
// delta-time check, all before anything changes.
#include "bulkshared.h"

#include "editmessages.h"
#include "trackedit.h"

#include <algorithm>
#include <cmath>

namespace {

// Integer division picks the grid line, a tie going to the later one, and strength is the
// percentage of the way travelled. With time 130, grid 96 and strength 50, nearest is 178 / 96 *
// 96 = 96, and 130 - 17 gives 113. The grid divides, so it must not be 0.
std::int64_t Quantised(std::int64_t time, std::int64_t grid, int strength)
{
    const std::int64_t nearest = (time + grid / 2) / grid * grid;
    return time + std::llround(static_cast<double>(nearest - time) * strength / 100.0);
}

// One place of the new track: the event's old position and its new time.
struct Slot {
    int From = 0;
    std::int64_t Time = 0;
};

// The first slot is measured against tick 0, so the delta time before the first event is checked
// too.
bool GapTooLarge(const std::vector<Slot>& slots)
{
    std::int64_t previous = 0;
    for (const Slot& slot : slots) {
        if (slot.Time - previous > MaxDeltaTime)
            return true;
        previous = slot.Time;
    }
    return false;
}

} // namespace

// The empty test has to come first, since back() needs an event. A meta event without a record
// counts as not closing the track.
bool IsClosedByEndOfTrack(const Song& song, const Track& track)
{
    if (track.Events.empty() || !track.Events.back().IsMeta())
        return false;
    const DataRecord* record = song.RecordOf(track.Events.back());
    return record && record->MetaType == MetaType::EndOfTrack;
}

// Works on a list of slots and leaves the song alone until RedoBulk at the end, so a refusal on
// the way has nothing to take back. Positions count from 1, hence the p - 1 at each access.
BulkOutcome ChangeTimes(Song& song, int t, const EventPositions& positions, const EventChange& change)
{
    Track& track = song.TrackAt(t);
    const std::vector<TrackEvent>& events = track.Events;
    const int n = static_cast<int>(events.size());

    std::vector<Slot> moved;
    moved.reserve(positions.size());
    int outOfRange = 0;
    for (const int p : positions) {
        const std::int64_t old = events[p - 1].Time;
        const std::int64_t time = change.Operation == ChangeOperation::Shift
                                      ? old + change.Ticks
                                      : Quantised(old, change.Grid, change.Strength);
        // The sum is made in 64 bits so that it can leave the range without overflowing. The loop
        // goes on after a bad time because the refusal states how many there are.
        outOfRange += int(time < 0 || time > LargestTime);
        moved.push_back({p, time});
    }
    if (outOfRange > 0)
        return Refusal(OutOfRangeRefusal(change.Operation, outOfRange), outOfRange);
    // Both rules keep the order of the times; the stable sort only guards it.
    if (!std::is_sorted(moved.begin(), moved.end(), [](const Slot& a, const Slot& b) { return a.Time < b.Time; }))
        std::stable_sort(moved.begin(), moved.end(), [](const Slot& a, const Slot& b) { return a.Time < b.Time; });

    // The closing End Of Track leaves the merge and comes back last.
    const bool closed = IsClosedByEndOfTrack(song, track);
    std::optional<Slot> closing;
    if (closed) {
        // A closing event that was itself chosen brings its new time from moved; otherwise it
        // keeps its old one.
        const auto own = std::find_if(moved.begin(), moved.end(), [n](const Slot& slot) { return slot.From == n; });
        if (own != moved.end()) {
            closing = *own;
            moved.erase(own);
        } else {
            closing = Slot{n, events[n - 1].Time};
        }
    }

    // Each moved event comes after the staying events at or before its time.
    std::vector<Slot> slots;
    slots.reserve(events.size());
    std::size_t next = 0;
    std::size_t m = 0;
    for (int i = 1; i <= n; ++i) {
        if (closed && i == n)
            break;
        if (next < positions.size() && positions[next] == i) {
            ++next;
            continue;
        }
        // Strictly less, so a staying event goes before a moved one of equal time: an event moved
        // to 100 lands behind the one already at 100.
        while (m < moved.size() && moved[m].Time < events[i - 1].Time)
            slots.push_back(moved[m++]);
        slots.push_back({i, events[i - 1].Time});
    }
    while (m < moved.size())
        slots.push_back(moved[m++]);
    BulkOutcome outcome;
    if (closing) {
        // The closing event is only ever pushed later here: closing at 900 after an event at 960,
        // it goes to 960.
        const std::int64_t latest = slots.empty() ? 0 : slots.back().Time;
        if (latest > closing->Time) {
            closing->Time = latest;
            outcome.EndOfTrackMoved = true;
        }
        slots.push_back(*closing);
    }
    if (GapTooLarge(slots))
        return Refusal(std::string(editmsg::MoveGapTooLarge));

    BulkRecord& record = outcome.Record;
    const std::vector<char> chosen = [&] {
        std::vector<char> marks(events.size(), 0);
        for (const int p : positions)
            marks[static_cast<std::size_t>(p - 1)] = 1;
        return marks;
    }();
    outcome.Selection.reserve(positions.size());
    // Each old event has exactly one slot, so slots holds n entries. Only events whose place or
    // time differs enter the record.
    for (int s = 1; s <= n; ++s) {
        const Slot& slot = slots[static_cast<std::size_t>(s - 1)];
        const std::int32_t oldTime = events[slot.From - 1].Time;
        const auto newTime = static_cast<std::int32_t>(slot.Time);
        if (chosen[static_cast<std::size_t>(slot.From - 1)]) {
            outcome.Selection.push_back(s);
            outcome.Count += int(newTime != oldTime);
        }
        if (slot.From == s && newTime == oldTime)
            continue;
        record.Positions.push_back(slot.From);
        record.NewPositions.push_back(s);
        record.OldTimes.push_back(oldTime);
        record.NewTimes.push_back(newTime);
    }
    // The flag may be set although nothing differs: an End Of Track at 480, shifted by -10 behind
    // an event staying at 480, is raised back to 480.
    if (record.Positions.empty()) {
        outcome.Record = {};
        outcome.EndOfTrackMoved = false;
        return outcome;
    }
    record.Kind = BulkRecord::Shape::Times;
    record.Track = t;
    outcome.Status = BulkStatus::Changed;
    // Order can change without any time changing: of two events at 96, quantising the first to
    // grid 96 puts it behind the second. All chosen events are then counted.
    if (outcome.Count == 0)
        outcome.Count = static_cast<int>(positions.size());
    RedoBulk(song, record);
    return outcome;
}
