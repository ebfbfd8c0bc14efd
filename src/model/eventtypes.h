// The file format's vocabulary: the kinds of events (a status byte's high
// nibble), the system events a kind-15 status names in its low nibble, and the
// meta types with their names and the data lengths they require. Every layer
// takes these numbers and names from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class EventKind : std::uint8_t {
    NoteOff = 8,
    NoteOn = 9,
    NoteAftertouch = 10,
    Controller = 11,
    Instrument = 12,
    ChannelAftertouch = 13,
    PitchBend = 14,
    System = 15, // SysEx, meta and unrecognized events: the low nibble tells which
};

// The low nibble of a kind-15 status, kept in TrackEvent::Channel.
enum class SystemEvent : std::uint8_t {
    SysEx = 0,       // F0
    SysExEscape = 7, // F7
    Meta = 15,       // FF
};

enum class MetaType : std::uint8_t {
    SequenceNumber = 0,
    Text = 1,
    Copyright = 2,
    TrackName = 3,
    InstrumentName = 4,
    Lyrics = 5,
    Marker = 6,
    CuePoint = 7,
    ChannelPrefix = 32,
    Port = 33,
    EndOfTrack = 47,
    SetTempo = 81,
    SmpteOffset = 84,
    TimeSignature = 88,
    KeySignature = 89,
    SequencerSpecific = 127,
};

// The fields of an event and a record stay plain bytes (a file may hold any
// value there), so the enums compare with them directly.
constexpr std::uint8_t NumberOf(EventKind kind) { return static_cast<std::uint8_t>(kind); }
constexpr std::uint8_t NumberOf(SystemEvent event) { return static_cast<std::uint8_t>(event); }
constexpr std::uint8_t NumberOf(MetaType type) { return static_cast<std::uint8_t>(type); }
constexpr bool operator==(std::uint8_t number, EventKind kind) { return number == NumberOf(kind); }
constexpr bool operator==(std::uint8_t number, SystemEvent event) { return number == NumberOf(event); }
constexpr bool operator==(std::uint8_t number, MetaType type) { return number == NumberOf(type); }

// Kinds 8 to 14 carry a channel and one or two data bytes.
constexpr bool IsChannelKind(std::uint8_t kind)
{
    return kind >= NumberOf(EventKind::NoteOff) && kind <= NumberOf(EventKind::PitchBend);
}

// Instrument and Channel Aftertouch carry one data byte, the other channel kinds two.
constexpr bool HasOneDataByte(std::uint8_t kind)
{
    return kind == EventKind::Instrument || kind == EventKind::ChannelAftertouch;
}

// Text, Copyright .. Cue Point: data shown and edited as text.
constexpr bool IsTextMeta(std::uint8_t type)
{
    return type >= NumberOf(MetaType::Text) && type <= NumberOf(MetaType::CuePoint);
}

struct MetaTypeInfo {
    MetaType Type;
    std::string_view Name;                      // as the event lines and captions show it
    std::optional<std::size_t> RequiredLength;  // the data length a valid event has; none: any length
};

inline constexpr std::array<MetaTypeInfo, 16> MetaTypes = {{
    {MetaType::SequenceNumber, "Sequence Number", 2},
    {MetaType::Text, "Text", std::nullopt},
    {MetaType::Copyright, "Copyright", std::nullopt},
    {MetaType::TrackName, "Track Name", std::nullopt},
    {MetaType::InstrumentName, "Instrument Name", std::nullopt},
    {MetaType::Lyrics, "Lyrics", std::nullopt},
    {MetaType::Marker, "Marker", std::nullopt},
    {MetaType::CuePoint, "Cue Point", std::nullopt},
    {MetaType::ChannelPrefix, "Midi Channel Prefix", 1},
    {MetaType::Port, "Midi Port", 1},
    {MetaType::EndOfTrack, "End of Track", 0},
    {MetaType::SetTempo, "Set Tempo", 3},
    {MetaType::SmpteOffset, "SMPTE Offset", std::nullopt},
    {MetaType::TimeSignature, "Time Signature", 4},
    {MetaType::KeySignature, "Key Signature", 2},
    {MetaType::SequencerSpecific, "Sequencer Specific", std::nullopt},
}};

namespace eventtypes_detail {

// Each type byte's position in MetaTypes, or -1: a look-up without a search.
constexpr std::array<std::int8_t, 256> MetaTypePositions = [] {
    std::array<std::int8_t, 256> positions{};
    positions.fill(-1);
    for (std::size_t i = 0; i < MetaTypes.size(); ++i)
        positions[NumberOf(MetaTypes[i].Type)] = static_cast<std::int8_t>(i);
    return positions;
}();

} // namespace eventtypes_detail

// The entry of a meta type byte; null for a type the format does not name.
constexpr const MetaTypeInfo* FindMetaType(std::uint8_t type)
{
    const int position = eventtypes_detail::MetaTypePositions[type];
    return position < 0 ? nullptr : &MetaTypes[static_cast<std::size_t>(position)];
}
