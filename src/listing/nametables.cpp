/*
 * Turns the contents of four text files into the tables that event lines take their names from.
 * ParseNameTables first splits and checks every file, and only then fills the tables, so indexing
 * the lines needs no further checks. The first missing or short file ends the work with an error
 * and no tables.
 */
#include "nametables.h"

#include <vector>

namespace {

// Ordered as NameTableFiles: 12 notes in 2 spellings, 128 instruments, 128 controllers, 15 keys in
// 2 modes.
constexpr std::array<std::size_t, 4> LinesNeeded = {24, 128, 128, 30};

// Lines end in LF or CR LF; a last line without a break still counts.
std::vector<std::string> SplitLines(const std::string& text, std::size_t wanted)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Stops at the wanted count, so surplus lines are ignored.
    while (start < text.size() && lines.size() < wanted) {
        std::size_t end = text.find('\n', start);
        // Fixed before end is moved back over a CR, so the next line still starts after the LF.
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        if (end > start && text[end - 1] == '\r')
            --end;
        lines.emplace_back(text, start, end - start);
        start = next;
    }
    return lines;
}

std::string Quoted(const std::filesystem::path& path)
{
    return "\"" + path.string() + "\"";
}

// The second line of every error: how a user gets the tables back.
std::string MendText(const std::filesystem::path& folder)
{
    return "\nReinstall the package brontavel, or put the four name tables of the source's data folder in "
        + Quoted(folder) + ".";
}

} // namespace

NameTablesResult ParseNameTables(std::span<const std::optional<std::string>> contents,
                                 const std::filesystem::path& folder)
{
    NameTablesResult result;
    std::array<std::vector<std::string>, 4> lines;
    for (std::size_t i = 0; i < NameTableFiles.size(); ++i) {
        const std::filesystem::path path = folder / NameTableFiles[i];
        // An empty optional marks an unreadable file; a span that is too short counts the same.
        if (i >= contents.size() || !contents[i]) {
            result.Error = "The name table file " + Quoted(path) + " is missing or cannot be read." + MendText(folder);
            return result;
        }
        lines[i] = SplitLines(*contents[i], LinesNeeded[i]);
        if (lines[i].size() < LinesNeeded[i]) {
            result.Error = "The name table file " + Quoted(path) + " has " + std::to_string(lines[i].size())
                + (lines[i].size() == 1 ? " line, but " : " lines, but ") + std::to_string(LinesNeeded[i]) + " are needed."
                + MendText(folder);
            return result;
        }
    }

    NameTables tables;
    for (int n = 0; n < 128; ++n) {
        const std::string octave = "-" + std::to_string(n / 12);
        for (int column = 0; column < 2; ++column)
            tables.NoteNames[static_cast<std::size_t>(n)][static_cast<std::size_t>(column)] =
                lines[0][static_cast<std::size_t>(2 * (n % 12) + column)] + octave;
    }
    for (std::size_t p = 0; p < 128; ++p) {
        tables.InstrumentNames[p] = lines[1][p];
        // Only controllers get a substitute for a blank line; blank instrument names stay blank.
        tables.ControllerNames[p] = lines[2][p].empty() ? std::string("Unknown") : lines[2][p];
    }
    for (std::size_t row = 0; row < 15; ++row)
        for (std::size_t mode = 0; mode < 2; ++mode)
            tables.KeyNameRows[row][mode] = lines[3][2 * row + mode];
    result.Tables = std::move(tables);
    return result;
}
