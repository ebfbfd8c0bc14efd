// Which events of a track a search, a selection by filter or the command
// line's --where takes: the criteria a user can give (kinds, channel, number,
// value, tick and text) and the test of one event against them. The same
// criteria serve the window's Find dialog and the batch commands.
#pragma once

#include "bytestring.h"
#include "song.h"

#include <cstdint>
#include <optional>
#include <vector>

// The ten kinds the event list's filter boxes tell apart, numbered as the
// boxes are (0..9); events of other kind-15 statuses (F1..F6, F8..FE) belong
// to none of them.
enum class EventClass : std::uint8_t {
    NoteOn = 0,
    NoteOff = 1,
    NoteOffStar = 2, // a Note On with velocity 0
    NoteAftertouch = 3,
    Controller = 4,
    Program = 5,
    ChannelAftertouch = 6,
    PitchBend = 7,
    Meta = 8,
    SysEx = 9,
};
inline constexpr int EventClassCount = 10;

// The class of the event; nothing for the kind-15 events of no class.
std::optional<EventClass> ClassOf(const TrackEvent& event);

// A set of event positions of one track: 1-based, ascending, without repeats.
using EventPositions = std::vector<int>;

// A closed range of numbers; Low > High holds nothing.
struct NumberRange {
    std::int32_t Low = 0;
    std::int32_t High = 0;

    bool Holds(std::int32_t n) const { return n >= Low && n <= High; }
    friend bool operator==(const NumberRange&, const NumberRange&) = default;
};

// Every criterion that is given must hold; a criterion an event has no field
// for (a channel range and a meta event) does not hold for it. Criteria left
// empty match every event.
struct EventCriteria {
    // Bit k: class k (EventClass); 0: every class, and so every event.
    std::uint16_t Classes = 0;
    // Meta events of this type only (other events do not match).
    std::optional<std::uint8_t> MetaTypeIs;
    // Channels as the window shows them, 1..16; channel events only.
    std::optional<NumberRange> Channels;
    // The key of a note event or note aftertouch, a controller's number or a
    // program's number (Data1 of kinds 8..12).
    std::optional<NumberRange> Numbers;
    // A note's velocity, a note aftertouch's or a controller's value (Data2 of
    // kinds 8..11), a channel aftertouch's pressure (Data1 of kind 13).
    std::optional<NumberRange> Values;
    // Event times.
    std::optional<NumberRange> Ticks;
    // Meta and system-exclusive events whose data contain these bytes; empty: no test.
    ByteString TextContains;
    // The text test ignores the case of the letters A..Z.
    bool TextIgnoresCase = false;

    static constexpr std::uint16_t Bit(EventClass c) { return static_cast<std::uint16_t>(1u << static_cast<int>(c)); }
    bool IsEmpty() const;
    friend bool operator==(const EventCriteria&, const EventCriteria&) = default;
};

// Whether the event (of song, for its data record) meets every criterion.
bool Matches(const EventCriteria& criteria, const Song& song, const TrackEvent& event);

// The positions of the events of track t that match, in track order.
EventPositions MatchingEvents(const Song& song, int t, const EventCriteria& criteria);
