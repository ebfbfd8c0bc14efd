// The four name tables behind the event lines, made from the plain-text files
// that are installed with the program (platform reads them).
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct NameTables {
    std::array<std::array<std::string, 2>, 128> NoteNames;  // [note][0 sharps, 1 flats]
    std::array<std::string, 128> InstrumentNames;
    std::array<std::string, 128> ControllerNames;
    std::array<std::array<std::string, 2>, 15> KeyNameRows; // [sf + 7][0 major, 1 minor]

    const std::string& KeyNames(int sf, int mode) const { return KeyNameRows[static_cast<std::size_t>(sf + 7)][static_cast<std::size_t>(mode)]; }
};

inline constexpr std::string_view NoteNamesFile = "NoteNames.txt";
inline constexpr std::string_view InstrumentNamesFile = "InstrumentNames.txt";
inline constexpr std::string_view ControllerNamesFile = "ControllerNames.txt";
inline constexpr std::string_view KeyNamesFile = "KeyNames.txt";
// The four files in the order their contents are given to ParseNameTables.
inline constexpr std::array<std::string_view, 4> NameTableFiles = {NoteNamesFile, InstrumentNamesFile,
                                                                   ControllerNamesFile, KeyNamesFile};

struct NameTablesResult {
    std::optional<NameTables> Tables;
    // Names the file that is missing, unreadable or short and, on a second line,
    // how to put the tables back: reinstall the package, or fill the folder.
    std::string Error;
};

// The tables from the contents of the four files (index 0..3 in the order of
// NameTableFiles; nothing, or no entry, for a file that could not be read);
// folder only names the files in the error text.
NameTablesResult ParseNameTables(std::span<const std::optional<std::string>> contents,
                                 const std::filesystem::path& folder);
