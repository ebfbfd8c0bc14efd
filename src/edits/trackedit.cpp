/*
 * Adds, deletes, reorders and moves the events of a track. Event indexes count from 1, list
 * positions from 0. The checks keep two rules of a track: times do not fall from one event to the
 * next, and neither a gap between neighbours nor the first event's time exceeds MaxDeltaTime.
 * AddEvent, DeleteEvent, ReorderEvents and MoveEvent test first and change the track last, so a
 * refusal leaves it as it was. InsertEvent, RemoveEvent and RelocateEvent check nothing and need
 * valid indexes from their caller.
 */
#include "trackedit.h"

#include "editmessages.h"
#include "numbers.h"

#include <algorithm>

namespace {

using Events = std::vector<TrackEvent>;

// Time of event k (1-based), widened so that sums with MaxDeltaTime cannot overflow.
std::int64_t T(const Events& events, int k) { return events[static_cast<std::size_t>(k - 1)].Time; }

std::int32_t ClampTime(std::int64_t time)
{
    // Narrowing comes after the clamp, so a sum past LargestTime ends there instead of wrapping.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(time, 0, LargestTime));
}

bool IsIndex(const Track& track, int k) { return k >= 1 && k <= static_cast<int>(track.Events.size()); }

}  // namespace

void InsertEvent(Track& track, int index, const TrackEvent& event)
{
    track.Events.insert(track.Events.begin() + (index - 1), event);
}

TrackEvent RemoveEvent(Track& track, int index)
{
    const auto at = track.Events.begin() + (index - 1);
    const TrackEvent event = *at;
    track.Events.erase(at);
    return event;
}

void RelocateEvent(Track& track, int from, int to, std::int32_t time)
{
    // Only the events between the old and the new place shift by one.
    Events& events = track.Events;
    const auto at = [&events](int k) { return events.begin() + (k - 1); };
    // The target index is the place in the finished list. In A B C D, moving 2 to 4 rotates B C D
    // into C D B; moving 4 to 2 rotates them into D B C.
    if (to < from)
        std::rotate(at(to), at(from), at(from + 1));
    else if (to > from)
        std::rotate(at(from), at(from + 1), at(to + 1));
    events[static_cast<std::size_t>(to - 1)].Time = time;
}

int InsertionIndex(const Track& track, std::int32_t time, Placement placement)
{
    const Events& events = track.Events;
    // Top goes before the events of equal time, the other placement behind them: with times 0, 10,
    // 10, 20, a time of 10 gives 2 or 4. Without a hit the first search gives the end and the
    // second gives 1.
    if (placement == Placement::Top) {
        const auto at = std::find_if(events.begin(), events.end(), [time](const TrackEvent& e) { return e.Time >= time; });
        return static_cast<int>(at - events.begin()) + 1;
    }
    const auto at = std::find_if(events.rbegin(), events.rend(), [time](const TrackEvent& e) { return e.Time <= time; });
    return static_cast<int>(events.rend() - at) + 1;
}

bool CanAddEvent(const Track& track)
{
    return track.Events.size() < static_cast<std::size_t>(MaxEvents);
}

bool CanAddMetaEvent(const Song& song)
{
    return song.DataCount() < MaxDataRecords;
}

std::int32_t AddUpperBound(const Track& track)
{
    const Events& events = track.Events;
    if (events.empty())
        return MaxDeltaTime;
    return ClampTime(static_cast<std::int64_t>(events.back().Time) + MaxDeltaTime);
}

std::string AddInitialTimeText(const Track& track, int selectedEvent)
{
    if (!IsIndex(track, selectedEvent))
        return "0";
    return NumberToText(T(track.Events, selectedEvent));
}

bool IsNewEventChoice(NewEventChoice choice)
{
    if (!choice.Meta)
        return IsChannelKind(choice.Index);
    if (IsTextMeta(choice.Index))
        return true;
    switch (static_cast<MetaType>(choice.Index)) {
    case MetaType::SequenceNumber:
    case MetaType::ChannelPrefix: case MetaType::Port:
    case MetaType::SetTempo: case MetaType::TimeSignature: case MetaType::KeySignature:
        return true;
    default:
        return false;
    }
}

