// Valid songs (the public test files and generated ones) damaged in every way
// the repairing reader mends: each repaired song passes the fuzz target's
// checks and keeps every event of the original (of a cut file, every event
// before the cut). The fuzz target's kept inputs and seeds go through its checks.
#include "fakeprompter.h"
#include "fileio.h"
#include "reader.h"
#include "repaircheck.h"
#include "repairreader.h"
#include "smfbuilder.h"
#include "writer.h"

#include <QDir>
#include <QtTest>

#include <random>

// Each song is written to an image, and Damages makes copies of it with one fault each, using the
// offsets that Chunks and EventsAt find in the undamaged bytes. Every copy is repaired, and
// EventsOf turns the original and the repaired song into lists that can be compared whatever the
// numbering of their data records. The images come from the program's own writer, so the offset
// code can count on its layout. Declaring the metatype lets ByteString serve as a test column.
Q_DECLARE_METATYPE(ByteString)

namespace {

// An event as the file keeps it, its data included; End Of Track left out.
struct Kept {
    std::int32_t Time;
    std::uint8_t Status, Data1, Data2, Type;
    ByteString Data;
    friend bool operator==(const Kept&, const Kept&) = default;
};

std::vector<std::vector<Kept>> EventsOf(const Song& song)
{
    std::vector<std::vector<Kept>> tracks;
    for (int t = 1; t <= song.TrackCount(); ++t) {
        std::vector<Kept>& track = tracks.emplace_back();
        for (const TrackEvent& e : song.TrackAt(t).Events) {
            const bool system = e.Kind == EventKind::System;
            const DataRecord* record = system ? song.RecordOf(e) : nullptr;
            if (e.IsMeta() && record && record->MetaType == MetaType::EndOfTrack)
                continue;
            // A system event refers to its record by index, and a repair may number the records
            // differently. Its data bytes are therefore set to 0 and the record's contents
            // compared instead.
            track.push_back({e.Time, e.Status(), system ? std::uint8_t(0) : e.Data1,
                             system || HasOneDataByte(e.Kind) ? std::uint8_t(0) : e.Data2,
                             record ? record->MetaType : std::uint8_t(0), record ? record->Data : ByteString()});
        }
    }
    return tracks;
}

// A random song of a few tracks: notes, controllers, programs, pitch bends,
// texts and system-exclusive messages, each track closed.
Song RandomSong(std::uint32_t seed)
{
    // The standard fixes the numbers mt19937 gives for a seed, so a row's song can be made again
    // anywhere. A library distribution in place of % could differ between platforms, and an extra
    // draw changes all that follows it.
    std::mt19937 rng(seed);
    const auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
    Song song;
    song.Format = 1;
    song.TimeDivision = 96;
    const int tracks = static_cast<int>(1 + below(4));
    song.Slots[1].resize(static_cast<std::size_t>(tracks));
    for (Track& track : song.Slots[1]) {
        std::int32_t time = 0;
        const int events = static_cast<int>(1 + below(60));
        for (int i = 0; i < events; ++i) {
            // At least a third of the steps are 0, which gives events at the same time; steps from
            // 128 up need a two-byte delta in the file.
            time += below(3) == 0 ? 0 : static_cast<std::int32_t>(below(500));
            TrackEvent e;
            e.Time = time;
            const std::uint32_t pick = below(10);
            if (pick < 7) {
                static constexpr std::uint8_t Kinds[] = {8, 9, 9, 9, 10, 11, 12, 13, 14};
                e.Kind = Kinds[below(9)];
                e.Channel = static_cast<std::uint8_t>(below(16));
                e.Data1 = static_cast<std::uint8_t>(below(128));
                e.Data2 = HasOneDataByte(e.Kind) ? 0 : static_cast<std::uint8_t>(below(128));
            } else {
                DataRecord& record = song.DataPool.emplace_back();
                record.MetaType = pick == 9 ? 0 : NumberOf(MetaType::Text);
                for (std::uint32_t n = below(20); n > 0; --n)
                    record.Data.push_back(static_cast<std::uint8_t>(pick == 9 ? below(128) : below(256)));
                if (pick == 9)
                    record.Data.push_back(0xF7);
                e = pick == 9 ? TrackEvent{time, 0, 15, 0, 0} : MetaEvent(time, 0);
                // The record just added has the number DataCount() gives now, so this must run
                // before another record is added.
                e.SetDataIndex(song.DataCount());
            }
            track.Events.push_back(e);
        }
        DataRecord& end = song.DataPool.emplace_back();
        end.MetaType = NumberOf(MetaType::EndOfTrack);
        // The track closes at its last event's time, so End Of Track has a delta of 0. Damages
        // needs that to move it without shifting any event.
        track.Events.push_back(MetaEvent(time, song.DataCount()));
    }
    return song;
}

ByteString Image(Song song)
{
    FakePrompter prompter;
    return *BuildImage(song, prompter).Image;
}

struct ChunkAt {
    std::size_t Tag, Begin, End;
};

std::vector<ChunkAt> Chunks(const ByteString& image)
{
    std::vector<ChunkAt> chunks;
    // The first 14 bytes are the header chunk: 8 of tag and length, 6 of data. The lengths are
    // believed as they stand, so this is for undamaged images only.
    for (std::size_t pos = 14; pos + 8 <= image.size();) {
        const std::size_t length = std::size_t(image[pos + 4]) << 24 | std::size_t(image[pos + 5]) << 16
            | std::size_t(image[pos + 6]) << 8 | image[pos + 7];
        chunks.push_back({pos, pos + 8, pos + 8 + length});
        pos += 8 + length;
    }
    return chunks;
}

void SetLength(ByteString& file, std::size_t tag, std::uint32_t length)
{
    for (int i = 0; i < 4; ++i)
        file[tag + 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
}

// The events of a track body the writer made: where each one's status (or,
// under running status, its data) begins and where it ends.
struct EventAt {
    std::size_t Body, End;
    std::uint8_t Status;
    bool Running;
};

std::vector<EventAt> EventsAt(const ByteString& image, const ChunkAt& chunk)
{
    std::vector<EventAt> events;
    std::uint8_t status = 0;
    std::size_t pos = chunk.Begin;
    // Seven bits a byte, the highest first, with the top bit set on all but the last: 83 60 gives
    // 3 * 128 + 96 = 480.
    const auto varLen = [&] {
        std::uint32_t value = 0;
        while (image[pos] & 0x80)
            value = value << 7 | (image[pos++] & 127);
        return value << 7 | image[pos++];
    };
    while (pos < chunk.End) {
        varLen();
        EventAt& event = events.emplace_back();
        event.Body = pos;
        event.Running = !(image[pos] & 0x80);
        if (!event.Running)
            status = image[pos++];
        event.Status = status;
        if (status < 0xF0) {
            pos += HasOneDataByte(static_cast<std::uint8_t>(status >> 4)) ? 1 : 2;
        } else {
            if (status == 0xFF)
                ++pos;
            // varLen itself moves pos past the length bytes. Since C++17 the right side of += is
            // evaluated first, so the data length is added to the position after them.
            pos += varLen();
        }
        event.End = pos;
    }
    return events;
}

std::vector<std::size_t> EventEnds(const ByteString& image, const ChunkAt& chunk)
{
    std::vector<std::size_t> ends;
    for (const EventAt& event : EventsAt(image, chunk))
        ends.push_back(event.End);
    return ends;
}

// The image with count bytes at pos taken out, or bytes put in, and the chunk's length kept right.
ByteString Spliced(const ByteString& image, const ChunkAt& chunk, std::size_t pos, std::size_t count,
                   const ByteString& insert = {})
{
    ByteString file(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(pos));
    file.insert(file.end(), insert.begin(), insert.end());
    file.insert(file.end(), image.begin() + static_cast<std::ptrdiff_t>(pos + count), image.end());
    // Only this chunk's length changes: putting in 2 bytes makes it 2 longer, taking out 1 makes
    // it 1 shorter. Offsets behind pos no longer fit the result.
    SetLength(file, chunk.Tag, static_cast<std::uint32_t>(chunk.End - chunk.Begin - count + insert.size()));
    return file;
}

struct Damage {
    std::string Name;
    ByteString File;
    std::size_t KeptOfLast = std::numeric_limits<std::size_t>::max(); // a cut: the last track's events kept
    // The damaged bytes may still be a valid file, read otherwise: then there
    // is nothing to repair, and what is read is no longer the original.
    bool MayBeValid = false;
};

// Needs an image with at least one track, as the first and last chunks are used without a check.
// Each damage starts from a fresh copy, so faults do not add up.
std::vector<Damage> Damages(const ByteString& image)
{
    std::vector<Damage> damages;
    const std::vector<ChunkAt> chunks = Chunks(image);
    const int tracks = static_cast<int>(chunks.size());
    for (std::size_t n = 0; n < chunks.size(); ++n) {
        const std::string track = " of track " + std::to_string(n + 1);
        const std::uint32_t length = static_cast<std::uint32_t>(chunks[n].End - chunks[n].Begin);
        // Only the length field is changed, not the bytes it describes. An End Of Track alone
        // takes 4 bytes, so -3 still leaves a track that has one a length of at least 1.
        for (const int by : {-3, -1, 1, 3, 1000}) {
            ByteString file = image;
            SetLength(file, chunks[n].Tag, static_cast<std::uint32_t>(static_cast<int>(length) + by));
            damages.push_back({"length " + std::to_string(by) + track, file});
        }
        ByteString tag = image;
        tag[chunks[n].Tag + 3] = 'X';
        damages.push_back({"tag" + track, tag});
    }
    for (const int count : {0, tracks + 1, tracks - 1, 40000}) {
        if (count == tracks || (count == tracks - 1 && count == 0))
            continue;
        ByteString file = image;
        file[10] = static_cast<std::uint8_t>(count >> 8);
        file[11] = static_cast<std::uint8_t>(count & 255);
        damages.push_back({"track count " + std::to_string(count), file});
    }
    // The right length is 6. With 4 the division falls outside the header, and with 10 the header
    // seems to reach 4 bytes into the first track chunk.
    for (const std::uint8_t length : {0, 4, 10}) {
        ByteString file = image;
        file[7] = length;
        damages.push_back({"header length " + std::to_string(length), file});
    }
    // RIFF stores sizes low byte first, unlike the track chunks: 300 bytes are 2C 01 00 00. Three
    // bytes are filled in, enough for images below 16 MB.
    ByteString riff = smf({"RIFF", u32(0), "RMID", "data", {static_cast<int>(image.size() & 255),
                           static_cast<int>(image.size() >> 8 & 255), static_cast<int>(image.size() >> 16 & 255), 0}});
    riff.insert(riff.end(), image.begin(), image.end());
    damages.push_back({"RIFF wrapper", riff});
    ByteString trailing = image;
    trailing.insert(trailing.end(), {0x00, 0x4D, 0x54});
    damages.push_back({"bytes after the last track", trailing});

    const ChunkAt& last = chunks.back();
    const std::vector<std::size_t> ends = EventEnds(image, last);
    // Without its End Of Track; its End Of Track moved before its last event.
    if (ends.size() >= 2) {
        // The last event but one ends where End Of Track's delta begins, so cutting here removes
        // that event whole.
        const std::size_t endStart = ends[ends.size() - 2];
        ByteString open(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(endStart));
        SetLength(open, last.Tag, static_cast<std::uint32_t>(endStart - last.Begin));
        damages.push_back({"no End Of Track", open});
        // A delta other than 0 would move along with End Of Track and delay the event now behind
        // it. Three events are needed because the end of the third from last marks where the last
        // real event begins.
        if (image[endStart] == 0 && ends.size() >= 3) {
            const std::size_t before = ends[ends.size() - 3];
            ByteString moved(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(before));
            moved.insert(moved.end(), image.begin() + static_cast<std::ptrdiff_t>(endStart), image.end());
            // The event after the moved End Of Track needs its status byte.
            ByteString event(image.begin() + static_cast<std::ptrdiff_t>(before),
                             image.begin() + static_cast<std::ptrdiff_t>(endStart));
            // With a one-byte delta, event[1] is the status: 05 90 3C 40 qualifies. Under running
            // status it is a data byte, and in 83 60 90 3C 40 the delta's second byte, both below
            // 0x80, so those are passed over.
            if (event.size() >= 2 && event[1] >= 0x80) {
                moved.insert(moved.end(), event.begin(), event.end());
                damages.push_back({"events after End Of Track", moved});
            }
        }
    }
    // In the first track: a velocity with its top bit set; data bytes before its
    // first status; a channel status left out after a meta event.
    const ChunkAt& first = chunks.front();
    const std::vector<EventAt> events = EventsAt(image, first);
    for (const EventAt& event : events)
        if ((event.Status >> 4) == 9 && !event.Running && image[event.Body + 2] > 0) {
            ByteString flipped = image;
            flipped[event.Body + 2] |= 0x80;
            damages.push_back({"velocity with its top bit set at " + std::to_string(event.Body + 2), flipped});
            break;
        }
    // The bytes go in behind the first delta, so 00 90 3C 64 becomes 00 3C 40 90 3C 64. The repair
    // must drop them and still keep that delta.
    if (!events.empty() && !events.front().Running)
        damages.push_back({"data bytes before the first status",
                           Spliced(image, first, events.front().Body, 0, Hex("3C 40"))});
    std::optional<std::uint8_t> channel;
    for (std::size_t i = 1; i < events.size(); ++i) {
        // The status taken out must equal the last channel status noted, or carrying that one
        // across the system event would yield another message. For example, 90 3C 64, a text, then
        // 90 40 64 loses its second 90.
        if (events[i].Status < 0xF0 && events[i - 1].Status >= 0xF0 && channel == events[i].Status) {
            damages.push_back({"running status after a meta event at " + std::to_string(events[i].Body),
                               Spliced(image, first, events[i].Body, 1), std::numeric_limits<std::size_t>::max(),
                               true});
            break;
        }
        if (events[i].Status < 0xF0)
            channel = events[i].Status;
    }

    // Cut inside the last track at a few places.
    for (const std::size_t at : {last.Begin + 1, (last.Begin + last.End) / 2, last.End - 1}) {
        if (at <= last.Begin || at >= last.End)
            continue;
        // Counts the events whose end is at or before the cut: with ends at 104, 108 and 112, a
        // cut at 108 keeps two. The length field stays as it was and now promises more than the
        // file holds.
        const std::size_t kept = static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin());
        damages.push_back({"cut at " + std::to_string(at), ByteString(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(at)),
                           kept});
    }
    return damages;
}

} // namespace

