#include "inputcheck.h"

#include "eventline.h"
#include "headertext.h"
#include "nametablefiles.h"
#include "reader.h"
#include "songcheck.h"
#include "testsources.h"
#include "timecolumn.h"
#include "writer.h"

PromptAnswer PolicyPrompter::Show(std::string_view text, PromptIcon, PromptButtons buttons)
{
    Texts.emplace_back(text);
    if (buttons == PromptButtons::Ok)
        return PromptAnswer::Ok;
    if (buttons == PromptButtons::YesNo)
        return yes_ ? PromptAnswer::Yes : PromptAnswer::No;
    return PromptAnswer::Cancel;
}

namespace {

const NameTables* Names()
{
    static const NameTablesResult loaded = LoadNameTables(BRONTAVEL_SOURCE_DIR "/data");
    return loaded.Tables ? &*loaded.Tables : nullptr;
}

// The lines in bars and in clock time, and every bar position read back as its tick.
std::string ListTimes(const Song& song)
{
    const LineStyle style{Names(), false};
    std::string text;
    std::optional<SongTime> shared;
    for (int t = 1; t <= song.TrackCount(); ++t) {
        if (!shared || song.Format == 2)
            shared.emplace(song, t);
        const SongTime& time = *shared;
        for (const TimeUnit unit : {TimeUnit::Bars, TimeUnit::Clock}) {
            const TimeColumn column(song, t, time, unit);
            int e = 0;
            for (const TrackEvent& event : song.TrackAt(t).Events) {
                text.clear();
                column.AppendLine(text, song, ++e, event, style);
                if (text.find('\t') == std::string::npos)
                    return "an event line without its time";
            }
        }
        if (time.Shown(TimeUnit::Bars) != TimeUnit::Bars)
            continue;
        for (const TrackEvent& event : song.TrackAt(t).Events) {
            if (event.Time < 0)
                continue;
            const std::string shown = TimeText(time, TimeUnit::Bars, event.Time);
            const TypedTime back = ParseTypedTime(shown, time);
            if (!back.Tick || *back.Tick != event.Time)
                return "the bar position " + shown + " of tick " + std::to_string(event.Time) + " reads back as "
                       + (back.Tick ? std::to_string(*back.Tick) : back.Error);
        }
    }
    return {};
}

// Every text the listing makes of the song.
std::string ListSong(const Song& song)
{
    const NameTables* names = Names();
    if (!names)
        return "the name tables in " BRONTAVEL_SOURCE_DIR "/data cannot be read";
    std::string text = FormatLabelText(song.Format) + TracksLabelText(song.Format, song.TrackCount())
        + TimeDivisionText(song.TimeDivision);
    for (const bool flats : {false, true}) {
        const LineStyle style{names, flats};
        for (const Track& track : song.Slots[song.Format])
            for (const TrackEvent& event : track.Events) {
                text.clear();
                AppendEventLine(text, song, event, style);
                if (text.empty())
                    return "an empty event line";
            }
    }
    return ListTimes(song);
}

} // namespace

namespace {

// The song as its file holds it: Program Change and Channel Aftertouch carry one
// data byte, so a second one kept in memory (the editor reads back its hidden
// list) is not saved.
Song AsStored(Song song)
{
    for (Track& track : song.Slots[song.Format])
        for (TrackEvent& event : track.Events)
            if (event.Kind == 12 || event.Kind == 13)
                event.Data2 = 0;
    return song;
}

} // namespace

std::string CheckSavedSong(const Song& loaded, bool writerYes, bool samePool)
{
    Song saved = loaded;
    PolicyPrompter writePrompter(writerYes);
    const ImageResult first = BuildImage(saved, writePrompter);
    // The only loaded songs the writer refuses are those with an empty track.
    if (!first.Image)
        return HasEmptyTrack(loaded) ? std::string() : "a loaded song without empty tracks could not be written";
    if (HasEmptyTrack(loaded))
        return "a song with an empty track was written";

    PolicyPrompter reloadPrompter(true);
    const std::optional<Song> reloaded = ReadSong(*first.Image, reloadPrompter);
    if (!reloaded)
        return "the written image does not load";
    const Song stored = AsStored(saved);
    if (const std::string difference = SongDifference(*reloaded, stored); !difference.empty())
        return "the reloaded song differs from the saved one: " + difference;
    // Added End Of Track records sit at the end of the pool, so only then may it be ordered otherwise.
    if (samePool && first.TracksGivenEndOfTrack.empty() && !(*reloaded == stored))
        return "the reloaded song is not field for field the saved one";

    Song again = *reloaded;
    PolicyPrompter secondPrompter(writerYes);
    const ImageResult second = BuildImage(again, secondPrompter);
    if (!second.Image || *second.Image != *first.Image)
        return "saving the reloaded song gives other bytes";
    return {};
}

std::string CheckInput(std::span<const std::uint8_t> file)
{
    for (const bool yes : {true, false}) {
        PolicyPrompter prompter(yes);
        const std::optional<Song> song = ReadSong(file, prompter);
        const char* const policy = yes ? "read with Yes: " : "read with No: ";
        // The same bytes as a file is read, its chunks as they are reached, a
        // few bytes a read: the windows move on inside every kind of event.
        PolicyPrompter sourcePrompter(yes);
        const MemorySource source(ByteString(file.begin(), file.end()), 1 + file.size() % 7);
        const std::optional<Song> fromSource = ReadSong(source, sourcePrompter);
        if (sourcePrompter.Texts != prompter.Texts)
            return policy + std::string("the messages differ when the file is read from a source");
        if (fromSource.has_value() != song.has_value() || (song && !(*fromSource == *song)))
            return policy + std::string("the song differs when the file is read from a source");
        if (!song)
            continue;
        if (std::string fault = ListSong(*song); !fault.empty())
            return policy + fault;
        for (const bool writerYes : {true, false})
            if (std::string fault = CheckSavedSong(*song, writerYes, true); !fault.empty())
                return policy + std::string(writerYes ? "saved with Yes: " : "saved with No: ") + fault;
    }
    return {};
}
