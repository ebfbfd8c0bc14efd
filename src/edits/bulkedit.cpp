/*
 * Changes, deletes and restores many events of one track. ChangeEvents checks the parameters and
 * then the positions, hands Shift and Quantise to ChangeTimes and works out the field changes
 * here. Field changes and deletions first fill a BulkRecord while only reading the track, then
 * apply it through RedoBulk, so the first application and a later redo run the same code.
 * Positions count from 1 and rise strictly; RemoveAt and InsertAt need that order to pass over the
 * track once.
 */
#include "bulkedit.h"

#include "bulkshared.h"
#include "editmessages.h"
#include "trackedit.h"

#include <algorithm>
#include <cmath>

namespace {

// Stored channels count from 0, while EventChange::Channel counts from 1.
constexpr int Channel10 = 9;

bool IsNoteKind(std::uint8_t kind)
{
    return kind == EventKind::NoteOff || kind == EventKind::NoteOn || kind == EventKind::NoteAftertouch;
}

// A value computed by a mode, before any range is applied.
std::int64_t ModeResult(const EventChange& change, std::int64_t old)
{
    // The sums are made in 64 bits, so that any int amount can be added or subtracted without
    // overflow. Multiply rounds 5 * 0.5 = 2.5 to 3. Ramp has no value here, since it depends on
    // the event's time: ChangeFields takes it from Ramp::At.
    switch (change.Mode) {
    case ValueMode::Set: return change.Value;
    case ValueMode::Add: return old + change.Value;
    case ValueMode::Subtract: return old - change.Value;
    case ValueMode::Multiply: return std::llround(static_cast<double>(old) * change.Factor);
    case ValueMode::Ramp: return old;
    }
    return old;
}

// The velocity of the ramp at time, from the first to the last Note On's time.
struct Ramp {
    std::int64_t Start = 0;
    std::int64_t Length = 0;
    int First = 1;
    int Last = 127;

