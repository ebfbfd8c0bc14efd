// The texts a check of many files adds to the reader's own: why a file or a
// folder could not be read at all, and the summary.
#pragma once

#include <string>
#include <string_view>

namespace checkmsg {

inline constexpr std::string_view Missing = "There is no file or folder by this name.";
inline constexpr std::string_view Vanished = "This file was found by the search, but it is gone now.";
inline constexpr std::string_view TooLarge = "This file is 2 GiB or larger, more than a Midi file can hold.";
inline constexpr std::string_view DanglingLink = "This is a symbolic link that points at nothing.";
inline constexpr std::string_view OutOfMemory = "There was not enough memory to check this file.";

std::string NotRegular(std::string_view kind); // "This is a named pipe, not a regular file: it was not read."
std::string Unreadable(int error);             // "This file could not be read: Permission denied."
std::string FolderUnreadable(int error);       // "This folder could not be searched: Permission denied."

// "N files: L loaded, R refused" and, when U > 0, ", U unreadable".
std::string Summary(long long files, long long loaded, long long refused, long long unreadable);

inline constexpr std::string_view NothingFound = "no Midi file was found.";

// What --repair says besides the repair's report.
inline constexpr std::string_view NothingToRepair = "Nothing to repair.";
inline constexpr std::string_view OverwriteNeedsYes =
    "OUT names FILE itself: give --yes to replace the damaged file with its repair.";

} // namespace checkmsg
