// Every text the editor window and the file chooser show in a message box.
#pragma once

#include <string>
#include <string_view>

namespace uimsg {

// The event list menu's history entries; the step's name follows after a blank.
inline constexpr std::string_view UndoEntry = "Undo";
inline constexpr std::string_view RedoEntry = "Redo";

inline constexpr std::string_view CloseEdited =
    "This file has been edited, but not saved.\r\nAre you sure you want to close it?";
inline constexpr std::string_view RevertQuestion = "Are you sure you want to revert to the last saved version?";
inline constexpr std::string_view ExitEdited =
    "The file currently open has been edited, but not saved.\r\nAre you sure you want to quit now?";

// Title, a line break, the credits.
std::string AboutText();

inline constexpr std::string_view DriveError =
    "An error occurred while trying to access the drive you selected.\r\n"
    "Make sure that the drive is ready and that you have the permission to reach it.";
inline constexpr std::string_view FolderError =
    "An error occurred while trying to access the directory you selected.\r\n"
    "Make sure that you have the permission to reach that directory.";
inline constexpr std::string_view RefreshError =
    "An error occurred while trying to refresh the file list.\r\n"
    "Make sure that the selected directory didn't disappear and that you still have the permission to reach it.";

// Asked after the reader's error, when a file could not be opened.
inline constexpr std::string_view RepairQuestion =
    "Do you want to try to repair this Midi file?\r\n"
    "Every change the repair makes is listed before the song opens, and the file itself stays as it is "
    "until you save the repaired song.";

} // namespace uimsg