    std::int64_t At(std::int32_t time) const
    {
        // A length of 0 means one Note On, or several at the same time; dividing by it has to be
        // avoided, and they all get First.
        if (Length <= 0)
            return First;
        // With Start 100, Length 200 and a ramp from 1 to 127, an event at time 200 has share 0.5
        // and gets 1 + 126 * 0.5 = 64.
        const double share = static_cast<double>(time - Start) / static_cast<double>(Length);
        return std::llround(First + (Last - First) * share);
    }
};

// In MIDI a Note On with velocity 0 ends a note. Leaving it out keeps a velocity change, whose
// results are at least 1, from turning it into a sounding note.
bool IsNoteOn(const TrackEvent& e) { return e.Kind == EventKind::NoteOn && e.Data2 != 0; }

// The order of the four bytes must match the one in which ApplyBulk writes them back.
std::array<std::uint8_t, 4> FieldsOf(const TrackEvent& e) { return {e.Channel, e.Kind, e.Data1, e.Data2}; }

Ramp RampOver(const Track& track, const EventPositions& positions, const EventChange& change)
{
    Ramp ramp{0, 0, change.RampFirst, change.RampLast};
    // Searching from both ends for Note Ons keeps other selected events, such as a controller
    // before the first note, from stretching the ramp.
    const auto first = std::find_if(positions.begin(), positions.end(),
                                    [&](int p) { return IsNoteOn(track.Events[p - 1]); });
    const auto last = std::find_if(positions.rbegin(), positions.rend(),
                                   [&](int p) { return IsNoteOn(track.Events[p - 1]); });
    // Without a Note On the search from the end fails too, and neither iterator may be
    // dereferenced. The ramp returned is then not used, because only Note Ons ask for it.
    if (first == positions.end())
        return ramp;
    ramp.Start = track.Events[*first - 1].Time;
    ramp.Length = track.Events[*last - 1].Time - ramp.Start;
    return ramp;
}

// What one field change makes of one event.
struct FieldResult {
    TrackEvent Event;
    bool OutOfRange = false;
    bool Held = false;
};

FieldResult ChangeFields(const TrackEvent& old, const EventChange& change, const Ramp& ramp)
{
    // The result starts as a copy, so an event the operation does not apply to comes back equal to
    // the old one and is left out of the record.
    FieldResult result{old};
    TrackEvent& e = result.Event;
    switch (change.Operation) {
    case ChangeOperation::Transpose:
        if (IsNoteKind(old.Kind) && !(change.LeaveChannel10 && old.Channel == Channel10)) {
            // Computed as int, so that a key leaving the range shows: 120 up 12 gives 132, which
            // is flagged and leaves the copy's key alone.
            const int key = old.Data1 + change.Semitones;
            if (key < 0 || key > 127)
                result.OutOfRange = true;
            else
                e.Data1 = static_cast<std::uint8_t>(key);
        }
        break;
    case ChangeOperation::Velocity:
        if (IsNoteOn(old)) {
            const std::int64_t v = change.Mode == ValueMode::Ramp ? ramp.At(old.Time) : ModeResult(change, old.Data2);
            // Velocities are held at the limits where keys and controller values are refused: 100
            // * 1.5 = 150 becomes 127 and counts as held. The lower limit is 1, since 0 would turn
            // the note into a note end.
            const std::int64_t held = std::clamp<std::int64_t>(v, 1, 127);
            result.Held = held != v;
            e.Data2 = static_cast<std::uint8_t>(held);
        }
        break;
    case ChangeOperation::Channel:
        if (IsChannelKind(old.Kind))
            e.Channel = static_cast<std::uint8_t>(change.Channel - 1);
        break;
    case ChangeOperation::ControllerNumber:
        if (old.Kind == EventKind::Controller && old.Data1 == change.ControllerFrom)
            e.Data1 = static_cast<std::uint8_t>(change.ControllerTo);
        break;
    case ChangeOperation::ControllerValue:
        if (old.Kind == EventKind::Controller) {
            const std::int64_t v = ModeResult(change, old.Data2);
            if (v < 0 || v > 127)
                result.OutOfRange = true;
            else
                e.Data2 = static_cast<std::uint8_t>(v);
        }
        break;
    // ChangeEvents sends both of these to ChangeTimes, so a field change has nothing to do for
    // them.
    case ChangeOperation::Shift:
    case ChangeOperation::Quantise:
        break;
    }
    return result;
}

BulkOutcome ChangeFieldsOf(Song& song, int t, const EventPositions& positions, const EventChange& change)
{
    Track& track = song.TrackAt(t);
    const Ramp ramp = change.Operation == ChangeOperation::Velocity && change.Mode == ValueMode::Ramp
                          ? RampOver(track, positions, change)
                          : Ramp{};
    BulkOutcome outcome;
    BulkRecord& record = outcome.Record;
    for (const int p : positions) {
        const TrackEvent& old = track.Events[p - 1];
        const FieldResult result = ChangeFields(old, change, ramp);
        outcome.OutOfRange += int(result.OutOfRange);
        outcome.Held += int(result.Held);
        // After the first event out of range nothing more is recorded, as the whole change will be
        // refused, but the loop runs on so that the message can give the full count.
        if (outcome.OutOfRange == 0 && result.Event != old) {
            record.Positions.push_back(p);
            record.OldFields.push_back(FieldsOf(old));
            record.NewFields.push_back(FieldsOf(result.Event));
        }
    }
    if (outcome.OutOfRange > 0)
        return Refusal(OutOfRangeRefusal(change.Operation, outcome.OutOfRange), outcome.OutOfRange);
    outcome.Selection = positions;
    // The status stays Unchanged, yet the selection is returned. Held can be above 0 even here:
    // velocity 127 plus 10 is held at 127, the value it already had.
    if (record.Positions.empty()) {
        outcome.Record = {};
        return outcome;
    }
    record.Kind = BulkRecord::Shape::Fields;
    record.Track = t;
    outcome.Status = BulkStatus::Changed;
    outcome.Count = static_cast<int>(record.Positions.size());
    RedoBulk(song, record);
    return outcome;
}

// Every event of the sorted list marked true, the others false.
std::vector<char> Marks(std::size_t n, const EventPositions& positions)
{
    std::vector<char> marked(n, 0);
    for (const int p : positions)
        marked[static_cast<std::size_t>(p - 1)] = 1;
    return marked;
}

} // namespace

BulkOutcome Refusal(std::string message, int outOfRange)
{
    // Starting from a fresh outcome means that a partly filled record does not reach the caller
    // with the refusal.
    BulkOutcome outcome;
    outcome.Status = BulkStatus::Refused;
    outcome.Message = std::move(message);
    outcome.OutOfRange = outOfRange;
    return outcome;
}

