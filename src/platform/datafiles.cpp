/*
 * Picks the one folder that holds a set of named files and loads them into memory. ReadDataFiles
 * asks DataFolder, which probes the candidates of DataFolders in order. It then takes the names
 * from that folder alone, so files of two installations are not mixed.
 */
#include "datafiles.h"

#include <cstdio>
#include <memory>
#include <system_error>

namespace {

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path)
{
    std::error_code error;
    // Turns away folders and pipes before the open, since fopen on a pipe would wait for a writer;
    // a failed status query counts as no file.
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    // Plain stdio: a stream would set up its locale machinery for a few small files.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        text.append(buffer, got);
    // fread returns 0 at the end and on an error alike; this keeps a half-read file from passing
    // as whole.
    if (std::ferror(file.get()))
        return std::nullopt;
    return text;
}

} // namespace

std::vector<std::filesystem::path> DataFolders(const std::filesystem::path& programFolder)
{
    // Worked out on the text alone: /opt/app/bin gives /opt/app/share/brontavel.
    return {programFolder, (programFolder / ".." / "share" / "brontavel").lexically_normal()};
}

std::filesystem::path DataFolder(const std::filesystem::path& programFolder, std::span<const std::string_view> names)
{
    const std::vector<std::filesystem::path> folders = DataFolders(programFolder);
    for (const std::filesystem::path& folder : folders)
        for (const std::string_view name : names) {
            // Anything under the name counts, a folder or a dangling link too:
            // reading it then says what is wrong.
            std::error_code error;
            if (std::filesystem::symlink_status(folder / name, error).type() != std::filesystem::file_type::not_found
                && !error)
                return folder;
        }
    return folders.back();
}

DataFiles ReadDataFiles(const std::filesystem::path& programFolder, std::span<const std::string_view> names)
{
    // Sized up front, so the entries after an early stop stay empty.
    DataFiles files{DataFolder(programFolder, names), std::vector<std::optional<std::string>>(names.size())};
    for (std::size_t i = 0; i < names.size(); ++i) {
        files.Contents[i] = ReadSmallFile(files.Folder / names[i]);
        if (!files.Contents[i])
            break;
    }
    return files;
}