TrackEvent DefaultChannelEvent(std::uint8_t kind)
{
    TrackEvent event;
    event.Kind = kind;
    // A 64 in the high data byte is the centre, 64 * 128 = 8192, so a new pitch bend does not
    // bend.
    event.Data2 = kind == EventKind::PitchBend ? 64 : 0;
    return event;
}

ByteString DefaultMetaData(std::uint8_t metaType)
{
    switch (static_cast<MetaType>(metaType)) {
    case MetaType::SequenceNumber: return {0x00, 0x00};
    case MetaType::ChannelPrefix: case MetaType::Port: return {0x00};
    // These bytes make 500000 microseconds per beat, or 120 BPM.
    case MetaType::SetTempo: return {0x07, 0xA1, 0x20};
    // This is 4/4, the 2 being the exponent of the denominator, with 24 clocks per metronome click
    // and 8 32nd notes per beat.
    case MetaType::TimeSignature: return {0x04, 0x02, 0x18, 0x08};
    case MetaType::KeySignature: return {0x00, 0x00};
    default: return {};
    }
}

AddResult AddEvent(Song& song, int track, std::int32_t time, Placement placement, NewEventChoice choice,
                   Prompter& prompter)
{
    AddResult result;
    if (track < 1 || track > song.TrackCount() || !IsNewEventChoice(choice))
        return result;
    Track& target = song.TrackAt(track);
    if (!CanAddEvent(target)) {
        result.AddEnabled = false;
        prompter.Show(editmsg::TrackFull, PromptIcon::Information, PromptButtons::Ok);
        return result;
    }
    // The time is tested before a data record is appended, so a refused time uses none up. An
    // event put between two others only splits a gap, so the end of the track alone needs an upper
    // bound.
    if (time < 0 || time > AddUpperBound(target))
        return result;

    TrackEvent event = DefaultChannelEvent(choice.Index);
    if (choice.Meta) {
        const auto index = song.AppendRecord();
        if (!index) {
            prompter.Show(editmsg::DataPoolFull, PromptIcon::Information, PromptButtons::Ok);
            return result;
        }
        DataRecord& record = song.Record(*index);
        record.MetaType = choice.Index;
        record.Data = DefaultMetaData(choice.Index);
        event = MetaEvent(time, *index);
    }
    event.Time = time;

    const int p = InsertionIndex(target, time, placement);
    InsertEvent(target, p, event);
    result.Added = true;
    result.EventIndex = p;
    result.AddEnabled = CanAddEvent(target);
    return result;
}

DeleteCheck CheckDelete(const Track& track, int eventIndex)
{
    const Events& events = track.Events;
    const int n = static_cast<int>(events.size());
    // Nothing follows the last event, so no gap opens. Past this line the event after eventIndex
    // exists.
    if (eventIndex >= n)
        return DeleteCheck::Allowed;
    // The gaps on both sides of the event merge. With a limit of 100 and times 0, 80, 150,
    // deleting the second would leave a gap of 150.
    if (eventIndex > 1)
        return T(events, eventIndex + 1) - T(events, eventIndex - 1) > MaxDeltaTime ? DeleteCheck::GapTooLarge
                                                                                     : DeleteCheck::Allowed;
    // The second event becomes the first, and its time is then the gap from 0.
    return T(events, 2) > MaxDeltaTime ? DeleteCheck::StartGapTooLarge : DeleteCheck::Allowed;
}

int SelectionAfterDelete(int listPosition, int lineCount)
{
    if (listPosition < 0 || listPosition >= lineCount)
        return -1;
    // The line count is from before the deletion: of 5 lines, position 2 stays 2, where the next
    // line moves up, and position 4 gives 3. A sole line gives -1, no selection.
    return listPosition == lineCount - 1 ? lineCount - 2 : listPosition;
}

