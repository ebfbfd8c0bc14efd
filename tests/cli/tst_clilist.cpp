// --list with --time and --encoding, run as the real binary: the first column
// in bars and clock time from the song's maps, the texts in their encoding.
#include "clirun.h"
#include "smfbuilder.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The first column of every event line of the listing, joined by blanks.
QString TimeColumnOf(const QString& listing)
{
    // Lines without a tab are passed over, so text around the events does not reach the
    // comparison. A listing with no tab at all gives an empty string, which matches no row.
    QStringList times;
    for (const QString& line : listing.split('\n'))
        if (line.contains('\t'))
            times << line.section('\t', 0, 0);
    return times.join(' ');
}

// Takes what follows the first "Value: " of each line that has one and joins the pieces with a
// bar, so two texts compare as "first|second".
QString ValuesOf(const QString& listing)
{
    QStringList values;
    for (const QString& line : listing.split('\n'))
        if (line.contains("Value: "))
            values << line.section("Value: ", 1);
    return values.join('|');
}

} // namespace

class TestCliList : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    int written = 0;

    // Builds a song from tracks written as hex text. The rising number gives song1.mid, song2.mid
    // and so on, so a row never reads the file of an earlier one.
    QString SongFile(int format, int division, const QStringList& bodies)
    {
        std::vector<ByteString> tracks;
        for (const QString& body : bodies)
            tracks.push_back(H(body));
        return Write(dir, QString("song%1.mid").arg(++written), Song0(format, division, tracks));
    }

