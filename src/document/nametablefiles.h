// The one road by which the window and the batch commands get their name
// tables: platform finds and reads the files, listing makes the tables.
#pragma once

#include "nametables.h"

#include <filesystem>

// The tables of the program installed in programFolder, or the message that
// names the file that is missing, unreadable or short.
NameTablesResult LoadNameTables(const std::filesystem::path& programFolder);