DeleteResult DeleteEvent(Song& song, int track, int eventIndex, int listPosition, int lineCount,
                         Prompter& prompter)
{
    DeleteResult result;
    if (track < 1 || track > song.TrackCount() || !IsIndex(song.TrackAt(track), eventIndex))
        return result;
    switch (CheckDelete(song.TrackAt(track), eventIndex)) {
    case DeleteCheck::GapTooLarge:
        prompter.Show(editmsg::DeleteGapTooLarge, PromptIcon::Information, PromptButtons::Ok);
        return result;
    case DeleteCheck::StartGapTooLarge:
        prompter.Show(editmsg::DeleteStartGapTooLarge, PromptIcon::Information, PromptButtons::Ok);
        return result;
    case DeleteCheck::Allowed:
        break;
    }
    if (prompter.Show(editmsg::DeleteQuestion, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return result;
    RemoveEvent(song.TrackAt(track), eventIndex);
    result.Deleted = true;
    result.SelectPosition = SelectionAfterDelete(listPosition, lineCount);
    return result;
}

bool ExchangeEvents(Track& track, int a, int b)
{
    if (!IsIndex(track, a) || !IsIndex(track, b))
        return false;
    TrackEvent& first = track.Events[static_cast<std::size_t>(a - 1)];
    TrackEvent& second = track.Events[static_cast<std::size_t>(b - 1)];
    // Only events of equal time may change places, or the times would no longer ascend.
    if (first.Time != second.Time)
        return false;
    std::swap(first, second);
    return true;
}

ReorderResult ReorderEvents(Track& track, int selectedEvent, int neighbourEvent, int listPosition,
                            ReorderDirection direction)
{
    ReorderResult result;
    if (!ExchangeEvents(track, selectedEvent, neighbourEvent))
        return result;
    result.Exchanged = true;
    result.SelectPosition = direction == ReorderDirection::Up ? listPosition - 1 : listPosition + 1;
    return result;
}

TimeBounds ChangeTimeBounds(const Track& track, int eventIndex)
{
    const Events& events = track.Events;
    const int n = static_cast<int>(events.size());
    const int i = eventIndex;
    if (!IsIndex(track, i))
        return {};
    std::int64_t lower = 0;
    std::int64_t upper = 0;
    // No later event depends on the last one, so it may go anywhere from 0 to a full gap behind
    // the event before it.
    if (i == n) {
        upper = n == 1 ? MaxDeltaTime : T(events, n - 1) + MaxDeltaTime;
    } else if (i == 1) {
        // If the others can do without the first event, it may go as far as a full gap past the
        // end; otherwise it must stay before the second, within reach of both that event and 0.
        if (T(events, 2) <= MaxDeltaTime) {
            upper = T(events, n) + MaxDeltaTime;
        } else {
            lower = T(events, 2) - MaxDeltaTime;
            upper = MaxDeltaTime;
        }
    } else if (T(events, i + 1) - T(events, i - 1) <= MaxDeltaTime) {
        upper = T(events, n) + MaxDeltaTime;
    } else {
        // Here the event bridges a gap too large to close. With a limit of 100 and neighbours at
        // 50 and 160, it may lie from 60 to 150 and so cannot pass either of them.
        lower = std::max<std::int64_t>(0, T(events, i + 1) - MaxDeltaTime);
        upper = T(events, i - 1) + MaxDeltaTime;
    }
    return {ClampTime(lower), ClampTime(upper)};
}

bool TimeTextValid(std::string_view text, TimeBounds bounds)
{
    return ValidateNumber(text, bounds.Upper, bounds.Lower) == 0;
}

MoveResult MoveEvent(Track& track, int eventIndex, std::int32_t newTime, Placement placement)
{
    MoveResult result;
    const int i = eventIndex;
    if (!IsIndex(track, i))
        return result;
    const TimeBounds bounds = ChangeTimeBounds(track, i);
    if (newTime < bounds.Lower || newTime > bounds.Upper)
        return result;

    const std::int32_t oldTime = track.Events[static_cast<std::size_t>(i - 1)].Time;
    const int p = InsertionIndex(track, newTime, placement);
    // InsertionIndex still counts the event at its old place, so a place behind it is one too
    // high. With times 0, 10, 20, 30, moving event 2 to 20 behind its equals gives p = 4 and j =
    // 3.
    const int j = p <= i ? p : p - 1;
    RelocateEvent(track, i, j, newTime);

    if (j == i && newTime == oldTime)
        return result;
    result.Changed = true;
    result.NewIndex = j;
    // At the same index only this line's time differs; otherwise lines have changed places and the
    // list must be rebuilt.
    result.Refresh = j == i ? ListRefresh::Line : ListRefresh::WholeList;
    return result;
}