bool ValidPositions(const Song& song, int t, const EventPositions& positions)
{
    if (t < 1 || t > song.TrackCount())
        return false;
    const int n = song.EventCount(t);
    // Starting at 0 lets one comparison reject zero, negative, repeated and unordered positions:
    // {0}, {2, 2} and {3, 1} all fail. An empty list passes, so callers that need an event test
    // for that themselves.
    int previous = 0;
    for (const int p : positions) {
        if (p <= previous || p > n)
            return false;
        previous = p;
    }
    return true;
}

std::string OutOfRangeRefusal(ChangeOperation operation, int count)
{
    switch (operation) {
    case ChangeOperation::Transpose: return editmsg::OutOfRange(count, editmsg::KeyField, 0, 127);
    case ChangeOperation::Shift:
    case ChangeOperation::Quantise: return editmsg::OutOfRange(count, editmsg::TimeField, 0, LargestTime);
    // Of the operations left, only ControllerValue flags an event as out of range in ChangeFields;
    // velocities are held instead.
    default: return editmsg::OutOfRange(count, editmsg::ControllerValueField, 0, 127);
    }
}

std::string ChangeParameterError(const EventChange& change)
{
    const auto within = [](std::int64_t v, std::int64_t low, std::int64_t high) { return v >= low && v <= high; };
    switch (change.Operation) {
    case ChangeOperation::Transpose:
        return within(change.Semitones, -127, 127) ? "" : std::string(editmsg::SemitonesInvalid);
    case ChangeOperation::Velocity:
    case ChangeOperation::ControllerValue:
        switch (change.Mode) {
        case ValueMode::Add: case ValueMode::Subtract:
            // Any amount is allowed, because each event's result is held or refused later in
            // ChangeFields.
            return {};
        case ValueMode::Set:
            if (!within(change.Value, 0, 127))
                return std::string(change.Operation == ChangeOperation::Velocity ? editmsg::VelocityInvalid
                                                                                 : editmsg::ValueInvalid);
            return {};
        case ValueMode::Multiply:
            // The test for a finite factor comes first, as infinity or not-a-number has no integer
            // for llround to return. A factor of 127 already takes the value 1 to the top of the
            // range.
            return std::isfinite(change.Factor) && change.Factor >= 0 && change.Factor <= 127
                       ? ""
                       : std::string(editmsg::FactorInvalid);
        case ValueMode::Ramp:
            if (change.Operation == ChangeOperation::ControllerValue)
                return std::string(editmsg::ValueModeInvalid);
            return within(change.RampFirst, 1, 127) && within(change.RampLast, 1, 127)
                       ? ""
                       : std::string(editmsg::RampInvalid);
        }
        // Reached only by a Mode that is none of the enumerators, since each case above returns.
        return std::string(editmsg::ValueModeInvalid);
    case ChangeOperation::Channel:
        return within(change.Channel, 1, 16) ? "" : std::string(editmsg::ChannelInvalid);
    case ChangeOperation::ControllerNumber:
        return within(change.ControllerFrom, 0, 127) && within(change.ControllerTo, 0, 127)
                   ? ""
                   : std::string(editmsg::ControllerInvalid);
    case ChangeOperation::Shift:
        // Whether the ticks fit depends on the times of the events, which are not known here.
        return {};
    case ChangeOperation::Quantise:
        if (!within(change.Grid, 1, MaxDeltaTime))
            return std::string(editmsg::GridInvalid);
        return within(change.Strength, 0, 100) ? "" : std::string(editmsg::StrengthInvalid);
    }
    return {};
}

BulkOutcome ChangeEvents(Song& song, int t, const EventPositions& positions, const EventChange& change)
{
    if (std::string error = ChangeParameterError(change); !error.empty())
        return Refusal(std::move(error));
    // Bad or empty positions give a default outcome, Unchanged and without a message. The
    // parameters were checked before this, so a wrong value is reported even when no event is
    // selected.
    if (!ValidPositions(song, t, positions) || positions.empty())
        return {};
    if (change.Operation == ChangeOperation::Shift || change.Operation == ChangeOperation::Quantise)
        return ChangeTimes(song, t, positions, change);
    return ChangeFieldsOf(song, t, positions, change);
}

