// libFuzzer target: arbitrary bytes through the reader with both answer
// policies, every song that loads through the event lines and through the
// writer and back again.
#include "eventline.h"
#include "headertext.h"
#include "reader.h"
#include "songcheck.h"
#include "writer.h"

#include <cstdio>
#include <cstdlib>

namespace {

class PolicyPrompter final : public Prompter {
public:
    explicit PolicyPrompter(bool yes) : yes_(yes) {}
    PromptAnswer Show(std::string_view, PromptIcon, PromptButtons buttons) override
    {
        if (buttons == PromptButtons::Ok)
            return PromptAnswer::Ok;
        if (buttons == PromptButtons::YesNo)
            return yes_ ? PromptAnswer::Yes : PromptAnswer::No;
        return PromptAnswer::Cancel;
    }

private:
    bool yes_;
};

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "round trip fault: %s\n", what);
    std::abort();
}

void CheckRoundTrip(const Song& loaded, bool writerYes)
{
    Song saved = loaded;
    PolicyPrompter writePrompter(writerYes);
    const ImageResult first = BuildImage(saved, writePrompter);
    if (!first.Image) {
        // The only loaded songs the writer refuses are those with an empty track.
        if (!HasEmptyTrack(loaded))
            Fail("a loaded song without empty tracks could not be written");
        return;
    }
    if (HasEmptyTrack(loaded))
        Fail("a song with an empty track was written");

    PolicyPrompter reloadPrompter(true);
    const std::optional<Song> reloaded = ReadSong(*first.Image, reloadPrompter);
    if (!reloaded)
        Fail("the written image does not load");
    if (!SameSong(*reloaded, saved))
        Fail("the reloaded song differs from the saved one");
    if (first.TracksGivenEndOfTrack.empty() && !(*reloaded == saved))
        Fail("the reloaded song is not field for field the saved one");

    Song again = *reloaded;
    PolicyPrompter secondPrompter(writerYes);
    const ImageResult second = BuildImage(again, secondPrompter);
    if (!second.Image || *second.Image != *first.Image)
        Fail("saving the reloaded song gives other bytes");
}

const NameTables& Names()
{
    static const NameTables tables = [] {
        NameTablesResult loaded = LoadNameTables(BRONTAVEL_SOURCE_DIR "/data");
        if (!loaded.Tables) {
            std::fprintf(stderr, "%s\n", loaded.Error.c_str());
            std::abort();
        }
        return *loaded.Tables;
    }();
    return tables;
}

// Every text the listing makes of the song; only crashes and sanitizer reports count.
void ListSong(const Song& song)
{
    std::string text = FormatLabelText(song.Format) + TracksLabelText(song.Format, song.TrackCount())
        + TimeDivisionText(song.TimeDivision);
    for (const bool flats : {false, true}) {
        const LineStyle style{&Names(), flats};
        for (const Track& track : song.Slots[song.Format])
            for (const TrackEvent& event : track.Events) {
                text.clear();
                AppendEventLine(text, song, event, style);
                if (text.empty())
                    Fail("an empty event line");
            }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    for (const bool yes : {true, false}) {
        PolicyPrompter prompter(yes);
        const std::optional<Song> song = ReadSong(file, prompter);
        if (!song)
            continue;
        ListSong(*song);
        CheckRoundTrip(*song, true);
        CheckRoundTrip(*song, false);
    }
    return 0;
}
