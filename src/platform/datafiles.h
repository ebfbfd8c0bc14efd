// The program's own data files (the name tables): where they are looked for,
// and reading them whole. Their meaning is the business of the layers above.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct DataFiles {
    std::filesystem::path Folder; // where the files were looked for
    // One entry per name asked for, in that order; nothing for a file that is
    // missing or unreadable, and for every file after it.
    std::vector<std::optional<std::string>> Contents;
};

// Where the data files of the program in programFolder are looked for, in this
// order: beside the program, as in a build tree, then in ../share/brontavel,
// where an installation keeps them.
std::vector<std::filesystem::path> DataFolders(const std::filesystem::path& programFolder);

// The first of DataFolders that holds any of the named files; the last when none
// does. The files come together, so a fault of the folder that has some of them
// is reported rather than hidden by another folder.
std::filesystem::path DataFolder(const std::filesystem::path& programFolder, std::span<const std::string_view> names);

// Reads the named files from DataFolder, each opened and closed in turn; reading
// stops at the first one that cannot be read.
DataFiles ReadDataFiles(const std::filesystem::path& programFolder, std::span<const std::string_view> names);
