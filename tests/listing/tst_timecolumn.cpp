// Times typed in any unit and read back through the song's maps: bars that
// exist and bars that do not, clock times to the nearest tick.
#include "fakeprompter.h"
#include "reader.h"
#include "smfbuilder.h"
#include "timecolumn.h"

#include <QtTest>

namespace {

// 96 ticks per beat: 4/4 until tick 480 (bar 2, beat 2), where 3/4 starts bar 3;
// 120 BPM until tick 192, 60 BPM from there.
const char* const Body = "00 FF 51 03 07 A1 20 81 40 FF 51 03 0F 42 40 82 20 FF 58 04 03 02 18 08 00 FF 2F 00";

} // namespace

// A song with a tempo change and a time signature change is read, SongTime is built on it, and
// ParseTypedTime turns typed text into a tick or an error. TimeText goes the other way, and both
// tests feed its bar texts back into the parser to show that no tick is lost on the way.
class TestTimeColumn : public QObject {
    Q_OBJECT

private slots:
    void typedTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("tick");   // -1: refused
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<QString>("error");

        QTest::newRow("ticks") << "480" << qint64(480) << false << "";
        QTest::newRow("ticks with blanks") << " 12 " << qint64(12) << false << "";
        QTest::newRow("bar 1 beat 1 is tick 0") << "1:1:0" << qint64(0) << false << "";
        // Bar 2 starts at 4 * 96 = 384, so this is 384 + 95 = 479.
        QTest::newRow("the last tick before the signature") << "2:1:95" << qint64(479) << false << "";
        QTest::newRow("the bar the signature cut short is bar 2; bar 3 starts there")
            << "3:1:0" << qint64(480) << false << "";
        // Bar 3 starts at 480 and lasts 3 * 96 = 288 ticks: 480 + 288 + 5 = 773.
        QTest::newRow("bar 4 is a 3/4 bar later") << "4:1:5" << qint64(773) << false << "";
        QTest::newRow("beat 7 of a 4/4 bar") << "1:7:0" << qint64(-1) << false << "There is no beat 7 in bar 1 (4/4).";
        QTest::newRow("beat 4 of a 3/4 bar") << "3:4:0" << qint64(-1) << false << "There is no beat 4 in bar 3 (3/4).";
        // Ticks within a beat run from 0 to 95, so 96 is refused and not carried into beat 2.
        QTest::newRow("a tick past the beat") << "1:1:96" << qint64(-1) << false
                                              << "There is no tick 96 in a beat of bar 1 (4/4).";
        QTest::newRow("beat 2 of the bar the signature cut short")
            << "2:2:0" << qint64(-1) << false
            << "There is no such time in bar 2 (4/4): it ends at tick 480, where a time signature starts a new bar.";
        QTest::newRow("bar 0") << "0:1:0" << qint64(-1) << false << "Bars and beats count from 1, ticks from 0.";
        // At 120 BPM a second is 192 ticks, so half a second is exactly 96. Clock times are
        // flagged as rounded even when they hit a tick.
        QTest::newRow("clock before the tempo change") << "0:00.500" << qint64(96) << true << "";
        // 192 ticks take 1 s; then a tick is 1/96 s: 1.5 s is 48 ticks later.
        QTest::newRow("clock after the tempo change") << "0:01.500" << qint64(240) << true << "";
        // 6 ms after the change are 0.576 ticks, so 192.576 goes up to 193.
        QTest::newRow("clock to the nearest tick") << "0:01.006" << qint64(193) << true << "";
        QTest::newRow("clock without milliseconds") << "0:02" << qint64(288) << true << "";
        QTest::newRow("61 seconds") << "0:61" << qint64(-1) << false << "A minute has 60 seconds: 61 is no second of one.";
        QTest::newRow("words") << "soon" << qint64(-1) << false
                               << "A time is a tick (480), bars, beats and ticks (12:3:120) or minutes and seconds (1:02.500).";
        QTest::newRow("four parts") << "1:2:3:4" << qint64(-1) << false
                                    << "A time is a tick (480), bars, beats and ticks (12:3:120) or minutes and seconds (1:02.500).";
    }
    void typedTimes()
    {
        QFETCH(QString, text);
        QFETCH(qint64, tick);
        QFETCH(bool, rounded);
        QFETCH(QString, error);
        FakePrompter prompter;
        const auto song = ReadSong(Song0(1, 96, {Hex(Body)}), prompter);
        QVERIFY(song);
        const SongTime time(*song, 1);
        const TypedTime typed = ParseTypedTime(text.toStdString(), time);
        QCOMPARE(QString::fromStdString(typed.Error), error);
        // A refused time has no tick; value_or(-1) lets it share the column, as no row expects a
        // real tick below 0.
        QCOMPARE(typed.Tick.value_or(-1), tick);
        QCOMPARE(typed.Rounded, rounded);
        // What the list shows of a tick reads back as that tick.
        if (typed.Tick && !rounded)
            QCOMPARE(ParseTypedTime(TimeText(time, TimeUnit::Bars, *typed.Tick), time).Tick.value_or(-1), tick);
    }

    void shownTextReadsBackAsItsTick()
    {
        FakePrompter prompter;
        // 6/8 at 95 ticks per beat: an eighth is 47.5 ticks, so beats start between ticks.
        const auto song = ReadSong(Song0(1, 95, {Hex("00 FF 58 04 06 03 18 08 00 FF 2F 00")}), prompter);
        QVERIFY(song);
        const SongTime time(*song, 1);
        // A bar is 6 * 47.5 = 285 ticks, so 2000 ticks cover seven bars and go on into the eighth,
        // with beats starting both on ticks and between them.
        for (std::int64_t tick = 0; tick < 2000; ++tick) {
            const std::string shown = TimeText(time, TimeUnit::Bars, tick);
            QCOMPARE(ParseTypedTime(shown, time).Tick.value_or(-1), tick);
        }
        // Beat 2 starts at 47.5; the first whole tick in it is 48, and that one counts as tick 0
        // of the beat.
        QCOMPARE(TimeText(time, TimeUnit::Bars, 48), std::string("1:2:0"));
        QCOMPARE(TimeText(time, TimeUnit::Bars, 285), std::string("2:1:0"));
    }
};

QTEST_GUILESS_MAIN(TestTimeColumn)
#include "tst_timecolumn.moc"
