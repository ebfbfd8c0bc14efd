// Where the reader's messages point: the offset, track and tick that go with
// each message, for fixtures whose faults sit at known bytes.
#include "fakeprompter.h"
#include "messages.h"
#include "reader.h"
#include "smfbuilder.h"
#include "testsources.h"

#include <QtTest>

// Feeds the reader small faulty files and checks what it reports beside each message: the place,
// and for the general read error also the cause. The tables give a file and the expected text, and
// the tests read that file once from memory and once from a source giving one byte at a time, so
// both ways must agree. Further tests make the source fail partway, and check that asking for
// places changes no message. The declaration here lets QTest carry a ByteString in a table column.
Q_DECLARE_METATYPE(ByteString)

namespace {

// Four bytes with their delta time, so a chunk holding just this takes 12 bytes and the next chunk
// after a normal header starts at 14 + 12 = 26.
const ByteString EndOfTrack = Hex("00 FF 2F 00");

ByteString Body(std::initializer_list<ByteString> parts)
{
    ByteString out;
    for (const ByteString& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// "offset/track/tick" per message, "-" for a tick the reader does not know.
QString PlacesText(const std::vector<MessagePlace>& places)
{
    QStringList parts;
    // Offset and track are always written, with track 0 for faults in the header. Places are
    // joined in the order of the messages, so a changed order fails too.
    for (const MessagePlace& place : places)
        parts << QStringLiteral("%1/%2/%3").arg(place.Offset).arg(place.Track).arg(place.Tick ? QString::number(*place.Tick) : QStringLiteral("-"));
    return parts.join(", ");
}

} // namespace

class TestMessagePlaces : public QObject {
    Q_OBJECT
private slots:
    void placeOfEveryMessage_data()
    {
        QTest::addColumn<ByteString>("file");
        QTest::addColumn<QString>("places");
        // Song0 puts the first track chunk at 14 and its first event at 22.
        QTest::newRow("no header tag") << Hex("52 49 46 46 00 00 00 06") << "0/0/-";
        QTest::newRow("short file") << Hex("4D 54") << "0/0/-";
        // Faults in the header point at the field concerned: length at 4, format at 8, track count
        // at 10, division at 12.
        QTest::newRow("header too short") << smf({"MThd", u32(5), u16(1), u16(1), u16(96)}) << "4/0/-";
        // The four extra header bytes must be skipped: the chunk then starts at 18 and its first
        // event at 26.
        QTest::newRow("long header, track after it")
            << smf({"MThd", u32(10), u16(1), u16(1), u16(96), {0, 0, 0, 0}, Chunk("MTrk", Hex("00 90 3C 40"))})
            << "4/0/-, 26/1/0";
        // Two messages from one file. A track left open is reported at the start of its last
        // event, here the only one.
        QTest::newRow("format 3, open track") << Song0(3, 96, {Hex("00 90 3C 40")}) << "8/0/-, 22/1/0";
        QTest::newRow("format 0, two tracks") << Song0(0, 96, {EndOfTrack, EndOfTrack}) << "10/0/-";
        QTest::newRow("no tracks") << smf({"MThd", u32(6), u16(1), u16(0), u16(96)}) << "10/0/-";
        QTest::newRow("division 0") << Song0(1, 0, {EndOfTrack}) << "12/0/-";
        QTest::newRow("smpte, 0 ticks per frame") << Song0(1, 0xE700, {EndOfTrack}) << "12/0/-";
        QTest::newRow("second chunk not a track")
            << smf({"MThd", u32(6), u16(1), u16(2), u16(96), Chunk("MTrk", EndOfTrack), Chunk("XFIH", EndOfTrack)})
            << "26/2/-";
        // Nothing stands at 26, the end of the file; the place is where the second chunk should
        // have begun.
        QTest::newRow("second chunk missing")
            << smf({"MThd", u32(6), u16(1), u16(2), u16(96), Chunk("MTrk", EndOfTrack)}) << "26/2/-";
        // With no event to point at, the place is the chunk itself and the tick is unknown.
        QTest::newRow("empty track") << Song0(1, 96, {ByteString(), EndOfTrack}) << "14/1/-";
        // The delta time at 26 is continued past its fourth byte, so it has no value and the event
        // no tick.
        QTest::newRow("bad delta time") << Song0(1, 96, {Hex("00 90 3C 40 FF FF FF FF 00")}) << "26/1/-";
        // The delta 05 is already counted, which gives tick 5, and the offset is that of the byte
        // found where a status was needed.
        QTest::newRow("data byte first") << Song0(1, 96, {Hex("05 3C 40")}) << "23/1/5";
        // Delta at 22, status at 23, data at 24 and 25: the offset names the faulty byte, not the
        // start of the event.
        QTest::newRow("second data byte too large") << Song0(1, 96, {Hex("00 90 3C 80")}) << "25/1/0";
        QTest::newRow("first data byte too large") << Song0(1, 96, {Hex("10 90 80 40")}) << "24/1/16";
        // The fault lies behind an end of track event, so the reader must go on to the end of the
        // chunk to find it.
        QTest::newRow("program too large") << Song0(1, 96, {Hex("00 FF 2F 00 07 C0 90")}) << "28/1/7";
        QTest::newRow("bad system length") << Song0(1, 96, {Hex("00 F0 FF FF FF FF")}) << "24/1/0";
        QTest::newRow("event cut short")
            << smf({"MThd", u32(6), u16(0), u16(1), u16(96), "MTrk", u32(10), {0x00, 0x90, 0x3C}}) << "22/1/0";
        // The second chunk starts at 26 and its events at 34, so the last one is at 38. Its end of
        // track carries a data byte.
        QTest::newRow("end of track with data, second track")
            << Song0(1, 96, {EndOfTrack, Hex("00 90 3C 40 10 FF 2F 01 00")}) << "38/2/16";
        // The length 28 is 40 bytes, at 25 to 64. The next event starts at 65 and its second data
        // byte is at 68.
        QTest::newRow("after a long sysex") << Song0(1, 96, {Body({Hex("00 F0 28"), ByteString(40, 0x11), Hex("00 90 3C 80")})})
                                            << "68/1/0";
        // The last event has no status byte, so its place is that of its delta time, 0x20 or 32
        // ticks.
        QTest::newRow("running status closes the track")
            << Song0(1, 96, {Hex("00 90 3C 40 20 3C 00")}) << "26/1/32";
    }

    void placeOfEveryMessage()
    {
        QFETCH(ByteString, file);
        QFETCH(QString, places);
        FakePrompter prompter;
        prompter.DefaultYes = true;
        std::vector<MessagePlace> found;
        ReadSong(file, prompter, &found);
        // There must be one place for each message, or the two lists could not be matched by
        // index.
        QCOMPARE(found.size(), prompter.Calls.size());
        QCOMPARE(PlacesText(found), places);
        // Read from a source in pieces of one byte, the window moves on at every
        // event: the offsets stay those of the file.
        FakePrompter fromSource;
        fromSource.DefaultYes = true;
        std::vector<MessagePlace> foundFromSource;
        ReadSong(MemorySource(file, 1), fromSource, &foundFromSource);
        QCOMPARE(fromSource.Texts(), prompter.Texts());
        QCOMPARE(PlacesText(foundFromSource), places);
    }

    // The general read error keeps its one text; beside it the place says what
    // the reader met, from memory and from a source alike.
    void causeOfTheGeneralReadError_data()
    {
        QTest::addColumn<ByteString>("file");
        QTest::addColumn<QString>("cause");
        const auto header = [](int tracks) { return smf({"MThd", u32(6), u16(1), u16(std::uint32_t(tracks)), u16(96)}); };
        QTest::newRow("file ends in the header") << Hex("4D 54 68 64 00 00") << "the file ends inside the MThd chunk";
        QTest::newRow("file ends after the format") << smf({"MThd", u32(6), u16(1)}) << "the file ends inside the MThd chunk";
        QTest::newRow("header length too large")
            << smf({"MThd", u32(0x80000000), u16(1), u16(1), u16(96)})
            << "the MThd chunk declares a length of 2,147,483,648 bytes or more";
        QTest::newRow("fewer tracks than declared")
            << Body({header(3), Chunk("MTrk", EndOfTrack)}) << "the file ends before track 2 of the 3 tracks the header declares";
        QTest::newRow("file ends in a chunk's tag") << Body({header(1), BytesOf("MTr")})
                                                    << "the file ends inside the chunk header of track 1";
        QTest::newRow("file ends in a chunk's length")
            << Body({header(1), BytesOf("MTrk"), Hex("00 00")}) << "the file ends inside the chunk header of track 1";
        QTest::newRow("track length too large") << Body({header(1), BytesOf("MTrk"), u32(0x80000000), EndOfTrack})
                                                << "track 1 declares a length of 2,147,483,648 bytes or more";
        // The chunk declares 10516 bytes but only 8 follow.
        QTest::newRow("file cut short")
            << Body({header(1), BytesOf("MTrk"), u32(10516), Hex("00 90 3C 40 DA 16 80 3C")})
            << "the file ends inside track 1, which declares 10,516 bytes";
        // The event needs a second data byte, but the chunk and the file both end after three
        // bytes.
        QTest::newRow("last event past both ends") << Body({header(1), BytesOf("MTrk"), u32(3), Hex("00 90 3C")})
                                                   << "an event of track 1 runs past its chunk's end and then past the end of the file";
        // 8F 00 is 15 times 128, or 1920, with a single byte behind it.
        QTest::newRow("data length past the end") << Song0(1, 96, {Hex("00 FF 01 8F 00 41")})
                                                  << "an event of track 1 declares 1,920 data bytes, more than the file holds after them";
        // Under the running status FF, 41 is taken as a meta type and 05 as the length, with no
        // data left.
        QTest::newRow("running status after a meta event") << Song0(1, 96, {Hex("00 FF 01 00 00 41 05")})
                                                           << "an event of track 1 declares 5 data bytes, more than the file holds after them";
        ByteString late;
        // Each event adds 268435455 ticks. Eight reach 2147483640, which still fits; the ninth
        // goes past 2147483647.
        for (int i = 0; i < 9; ++i)
            late = Body({late, Hex("FF FF FF 7F 90 3C 40")});
        QTest::newRow("time past 2147483647 ticks") << Song0(1, 96, {late}) << "an event of track 1 comes after tick 2,147,483,647";
        const ByteString text = Hex("00 FF 01 00");
        ByteString texts;
        for (int i = 0; i < 20000; ++i)
            texts.insert(texts.end(), text.begin(), text.end());
        // Neither track is too much alone: each has 20001 meta events, and only together, at
        // 40002, do they pass the limit. This shows that the pool is shared by the whole song.
        QTest::newRow("data pool full") << Song0(1, 96, {Body({texts, EndOfTrack}), Body({texts, EndOfTrack})})
                                        << "the song holds more than 32,767 meta and system-exclusive events, more than its data pool can take";
    }
    void causeOfTheGeneralReadError()
    {
        QFETCH(ByteString, file);
        QFETCH(QString, cause);
        const auto causes = [](const std::vector<MessagePlace>& places) {
            QStringList found;
            for (const MessagePlace& place : places)
                found << QString::fromStdString(place.Cause);
            return found;
        };
        FakePrompter prompter;
        prompter.DefaultYes = true;
        std::vector<MessagePlace> found;
        QVERIFY(!ReadSong(file, prompter, &found));
        QCOMPARE(prompter.Texts().back(), std::string(smfmsg::GeneralReadError));
        // Warnings answered on the way carry an empty cause; only the last message, the general
        // read error, has one.
        QStringList expected(int(found.size()) - 1, QString());
        expected << cause;
        QCOMPARE(causes(found), expected);
        FakePrompter fromSource;
        fromSource.DefaultYes = true;
        std::vector<MessagePlace> foundFromSource;
        QVERIFY(!ReadSong(MemorySource(file, 1), fromSource, &foundFromSource));
        QCOMPARE(causes(foundFromSource), expected);
    }

    void causeOfAFailedRead()
    {
        // The file gives its first bytes and then no more, as one that shrank.
        const ByteString file = Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 40 00 FF 2F 00")});
        // The reading stops in turn inside the header's tag, at its track count, inside the
        // track's tag, and at the second event's delta time. Each must give the same cause, not
        // that of a file that simply ends.
        for (const std::size_t failFrom : {std::size_t(2), std::size_t(10), std::size_t(16), std::size_t(26)}) {
            FakePrompter prompter;
            std::vector<MessagePlace> found;
            QVERIFY(!ReadSong(MemorySource(file, Never, failFrom), prompter, &found));
            // A failed read is reported once, with no warning before it.
            QCOMPARE(found.size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(found.back().Cause),
                     "the file could not be read there (it shrank after it was opened, or the disk failed)");
        }
    }

    void placesLeaveTheMessagesAlone()
    {
        // The same messages, in the same order, whether places are asked for or not.
        const ByteString file = Song0(3, 0, {Hex("00 90 3C 40"), ByteString(), Hex("00 90 3C 80")});
        FakePrompter plain;
        plain.DefaultYes = true;
        const bool loadedPlain = ReadSong(file, plain).has_value();
        FakePrompter placed;
        placed.DefaultYes = true;
        std::vector<MessagePlace> found;
        const bool loadedPlaced = ReadSong(file, placed, &found).has_value();
        QCOMPARE(loadedPlaced, loadedPlain);
        QCOMPARE(placed.Texts(), plain.Texts());
        QCOMPARE(found.size(), placed.Calls.size());
    }
};

QTEST_GUILESS_MAIN(TestMessagePlaces)
#include "tst_messageplaces.moc"
