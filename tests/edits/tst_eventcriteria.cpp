// Which events the criteria of Find and --where take, on one small track of
// every kind; each row names the positions that match.
#include "eventcriteria.h"
#include "trackscript.h"

#include <QtTest>

namespace {

// Positions 1..12.
const QString Events =
    "0 meta 3 Piano, 0 pg 1 5, 0 cc 1 7 100, 0 on 1 60 100, 10 at 1 60 30, 20 on 1 60 0, 30 off 10 36 64, "
    "40 cp 2 50, 50 pb 2 0 64, 60 sysex Hello, 70 meta 1 hello, 80 eot";

// An empty text gives no range, which leaves that criterion unset. "10..40" splits into the two
// ends 10 and 40. A lone "60" has no second part, so value(1, ends[0]) hands back the first and
// the range becomes 60..60.
std::optional<NumberRange> RangeOf(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList ends = text.split("..");
    return NumberRange{ends[0].toInt(), ends.value(1, ends[0]).toInt()};
}

// Turns class numbers into the bit mask of the criteria, one bit per number: "1 3 7" gives 2 + 8 +
// 128 = 138. An empty text gives 0, which the rows expect to mean no limit by class.
std::uint16_t ClassesOf(const QString& text)
{
    std::uint16_t classes = 0;
    // Without SkipEmptyParts an empty text would split into one empty part, toInt() would read it
    // as 0, and bit 0 would restrict the search to note ons.
    for (const QString& c : text.split(' ', Qt::SkipEmptyParts))
        classes |= static_cast<std::uint16_t>(1u << c.toInt());
    return classes;
}

} // namespace

class TestEventCriteria : public QObject {
    Q_OBJECT
private slots:
    void matching_data()
    {
        // The values of a row go to the columns in this order, so a new column needs its value at
        // the same place in each row. A meta of -1 stands for no meta type asked, because 0 is
        // itself a meta type.
        QTest::addColumn<QString>("classes");
        QTest::addColumn<QString>("channels");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<int>("meta");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty criteria: every event") << "" << "" << "" << "" << "" << -1 << "" << false
                                                     << "1 2 3 4 5 6 7 8 9 10 11 12";
        QTest::newRow("note on is not note off star") << "0" << "" << "" << "" << "" << -1 << "" << false << "4";
        QTest::newRow("note off star alone") << "2" << "" << "" << "" << "" << -1 << "" << false << "6";
        QTest::newRow("several classes") << "1 3 7" << "" << "" << "" << "" << -1 << "" << false << "5 7 9";
        QTest::newRow("meta and sysex classes") << "8 9" << "" << "" << "" << "" << -1 << "" << false << "1 10 11 12";
        QTest::newRow("channel counts from 1") << "" << "1" << "" << "" << "" << -1 << "" << false << "2 3 4 5 6";
        QTest::newRow("channel 10 is byte 9") << "" << "10" << "" << "" << "" << -1 << "" << false << "7";
        QTest::newRow("channel range leaves system events out") << "" << "1..16" << "" << "" << "" << -1 << ""
                                                                << false << "2 3 4 5 6 7 8 9";
        // The number is the program 5 at position 2, the controller 7 at 3 and the key at 4 to 7.
        // The channel pressure of 50 at position 8 lies in 5..60 too but isn't a number.
        QTest::newRow("number: keys, controller and program")
            << "" << "" << "5..60" << "" << "" << -1 << "" << false << "2 3 4 5 6 7";
        QTest::newRow("number leaves pressure and bend out") << "" << "" << "0..127" << "" << "" << -1 << "" << false
                                                             << "2 3 4 5 6 7";
        // 30 is the aftertouch at position 5, 64 the release velocity at 7 and 50 the channel
        // pressure at 8. The 64 at position 9 belongs to a pitch bend, which has no value here.
        QTest::newRow("value: velocity, controller value, pressures")
            << "" << "" << "" << "30..64" << "" << -1 << "" << false << "5 7 8";
        QTest::newRow("value 0 is a note off star's") << "" << "" << "" << "0" << "" << -1 << "" << false << "6";
        QTest::newRow("ticks inclusive") << "" << "" << "" << "" << "10..40" << -1 << "" << false << "5 6 7 8";
        QTest::newRow("meta type") << "" << "" << "" << "" << "" << 1 << "" << false << "11";
        QTest::newRow("meta type 47") << "" << "" << "" << "" << "" << 47 << "" << false << "12";
        QTest::newRow("text in meta and sysex data") << "" << "" << "" << "" << "" << -1 << "ell" << false << "10 11";
        QTest::newRow("text keeps case") << "" << "" << "" << "" << "" << -1 << "Hell" << false << "10";
        QTest::newRow("text ignoring case") << "" << "" << "" << "" << "" << -1 << "HELLO" << true << "10 11";
        // An event must meet all criteria that are set. Position 6 shares channel, key and ticks
        // with 4 but fails on class and velocity, and 7 is on channel 10.
        QTest::newRow("all criteria together") << "0 1" << "1" << "60" << "100" << "0..30" << -1 << "" << false << "4";
        QTest::newRow("criteria that exclude each other") << "4" << "" << "" << "" << "" << 3 << "" << false << "";
        QTest::newRow("empty range holds nothing") << "" << "" << "" << "" << "50..10" << -1 << "" << false << "";
    }
    void matching()
    {
        QFETCH(QString, classes);
        QFETCH(QString, channels);
        QFETCH(QString, numbers);
        QFETCH(QString, values);
        QFETCH(QString, ticks);
        QFETCH(int, meta);
        QFETCH(QString, text);
        QFETCH(bool, ignoreCase);
        QFETCH(QString, expected);

        const Song song = ScriptSong(Events);
        EventCriteria criteria;
        criteria.Classes = ClassesOf(classes);
        criteria.Channels = RangeOf(channels);
        criteria.Numbers = RangeOf(numbers);
        criteria.Values = RangeOf(values);
        criteria.Ticks = RangeOf(ticks);
        // Left unset for -1, since the cast would turn it into 255 and ask for that type.
        if (meta >= 0)
            criteria.MetaTypeIs = static_cast<std::uint8_t>(meta);
        const QByteArray bytes = text.toLatin1();
        criteria.TextContains.assign(bytes.begin(), bytes.end());
        criteria.TextIgnoresCase = ignoreCase;

        QCOMPARE(PositionsText(MatchingEvents(song, 1, criteria)), expected);
    }

