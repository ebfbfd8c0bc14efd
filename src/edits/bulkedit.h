// The commands on many events of one track at once: a change of their fields
// or times through one parameter struct, a move, a deletion and the insertion
// of copied events. Each takes the song, the track, the events' positions and
// its parameters, checks the whole change first (a refusal changes nothing),
// and returns what it did: the record an undo step keeps (only what changed)
// and where the events it took stand afterwards, so that they can be selected
// again. Every routine is linear in the track's length and the number of
// events it takes; none asks a question or shows a message.
#pragma once

#include "eventcriteria.h"
#include "song.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Which fields a change sets.
enum class ChangeOperation : std::uint8_t {
    Transpose,        // keys of note events and note aftertouch by Semitones
    Velocity,         // velocities of Note On events (velocity above 0) by Mode
    Channel,          // every channel event to Channel
    ControllerNumber, // controllers numbered ControllerFrom become ControllerTo
    ControllerValue,  // controller values by Mode (not Ramp)
    Shift,            // times by Ticks
    Quantise,         // times toward the nearest multiple of Grid by Strength percent
};

// How a Velocity or ControllerValue change computes the new value v from the old one.
enum class ValueMode : std::uint8_t {
    Set,      // v = Value
    Add,      // v = old + Value
    Subtract, // v = old - Value
    Multiply, // v = old * Factor, rounded to the nearest, halves away from 0
    Ramp,     // Velocity only: from RampFirst at the first event's time to RampLast at the last's
};

// The parameters of one change; the fields its operation does not name are ignored.
struct EventChange {
    ChangeOperation Operation = ChangeOperation::Transpose;
    int Semitones = 0;           // Transpose
    bool LeaveChannel10 = false; // Transpose: events on channel 10 keep their keys
    ValueMode Mode = ValueMode::Set;
    int Value = 0;               // Set (0..127), Add, Subtract (any amount)
    double Factor = 1.0;         // Multiply, 0 or more
    int RampFirst = 1;           // Ramp, 1..127
    int RampLast = 127;
    int Channel = 1;             // Channel, 1..16 as the window counts
    int ControllerFrom = 0;      // ControllerNumber, 0..127
    int ControllerTo = 0;
    std::int32_t Ticks = 0;      // Shift, either sign
    std::int32_t Grid = 1;       // Quantise, 1 or more
    int Strength = 100;          // Quantise, 0..100
};

// The message that says why the parameters themselves cannot be used, or empty.
std::string ChangeParameterError(const EventChange& change);
// The refusal of a change of this operation that would take count events out
// of their field's range (keys, controller values, times).
std::string OutOfRangeRefusal(ChangeOperation operation, int count);

// What a command did to a track, enough to take it back and do it again
// without keeping anything it did not touch.
struct BulkRecord {
    enum class Shape : std::uint8_t {
        None,      // nothing changed
        Fields,    // Positions' events: OldFields became NewFields in place (times unchanged)
        Times,     // the events at Positions went, in the same order, to NewPositions with NewTimes
        Removal,   // OldEvents were taken out of Positions (as counted before)
        Insertion, // NewEvents were put in at NewPositions (as counted after), AddedRecords appended to the pool
    };
    Shape Kind = Shape::None;
    int Track = 0;
    EventPositions Positions;
    EventPositions NewPositions;
    std::vector<TrackEvent> OldEvents;
    std::vector<TrackEvent> NewEvents;
    std::vector<std::int32_t> OldTimes;
    std::vector<std::int32_t> NewTimes;
    std::vector<DataRecord> AddedRecords;
    // Fields: an event's four bytes beside its time (Channel, Kind, Data1, Data2).
    std::vector<std::array<std::uint8_t, 4>> OldFields;
    std::vector<std::array<std::uint8_t, 4>> NewFields;
    // Insertion: the track's closing End Of Track went from the old time to the new one.
    bool EndOfTrackRetimed = false;
    std::int32_t EndOfTrackOldTime = 0;
    std::int32_t EndOfTrackNewTime = 0;
};

// Takes the record's change back, or makes it again, on the song it was made
// on (in the state right after it, or right before it).
void UndoBulk(Song& song, const BulkRecord& record);
void RedoBulk(Song& song, const BulkRecord& record);
// The memory the record keeps alive.
std::size_t BulkRecordBytes(const BulkRecord& record);

enum class BulkStatus : std::uint8_t {
    Changed,   // the song changed as Record says
    Unchanged, // nothing to do (no event the change applies to, or every result the same)
    Refused,   // Message says why; the song is as it was
};

struct BulkOutcome {
    BulkStatus Status = BulkStatus::Unchanged;
    std::string Message;         // Refused: the text to show
    int OutOfRange = 0;          // Refused for a range: how many events would leave it
    int Count = 0;               // Changed: the events changed, moved, removed or added
    int Held = 0;                // Note On velocities held within 1..127 instead of leaving it
    bool EndOfTrackMoved = false; // the track's closing End Of Track went later to stay last
    int EndOfTrackLeftOut = 0;    // an insertion's End Of Track events, which are not put in
    // Where the events the command was given stand now (the added ones for an
    // insertion); after a removal, the position of the event that followed the
    // first removed one, or the new last one (none when the track is empty).
    EventPositions Selection;
    BulkRecord Record;
};

// Applies change to the events at positions of track t.
BulkOutcome ChangeEvents(Song& song, int t, const EventPositions& positions, const EventChange& change);
// Moves the events by ticks, keeping their order: a Shift.
BulkOutcome MoveEvents(Song& song, int t, const EventPositions& positions, std::int32_t ticks);
// The refusal a removal of the events would meet, or empty.
std::string DeleteRefusal(const Track& track, const EventPositions& positions);
// Removes the events; refused when a delta time would grow past MaxDeltaTime.
// Their data records stay in the pool, as a single deletion leaves them.
BulkOutcome DeleteEvents(Song& song, int t, const EventPositions& positions);

// Copied events: times relative to the first copied event (which is at 0);
// a kind-15 event's data index counts from 1 into Records (0: it had none).
struct EventClip {
    std::vector<TrackEvent> Events;
    std::vector<DataRecord> Records;

    bool IsEmpty() const { return Events.empty(); }
    friend bool operator==(const EventClip&, const EventClip&) = default;
};

EventClip CopyEvents(const Song& song, int t, const EventPositions& positions);
// Puts the clip's events into track t at time + their relative times, each
// after the events already at its time and the clip's own order kept; refused
// when the track would pass MaxEvents, the pool MaxDataRecords, a time
// LargestTime or a delta time MaxDeltaTime. A track closed by End Of Track
// stays closed by it; the clip's own End Of Track events are left out
// (EndOfTrackLeftOut), since one inside a track would end it early.
BulkOutcome InsertEvents(Song& song, int t, std::int32_t time, const EventClip& clip);

// The clipboard's private form of a clip: plain bytes under ClipMimeType.
inline constexpr const char* ClipMimeType = "application/x-brontavel-events";
ByteString SerialiseClip(const EventClip& clip);
// The clip the bytes hold; nothing for bytes that are not a whole, valid clip.
std::optional<EventClip> ParseClip(const ByteString& bytes);