class TestRepairProperty : public QObject {
    Q_OBJECT
private slots:
    void damagedSongs_data()
    {
        QTest::addColumn<ByteString>("image");
        const QDir corpus(QStringLiteral(BRONTAVEL_CORPUS_DIR));
        for (const QString& name : corpus.entryList({"*.mid"}, QDir::Files, QDir::Name)) {
            const auto bytes = ReadWholeFile(corpus.filePath(name));
            FakePrompter prompter;
            prompter.DefaultYes = true;
            std::optional<Song> song = bytes ? ReadSong(*bytes, prompter) : std::nullopt;
            // Files that cannot be read or hold no events are left out. The rest are written anew,
            // so the damage is done to the writer's layout, not the file's own.
            if (song && song->TrackCount() > 0 && !song->IsEmpty())
                QTest::newRow(qPrintable(name)) << Image(*song);
        }
        for (std::uint32_t seed = 1; seed <= 60; ++seed)
            QTest::newRow(qPrintable(QString("random song %1").arg(seed))) << Image(RandomSong(seed));
    }

    void damagedSongs()
    {
        QFETCH(ByteString, image);
        FakePrompter prompter;
        prompter.DefaultYes = true;
        const std::optional<Song> original = ReadSong(image, prompter);
        QVERIFY(original);
        const auto events = EventsOf(*original);
        for (const Damage& damage : Damages(image)) {
            const QByteArray name = QByteArray::fromStdString(damage.Name);
            // The name stands on both sides because QCOMPARE takes no message: a failure then
            // shows which damage caused it.
            QCOMPARE(QString::fromStdString(CheckRepair(damage.File)).prepend(name + ": "), QString(name + ": "));
            const RepairResult result = RepairSong(damage.File);
            QVERIFY2(result.Repaired, name);
            if (damage.MayBeValid) {
                FakePrompter strict;
                strict.DefaultYes = true;
                // If the ordinary reader accepts the file, the repair must leave it alone;
                // otherwise the full comparison below applies.
                if (ReadSong(damage.File, strict)) {
                    QVERIFY2(!result.Changed(), name);
                    continue;
                }
            }
            auto repaired = EventsOf(*result.Repaired);
            if (damage.KeptOfLast == std::numeric_limits<std::size_t>::max()) {
                QVERIFY2(repaired == events, name);
                continue;
            }
            // The last track keeps every event that ended before the cut.
            auto expected = events;
            std::vector<Kept>& last = expected.back();
            const std::size_t keptAll = damage.KeptOfLast;
            // The minimum keeps resize from lengthening the list with empty events. Earlier tracks
            // lie wholly before the cut and must come back complete.
            last.resize(std::min(last.size(), keptAll));
            QVERIFY2(repaired == expected, name);
        }
    }

    // The fuzz target's kept inputs, its seeds and the public test files.
    void fuzzInputs_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* folder : {BRONTAVEL_SOURCE_DIR "/tests/data/fuzz", BRONTAVEL_SOURCE_DIR "/fuzz/seeds/repair",
                                   BRONTAVEL_CORPUS_DIR}) {
            const QDir dir(QString::fromUtf8(folder));
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                if (!name.endsWith(".md"))
                    QTest::newRow(qPrintable(dir.dirName() + "/" + name)) << dir.filePath(name);
        }
    }

    // These inputs have no known original to compare with, so only the checks inside CheckRepair
    // apply.
    void fuzzInputs()
    {
        QFETCH(QString, path);
        const auto bytes = ReadWholeFile(path);
        QVERIFY(bytes);
        QCOMPARE(QString::fromStdString(CheckRepair(*bytes)), QString());
    }
};

QTEST_GUILESS_MAIN(TestRepairProperty)
#include "tst_repairproperty.moc"