    void classesFollowTheFilterBoxes()
    {
        const Song song = ScriptSong(Events);
        // Listed by position, which counts from 1, hence the e - 1. ClassOf() returns an optional;
        // the loop can dereference it because each event of this script has a class.
        const std::vector<int> expected = {8, 5, 4, 0, 3, 2, 1, 6, 7, 9, 8, 8};
        for (int e = 1; e <= song.EventCount(1); ++e)
            QCOMPARE(static_cast<int>(*ClassOf(song.Event(1, e))), expected[static_cast<std::size_t>(e - 1)]);
        TrackEvent other;
        other.Kind = 15;
        other.Channel = 2; // status F2
        QVERIFY(!ClassOf(other));
    }

    void recordOutsideThePoolNeverMatchesText()
    {
        Song song = ScriptSong("0 meta 1 abc");
        // The index 7 points past the data of this one-event song. A text search has to fail there
        // instead of reading outside the pool, while criteria without text still match the event.
        song.Event(1, 1).SetDataIndex(7);
        EventCriteria criteria;
        criteria.TextContains = {'a'};
        QVERIFY(!Matches(criteria, song, song.Event(1, 1)));
        QVERIFY(Matches(EventCriteria{}, song, song.Event(1, 1)));
    }

    void noTrackNoMatches()
    {
        const Song song = ScriptSong(Events);
        // Tracks count from 1, so 0 and 2 both lie outside this song of one track; the result is
        // an empty list.
        QVERIFY(MatchingEvents(song, 0, {}).empty());
        QVERIFY(MatchingEvents(song, 2, {}).empty());
    }
};

QTEST_GUILESS_MAIN(TestEventCriteria)
#include "tst_eventcriteria.moc"