BulkOutcome MoveEvents(Song& song, int t, const EventPositions& positions, std::int32_t ticks)
{
    EventChange change;
    change.Operation = ChangeOperation::Shift;
    change.Ticks = ticks;
    return ChangeEvents(song, t, positions, change);
}

std::string DeleteRefusal(const Track& track, const EventPositions& positions)
{
    // Only a gap that spans removed events grows; a removal at the end grows none.
    const std::vector<TrackEvent>& events = track.Events;
    // The time of the last event that stays, 0 until there is one. With events at 100, 500 and 900
    // and the middle one removed, the gap tested at 900 is 800, where it was 400 before.
    std::int64_t kept = 0;
    bool atStart = true;
    bool removedSince = false;
    std::size_t next = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (next < positions.size() && static_cast<std::size_t>(positions[next]) == i + 1) {
            ++next;
            removedSince = true;
            continue;
        }
        if (removedSince && events[i].Time - kept > MaxDeltaTime)
            return std::string(atStart ? editmsg::DeleteStartGapTooLarge : editmsg::DeleteGapTooLarge);
        kept = events[i].Time;
        atStart = false;
        removedSince = false;
    }
    return {};
}

BulkOutcome DeleteEvents(Song& song, int t, const EventPositions& positions)
{
    if (!ValidPositions(song, t, positions) || positions.empty())
        return {};
    Track& track = song.TrackAt(t);
    if (std::string refusal = DeleteRefusal(track, positions); !refusal.empty())
        return Refusal(std::move(refusal));
    BulkOutcome outcome;
    BulkRecord& record = outcome.Record;
    record.Kind = BulkRecord::Shape::Removal;
    record.Track = t;
    record.Positions = positions;
    record.OldEvents.reserve(positions.size());
    // The events are copied before RedoBulk takes them out, since an undo has nothing else to
    // restore them from.
    for (const int p : positions)
        record.OldEvents.push_back(track.Events[p - 1]);
    RedoBulk(song, record);
    outcome.Status = BulkStatus::Changed;
    outcome.Count = static_cast<int>(positions.size());
    const int remaining = song.EventCount(t);
    // Events before the first removed one keep their places, so the one that followed moves into
    // its position. Removing 3 and 5 of six events selects 3, the former 4; removing 5 and 6
    // leaves four and selects 4.
    if (remaining > 0)
        outcome.Selection = {std::min(positions.front(), remaining)};
    return outcome;
}

// Closes the gaps in place: write never gets ahead of read, so no event is overwritten before it
// has been copied. The order of the remaining events is kept.
void RemoveAt(Track& track, const EventPositions& positions)
{
    std::vector<TrackEvent>& events = track.Events;
    std::size_t write = 0;
    std::size_t next = 0;
    for (std::size_t read = 0; read < events.size(); ++read) {
        if (next < positions.size() && static_cast<std::size_t>(positions[next]) == read + 1) {
            ++next;
            continue;
        }
        events[write++] = events[read];
    }
    events.resize(write);
}

// The positions count in the finished track, hence the comparison with the output index. Putting b
// and d at 2 and 4 into a c e gives a b c d e, so the list given to RemoveAt also reverses it.
// There must be one position for each added event, none past the new total.
void InsertAt(Track& track, const EventPositions& positions, const std::vector<TrackEvent>& added)
{
    std::vector<TrackEvent>& events = track.Events;
    const std::size_t total = events.size() + added.size();
    std::vector<TrackEvent> merged;
    merged.reserve(total);
    std::size_t old = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < total; ++i) {
        if (next < positions.size() && static_cast<std::size_t>(positions[next]) == i + 1)
            merged.push_back(added[next++]);
        else
            merged.push_back(events[old++]);
    }
    events = std::move(merged);
}