private slots:
    void timeColumn_data()
    {
        QTest::addColumn<int>("format");
        // The header's division word as stored. Below 0x8000 it is ticks per beat; with the top
        // bit set the high byte gives the frame rate and the low byte the ticks per frame, so
        // 0xE728 is 25 frames of 40 ticks, 1000 ticks a second.
        QTest::addColumn<int>("division");
        // One hex text for each track, holding delta times and events. A delta byte with its high
        // bit set goes on into the next: 83 60 is 3 * 128 + 96 = 480 ticks.
        QTest::addColumn<QStringList>("bodies");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("times");

        // The tempo event 03 D0 90 sets 250000 microseconds a beat at tick 96. The first beat runs
        // at the default 500000, so tick 96 is 0.500 s, and the next 96 ticks add 0.250 s. The End
        // Of Track is an event too, hence the fourth time.
        const QString tempoChange = "00 90 3C 40 60 FF 51 03 03 D0 90 60 90 3C 40 00 FF 2F 00";
        QTest::newRow("a tempo change between two events, clock")
            << 1 << 96 << QStringList{tempoChange} << QStringList{"--time", "clock"}
            << "0:00.000 0:00.500 0:00.750 0:00.750";
        QTest::newRow("the same in ticks is today's column")
            << 1 << 96 << QStringList{tempoChange} << QStringList{"--time", "ticks"} << "0 96 192 192";
        QTest::newRow("many events at one tick share its text")
            << 1 << 96 << QStringList{"00 90 3C 40 00 90 3D 40 00 90 3E 40 00 90 3F 40 60 90 3C 00 00 FF 2F 00"}
            << QStringList{"--time", "bars"} << "1:1:0 1:1:0 1:1:0 1:1:0 1:2:0 1:2:0";
        QTest::newRow("4/4 before the first signature")
            << 1 << 96 << QStringList{tempoChange} << QStringList{"--time", "bars"} << "1:1:0 1:2:0 1:3:0 1:3:0";
        // The signature comes at tick 480, one beat into the second 4/4 bar of 384 ticks. It cuts
        // that bar short and opens bar 3; the next note is 288 ticks later, one full 3/4 bar, so
        // it opens bar 4.
        QTest::newRow("a signature in the middle of a bar starts a new bar")
            << 1 << 96 << QStringList{"00 90 3C 40 83 60 FF 58 04 03 02 18 08 00 90 3C 40 82 20 90 3C 40 00 FF 2F 00"}
            << QStringList{"--time", "bars"} << "1:1:0 3:1:0 3:1:0 4:1:0 4:1:0";
        // The signature stores its lower figure as a power of two, 3 for eighths, so a beat is 48
        // ticks here. Tick 58 is 48 + 10, beat 2 with 10 ticks left over; tick 58 + 230 = 288 is
        // six beats, the next bar.
        QTest::newRow("6/8 counts eighth-note beats")
            << 1 << 96 << QStringList{"00 FF 58 04 06 03 18 08 3A 90 3C 40 81 66 90 3C 40 00 FF 2F 00"}
            << QStringList{"--time", "bars"} << "1:1:0 1:2:10 2:1:0 2:1:0";
        // Tick 581 is 6 * 96 + 5, so beat 7 and 5 ticks; 91 ticks more make 672, which is 7 * 96.
        QTest::newRow("7/4 has a seventh beat")
            << 1 << 96 << QStringList{"00 FF 58 04 07 02 18 08 84 45 90 3C 40 5B 90 3C 40 00 FF 2F 00"}
            << QStringList{"--time", "bars"} << "1:1:0 1:7:5 2:1:0 2:1:0";
        // Only track 2 is listed, yet its note at tick 384 is counted with track 1's 3/4: a bar of
        // 288 ticks plus one beat of 96 gives 2:2:0.
        QTest::newRow("a signature of another track holds in format 1")
            << 1 << 96 << QStringList{"00 FF 58 04 03 02 18 08 00 FF 51 03 0F 42 40 00 FF 2F 00",
                                      "83 00 90 3C 40 00 FF 2F 00"}
            << QStringList{"--time", "bars", "--track", "2"} << "2:2:0 2:2:0";
        QTest::newRow("a tempo of another track holds in format 1")
            << 1 << 96 << QStringList{"00 FF 58 04 03 02 18 08 00 FF 51 03 0F 42 40 00 FF 2F 00",
                                      "83 00 90 3C 40 00 FF 2F 00"}
            << QStringList{"--time", "clock", "--track", "2"} << "0:04.000 0:04.000";
        // The same two tracks, but the first one's signature has no hold on the second: in the
        // default 4/4, tick 384 is the start of bar 2.
        QTest::newRow("format 2: only the track's own signature")
            << 2 << 96 << QStringList{"00 FF 58 04 03 02 18 08 00 FF 51 03 0F 42 40 00 FF 2F 00",
                                      "83 00 90 3C 40 00 FF 2F 00"}
            << QStringList{"--time", "bars", "--track", "2"} << "2:1:0 2:1:0";
        QTest::newRow("format 2: only the track's own tempo")
            << 2 << 96 << QStringList{"00 FF 58 04 03 02 18 08 00 FF 51 03 0F 42 40 00 FF 2F 00",
                                      "83 00 90 3C 40 00 FF 2F 00"}
            << QStringList{"--time", "clock", "--track", "2"} << "0:02.000 0:02.000";
        const QString at750 = "85 6E 90 3C 40 00 FF 2F 00";
        QTest::newRow("SMPTE -25 fps as files store it (E7 28)")
            << 0 << 0xE728 << QStringList{at750} << QStringList{"--time", "clock"} << "0:00.750 0:00.750";
        // 0x99 is 25 with the top bit set, where 0xE7 is -25 in two's complement; both must give
        // one clock time.
        QTest::newRow("SMPTE 25 fps as the program composes it (99 28)")
            << 0 << 0x9928 << QStringList{at750} << QStringList{"--time", "clock"} << "0:00.750 0:00.750";
        // 1200 ticks at 29.97 * 40 = 1198.8 a second last 1.001 s; at a plain 29 frames they would
        // read 1.034.
        const QString at1200 = "89 30 90 3C 40 00 FF 2F 00";
        QTest::newRow("SMPTE -29 fps is 29.97 (E3 28)")
            << 0 << 0xE328 << QStringList{at1200} << QStringList{"--time", "clock"} << "0:01.001 0:01.001";
        QTest::newRow("SMPTE 29 fps as composed is 29.97 (9D 28)")
            << 0 << 0x9D28 << QStringList{at1200} << QStringList{"--time", "clock"} << "0:01.001 0:01.001";
        QTest::newRow("SMPTE has no bars: clock time")
            << 0 << 0xE728 << QStringList{at750} << QStringList{"--time", "bars"} << "0:00.750 0:00.750";
        QTest::newRow("0 ticks per beat has no clock: ticks")
            << 0 << 0 << QStringList{"05 90 3C 40 00 FF 2F 00"} << QStringList{"--yes", "--time", "clock"} << "5 5";
        // B9 1D is 57 * 128 + 29 = 7325 ticks, each a whole beat of 0.5 s: 3662.5 s, or 61 minutes
        // and 2.5 s.
        QTest::newRow("minutes go on past 59")
            << 0 << 1 << QStringList{"B9 1D 90 3C 40 00 FF 2F 00"} << QStringList{"--time", "clock"}
            << "61:02.500 61:02.500";
    }
    void timeColumn()
    {
        QFETCH(int, format);
        QFETCH(int, division);
        QFETCH(QStringList, bodies);
        QFETCH(QStringList, options);
        QFETCH(QString, times);
        const QString path = SongFile(format, division, bodies);
        const Result result = Brontavel(QStringList{"--list"} + options + QStringList{path});
        QCOMPARE(result.Status, 0);
        QCOMPARE(TimeColumnOf(result.Out), times);
    }

    void encodings_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("values");

        // 89 CC and 8E 8C are the two characters in Shift-JIS. Read as Latin-1, only CC is a
        // printable letter; 89, 8E and 8C are control characters, which the listing shows as \x
        // escapes.
        const QString lyric = "00 FF 05 04 89 CC 8E 8C 00 FF 2F 00";
        QTest::newRow("a Shift-JIS lyric in Shift-JIS") << lyric << "shift-jis" << QString::fromUtf8("歌詞");
        QTest::newRow("a Shift-JIS lyric found by Automatic") << lyric << "auto" << QString::fromUtf8("歌詞");
        QTest::newRow("a Shift-JIS lyric in Latin-1") << lyric << "latin1" << QString::fromUtf8("\\x89Ì\\x8E\\x8C");
        const QString name = "00 FF 03 06 E3 82 BD E3 83 B3 00 FF 2F 00";
        QTest::newRow("a UTF-8 track name in UTF-8") << name << "utf-8" << QString::fromUtf8("ソン");
        QTest::newRow("a UTF-8 track name found by Automatic") << name << "auto" << QString::fromUtf8("ソン");
        // One E9 on its own is no UTF-8, so Automatic gives up UTF-8 for the track name as well:
        // the choice is made for the song, not text by text.
        QTest::newRow("a Latin-1 byte invalid in UTF-8 keeps Automatic at Latin-1")
            << "00 FF 03 06 E3 82 BD E3 83 B3 00 FF 01 01 E9 00 FF 2F 00" << "auto"
            << QString::fromUtf8("ã\\x82½ã\\x83³|é");
        QTest::newRow("plain ASCII under Automatic") << "00 FF 01 02 41 42 00 FF 2F 00" << "auto" << "AB";
        QTest::newRow("a byte Shift-JIS cannot read shows as U+FFFD")
            << "00 FF 01 03 83 65 FF 00 FF 2F 00" << "shift-jis" << QString::fromUtf8("テ\uFFFD");
        // Decoded characters that act on the text around them are escaped, byte
        // by byte, as a shown path escapes them: an override, a line separator.
        QTest::newRow("a right-to-left override in UTF-8")
            << "00 FF 01 05 E2 80 AE 41 42 00 FF 2F 00" << "utf-8" << "\\xE2\\x80\\xAEAB";
        QTest::newRow("a line separator and an isolate found by Automatic")
            << "00 FF 01 07 E2 80 A8 41 E2 81 A6 00 FF 2F 00" << "auto" << "\\xE2\\x80\\xA8A\\xE2\\x81\\xA6";
        QTest::newRow("an Arabic letter mark in UTF-8") << "00 FF 01 02 D8 9C 00 FF 2F 00" << "utf-8" << "\\xD8\\x9C";
        QTest::newRow("other UTF-8 around them stays") << "00 FF 01 05 E2 80 94 C3 A9 00 FF 2F 00" << "utf-8"
                                                       << QString::fromUtf8("—é");
        QTest::newRow("Windows-1252 has the euro sign") << "00 FF 01 02 80 E9 00 FF 2F 00" << "windows-1252"
                                                        << QString::fromUtf8("€é");
    }
    void encodings()
    {
        QFETCH(QString, body);
        QFETCH(QString, encoding);
        QFETCH(QString, values);
        const QString path = SongFile(1, 96, {body});
        const Result result = Brontavel({"--list", "--encoding", encoding, path});
        QCOMPARE(result.Status, 0);
        QCOMPARE(ValuesOf(result.Out), values);
    }

    // The song has a 6/8 signature and a byte that is no valid UTF-8, so bars, clock or UTF-8 as a
    // default would make the two listings differ.
    void defaultsAreTodaysListing()
    {
        const QString path = SongFile(1, 96, {"00 FF 58 04 06 03 18 08 00 FF 03 02 E9 41 60 90 3C 40 00 FF 2F 00"});
        const Result plain = Brontavel({"--list", path});
        QCOMPARE(plain.Status, 0);
        QCOMPARE(Brontavel({"--list", "--time", "ticks", "--encoding", "latin1", path}).Out, plain.Out);
        // The two lines are matched as one piece across the line break, so nothing may come
        // between them; E9 41 reads as éA in Latin-1.
        QVERIFY(plain.Out.contains(QString::fromUtf8("0\tMeta Event: 3 (Track Name); Value: éA\n96\tChannel: 1;")));
    }

    void badOptionsAreUsageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Only the first line of the error; the test adds the hint at --help, which is the same
        // for each row.
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown unit") << QStringList{"--list", "--time", "beats"}
                                      << "brontavel: --time needs ticks, bars or clock.\n";
        QTest::newRow("unknown encoding") << QStringList{"--list", "--encoding", "koi8-r"}
                                          << "brontavel: --encoding needs latin1, windows-1252, utf-8, shift-jis or auto.\n";
        QTest::newRow("--time without --list") << QStringList{"--check", "--time", "bars"}
                                               << "brontavel: --time and --encoding only go with --list.\n";
        QTest::newRow("--encoding without --list") << QStringList{"--check", "--encoding", "auto"}
                                                   << "brontavel: --time and --encoding only go with --list.\n";
    }
    void badOptionsAreUsageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QString path = SongFile(1, 96, {"00 FF 2F 00"});
        const Result result = Brontavel(arguments + QStringList{path});
        QCOMPARE(result.Status, 2);
        QCOMPARE(result.Out, QString());
        QCOMPARE(result.Err, message + "Try 'brontavel --help' for more information.\n");
    }
};

QTEST_GUILESS_MAIN(TestCliList)
#include "tst_clilist.moc"
