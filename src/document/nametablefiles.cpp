/*
 * Feeds the files ReadDataFiles finds to ParseNameTables and returns its result unchanged.
 */
#include "nametablefiles.h"

#include "datafiles.h"

NameTablesResult LoadNameTables(const std::filesystem::path& programFolder)
{
    const DataFiles files = ReadDataFiles(programFolder, NameTableFiles);
    return ParseNameTables(files.Contents, files.Folder);
}
