/*
 * Takes songs through their text form and back, and through a saved image and back, and compares
 * what returns. CheckDump proves a single song against its own dump; both entry points call it
 * first and save only after it has passed. Input that starts like a MIDI file is read as one and
 * gets the full round trip, while other input goes to the assembler, where either the song or the
 * reported fault is checked.
 */
#include "textcheck.h"

#include "assembler.h"
#include "dump.h"
#include "inputcheck.h"
#include "reader.h"
#include "songdiff.h"
#include "writer.h"

#include <algorithm>
#include <span>

namespace {

// The song is taken by value, so whatever BuildImage does to it stays here and the caller can save
// the same song again with the other answer. Empty when the writer refuses.
std::optional<ByteString> Image(Song song, bool yes)
{
    PolicyPrompter prompter(yes);
    return BuildImage(song, prompter).Image;
}

bool Printable(const std::string& text)
{
    // Bytes from 0x80 up fail whether char is signed or not: they are either below 0x20 as
    // negative numbers or above 0x7E.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); });
}

// The dump of song, which must hold printable ASCII only, assemble to the same
// song field for field and dump again the same: empty when it does.
std::string CheckDump(const Song& song, std::string& dump)
{
    dump = textform::DumpText(song);
    if (!Printable(dump))
        return "the dump holds a byte that is not printable ASCII";
    const textform::AssembleResult assembled = textform::AssembleSong(dump);
    if (!assembled.Assembled)
        return "the dump does not assemble: " + assembled.Fault.Text();
    if (!(*assembled.Assembled == song))
        return "the dump assembles to another song";
    if (textform::DumpText(*assembled.Assembled) != dump)
        return "the assembled song dumps otherwise";
    if (const std::string diff = textform::DiffText(song, *assembled.Assembled); !diff.empty())
        return "the song differs from the assembled one:\n" + diff;
    return {};
}

} // namespace

std::string CheckTextRoundTrip(const Song& song)
{
    std::string dump;
    if (std::string fault = CheckDump(song, dump); !fault.empty())
        return fault;
    // Can be dereferenced unchecked because CheckDump has just assembled this same dump.
    const Song assembled = *textform::AssembleSong(dump).Assembled;
    for (const bool yes : {true, false}) {
        const std::optional<ByteString> image = Image(song, yes);
        // Two refusals compare equal, so a song that cannot be saved passes as long as its
        // assembled twin is refused too.
        if (image != Image(assembled, yes))
            return "the assembled song saves to other bytes";
        if (!image)
            continue;
        PolicyPrompter reloadPrompter(true);
        const std::optional<Song> reloaded = ReadSong(*image, reloadPrompter);
        if (!reloaded)
            return "the saved song does not load";
        if (const std::string diff = textform::DiffText(song, *reloaded); !diff.empty())
            return "the song differs from its saved copy:\n" + diff;
    }
    return {};
}

std::string CheckAssembleInput(std::string_view input)
{
    if (input.substr(0, 4) == "MThd") {
        const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        for (const bool yes : {true, false}) {
            PolicyPrompter prompter(yes);
            if (const std::optional<Song> song = ReadSong(file, prompter))
                if (std::string fault = CheckTextRoundTrip(*song); !fault.empty())
                    return fault;
        }
        return {};
    }
    const textform::AssembleResult first = textform::AssembleSong(input);
    if (!first.Assembled) {
        const std::int64_t lines = std::count(input.begin(), input.end(), '\n') + 1;
        if (first.Fault.Line < 1 || first.Fault.Line > lines + 1 || first.Fault.Column < 1
            || static_cast<std::size_t>(first.Fault.Column) > input.size() + 1 || first.Fault.Expected.empty()
            || first.Fault.Found.empty())
            return "a fault without a place in the text: " + first.Fault.Text();
        return {};
    }
    const Song& song = *first.Assembled;
    std::string dump;
    if (std::string fault = CheckDump(song, dump); !fault.empty())
        return "an accepted text: " + fault;
    for (const bool yes : {true, false})
        if (std::string fault = CheckSavedSong(song, yes, true); !fault.empty())
            return "saving the assembled song: " + fault;
    return {};
}
