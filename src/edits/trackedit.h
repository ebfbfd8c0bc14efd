// The commands that change a track's shape: a new event at a chosen time, deletion
// with its delta-time check, the exchange of simultaneous events and the move of
// an event to a new time. Events and list positions are as the window counts them
// (events from 1, list lines from 0); each result says how the window refreshes
// the list, what it selects and whether it puts the edited mark. Every routine is
// linear at worst in the track's length.
#pragma once

#include "listrefresh.h"
#include "prompter.h"
#include "song.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::int32_t LargestTime = 2147483647;

// Where an event of a given time goes among the events of that time.
enum class Placement : std::uint8_t { Top, Bottom };

// The 1-based index an event of the given time gets: Top before the first event
// at or after it, Bottom after the last event at or before it.
int InsertionIndex(const Track& track, std::int32_t time, Placement placement);

// The primitives every command below and its undo build on: one event put in
// at index, taken out of index, or moved from one index to another with a new
// time; the other events keep their order.
void InsertEvent(Track& track, int index, const TrackEvent& event);
TrackEvent RemoveEvent(Track& track, int index);
void RelocateEvent(Track& track, int from, int to, std::int32_t time);

// Add event.
bool CanAddEvent(const Track& track);
// False once DataPool holds MaxDataRecords records: no meta event can be added then.
bool CanAddMetaEvent(const Song& song);
// The last event's time + MaxDeltaTime (MaxDeltaTime for an empty track), at most LargestTime.
std::int32_t AddUpperBound(const Track& track);
// The time text the dialog opens with: the selected event's time, "0" without a selection (0).
std::string AddInitialTimeText(const Track& track, int selectedEvent);

// A pressed button of the Create Event dialog: a channel kind 8..14 or a meta type.
struct NewEventChoice {
    bool Meta = false;
    std::uint8_t Index = 0;
};
bool IsNewEventChoice(NewEventChoice choice);
// Channel 0, data 0 (Pitch Bend: 0 and 64, the centre).
TrackEvent DefaultChannelEvent(std::uint8_t kind);
ByteString DefaultMetaData(std::uint8_t metaType);

struct AddResult {
    bool Added = false;       // false: the song is unchanged
    int EventIndex = 0;       // the new event; the window opens its editor as a new event
    bool AddEnabled = true;   // false once the track holds MaxEvents events
};
// Inserts the new event with its default contents. Refuses with a message when the
// track is full or a meta event would need a data record beyond MaxDataRecords.
AddResult AddEvent(Song& song, int track, std::int32_t time, Placement placement, NewEventChoice choice,
                   Prompter& prompter);

// Delete event.
enum class DeleteCheck : std::uint8_t {
    Allowed,
    GapTooLarge,        // the previous and the next event would be too far apart
    StartGapTooLarge,   // the next event would start too late
};
DeleteCheck CheckDelete(const Track& track, int eventIndex);
// The list position to select after deleting the line at listPosition of lineCount lines.
int SelectionAfterDelete(int listPosition, int lineCount);

struct DeleteResult {
    bool Deleted = false;     // true: rebuild the whole list, select SelectPosition, mark edited
    int SelectPosition = -1;  // -1: nothing selected
};
// The check with its refusal, the question, the removal. The event's data record stays in the pool.
DeleteResult DeleteEvent(Song& song, int track, int eventIndex, int listPosition, int lineCount,
                         Prompter& prompter);

// Reorder simultaneous events.
enum class ReorderDirection : std::uint8_t { Up, Down };
// Exchanges everything but Time of events a and b; refused (false) unless their times are equal.
bool ExchangeEvents(Track& track, int a, int b);

struct ReorderResult {
    bool Exchanged = false;  // true: exchange the texts of lines ListPosition and SelectPosition,
    int SelectPosition = -1; // select SelectPosition, mark edited
};
// selectedEvent is shown at listPosition, neighbourEvent on the line above (Up) or below (Down).
ReorderResult ReorderEvents(Track& track, int selectedEvent, int neighbourEvent, int listPosition,
                            ReorderDirection direction);

// Change event time.
struct TimeBounds {
    std::int32_t Lower = 0;
    std::int32_t Upper = 0;
};
// The times the event may take so that no delta time exceeds MaxDeltaTime; at most LargestTime.
TimeBounds ChangeTimeBounds(const Track& track, int eventIndex);
// A time text both time dialogs accept: digits only (blanks around allowed) within the bounds.
bool TimeTextValid(std::string_view text, TimeBounds bounds);

struct MoveResult {
    bool Changed = false;                    // true: refresh, select the line of NewIndex, mark edited
    int NewIndex = 0;
    ListRefresh Refresh = ListRefresh::None;  // Line when the event kept its index, else WholeList
};
// Moves the event to newTime by the placement rule; a time outside its bounds changes nothing.
MoveResult MoveEvent(Track& track, int eventIndex, std::int32_t newTime, Placement placement);
