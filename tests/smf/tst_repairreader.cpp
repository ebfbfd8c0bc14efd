// The repairing reader: one small damaged file per fault, with the report it
// gives and the file its song saves as; files it cannot mend; files that need
// nothing; and the closing of hanging notes.
#include "fakeprompter.h"
#include "messages.h"
#include "reader.h"
#include "repairmessages.h"
#include "repairreader.h"
#include "smfbuilder.h"
#include "testsources.h"
#include "writer.h"

#include <QtTest>

// Drives RepairSong with byte images built in memory and checks three things at once: the report
// lines, the repaired song and the bytes that song saves as. Small undamaged fixtures are built
// first, and helpers overwrite, cut or join their bytes to make one damaged file per data row. The
// slots ending in _data fill a table, and the slot of the same name then runs once for each row.
// Repaired songs pass through the writer and back through the strict reader, so a repair must
// yield a file that needs no further mending. The offsets quoted in the reports follow from the
// fixtures' sizes, so a change to a fixture shifts many expected texts.
Q_DECLARE_METATYPE(ByteString)

namespace {

// Joins byte strings end to end and adds nothing between them, so a row can put stray bytes
// between chunks that are otherwise whole.
ByteString Cat(std::initializer_list<ByteString> parts)
{
    ByteString out;
    for (const ByteString& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Takes the bytes by value and changes that copy, so the shared fixtures stay undamaged and calls
// can be nested to alter two bytes. The index is not checked: at must be less than the size.
ByteString With(ByteString bytes, std::size_t at, std::uint8_t value)
{
    bytes[at] = value;
    return bytes;
}

// Drops bytes from the end only. The count must not exceed the size, and the cast makes it the
// signed type that iterator arithmetic expects.
ByteString Cut(const ByteString& bytes, std::size_t drop)
{
    return ByteString(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(drop));
}

// A note of 96 ticks; a program change.
const ByteString NoteTrack = Hex("00 90 3C 40 60 80 3C 40 00 FF 2F 00");
const ByteString ProgramTrack = Hex("00 C0 05 00 FF 2F 00");
// The arguments are format, division and track contents. These constants are built in the order
// they stand, so the track bytes must be defined above the songs that copy them. OneTrack is 34
// bytes: a header of 14, a chunk head of 8 and 12 bytes of events, which therefore lie at offsets
// 22 to 33.
const ByteString OneTrack = Song0(1, 96, {NoteTrack});
const ByteString TwoTracks = Song0(1, 96, {NoteTrack, ProgramTrack});
// Where the first track's length and the second track's tag are in TwoTracks.
constexpr std::size_t FirstLength = 14 + 7;
// Header 14, chunk head 8 and NoteTrack 12 give offset 34. FirstLength is 21, the last byte of a
// big-endian field, so overwriting it alone sets any length up to 255. Both numbers must follow
// any change to NoteTrack's size.
constexpr std::size_t SecondTag = 14 + 8 + 12;

// Keeps the order of the entries, so comparing the result with a row's list checks the sequence of
// the findings as well as their wording.
QStringList Lines(const RepairResult& result)
{
    QStringList lines;
    for (const RepairEntry& entry : result.Entries)
        lines << QString::fromStdString(RepairEntryLine(entry));
    return lines;
}

// The file the repaired song saves as; the writer must ask nothing.
ByteString Saved(const Song& repaired)
{
    // The build gets a copy, so the caller's song is still as repaired when it is compared again
    // later.
    Song song = repaired;
    FakePrompter prompter;
    const ImageResult image = BuildImage(song, prompter);
    // An empty result stands for both a failed build and a question asked. Neither can pass,
    // because each expected image holds at least a header.
    if (!image.Image || !prompter.Calls.empty())
        return {};
    return *image.Image;
}

// Writes the 14 header bytes alone, with format 1 and division 96. The track count is whatever the
// caller says, so it need not agree with the chunks joined on after it.
ByteString Header(int tracks)
{
    return smf({"MThd", u32(6), u16(1), u16(static_cast<std::uint32_t>(tracks)), u16(96)});
}

} // namespace

class TestRepairReader : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the damaged file, the exact report in order, and the image the repaired song
    // must save as. Adjacent string literals in a report join into one line; a comma starts the
    // next line.
    void faults_data()
    {
        QTest::addColumn<ByteString>("file");
        QTest::addColumn<QStringList>("report");
        QTest::addColumn<ByteString>("saved");

        // Where the repair gets the undamaged music back in full, the expected image is the
        // fixture itself.
        const ByteString noteSong = OneTrack;
        const ByteString twoSong = TwoTracks;

        // Cutting 6 bytes leaves 00 90 3C 40 60 80. The last two are a delta time and a status
        // without data, so they go together, and the track ends at tick 0 because the delta of 96
        // goes with its event.
        QTest::newRow("file ends inside a track") << Cut(OneTrack, 6)
            << QStringList{"offset 14, track 1: the track's declared length (12 bytes) runs past the end of the file; "
                           "the track was read to the end of the file",
                           "offset 26, track 1: the track's last 2 bytes are an incomplete event; they were dropped",
                           "offset 26, track 1, tick 0: the track is not closed with an End Of Track; an End Of Track "
                           "was added at tick 0"}
            << Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 00")});
        QTest::newRow("declared length too long") << With(TwoTracks, FirstLength, 12 + 5)
            << QStringList{"offset 14, track 1: the track's declared length (17 bytes) does not end where the next "
                           "chunk begins; the track was ended at its End Of Track at offset 30"}
            << twoSong;
        // A length of 9 ends at offset 31, inside the End Of Track event that starts at 30.
        // Trusting it would cut that event and look for the next chunk in the wrong place.
        QTest::newRow("declared length too short") << With(TwoTracks, FirstLength, 12 - 3)
            << QStringList{"offset 14, track 1: the track's declared length (9 bytes) does not end where the next "
                           "chunk begins; the track was ended at its End Of Track at offset 30"}
            << twoSong;
        QTest::newRow("declared length past the end of the file") << With(OneTrack, FirstLength, 200)
            << QStringList{"offset 14, track 1: the track's declared length (200 bytes) runs past the end of the "
                           "file; the track was ended at its End Of Track at offset 30"}
            << noteSong;
        // The declared 20 bytes would reach offset 42, deep inside the second track, which starts
        // at 28. The tag has to win over the length, or the second track would be swallowed as
        // events of the first.
        QTest::newRow("last event cut short by the next track")
            << Cat({Header(2), smf({"MTrk", u32(20)}), Hex("00 90 3C 40 00 90"), Chunk("MTrk", ProgramTrack)})
            << QStringList{"offset 14, track 1: the track's declared length (20 bytes) does not end where the next "
                           "chunk begins; the track was read up to the next \"MTrk\" tag, at offset 28",
                           "offset 26, track 1: the track's last 2 bytes are an incomplete event; they were dropped",
                           "offset 26, track 1, tick 0: the track is not closed with an End Of Track; an End Of Track "
                           "was added at tick 0"}
            << Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 00"), ProgramTrack});
        // Only the last letter of the tag is changed. The chunk is still counted as a track, so
        // the header's count of 2 holds and no second line is reported.
        QTest::newRow("damaged chunk tag") << With(TwoTracks, SecondTag + 3, 'X')
            << QStringList{"offset 34, track 2: a chunk tagged \"MTrX\" stands where a track belongs, and its length "
                           "ends where a track would; it was read as a track"}
            << twoSong;
        // Bytes that cannot be printed appear in the report as \x and two hex digits, while the
        // printable ones beside them stay as letters.
        QTest::newRow("damaged tag of unprintable bytes") << With(With(TwoTracks, SecondTag, 0), SecondTag + 1, 0xFF)
            << QStringList{"offset 34, track 2: a chunk tagged \"\\x00\\xFFrk\" stands where a track belongs, and its "
                           "length ends where a track would; it was read as a track"}
            << twoSong;
        QTest::newRow("track count more") << With(TwoTracks, 11, 3)
            << QStringList{"offset 10: the header counts 3 tracks, but the file holds 2; the song has the 2 tracks present"}
            << twoSong;
        QTest::newRow("track count fewer") << With(TwoTracks, 11, 1)
            << QStringList{"offset 10: the header counts 1 track, but the file holds 2; the song has the 2 tracks present"}
            << twoSong;
        QTest::newRow("track count 0") << With(TwoTracks, 11, 0)
            << QStringList{"offset 10: the header counts 0 tracks, but the file holds 2; the song has the 2 tracks present"}
            << twoSong;
        // Bytes 10 and 11 hold the count with the high byte first: 0x9C40 is 40,000, which is more
        // than a signed 16-bit number can hold. The tracks found decide the result, whatever the
        // header claims.
        QTest::newRow("track count past the limit") << With(With(TwoTracks, 10, 0x9C), 11, 0x40)
            << QStringList{"offset 10: the header counts 40,000 tracks, but the file holds 2; the song has the 2 "
                           "tracks present"}
            << twoSong;
        QTest::newRow("header length 4") << With(TwoTracks, 7, 4)
            << QStringList{"offset 4: the header's length field says 4 where 6 belongs; the header was read as its 6 bytes"}
            << twoSong;
        // The first track's tag stands directly after the six header bytes. Skipping the declared
        // 10 would pass over that tag and lose the track.
        QTest::newRow("header length 10 without its bytes") << With(TwoTracks, 7, 10)
            << QStringList{"offset 4: the header's length field says 10 where 6 belongs; the header was read as its 6 "
                           "bytes"}
            << twoSong;
        // Here four extra bytes really lie between the header and the first tag, so the same
        // length field leads to another report than in the row above.
        QTest::newRow("header length 10 with its bytes")
            << smf({"MThd", u32(10), u16(1), u16(1), u16(96), u32(0xDEADBEEF), Chunk("MTrk", NoteTrack)})
            << QStringList{"offset 4: the header's length field says 10 where 6 belongs; its 4 bytes past the six were "
                           "left out"}
            << noteSong;
        // Byte 8 is the high byte of the format, so 00 01 becomes 01 01, which is 257.
        QTest::newRow("format 257") << With(TwoTracks, 8, 1)
            << QStringList{"offset 8: the header's format (257) is no Midi format; the song was given format 1"}
            << twoSong;
        {
            // RIFF sizes are little-endian, unlike those of the Midi chunks, so the song's size of
            // 34 goes in the first of four bytes. The INFO chunk holds 3 bytes and one pad byte,
            // which puts the "data" tag at 12 + 4 + 4 + 4 = 24.
            ByteString riff = smf({"RIFF", u32(0), "RMID", "INFO", {3, 0, 0, 0, 'A', 'B', 'C', 0}, "data",
                                   {static_cast<int>(OneTrack.size()), 0, 0, 0}});
            // The song is followed by one loose byte and an 8-byte LIST chunk. The file is 32 + 34
            // + 9 = 75 bytes long, and without the song's 34 the report counts 41.
            riff = Cat({riff, OneTrack, Hex("00"), smf({"LIST", {0, 0, 0, 0}})});
            QTest::newRow("RIFF RMID wrapper") << riff
                << QStringList{"offset 24: the song is wrapped in a RIFF RMID file; the song in its \"data\" chunk (34 "
                               "bytes) was read; the other 41 bytes were left out"}
                << noteSong;
        }
        // The saved image spells out the 90 again, because a meta event ends running status in a
        // Midi file. The event is kept, and the file becomes one that a strict reader accepts.
        QTest::newRow("running status after a meta event")
            << Song0(1, 96, {Hex("00 90 3C 40 00 FF 01 01 41 00 3C 40 00 FF 2F 00")})
            << QStringList{"offset 32, track 1, tick 0: a data byte stands where a status byte belongs, after a meta or "
                           "system-exclusive event; the previous channel status (90) was continued"}
            << Song0(1, 96, {Hex("00 90 3C 40 00 FF 01 01 41 00 90 3C 40 00 FF 2F 00")});
        // The track has had no channel status yet, so there is nothing to continue. Skipping runs
        // from offset 27 over 3C 40 and the following delta 00, and stops at the 90.
        QTest::newRow("running status after a sysex, none before")
            << Song0(1, 96, {Hex("00 F0 01 F7 00 3C 40 00 90 3C 40 00 FF 2F 00")})
            << QStringList{"offset 27, track 1, tick 0: a data byte stands where a status byte belongs, after a meta or "
                           "system-exclusive event; the bytes up to the next status byte were skipped"}
            << Song0(1, 96, {Hex("00 F0 01 F7 00 90 3C 40 00 FF 2F 00")});
        // The three bytes are 3C 40 and the 00 that would have been the next delta time. Reading
        // resumes at the 90 with the delta already read before them.
        QTest::newRow("data byte first") << Song0(1, 96, {Hex("00 3C 40 00 90 3C 40 00 FF 2F 00")})
            << QStringList{"offset 23, track 1, tick 0: 3 bytes of data stand where the track's first status byte "
                           "belongs; they were skipped"}
            << Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 00")});
        // C0 without its top bit is 40, which restores NoteTrack exactly. The next row has the
        // same finding, a status byte where data belongs, but the opposite repair, so the two must
        // be kept together when the choice between them changes.
        QTest::newRow("flipped top bit") << Song0(1, 96, {Hex("00 90 3C C0 60 80 3C 40 00 FF 2F 00")})
            << QStringList{"offset 25, track 1, tick 0: a status byte (C0) stands where a data byte belongs; the byte "
                           "was taken as a data byte with its top bit flipped: the message keeps its low seven bits (40)"}
            << noteSong;
        // Only 90 3C is lost. The second 90 starts a complete message, 90 3E 40, which takes over
        // the delta time of the dropped one.
        QTest::newRow("message cut short") << Song0(1, 96, {Hex("00 90 3C 90 3E 40 00 FF 2F 00")})
            << QStringList{"offset 25, track 1, tick 0: a status byte (90) stands where a data byte belongs; the "
                           "message was taken as cut short: it was dropped and reading resumed at the status byte"}
            << Song0(1, 96, {Hex("00 90 3E 40 00 FF 2F 00")});
        // Two findings of one kind in one track share a report line, which gives the place of the
        // first and counts the rest. Both events are still repaired, as the two added 90 bytes
        // show.
        QTest::newRow("running status after meta events, grouped")
            << Song0(1, 96, {Hex("00 90 3C 40 00 FF 01 01 41 00 3C 40 00 FF 01 01 42 00 3E 40 00 FF 2F 00")})
            << QStringList{"offset 32, track 1, tick 0: a data byte stands where a status byte belongs, after a meta or "
                           "system-exclusive event; the previous channel status (90) was continued (and 1 more like it "
                           "in track 1)"}
            << Song0(1, 96, {Hex("00 90 3C 40 00 FF 01 01 41 00 90 3C 40 00 FF 01 01 42 00 90 3E 40 00 FF 2F 00")});
        // Four bytes of 81 all carry the continuation bit, so the number goes on into a fifth.
        // Where the next event starts is then unknown, and everything from offset 26 is given up,
        // including the End Of Track that was present.
        QTest::newRow("variable-length number of five bytes")
            << Song0(1, 96, {Hex("00 90 3C 40 81 81 81 81 01 80 3C 40 00 FF 2F 00")})
            << QStringList{"offset 26, track 1: a variable-length number has more than four bytes; the track was cut "
                           "there; the bytes from there to its end were dropped",
                           "offset 26, track 1, tick 0: the track is not closed with an End Of Track; an End Of Track "
                           "was added at tick 0"}
            << Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 00")});
        // The length byte 20 is 32 in decimal, but only 41 and 42 remain before the track ends at
        // offset 32. The saved event must carry the corrected length 02, or the fault would be
        // written out again.
        QTest::newRow("meta length past the track's end") << Song0(1, 96, {Hex("00 90 3C 40 00 FF 01 20 41 42")})
            << QStringList{"offset 29, track 1, tick 0: an event's data length (32 bytes) runs past the track's end; "
                           "the data was cut at the track's end, keeping 2 bytes",
                           "offset 32, track 1, tick 0: the track is not closed with an End Of Track; an End Of Track "
                           "was added at tick 0"}
            << Song0(1, 96, {Hex("00 90 3C 40 00 FF 01 02 41 42 00 FF 2F 00")});
        QTest::newRow("no End Of Track") << Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 40")})
            << QStringList{"offset 30, track 1, tick 96: the track is not closed with an End Of Track; an End Of Track "
                           "was added at tick 96"}
            << noteSong;
        // A chunk of length 0 still counts as a track. It is kept with an End Of Track alone, so
        // ProgramTrack stays the second track.
        QTest::newRow("empty track") << Song0(1, 96, {ByteString(), ProgramTrack})
            << QStringList{"offset 22, track 1, tick 0: the track holds no events; an End Of Track was added at tick 0"}
            << Song0(1, 96, {Hex("00 FF 2F 00"), ProgramTrack});
        // The late Note Off has a delta of 96, so the End Of Track moves from tick 0 to tick 96.
        // The result is exactly NoteTrack.
        QTest::newRow("events after End Of Track") << Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 00 60 80 3C 40")})
            << QStringList{"offset 26, track 1, tick 0: 1 event follows the track's End Of Track; the End Of Track was "
                           "moved after it, to tick 96"}
            << noteSong;
        // The first End Of Track is moved behind both events and the second is dropped, so one is
        // left. The deltas of 48 and 48 put the last event at tick 96. The report follows file
        // offsets, 26 before 34.
        QTest::newRow("two End Of Tracks with events after them")
            << Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 00 30 80 3C 40 00 FF 2F 00 30 90 3C 40")})
            << QStringList{"offset 26, track 1, tick 0: 2 events follow the track's End Of Track; the End Of Track was "
                           "moved after them, to tick 96",
                           "offset 34, track 1, tick 48: another End Of Track stands inside the track; it was left out"}
            << Song0(1, 96, {Hex("00 90 3C 40 30 80 3C 40 30 90 3C 40 00 FF 2F 00")});
        // Zeros hold no status byte and so form no event. The End Of Track therefore keeps its
        // place, unlike in the two rows above.
        QTest::newRow("padding after End Of Track") << Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 00 00 00 00 00 00 00")})
            << QStringList{"offset 30, track 1: 6 bytes that are no events follow the track's End Of Track; they were "
                           "dropped"}
            << Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 00")});
        QTest::newRow("bytes after the last track") << Cat({OneTrack, Hex("00 00 00")})
            << QStringList{"offset 34: 3 bytes follow the last track; they were dropped"} << noteSong;
        QTest::newRow("bytes before the header") << Cat({BytesOf("junk"), OneTrack})
            << QStringList{"offset 0: 4 bytes stand before the \"MThd\" header; they were skipped"} << noteSong;
        // The header counts 1 track and the foreign chunk is not taken as one, so no line about
        // the track count appears.
        QTest::newRow("chunk of another type") << Cat({Header(1), Chunk("XFIH", Hex("01 02 03")), Chunk("MTrk", NoteTrack)})
            << QStringList{"offset 14: a chunk of type \"XFIH\" (3 bytes) stands among the tracks; it was left out"}
            << noteSong;
        QTest::newRow("bytes that are no chunk") << Cat({Header(1), Hex("01 02 03"), Chunk("MTrk", NoteTrack)})
            << QStringList{"offset 14: 3 bytes where a chunk belongs are no chunk; they were skipped up to the next "
                           "\"MTrk\" tag, at offset 17"}
            << noteSong;
        // The delta time before the dropped F8 is added to the one after it: 0 + 96 = 96. Without
        // that the Note Off would come too early whenever the first delta was not zero.
        QTest::newRow("system real-time message") << Song0(1, 96, {Hex("00 90 3C 40 00 F8 60 80 3C 40 00 FF 2F 00")})
            << QStringList{"offset 26, track 1, tick 0: a system message (F8) stands in the track, which a Midi file "
                           "cannot hold; it was left out"}
            << noteSong;
        // The deltas are 268,435,455 and 127, together 268,435,582, which no longer fits in four
        // variable-length bytes. The empty Text event FF 01 00 takes the full first delta and
        // leaves 7F for the Note Off, so its tick is unchanged.
        QTest::newRow("delta times joined past their limit")
            << Song0(1, 96, {Hex("00 90 3C 40 FF FF FF 7F F8 7F 80 3C 40 00 FF 2F 00")})
            << QStringList{"offset 26, track 1, tick 268,435,455: a system message (F8) stands in the track, which a "
                           "Midi file cannot hold; it was left out",
                           "offset 26, track 1, tick 268,435,455: with an event left out, 268,435,582 ticks lie between "
                           "two events, more than a delta time can hold (268,435,455); an empty Text event was added at "
                           "tick 268,435,455 to bridge them"}
            << Song0(1, 96, {Hex("00 90 3C 40 FF FF FF 7F FF 01 00 7F 80 3C 40 00 FF 2F 00")});
    }

    // Every fault: the report, and a song that saves without a question as the
    // file given, which the strict reader then reads without a message.
    void faults()
    {
        QFETCH(ByteString, file);
        QFETCH(QStringList, report);
        QFETCH(ByteString, saved);
        const RepairResult result = RepairSong(std::span<const std::uint8_t>(file));
        // Leaves the function on failure and prints the reason, so the dereferences below are
        // reached only with a song.
        QVERIFY2(result.Repaired, result.Failure.c_str());
        QCOMPARE(Lines(result), report);
        const ByteString image = Saved(*result.Repaired);
        // Compared as hex text so that a mismatch prints readable bytes.
        QCOMPARE(HexText(image), HexText(saved));
        FakePrompter prompter;
        QVERIFY(ReadSong(image, prompter));
        QCOMPARE(prompter.Calls.size(), std::size_t(0));

        // From a source, in pieces of one byte, the same: read whole, and read
        // where the repair reaches it as a file too large to read whole is.
        const RepairResult fromSource = RepairSong(MemorySource(file, 1));
        QVERIFY(fromSource.Repaired == result.Repaired);
        QCOMPARE(Lines(fromSource), report);
        // The limit of 0 forces the path for large files even on these tiny ones. It must give the
        // same song and report as the path that reads the whole file first.
        const RepairResult reached = RepairSong(MemorySource(file, 1), 0);
        QVERIFY(reached.Repaired == result.Repaired);
        QCOMPARE(Lines(reached), report);

        // A file that shrinks at any read while it is read: the read error,
        // never a song or a report made of the bytes that were gone.
        const MemorySource whole(file);
        // This run only counts the reads of a repair that succeeds. The loop then makes each of
        // them fail in turn, which is why it must use the same limit of 0: another path would make
        // other reads.
        CountingSource counted(whole);
        QVERIFY(RepairSong(counted, 0).Repaired);
        for (std::size_t failing = 0; failing < counted.Reads(); ++failing) {
            const RepairResult shrunk = RepairSong(ShrinkingSource(file, failing), 0);
            // Reports the index of the failing read, since a row alone would not tell which read
            // let a result through.
            QVERIFY2(!shrunk.Repaired && shrunk.ReadFailed, qPrintable(QString::number(failing)));
            QCOMPARE(shrunk.Entries.size(), std::size_t(0));
            QCOMPARE(QString::fromStdString(shrunk.Failure), QString::fromLatin1(smfmsg::GeneralReadError));
        }
    }

    // Each row pairs a file with the one failure text it must give. In these cases no song is
    // returned at all, not even an empty one.
    void unrepairable_data()
    {
        QTest::addColumn<ByteString>("file");
        QTest::addColumn<QString>("failure");

        QTest::newRow("empty file") << ByteString() << QString::fromLatin1(repairmsg::NoHeader);
        // The text contains "MTrk", so a track tag without a header is not enough to start a
        // repair.
        QTest::newRow("no MThd anywhere") << BytesOf("just some text, MTrk and all")
                                          << QString::fromLatin1(repairmsg::NoHeader);
        // These 10 bytes have the tag, the length and the format, but the header needs 14 to
        // include the track count and the division.
        QTest::newRow("header cut short") << Hex("4D 54 68 64 00 00 00 06 00 01")
                                          << QString::fromLatin1(repairmsg::HeaderCut);
        QTest::newRow("header and nothing else") << Header(1) << QString::fromLatin1(repairmsg::NoTracks);
        QTest::newRow("nothing recognisable after the header") << Cat({Header(1), BytesOf("garbage here")})
                                                               << QString::fromLatin1(repairmsg::NoTracks);
        // One full Note On is followed by 32,767 events in running status, each only 3 bytes long:
        // 32,768 note events before the End Of Track.
        ByteString many = Hex("00 90 3C 40");
        for (int i = 1; i < 32768; ++i)
            many.insert(many.end(), {0x00, 0x3C, 0x40});
        many.insert(many.end(), {0x00, 0xFF, 0x2F, 0x00});
        // Offset 18 is the high byte of the track length. The true length of 98,309 is 0x00018005,
        // and the change makes it 0x7F018005, far past the end of the file.
        QTest::newRow("32,768 events in a track with a wrong length")
            << With(Song0(1, 96, {many}), FirstLength - 3, 0x7F) << QString::fromStdString(repairmsg::TooManyEvents(1));
    }

    void unrepairable()
    {
        QFETCH(ByteString, file);
        QFETCH(QString, failure);
        const RepairResult result = RepairSong(std::span<const std::uint8_t>(file));
        QVERIFY(!result.Repaired);
        QCOMPARE(QString::fromStdString(result.Failure), failure);
        // Takes the large-file path in pieces of 3 bytes. ReadFailed must stay false, so that a
        // file beyond mending is not reported as one that could not be read.
        const RepairResult reached = RepairSong(MemorySource(file, 3), 0);
        QVERIFY(!reached.Repaired && !reached.ReadFailed);
        QCOMPARE(QString::fromStdString(reached.Failure), failure);
    }

    void readFailure()
    {
        // The bytes are those of the first fault row, which can be mended when read in full. A
        // failed read must therefore not be taken for a file that simply ends early.
        const RepairResult result = RepairSong(MemorySource(Cut(OneTrack, 6), Never, 10));
        QVERIFY(!result.Repaired);
        QVERIFY(result.ReadFailed);
        QCOMPARE(QString::fromStdString(result.Failure), QString::fromLatin1(smfmsg::GeneralReadError));
        // The counterpart: text without a header also gives no song, but here the reading itself
        // succeeded.
        QVERIFY(!RepairSong(std::span<const std::uint8_t>(BytesOf("text"))).ReadFailed);
    }

    // What the strict reader takes without a fault comes back as it reads it,
    // with nothing to report; its warnings about what a song may hold stay.
    void nothingToRepair_data()
    {
        QTest::addColumn<ByteString>("file");
        QTest::newRow("plain") << TwoTracks;
        // Format 3 passes through unchanged, whereas 257 in the fault table is replaced by format
        // 1.
        QTest::newRow("format 3") << Song0(3, 96, {NoteTrack});
        QTest::newRow("format 0 with two tracks") << Song0(0, 96, {NoteTrack, ProgramTrack});
        QTest::newRow("division 0") << Song0(1, 0, {NoteTrack});
        QTest::newRow("End Of Track with data") << Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 01 00")});
        // After the Text event the bytes 3C 00 can be read as a meta event of type 3C with length
        // 0, continuing FF, and the End Of Track still follows in its place. The fault row has 3C
        // 40 there, where that reading would ask for 64 bytes the track does not have.
        QTest::newRow("running status after a meta read as meta")
            << Song0(1, 96, {Hex("00 90 3C 40 00 FF 01 01 41 00 3C 00 00 FF 2F 00")});
    }

    void nothingToRepair()
    {
        QFETCH(ByteString, file);
        FakePrompter prompter;
        // Answers yes to each question, so the strict reader goes on past its warnings and gives a
        // song to compare with.
        prompter.DefaultYes = true;
        const std::optional<Song> strict = ReadSong(file, prompter);
        QVERIFY(strict);
        const RepairResult result = RepairSong(std::span<const std::uint8_t>(file));
        QVERIFY(result.Repaired);
        QCOMPARE(Lines(result), QStringList());
        QVERIFY(*result.Repaired == *strict);
    }

    void closeHangingNotes()
    {
        // Two notes left on in track 1 (one of them twice), none in track 2.
        const ByteString file = Song0(1, 96, {Hex("00 90 3C 40 00 91 40 40 00 91 40 40 60 80 3D 00 00 FF 2F 00"),
                                              NoteTrack});
        RepairResult result = RepairSong(std::span<const std::uint8_t>(file));
        QVERIFY(result.Repaired);
        Song song = *result.Repaired;
        // With false the call only looks and must leave the song as it was. With true it adds the
        // Note Offs, and both calls must return the same entries.
        const std::vector<RepairEntry> found = CloseHangingNotes(song, false);
        QVERIFY(song == *result.Repaired);
        const std::vector<RepairEntry> entries = CloseHangingNotes(song, true);
        QVERIFY(entries == found);
        QCOMPARE(entries.size(), std::size_t(1));
        // One line stands for three added events: note 60 on channel 1, and note 64 on channel 2
        // twice. The Note Off for note 61 matches no sounding note and serves to move the track's
        // end to tick 96.
        QCOMPARE(QString::fromStdString(RepairEntryLine(entries[0])),
                 QString("track 1, tick 96: note 60 on channel 1 is still on at the track's end; a Note Off was added "
                         "at tick 96 (and 2 more like it in track 1)"));
        // Each Note On gets its own Note Off, so the doubled note 64 is closed twice. All stand at
        // tick 96 before the End Of Track, and running status shortens two of them: 3C 00
        // continues the 80 and the last 40 00 the 81. The second track comes back unchanged.
        QCOMPARE(HexText(Saved(song)),
                 HexText(Song0(1, 96, {Hex("00 90 3C 40 00 91 40 40 00 40 40 60 80 3D 00 00 3C 00 00 81 40 00 00 40 "
                                           "00 00 FF 2F 00"),
                                       NoteTrack})));
        // A second pass over the closed song finds nothing, so closing twice adds no further
        // events.
        QVERIFY(CloseHangingNotes(song, false).empty());
    }

    // Covers the edges of the digit grouping: zero must give a digit and not an empty text, three
    // digits take no comma, a leading group may be shorter than three, and the largest 32-bit
    // signed value takes three commas.
    void grouped()
    {
        QCOMPARE(QString::fromStdString(repairmsg::Grouped(0)), QString("0"));
        QCOMPARE(QString::fromStdString(repairmsg::Grouped(999)), QString("999"));
        QCOMPARE(QString::fromStdString(repairmsg::Grouped(10482)), QString("10,482"));
        QCOMPARE(QString::fromStdString(repairmsg::Grouped(2147483647)), QString("2,147,483,647"));
    }
};

// Runs the slots under a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestRepairReader)
#include "tst_repairreader.moc"
