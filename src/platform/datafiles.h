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

// The folder that holds the data files of the program installed in programFolder.
std::filesystem::path DataFolder(const std::filesystem::path& programFolder);

// Reads the named files of the program in programFolder, each opened and closed
// in turn; reading stops at the first one that cannot be read.
DataFiles ReadDataFiles(const std::filesystem::path& programFolder, std::span<const std::string_view> names);
