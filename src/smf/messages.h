// Every text the reader and the writer show, in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace smfmsg {

inline constexpr std::string_view NotMidi = "Not a Midi file (MThd chunk not found).";
inline constexpr std::string_view HeaderTooShort = "The reported length of the MThd chunk is less than 6.";
inline constexpr std::string_view HeaderTooLong = "the reported length of the MThd chunk is more than 6.";
inline constexpr std::string_view FormatInvalidError = "This Midi file is in an invalid format.";
inline constexpr std::string_view FormatInvalidWarning = "this Midi file is in an invalid format.";
inline constexpr std::string_view Format0ManyTracks =
    "this Midi file is format 0 but it is reported to have more than one track.";
inline constexpr std::string_view NoTracks = "There are no tracks in this Midi file.";
inline constexpr std::string_view TooManyTracks =
    "This Midi file has more than 32767 tracks.\r\nThis program can't open it.";
inline constexpr std::string_view ZeroTicksPerBeat =
    "the Time Division of this Midi file is 0 ticks per beat, which is invalid.";
inline constexpr std::string_view ZeroTicksPerFrame =
    "the Time Division of this Midi file is 0 ticks per frame, which is invalid.";
inline constexpr std::string_view GeneralReadError =
    "An error occurred while trying to open this Midi file.\r\n"
    "Make sure that the disk is ready and that you have the permission to read from it.\r\n"
    "Also make sure that this is a valid Midi file.\r\n";

std::string TrackNotValid(int n);      // "Track n is not a valid track (MTrk chunk not found)."
std::string TrackLengthZero(int n);    // warning text
std::string TrackEndInvalid(int n);    // warning text
std::string TrackNotClosed(int n);     // warning text
std::string BadVarLen(int n);
std::string TooManyEvents(int n);
std::string FirstEventData(int n);
std::string ParameterTooLarge(int n);

// n with a comma between groups of three digits: "10,516", for the reports.
std::string GroupedNumber(std::int64_t n);

// What the reader met when it gave the general read error, for a report that
// names the cause beside the message (which stays as it is).
namespace cause {
inline constexpr std::string_view ReadFailed =
    "the file could not be read there (it shrank after it was opened, or the disk failed)";
inline constexpr std::string_view EndsInHeader = "the file ends inside the MThd chunk";
inline constexpr std::string_view HeaderLengthTooLarge = "the MThd chunk declares a length of 2,147,483,648 bytes or more";
inline constexpr std::string_view TooManyRecords =
    "the song holds more than 32,767 meta and system-exclusive events, more than its data pool can take";
std::string EndsBeforeTrack(int n, int tracks);     // "the file ends before track 3 of the 4 tracks the header declares"
std::string TrackBeyondAddresses(int n);            // a chunk past the signed 32-bit positions
std::string EndsInTrackHeader(int n);
std::string TrackLengthTooLarge(int n);
std::string EndsInsideTrack(int n, std::int64_t declared); // "the file ends inside track 4, which declares 10,516 bytes"
std::string LastEventPastEnd(int n);
std::string DataPastEnd(int n, std::int64_t length);
std::string TimeTooLarge(int n);
} // namespace cause

inline constexpr std::string_view ProcessingError =
    "An error occurred while the Midi data was being processed.\r\n"
    "Don't worry: the old file hasn't been overwritten.";
inline constexpr std::string_view DiskError =
    "A disk error occurred while trying to save the Midi file.\r\n"
    "Make sure that the disk isn't full and that you have the permission to write to it.";
inline constexpr std::string_view Saved = "The Midi file has been properly saved!";

std::string AddEndOfTrack(int t);      // the writer's question
std::string CannotAddEndOfTrack(int t);

} // namespace smfmsg