// The event at from[k] goes to to[k] with times[k], and the others fill the free places in their
// old order. Moving 1 to 3 in a b c d gives b c a d. The three lists must be equally long.
void PlaceAt(Track& track, const EventPositions& from, const EventPositions& to, const std::vector<std::int32_t>& times)
{
    std::vector<TrackEvent>& events = track.Events;
    const std::vector<char> moving = Marks(events.size(), from);
    const std::vector<char> target = Marks(events.size(), to);
    // A separate vector is needed because from and to may overlap: writing into the track itself
    // could destroy an event that has yet to be moved.
    std::vector<TrackEvent> placed(events.size());
    for (std::size_t k = 0; k < from.size(); ++k) {
        TrackEvent e = events[static_cast<std::size_t>(from[k] - 1)];
        e.Time = times[k];
        placed[static_cast<std::size_t>(to[k] - 1)] = e;
    }
    std::size_t write = 0;
    for (std::size_t read = 0; read < events.size(); ++read) {
        if (moving[read])
            continue;
        // With as many targets as moved events, and no position twice in either list, there is a
        // free place for each remaining event, so write stays inside the track.
        while (target[write])
            ++write;
        placed[write++] = events[read];
    }
    events = std::move(placed);
}

namespace {

// Takes the record's change back (forward false) or makes it again.
void ApplyBulk(Song& song, const BulkRecord& record, bool forward)
{
    // A default record has Track 0 and ends here, before TrackAt is asked for a track that does
    // not exist.
    if (record.Track < 1 || record.Track > song.TrackCount())
        return;
    Track& track = song.TrackAt(record.Track);
    switch (record.Kind) {
    case BulkRecord::Shape::None: return;
    case BulkRecord::Shape::Fields: {
        // The same positions serve both directions, because a field change leaves the order of the
        // events alone.
        const std::vector<std::array<std::uint8_t, 4>>& put = forward ? record.NewFields : record.OldFields;
        for (std::size_t k = 0; k < record.Positions.size(); ++k) {
            TrackEvent& e = track.Events[static_cast<std::size_t>(record.Positions[k] - 1)];
            e.Channel = put[k][0];
            e.Kind = put[k][1];
            e.Data1 = put[k][2];
            e.Data2 = put[k][3];
        }
        return;
    }
    case BulkRecord::Shape::Times:
        // Going back swaps the roles of the two position lists and uses the old times, which pair
        // with the events by index just as the new ones do.
        if (forward)
            PlaceAt(track, record.Positions, record.NewPositions, record.NewTimes);
        else
            PlaceAt(track, record.NewPositions, record.Positions, record.OldTimes);
        return;
    case BulkRecord::Shape::Removal:
        // Positions were counted before the removal, which is the finished track InsertAt expects
        // when the events are put back.
        if (forward)
            RemoveAt(track, record.Positions);
        else
            InsertAt(track, record.Positions, record.OldEvents);
        return;
    case BulkRecord::Shape::Insertion:
        // The closing End Of Track is the last event before the insertion and after it.
        if (forward) {
            // Appending leaves the places of the existing records as they were. The undo cuts the
            // same number off the end, so the added records must still be the last ones in the
            // pool by then.
            song.DataPool.insert(song.DataPool.end(), record.AddedRecords.begin(), record.AddedRecords.end());
            InsertAt(track, record.NewPositions, record.NewEvents);
        } else {
            RemoveAt(track, record.NewPositions);
            // Taking the smaller number keeps the unsigned subtraction from wrapping round when
            // the pool is shorter than the list of added records.
            song.DataPool.resize(song.DataPool.size() - std::min(song.DataPool.size(), record.AddedRecords.size()));
        }
        if (record.EndOfTrackRetimed && !track.Events.empty())
            track.Events.back().Time = forward ? record.EndOfTrackNewTime : record.EndOfTrackOldTime;
        return;
    }
}

} // namespace

void UndoBulk(Song& song, const BulkRecord& record) { ApplyBulk(song, record, false); }
void RedoBulk(Song& song, const BulkRecord& record) { ApplyBulk(song, record, true); }

std::size_t BulkRecordBytes(const BulkRecord& record)
{
    std::size_t bytes = sizeof(record);
    bytes += (record.Positions.capacity() + record.NewPositions.capacity()) * sizeof(int);
    bytes += (record.OldEvents.capacity() + record.NewEvents.capacity()) * sizeof(TrackEvent);
    // sizeof does not evaluate its operand, so naming element 0 is valid even when OldFields is
    // empty.
    bytes += (record.OldFields.capacity() + record.NewFields.capacity()) * sizeof(record.OldFields[0]);
    bytes += (record.OldTimes.capacity() + record.NewTimes.capacity()) * sizeof(std::int32_t);
    for (const DataRecord& added : record.AddedRecords)
        bytes += sizeof(DataRecord) + added.Data.capacity();
    return bytes;
}
