// The words of the text form: the header and track keywords, the name of every
// kind of event and of every field, and the meta types that have names of
// their own. The dump writes them and the assembler reads them from here.
#pragma once

#include "eventtypes.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace textform {

inline constexpr std::string_view HeaderWord = "Header";
inline constexpr std::string_view TrackWord = "Track";
inline constexpr std::string_view FormatField = "format=";
inline constexpr std::string_view TracksField = "tracks=";
inline constexpr std::string_view DivisionField = "division=";
inline constexpr std::string_view SmptePrefix = "smpte:";
inline constexpr std::string_view ChannelField = "channel=";
inline constexpr std::string_view TypeField = "type=";

// The channel events: the kind's name and the names of its one or two data fields.
struct ChannelKindWords {
    std::uint8_t Kind;
    bool VelocityZero; // the Note Off*: a Note On whose velocity is 0 and is not written
    std::string_view Name;
    std::string_view First;
    std::string_view Second; // empty for the kinds with one data byte and for Note Off*
};

inline constexpr std::array<ChannelKindWords, 8> ChannelKinds = {{
    {NumberOf(EventKind::NoteOff), false, "NoteOff", "note=", "velocity="},
    {NumberOf(EventKind::NoteOn), false, "NoteOn", "note=", "velocity="},
    {NumberOf(EventKind::NoteOn), true, "NoteOff*", "note=", ""},
    {NumberOf(EventKind::NoteAftertouch), false, "NoteAftertouch", "note=", "amount="},
    {NumberOf(EventKind::Controller), false, "Controller", "controller=", "value="},
    {NumberOf(EventKind::Instrument), false, "Instrument", "program=", ""},
    {NumberOf(EventKind::ChannelAftertouch), false, "ChannelAftertouch", "amount=", ""},
    {NumberOf(EventKind::PitchBend), false, "PitchBend", "bend=", ""}, // 0 to 16383, 8192 the centre
}};

// The entry of a channel event (Kind 8 to 14).
constexpr const ChannelKindWords& ChannelKindOf(std::uint8_t kind, std::uint8_t data2)
{
    if (kind == EventKind::NoteOn)
        return ChannelKinds[data2 == 0 ? 2 : 1];
    return ChannelKinds[kind == EventKind::NoteOff ? 0 : kind - 7];
}

// Meta events of a named type are written by that name, any other as Meta type=N.
inline constexpr std::string_view MetaWord = "Meta";
inline constexpr std::string_view SysExWord = "SysEx";               // status F0 and F7
inline constexpr std::string_view UnrecognizedWord = "Unrecognized"; // status F1 to F6 and F8 to FE

struct MetaTypeWord {
    MetaType Type;
    std::string_view Name;
};

inline constexpr std::array<MetaTypeWord, 16> MetaTypeWords = {{
    {MetaType::SequenceNumber, "SequenceNumber"},
    {MetaType::Text, "Text"},
    {MetaType::Copyright, "Copyright"},
    {MetaType::TrackName, "TrackName"},
    {MetaType::InstrumentName, "InstrumentName"},
    {MetaType::Lyrics, "Lyrics"},
    {MetaType::Marker, "Marker"},
    {MetaType::CuePoint, "CuePoint"},
    {MetaType::ChannelPrefix, "ChannelPrefix"},
    {MetaType::Port, "Port"},
    {MetaType::EndOfTrack, "EndOfTrack"},
    {MetaType::SetTempo, "SetTempo"},
    {MetaType::SmpteOffset, "SmpteOffset"},
    {MetaType::TimeSignature, "TimeSignature"},
    {MetaType::KeySignature, "KeySignature"},
    {MetaType::SequencerSpecific, "SequencerSpecific"},
}};

// The name of a meta type, or an empty view for a type written as Meta type=N.
constexpr std::string_view MetaTypeName(std::uint8_t type)
{
    for (const MetaTypeWord& word : MetaTypeWords)
        if (type == word.Type)
            return word.Name;
    return {};
}

} // namespace textform
