// Every text the whole-song transforms show, in one place, so the dialogs, the
// command line and the tests name the same constants.
#pragma once

#include <string>
#include <string_view>

namespace transformmsg {

// The format label's right click.
inline constexpr std::string_view AskFormat0To1 = "Do you want to perform a conversion from format 0 to format 1?";
inline constexpr std::string_view AskFormat1To0 = "Do you want to perform a conversion from format 1 to format 0?";
inline constexpr std::string_view InvalidTrackSetup =
    "This Midi uses an invalid track setup so it can't be converted to other formats.";
inline constexpr std::string_view Format2 = "A Midi in format 2 can't be converted to other formats.";
inline constexpr std::string_view InvalidFormat =
    "This Midi uses an invalid format so it can't be converted to other formats.";

// Refusals of the conversions themselves.
inline constexpr std::string_view EmptySong = "This Midi is empty, so it can't be converted.";
inline constexpr std::string_view AllTracksEmpty = "All the tracks in this Midi are empty, so it can't be converted.";
inline constexpr std::string_view TooManyEvents =
    "The converted Midi would have more than 32767 events in a single track, so it can't be converted.";
inline constexpr std::string_view TooManyRecords =
    "The converted Midi would need more than 32767 data records, so it can't be converted.";
inline constexpr std::string_view DeltaTooLong =
    "The converted Midi would have two consecutive events more than 268435455 ticks apart in a track, "
    "so it can't be converted.";

// The time division.
inline constexpr std::string_view AutoDetect = "Auto Detect";
inline constexpr std::string_view AutoDetectFailed = "Unable to Auto Detect a minimal rescale factor";
inline constexpr std::string_view ZeroTicksPerBeat = "a time division of 0 ticks per beat is invalid.";
inline constexpr std::string_view ZeroTicksPerFrame = "a time division of 0 ticks per frame is invalid.";
inline constexpr std::string_view RescaleLosesTimings =
    "Also, since the \"Rescale\" option is enabled, all the timings will be lost.";
inline constexpr std::string_view RescaleTimeTooLarge =
    "Rescaling the events to this time division would put an event later than 2147483647 ticks, "
    "so the time division can't be changed.";
inline constexpr std::string_view RescaleDeltaTooLong =
    "Rescaling the events to this time division would put two consecutive events of a track more than "
    "268435455 ticks apart, so the time division can't be changed.";

// The warning text (for ConfirmWarning) of a division of 0 ticks per beat; with
// rescaling on it adds the sentence about the lost timings.
std::string ZeroTicksPerBeatWarning(bool rescale);

// The Note Off converter.
inline constexpr std::string_view NoteOffsToStar =
    "This will convert all the Note Off events to Note Off* events.\r\n"
    "Warning: this will destroy the Note Off velocities.\r\n"
    "Do you want to proceed?";
inline constexpr std::string_view StarsToNoteOffs =
    "This will convert all the Note Off* events to Note Off events.\r\n"
    "Do you want to proceed?";

} // namespace transformmsg
