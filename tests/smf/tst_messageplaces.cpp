// Where the reader's messages point: the offset, track and tick that go with
// each message, for fixtures whose faults sit at known bytes.
#include "fakeprompter.h"
#include "reader.h"
#include "smfbuilder.h"
#include "testsources.h"

#include <QtTest>

Q_DECLARE_METATYPE(ByteString)

namespace {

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
        QTest::newRow("header too short") << smf({"MThd", u32(5), u16(1), u16(1), u16(96)}) << "4/0/-";
        QTest::newRow("long header, track after it")
            << smf({"MThd", u32(10), u16(1), u16(1), u16(96), {0, 0, 0, 0}, Chunk("MTrk", Hex("00 90 3C 40"))})
            << "4/0/-, 26/1/0";
        QTest::newRow("format 3, open track") << Song0(3, 96, {Hex("00 90 3C 40")}) << "8/0/-, 22/1/0";
        QTest::newRow("format 0, two tracks") << Song0(0, 96, {EndOfTrack, EndOfTrack}) << "10/0/-";
        QTest::newRow("no tracks") << smf({"MThd", u32(6), u16(1), u16(0), u16(96)}) << "10/0/-";
        QTest::newRow("division 0") << Song0(1, 0, {EndOfTrack}) << "12/0/-";
        QTest::newRow("smpte, 0 ticks per frame") << Song0(1, 0xE700, {EndOfTrack}) << "12/0/-";
        QTest::newRow("second chunk not a track")
            << smf({"MThd", u32(6), u16(1), u16(2), u16(96), Chunk("MTrk", EndOfTrack), Chunk("XFIH", EndOfTrack)})
            << "26/2/-";
        QTest::newRow("second chunk missing")
            << smf({"MThd", u32(6), u16(1), u16(2), u16(96), Chunk("MTrk", EndOfTrack)}) << "26/2/-";
        QTest::newRow("empty track") << Song0(1, 96, {ByteString(), EndOfTrack}) << "14/1/-";
        QTest::newRow("bad delta time") << Song0(1, 96, {Hex("00 90 3C 40 FF FF FF FF 00")}) << "26/1/-";
        QTest::newRow("data byte first") << Song0(1, 96, {Hex("05 3C 40")}) << "23/1/5";
        QTest::newRow("second data byte too large") << Song0(1, 96, {Hex("00 90 3C 80")}) << "25/1/0";
        QTest::newRow("first data byte too large") << Song0(1, 96, {Hex("10 90 80 40")}) << "24/1/16";
        QTest::newRow("program too large") << Song0(1, 96, {Hex("00 FF 2F 00 07 C0 90")}) << "28/1/7";
        QTest::newRow("bad system length") << Song0(1, 96, {Hex("00 F0 FF FF FF FF")}) << "24/1/0";
        QTest::newRow("event cut short")
            << smf({"MThd", u32(6), u16(0), u16(1), u16(96), "MTrk", u32(10), {0x00, 0x90, 0x3C}}) << "22/1/0";
        QTest::newRow("end of track with data, second track")
            << Song0(1, 96, {EndOfTrack, Hex("00 90 3C 40 10 FF 2F 01 00")}) << "38/2/16";
        QTest::newRow("after a long sysex") << Song0(1, 96, {Body({Hex("00 F0 28"), ByteString(40, 0x11), Hex("00 90 3C 80")})})
                                            << "68/1/0";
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
