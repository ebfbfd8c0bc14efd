// The names of the history's steps, as the Undo and Redo entries show them.
#pragma once

#include <string_view>

namespace stepname {
inline constexpr std::string_view EditEvent = "Edit Event";
inline constexpr std::string_view AddEvent = "Add Event";
inline constexpr std::string_view DeleteEvent = "Delete Event";
inline constexpr std::string_view MoveEventUp = "Move Event Up";
inline constexpr std::string_view MoveEventDown = "Move Event Down";
inline constexpr std::string_view ChangeTime = "Change Time";
inline constexpr std::string_view ConvertToFormat0 = "Convert to Format 0";
inline constexpr std::string_view ConvertToFormat1 = "Convert to Format 1";
inline constexpr std::string_view ChangeTimeDivision = "Change Time Division";
inline constexpr std::string_view ConvertNoteOffs = "Convert Note Offs";
inline constexpr std::string_view AddEndOfTrack = "Add End Of Track";
// The steps on many events: the verb, then "N Events" (bulksteps.h).
inline constexpr std::string_view ChangeVerb = "Change";
inline constexpr std::string_view MoveVerb = "Move";
inline constexpr std::string_view DeleteVerb = "Delete";
inline constexpr std::string_view CutVerb = "Cut";
inline constexpr std::string_view PasteVerb = "Paste";
} // namespace stepname
