// Every text the repairing reader gives: what was wrong and what was done for
// each report entry, the reasons a file cannot be repaired, and the line a
// report entry is printed as.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace repairmsg {

// A number with a comma between each group of three digits: 10,482.
std::string Grouped(std::int64_t n);
// Four tag bytes as text: printable ASCII as it is, any other byte \xNN.
std::string TagText(std::string_view tag);

// The reasons a file cannot be repaired; nothing is written then.
inline constexpr std::string_view NoHeader =
    "No \"MThd\" header was found anywhere in this file: it is not a Midi file, and it cannot be repaired.";
inline constexpr std::string_view HeaderCut =
    "The file ends inside its \"MThd\" header: there is nothing to repair it from.";
inline constexpr std::string_view NoTracks =
    "No track was found in this file: there is nothing to repair it from.";
inline constexpr std::string_view TooManyTracks =
    "This file holds more than 32,767 tracks: it cannot be repaired.";
inline constexpr std::string_view TooManyRecords =
    "This file holds more than 32,767 meta and system-exclusive events: it cannot be repaired.";
std::string TooManyEvents(int track); // "Track 3 holds more than 32,767 events: the file cannot be repaired."

// Faults and actions: a fault says what was wrong, an action what was done.
namespace fault {
std::string Riff();
std::string BytesBeforeHeader(std::int64_t count);
std::string HeaderLength(std::int64_t length);
std::string HeaderFormat(int format);
std::string TrackCount(int declared, int present);
std::string LengthPastEnd(std::int64_t length);
std::string LengthMisplaced(std::int64_t length);
std::string DamagedTag(std::string_view tag);
std::string AlienChunk(std::string_view tag, std::int64_t length);
std::string NoChunk(std::int64_t count);
std::string TrailingBytes(std::int64_t count);
std::string FileEndsInTrack();
std::string IncompleteEvent(std::int64_t count);
std::string LongVarLen();
std::string DataPastEnd(std::int64_t length);
std::string TimePastLimit();
std::string FirstEventData(std::int64_t count);
std::string RunningAfterSystem();
std::string StatusInData(int status);
std::string NoEndOfTrack();
std::string EmptyTrack();
std::string EventsAfterEnd(int count);
std::string BytesAfterEnd(std::int64_t count);
std::string HangingNote(int note, int channel);
std::string SystemMessage(int status);
std::string AnotherEndOfTrack();
} // namespace fault

namespace action {
std::string RiffData(std::int64_t dataLength, std::int64_t skipped);
std::string Skipped(std::int64_t count);
std::string HeaderSix();
std::string HeaderExtraSkipped(std::int64_t count);
std::string FormatSet(int format);
std::string TracksPresent(int present);
std::string EndedAtEndOfTrack(std::int64_t offset);
std::string EndedAtNextTag(std::int64_t offset);
std::string EndedAtFileEnd();
std::string ReadAsTrack();
std::string LeftOut();
std::string SkippedToTag(std::int64_t offset);
std::string Dropped(std::int64_t count);
std::string MessageLeftOut(int dataBytes);
std::string CutHere();
std::string DataCut(std::int64_t kept);
std::string ChannelStatusContinues(int status);
std::string SkippedToStatus();
std::string MessageDropped();
std::string LowSevenBits(int value);
std::string EndOfTrackAdded(std::int32_t tick);
std::string EndOfTrackMoved(int events, std::int32_t tick);
std::string NoteOffAdded(std::int32_t tick);
std::string NoRoomForNoteOff();
} // namespace action

// The more like it that an entry stands for: " (and 163 more like it in track 3)".
std::string MoreLikeIt(int more, int track);

} // namespace repairmsg
