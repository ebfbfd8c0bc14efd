// Every text the text form's layer gives: what the assembler expected where a
// line went wrong, and the headers of a diff.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tfmsg {

// The fixed texts are views of string literals, which live as long as the program, so a caller may
// keep them.
inline constexpr std::string_view EndOfLine = "the end of the line";
inline constexpr std::string_view EndOfText = "the end of the text";

inline constexpr std::string_view HeaderLine = "the header line (Header format=F tracks=N division=D)";
inline constexpr std::string_view Format = "a format from 0 to 255";
inline constexpr std::string_view Tracks = "a number of tracks from 1 to 32767";
// Plain ticks stop at 32767 because a MIDI file's 16-bit division word uses its top bit to mark
// the SMPTE form, which leaves 7 bits for the frames and 8 for the ticks.
inline constexpr std::string_view Division =
    "a time division from 0 to 32767 ticks per beat, or smpte:FPS,TICKS";
inline constexpr std::string_view Frames = "a number of frames per second from 0 to 127";
inline constexpr std::string_view Comma = "a comma between frames and ticks";
inline constexpr std::string_view TicksPerFrame = "a number of ticks per frame from 0 to 255";
inline constexpr std::string_view SecondHeader = "an event or a Track line (the header comes once)";

// The upper bound is the largest signed 32-bit number, the type in which TimeNotBefore takes the
// previous time.
inline constexpr std::string_view Time = "a time in ticks from 0 to 2147483647";
inline constexpr std::string_view Kind =
    "the kind of an event (NoteOff, NoteOn, NoteOff*, NoteAftertouch, Controller, Instrument, ChannelAftertouch, "
    "PitchBend, a meta type's name, Meta, SysEx or Unrecognized)";
inline constexpr std::string_view Channel = "a channel from 1 to 16";
inline constexpr std::string_view Note = "a note number from 0 to 127";
inline constexpr std::string_view Velocity = "a velocity from 0 to 127";
// ChannelKindOf gives a Note On with velocity 0 the NoteOff* entry, which has no velocity field,
// so accepting 0 here would give one event two spellings.
inline constexpr std::string_view NoteOnVelocity =
    "a velocity from 1 to 127 (a Note On of velocity 0 is written NoteOff*)";
inline constexpr std::string_view Amount = "an amount from 0 to 127";
inline constexpr std::string_view Controller = "a controller number from 0 to 127";
inline constexpr std::string_view Value = "a value from 0 to 127";
inline constexpr std::string_view Program = "a program number from 0 to 127";
// Two 7-bit data bytes make 128 * 128 = 16384 values, and the centre is 64 * 128 = 8192.
inline constexpr std::string_view Bend = "a pitch bend from 0 to 16383 (8192 is the centre)";
inline constexpr std::string_view MetaTypeNumber = "a meta type from 0 to 255";
inline constexpr std::string_view Data = "the data: a quoted text, hex bytes or nothing";
inline constexpr std::string_view HexByte = "a byte as two hex digits";
inline constexpr std::string_view SysExStatus = "a status byte F0 or F7";
inline constexpr std::string_view UnrecognizedStatus =
    "a status byte from F1 to FE other than F7 (F0 and F7 are SysEx, FF is a meta event)";
inline constexpr std::string_view TextCharacter = "a character of the text, an escape (\\\" \\\\ \\xNN) or its closing quote";
inline constexpr std::string_view Escape = "an escape \\\", \\\\ or \\x and two hex digits";
// The bound is 2^28 - 1, the largest length that a MIDI file's variable-length number can hold in
// its four bytes of 7 bits each.
inline constexpr std::string_view DataLength = "at most 268435455 bytes of data";

// The name brings its own equals sign, as the field words of textnames.h do: ChannelField with
// Channel gives "channel= and a channel from 1 to 16".
std::string Field(std::string_view name, std::string_view what);       // "note= and a note number ..."
std::string TrackLine(std::int64_t number);                             // "the line Track 3"
std::string NoMoreTracks(std::int64_t declared);                        // the header declares fewer
std::string TrackBeforeEvents();                                        // an event before any Track line
// An equal time is allowed, so after an event at 480 the text asks for at least 480.
std::string TimeNotBefore(std::int32_t previous);                       // times go backwards
std::string TimeWithinDelta(std::int32_t previous);                     // a step over MaxDeltaTime
std::string EventsInTrack(std::int64_t track);                          // a track over MaxEvents
std::string RecordsInSong();                                            // a song over MaxDataRecords

} // namespace tfmsg
