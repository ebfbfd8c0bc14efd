// The four name tables behind the event lines, read from plain-text files that
// come with the program.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

struct NameTablesResult {
    std::optional<NameTables> Tables;
    std::string Error; // names the file that is missing, unreadable or short
};

// Reads the four files from folder, in the order above, each opened and closed in turn.
NameTablesResult LoadNameTables(const std::filesystem::path& folder);

// Reads the tables from the first of folders that holds any of the four files, so
// that a fault of an installation is reported, not hidden by another folder. When
// no folder holds one, the error names the last folder's file: the place tried last.
NameTablesResult LoadNameTables(const std::vector<std::filesystem::path>& folders);

// The same from file contents already in memory (index 0..3 in the order above);
// folder only names the files in the error text.
NameTablesResult ParseNameTables(const std::array<std::optional<std::string>, 4>& contents,
                                 const std::filesystem::path& folder);
