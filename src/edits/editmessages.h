// Every text the event-editing commands and their dialogs show or build, in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace editmsg {

// Edit dispatcher.
inline constexpr std::string_view NormaliseQuestion =
    "Please note that the value of this Meta Event is very invalid.\r\n"
    "It will be normalised if you edit it. Is that ok?";
inline constexpr std::string_view EndOfTrackNotEditable = "You can't edit an \"End Of Track\" Meta Event.";
inline constexpr std::string_view EndOfTrackFixQuestion =
    "This \"End Of Track\" Meta Event is invalid.\r\nDo you want to fix it?";
inline constexpr std::string_view SmpteOffsetWhat = "Editing of this kind of Meta Event";
// what & " is not implemented yet." & CR LF
std::string NotImplemented(std::string_view what);

inline constexpr std::string_view MetaEventName = "Meta Event";
inline constexpr std::string_view SysExEventName = "SysEx Event";
inline constexpr std::string_view UnrecognizedEventName = "Unrecognized Event";

// The name of a text meta event type 1..7 ("Text" .. "Cue Point"); empty for other types.
std::string_view TextEventName(std::uint8_t metaType);
// "Edit" & " " & name & " " & "Meta Event"
std::string TextEventCaption(std::uint8_t metaType);
inline constexpr std::string_view ChannelPrefixCaption = "Edit Midi Channel Prefix Meta Event";
inline constexpr std::string_view PortCaption = "Edit Midi Port Meta Event";

// Set Tempo dialog label and its warning.
inline constexpr std::string_view TempoInvalidOrOutOfRange = "Invalid or Out of Range";
inline constexpr std::string_view TempoInvalid = "Invalid";
inline constexpr std::string_view ZeroTempoWarning = "a Tempo of 0 Microseconds per Beat is invalid.";

// Data viewer.
std::string ViewerCaption(std::string_view eventName);   // "Display " N " data"
std::string ViewerNoData(std::string_view eventName);    // "This " N " contains no data!"
inline constexpr std::string_view AsciiNoData = "There is no data to display!";
inline constexpr std::string_view AsciiQuestion =
    "Do you want to display this data in ASCII format?\r\n"
    "Beware: there is no guarantee that it will result into readable text.\r\n"
    "It will probably end up being weird symbols, or unreadable at all.";

// Add event.
std::string AddTimeCaption(std::int32_t upperBound);   // "Absolute Time of the new Event (0 .. U)"
inline constexpr std::string_view DataPoolFull =
    "This event can't be added, because the song already holds 32767 Meta, SysEx and other data "
    "records, the most it can hold.";
inline constexpr std::string_view TrackFull =
    "This event can't be added, because the track already holds 32767 events, the most it can hold.";

// Delete event.
inline constexpr std::string_view DeleteGapTooLarge =
    "This event can't be deleted, because the delta time between the previous event and the next one "
    "would be greater than 268435455.";
inline constexpr std::string_view DeleteStartGapTooLarge =
    "This event can't be deleted, because the delta time between 0 and the next event would be greater "
    "than 268435455.";
inline constexpr std::string_view DeleteQuestion = "Are you sure you want to delete this event?";

// Delete many events (refused with DeleteGapTooLarge or DeleteStartGapTooLarge).
std::string DeleteManyQuestion(int count);   // "Are you sure you want to delete these N events?"

// Changes of many events.
// "This change can't be made, because N events would get a FIELD outside L .. U."
std::string OutOfRange(int count, std::string_view field, std::int64_t low, std::int64_t high);
inline constexpr std::string_view KeyField = "key";
inline constexpr std::string_view ControllerValueField = "controller value";
inline constexpr std::string_view TimeField = "time";
inline constexpr std::string_view MoveGapTooLarge =
    "This change can't be made, because a delta time between two events would be greater than 268435455.";
// Notes of what a change did on its own.
std::string VelocitiesHeld(int count);   // "N Note On velocities were held within 1 .. 127."
// "The End Of Track of track T was moved to tick X, so that it stays the track's last event."
std::string EndOfTrackMoved(int track, std::int32_t time);
// "The N End Of Track events among the pasted events were left out: ..."
std::string EndOfTrackLeftOut(int count);
// The parameters of a change a caller let through unchecked.
inline constexpr std::string_view SemitonesInvalid = "The number of semitones must be from -127 to 127.";
inline constexpr std::string_view VelocityInvalid = "The velocity must be from 0 to 127.";
inline constexpr std::string_view ValueInvalid = "The value must be from 0 to 127.";
inline constexpr std::string_view FactorInvalid = "The factor must be a number from 0 to 127.";
inline constexpr std::string_view RampInvalid = "The first and the last velocity must be from 1 to 127.";
inline constexpr std::string_view ChannelInvalid = "The channel must be from 1 to 16.";
inline constexpr std::string_view ControllerInvalid = "The controller numbers must be from 0 to 127.";
inline constexpr std::string_view GridInvalid = "The grid must be from 1 to 268435455 ticks.";
inline constexpr std::string_view StrengthInvalid = "The strength must be from 0 to 100 percent.";
inline constexpr std::string_view ValueModeInvalid = "A controller value can't be ramped.";

// Paste.
// "These N events can't be pasted, because the track would hold more than 32767 events, the most it can hold."
std::string PasteTrackFull(int count);
// "These N events can't be pasted, because the song would hold more than 32767 Meta, SysEx and other data
// records, the most it can hold."
std::string PastePoolFull(int count);
// "These N events can't be pasted here, because M of them would be later than 2147483647."
std::string PasteTooLate(int count, int late);
inline constexpr std::string_view PasteGapTooLarge =
    "These events can't be pasted here, because a delta time between two events would be greater than 268435455.";

// Change event time.
std::string ChangeTimeCaption(std::int32_t lower, std::int32_t upper);   // "New Absolute Time of the Event (L .. U)"

}  // namespace editmsg
