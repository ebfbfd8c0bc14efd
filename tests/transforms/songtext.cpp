/*
 * Makes songs for the transform tests and turns their tracks back into short hex text to compare.
 * A song comes either from SongOf, which wraps hex bodies in a file image and runs the reader on
 * it, or from NotesSong, which fills the Song directly; AppendMeta then adds to it. SongText goes
 * through the tracks, numbered from 1, and TrackText writes their events with times as stored and
 * not as deltas.
 */
#include "songtext.h"

#include "fakeprompter.h"
#include "reader.h"
#include "smfbuilder.h"

namespace {

void AppendHex(QString& out, std::uint8_t byte)
{
    out += ' ';
    out += QString::number(byte, 16).rightJustified(2, '0').toUpper();
}

} // namespace

QString S(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

Song SongOf(int format, int division, std::initializer_list<const char*> trackBodies)
{
    ByteString image = smf({"MThd", u32(6), u16(format), u16(static_cast<std::uint32_t>(trackBodies.size())),
                            u16(division)});
    for (const char* body : trackBodies) {
        const ByteString chunk = Chunk("MTrk", Hex(body));
        image.insert(image.end(), chunk.begin(), chunk.end());
    }
    FakePrompter prompter;
    prompter.DefaultYes = true;
    auto song = ReadSong(image, prompter);
    // A refused image gives an empty Song, so the calling test fails on its comparison instead of
    // on an empty optional.
    return song ? std::move(*song) : Song();
}

QString TrackText(const Song& song, int t)
{
    QString text;
    for (const TrackEvent& event : song.TrackAt(t).Events) {
        if (!text.isEmpty())
            text += ", ";
        text += QString::number(event.Time);
        AppendHex(text, event.Status());
        // Kind is the high half of the status byte. Kind 15 keeps its bytes in a record, and with
        // channel 15 (FF) the meta type comes before them.
        if (event.Kind == 15) {
            const DataRecord* record = song.RecordOf(event);
            if (!record) {
                text += " ?";
                continue;
            }
            if (event.Channel == 15)
                AppendHex(text, record->MetaType);
            for (const std::uint8_t byte : record->Data)
                AppendHex(text, byte);
        } else {
            AppendHex(text, event.Data1);
            // Program Change (12) and Channel Pressure (13) have one data byte.
            if (event.Kind != 12 && event.Kind != 13)
                AppendHex(text, event.Data2);
        }
    }
    return text;
}

QStringList SongText(const Song& song)
{
    QStringList tracks;
    for (int t = 1; t <= song.TrackCount(); ++t)
        tracks << TrackText(song, t);
    return tracks;
}

Song NotesSong(int format, int division, std::initializer_list<std::initializer_list<int>> tracks)
{
    Song song;
    song.Format = static_cast<std::uint8_t>(format);
    song.TimeDivision = division;
    for (const auto& times : tracks) {
        Track track;
        for (const int time : times)
            track.Events.push_back({time, 0, 9, 60, 64});
        song.Slots[song.Format].push_back(std::move(track));
    }
    return song;
}

void AppendMeta(Song& song, int t, std::int32_t time, std::uint8_t type, ByteString data)
{
    const int index = *song.AppendRecord();
    song.Record(index).MetaType = type;
    song.Record(index).Data = std::move(data);
    TrackEvent event;
    event.Time = time;
    event.Kind = 15;
    event.Channel = 15;
    event.SetDataIndex(index);
    // Goes to the end of the track whatever its time, so callers append in time order.
    song.TrackAt(t).Events.push_back(event);
}
