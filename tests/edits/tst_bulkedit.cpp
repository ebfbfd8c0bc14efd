// The commands on many events: every change with its rules and refusals, the
// moves, deletions and insertions, each undone and done again from its record.
// Tracks are written as text (tests/common/trackscript.h), before and after.
#include "bulkedit.h"
#include "editmessages.h"
#include "trackscript.h"

#include <QtTest>

#include <numeric>
#include <random>

namespace {

// A change written "transpose 12 [skip10]", "velocity =|+|-|* N", "ramp A B",
// "channel N", "controller A B", "value =|+|-|* N", "shift N", "quantise G S".
EventChange ChangeOf(const QString& text)
{
    // Empty parts are skipped, so extra spaces do not shift the words. The first word names the
    // operation and the rest are its numbers.
    const QStringList w = text.split(' ', Qt::SkipEmptyParts);
    EventChange c;
    const auto mode = [&](const QString& sign) {
        if (sign == "=") return ValueMode::Set;
        if (sign == "+") return ValueMode::Add;
        if (sign == "-") return ValueMode::Subtract;
        // Any sign other than the three above counts as "*".
        return ValueMode::Multiply;
    };
    if (w[0] == "transpose") {
        c.Operation = ChangeOperation::Transpose;
        c.Semitones = w[1].toInt();
        c.LeaveChannel10 = w.contains("skip10");
    } else if (w[0] == "velocity" || w[0] == "value") {
        c.Operation = w[0] == "velocity" ? ChangeOperation::Velocity : ChangeOperation::ControllerValue;
        c.Mode = mode(w[1]);
        c.Value = w[2].toInt();
        c.Factor = w[2].toDouble();
    } else if (w[0] == "ramp") {
        c.Operation = ChangeOperation::Velocity;
        // A ramp is a mode of the velocity change, not an operation of its own.
        c.Mode = ValueMode::Ramp;
        c.RampFirst = w[1].toInt();
        c.RampLast = w[2].toInt();
    } else if (w[0] == "channel") {
        c.Operation = ChangeOperation::Channel;
        c.Channel = w[1].toInt();
    } else if (w[0] == "controller") {
        c.Operation = ChangeOperation::ControllerNumber;
        c.ControllerFrom = w[1].toInt();
        c.ControllerTo = w[2].toInt();
    } else if (w[0] == "shift") {
        c.Operation = ChangeOperation::Shift;
        c.Ticks = w[1].toInt();
    } else if (w[0] == "quantise") {
        c.Operation = ChangeOperation::Quantise;
        c.Grid = w[1].toInt();
        c.Strength = w[2].toInt();
    } else {
        // Stops the whole run, so a misspelt row cannot pass with a default change.
        qFatal("unknown change %s", qPrintable(text));
    }
    return c;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Undo gives back the song before, redo the song after, twice over.
void CheckUndoRedo(const Song& before, Song& song, const BulkRecord& record)
{
    const Song after = song;
    // The second round shows that a redo leaves everything the next undo needs, with the same
    // record. A failed QVERIFY returns only from this helper, but QtTest still marks the calling
    // test as failed.
    for (int round = 0; round < 2; ++round) {
        UndoBulk(song, record);
        QVERIFY(song == before);
        RedoBulk(song, record);
        QVERIFY(song == after);
    }
}

// Rows refer to these events by position: 1 text, 2 and 3 notes on channels 1 and 10, 4 Note Off,
// 5 note aftertouch, 6 and 7 controllers, 8 program, 9 a note with key 127, 10 End Of Track. The
// key of 127 leaves no room to transpose up.
const QString Mixed = "0 meta 3 Drums, 0 on 1 60 100, 0 on 10 36 90, 48 off 1 60 64, 48 at 1 60 20, "
                      "96 cc 1 11 100, 96 cc 2 7 50, 120 pg 1 5, 192 on 1 127 1, 240 eot";

} // namespace

class TestBulkEdit : public QObject {
    Q_OBJECT
private slots:
    void change_data()
    {
        QTest::addColumn<QString>("track");
        QTest::addColumn<QString>("positions");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected"); // the track after, or the refusal
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("held");

        // Of the eight events chosen, only 2 to 5 have a key, so the count is 4. The program and
        // controller numbers stay, and the selection keeps all eight.
        QTest::newRow("transpose notes and note aftertouch")
            << Mixed << "1 2 3 4 5 6 7 8" << "transpose -12"
            << "0 meta 3 Drums, 0 on 1 48 100, 0 on 10 24 90, 48 off 1 48 64, 48 at 1 48 20, "
               "96 cc 1 11 100, 96 cc 2 7 50, 120 pg 1 5, 192 on 1 127 1, 240 eot"
            << "1 2 3 4 5 6 7 8" << 4 << 0;
        // Event 3 is on channel 10 and keeps key 36, so one event changes although two are chosen.
        QTest::newRow("transpose leaving channel 10")
            << Mixed << "2 3" << "transpose 5 skip10"
            << "0 meta 3 Drums, 0 on 1 65 100, 0 on 10 36 90, 48 off 1 60 64, 48 at 1 60 20, "
               "96 cc 1 11 100, 96 cc 2 7 50, 120 pg 1 5, 192 on 1 127 1, 240 eot"
            << "2 3" << 1 << 0;
        // Key 60 could become 61, but 127 would become 128. One event out of range refuses the
        // change for all of them.
        QTest::newRow("transpose past 127 refused with the count")
            << Mixed << "2 9" << "transpose 1"
            << "This change can't be made, because 1 event would get a key outside 0 .. 127." << "" << 0 << 0;
        // The keys would be -1 for the three events at 60 and -25 for the one at 36, so all four
        // are counted.
        QTest::newRow("transpose below 0 counts every event out")
            << Mixed << "2 3 4 5" << "transpose -61"
            << "This change can't be made, because 4 events would get a key outside 0 .. 127." << "" << 0 << 0;
        // The second event is a Note On with velocity 0, which ends a note. Giving it a velocity
        // would start one, so it stays as it is and is not counted.
        QTest::newRow("velocity set on Note On only")
            << "0 on 1 60 100, 0 on 1 62 0, 10 off 1 60 50" << "1 2 3" << "velocity = 80"
            << "0 on 1 60 80, 0 on 1 62 0, 10 off 1 60 50" << "1 2 3" << 1 << 0;
        // Both results are below 0 and are held at 1, because velocity 0 would turn the Note On
        // into the end of a note.
        QTest::newRow("velocity minus is held at 1, never a Note Off*")
            << "0 on 1 60 100, 5 on 1 62 3" << "1 2" << "velocity - 200" << "0 on 1 60 1, 5 on 1 62 1" << "1 2" << 2
            << 2;
        // 100 + 30 is held at 127, and 3 + 30 = 33 fits, so two events change and one is held.
        QTest::newRow("velocity plus is held at 127")
            << "0 on 1 60 100, 5 on 1 62 3" << "1 2" << "velocity + 30" << "0 on 1 60 127, 5 on 1 62 33" << "1 2"
            << 2 << 1;
        QTest::newRow("velocity set to 0 is held at 1")
            << "0 on 1 60 100" << "1" << "velocity = 0" << "0 on 1 60 1" << "1" << 1 << 1;
        // 5 * 1.5 = 7.5 becomes 8, and 100 * 1.5 = 150 is held at 127.
        QTest::newRow("velocity times rounds halves away from 0")
            << "0 on 1 60 5, 1 on 1 61 100" << "1 2" << "velocity * 1.5" << "0 on 1 60 8, 1 on 1 61 127" << "1 2"
            << 2 << 1;
        // The ramp runs from the first chosen Note On at 100 to the last at 200. The one at 150 is
        // halfway and gets 10 + 100 / 2 = 60; the controller at 0 and the End Of Track at 300 do
        // not stretch it.
        QTest::newRow("velocity ramp over the Note Ons' times")
            << "0 cc 1 7 1, 100 on 1 60 64, 150 on 1 61 64, 200 on 1 62 64, 300 eot" << "1 2 3 4 5" << "ramp 10 110"
            << "0 cc 1 7 1, 100 on 1 60 10, 150 on 1 61 60, 200 on 1 62 110, 300 eot" << "1 2 3 4 5" << 3 << 0;
        // All notes at one time give a span of 0, by which no share can be worked out, so each
        // gets the first value.
        QTest::newRow("ramp of simultaneous notes takes the first value")
            << "0 on 1 60 64, 0 on 1 64 64" << "1 2" << "ramp 20 90" << "0 on 1 60 20, 0 on 1 64 20" << "1 2" << 2
            << 0;
        // The text and the End Of Track have no channel, so three of the five chosen events
        // change.
        QTest::newRow("channel of channel events only")
            << Mixed << "1 2 3 7 10" << "channel 16"
            << "0 meta 3 Drums, 0 on 16 60 100, 0 on 16 36 90, 48 off 1 60 64, 48 at 1 60 20, "
               "96 cc 1 11 100, 96 cc 16 7 50, 120 pg 1 5, 192 on 1 127 1, 240 eot"
            << "1 2 3 7 10" << 3 << 0;
        // Only events with the old number are changed: event 7 already has controller 7 and is not
        // counted.
        QTest::newRow("controller number A becomes B")
            << Mixed << "6 7" << "controller 11 7"
            << "0 meta 3 Drums, 0 on 1 60 100, 0 on 10 36 90, 48 off 1 60 64, 48 at 1 60 20, "
               "96 cc 1 7 100, 96 cc 2 7 50, 120 pg 1 5, 192 on 1 127 1, 240 eot"
            << "6 7" << 1 << 0;
        QTest::newRow("controller value plus")
            << "0 cc 1 7 100, 0 on 1 60 100" << "1 2" << "value + 27" << "0 cc 1 7 127, 0 on 1 60 100" << "1 2" << 1
            << 0;
        // 100 and 120 would become 130 and 156, while 1 would become 1.3 and fit, so two are
        // counted. Controller values are refused out of range, not held as velocities are.
        QTest::newRow("controller value past 127 refused")
            << "0 cc 1 7 100, 1 cc 1 7 120, 2 cc 1 7 1" << "1 2 3" << "value * 1.3"
            << "This change can't be made, because 2 events would get a controller value outside 0 .. 127." << ""
            << 0 << 0;
        QTest::newRow("controller value minus below 0 refused")
            << "0 cc 1 7 3" << "1" << "value - 4"
            << "This change can't be made, because 1 event would get a controller value outside 0 .. 127." << ""
            << 0 << 0;
        // The event already has this velocity, so the count is 0 and the outcome is Unchanged, but
        // the selection is still given.
        QTest::newRow("a change that changes nothing")
            << "0 on 1 60 100" << "1" << "velocity = 100" << "0 on 1 60 100" << "1" << 0 << 0;
        // The note moved from 10 to 20 goes behind the Note Off that was there, yet before the End
        // Of Track at the same time. The chosen events end at 1 and 3.
        QTest::newRow("shift after the events already there, end kept last")
            << "0 on 1 60 100, 10 on 1 61 100, 20 off 1 61 0, 20 eot" << "1 2" << "shift 10"
            << "10 on 1 60 100, 20 off 1 61 0, 20 on 1 61 100, 20 eot" << "1 3" << 2 << 0;
        // The last event goes to 110, past the End Of Track at 20, which therefore follows it to
        // 110. It was not chosen, so it is neither counted nor selected.
        QTest::newRow("shift past the end moves End Of Track")
            << "0 on 1 60 100, 10 off 1 60 0, 20 eot" << "1 2" << "shift 100"
            << "100 on 1 60 100, 110 off 1 60 0, 110 eot" << "1 2" << 2 << 0;
        QTest::newRow("shift of every event with End Of Track")
            << "0 on 1 60 100, 10 off 1 60 0, 20 eot" << "1 2 3" << "shift 5"
            << "5 on 1 60 100, 15 off 1 60 0, 25 eot" << "1 2 3" << 3 << 0;
        // The times would be -15, -5 and 5, so two of the three events are out of range.
        QTest::newRow("shift below 0 refused with the count")
            << "0 on 1 60 100, 10 off 1 60 0, 20 eot" << "1 2 3" << "shift -15"
            << "This change can't be made, because 2 events would get a time outside 0 .. 2147483647." << "" << 0
            << 0;
        // The second event would be at 268435466, and that is also its distance from the first.
        // The largest delta time a MIDI file can hold is 268435455, so the time itself is allowed
        // but the gap is not.
        QTest::newRow("shift leaving a gap past the largest delta time refused")
            << "0 on 1 60 100, 10 off 1 60 0" << "2" << "shift 268435456"
            << "This change can't be made, because a delta time between two events would be greater than "
               "268435455."
            << "" << 0 << 0;
        // The event moved to 10 goes behind the one already there, so both moved events keep
        // positions 3 and 4.
        QTest::newRow("shift earlier among other events")
            << "0 on 1 1 1, 10 on 1 2 1, 20 on 1 3 1, 30 on 1 4 1" << "3 4" << "shift -10"
            << "0 on 1 1 1, 10 on 1 2 1, 10 on 1 3 1, 20 on 1 4 1" << "3 4" << 2 << 0;
        // With half the grid added before the division, 59 gives 119 / 120 = 0 and 60 gives 120 /
        // 120 = 1. So 5 and 59 go to 0, and 60 and 130 to 120.
        QTest::newRow("quantise to the nearest, halves up")
            << "5 on 1 1 1, 59 on 1 2 1, 60 on 1 3 1, 130 on 1 4 1, 200 eot" << "1 2 3 4" << "quantise 120 100"
            << "0 on 1 1 1, 0 on 1 2 1, 120 on 1 3 1, 120 on 1 4 1, 200 eot" << "1 2 3 4" << 4 << 0;
        // Each event goes half of its way to the grid: 10 is 10 above 0 and goes to 5, and 110 is
        // 10 below 120 and goes to 115.
        QTest::newRow("quantise at half strength")
            << "10 on 1 1 1, 110 on 1 2 1" << "1 2" << "quantise 120 50" << "5 on 1 1 1, 115 on 1 2 1" << "1 2" << 2
            << 0;
        QTest::newRow("quantise past the end moves End Of Track")
            << "0 on 1 1 1, 100 on 1 2 1, 110 eot" << "2" << "quantise 120 100" << "0 on 1 1 1, 120 on 1 2 1, 120 eot"
            << "2" << 1 << 0;
        // A parameter out of range is refused with its own message, before any events are counted.
        QTest::newRow("bad parameter refused") << "0 on 1 60 100" << "1" << "channel 17"
                                               << "The channel must be from 1 to 16." << "" << 0 << 0;
    }
    void change()
    {
        QFETCH(QString, track);
        QFETCH(QString, positions);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        QFETCH(QString, selection);
        QFETCH(int, count);
        QFETCH(int, held);

        const Song before = ScriptSong(track);
        Song song = before;
        const BulkOutcome outcome = ChangeEvents(song, 1, PositionsOf(positions), ChangeOf(change));
        // For a refusal the expected column holds the message. A row that expects a track but is
        // refused fails here, since the texts differ.
        if (outcome.Status == BulkStatus::Refused) {
            QCOMPARE(Q(outcome.Message), expected);
            QVERIFY(song == before);
            return;
        }
        QCOMPARE(ScriptOf(song, 1), expected);
        QCOMPARE(PositionsText(outcome.Selection), selection);
        QCOMPARE(outcome.Count, count);
        QCOMPARE(outcome.Held, held);
        // The status must agree with the count: Unchanged exactly when no event got a new value.
        QCOMPARE(outcome.Status, count > 0 ? BulkStatus::Changed : BulkStatus::Unchanged);
        // Also run for an unchanged outcome, whose record must then do nothing in either
        // direction.
        CheckUndoRedo(before, song, outcome.Record);
    }

    void refusalCountsEveryTrackEvent()
    {
        // 100 events out of range are all counted, and nothing changes.
        QStringList items;
        for (int k = 0; k < 100; ++k)
            items << QString("%1 on 1 120 10").arg(k);
        // Every key is 120, and the transposition by 8 would make it 128, the first value out of
        // range.
        const Song before = ScriptSong(items.join(", "));
        Song song = before;
        std::vector<int> all(100);
        std::iota(all.begin(), all.end(), 1);
        const BulkOutcome outcome = ChangeEvents(song, 1, all, ChangeOf("transpose 8"));
        QCOMPARE(outcome.Status, BulkStatus::Refused);
        QCOMPARE(outcome.OutOfRange, 100);
        QVERIFY(song == before);
    }

    void positionsOutsideTheTrackChangeNothing_data()
    {
        // The track has two events. Positions must lie from 1 to 2 and strictly ascend, and a list
        // that breaks this is ignored as a whole, without a message.
        QTest::addColumn<QString>("positions");
        QTest::newRow("past the end") << "1 3";
        QTest::newRow("zero") << "0 1";
        QTest::newRow("descending") << "2 1";
        QTest::newRow("repeated") << "1 1";
        QTest::newRow("none") << "";
    }
    void positionsOutsideTheTrackChangeNothing()
    {
        QFETCH(QString, positions);
        const Song before = ScriptSong("0 on 1 60 100, 5 off 1 60 0");
        Song song = before;
        QCOMPARE(ChangeEvents(song, 1, PositionsOf(positions), ChangeOf("transpose 1")).Status, BulkStatus::Unchanged);
        QCOMPARE(DeleteEvents(song, 1, PositionsOf(positions)).Status, BulkStatus::Unchanged);
        // The song has one track, so track 2 does not exist; this too gives Unchanged and not a
        // refusal.
        QCOMPARE(ChangeEvents(song, 2, {1}, ChangeOf("transpose 1")).Status, BulkStatus::Unchanged);
        QVERIFY(song == before);
    }

    void move_data()
    {
        QTest::addColumn<QString>("track");
        QTest::addColumn<QString>("positions");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("selection");

        // The chosen first and third events land together at 20 in their old order. The second
        // stays at 0 and so becomes the first.
        QTest::newRow("keeps the order of the moved events")
            << "0 on 1 1 1, 0 on 1 2 1, 0 on 1 3 1, 50 eot" << "1 3" << 20
            << "0 on 1 2 1, 20 on 1 1 1, 20 on 1 3 1, 50 eot" << "2 3";
        QTest::newRow("lands after the events at its new time")
            << "0 on 1 1 1, 10 on 1 2 1, 20 on 1 3 1" << "3" << -10 << "0 on 1 1 1, 10 on 1 2 1, 10 on 1 3 1" << "3";
        QTest::newRow("to 0 exactly") << "10 on 1 1 1, 20 on 1 2 1" << "1 2" << -10 << "0 on 1 1 1, 10 on 1 2 1"
                                      << "1 2";
        // 10 - 11 is -1, while 20 - 11 is 9, so one event is counted and neither moves.
        QTest::newRow("below 0 refused")
            << "10 on 1 1 1, 20 on 1 2 1" << "1 2" << -11
            << "This change can't be made, because 1 event would get a time outside 0 .. 2147483647." << "";
        // The sum of 2147483657 does not fit in 32 bits. It has to be refused and must not wrap to
        // a negative time.
        QTest::newRow("past the largest time refused")
            << "10 on 1 1 1" << "1" << 2147483647
            << "This change can't be made, because 1 event would get a time outside 0 .. 2147483647." << "";
        QTest::newRow("by 0 changes nothing") << "10 on 1 1 1" << "1" << 0 << "10 on 1 1 1" << "1";
    }
    void move()
    {
        QFETCH(QString, track);
        QFETCH(QString, positions);
        QFETCH(int, ticks);
        QFETCH(QString, expected);
        QFETCH(QString, selection);

        const Song before = ScriptSong(track);
        Song song = before;
        const BulkOutcome outcome = MoveEvents(song, 1, PositionsOf(positions), ticks);
        if (outcome.Status == BulkStatus::Refused) {
            QCOMPARE(Q(outcome.Message), expected);
            QVERIFY(song == before);
            return;
        }
        QCOMPARE(ScriptOf(song, 1), expected);
        QCOMPARE(PositionsText(outcome.Selection), selection);
        CheckUndoRedo(before, song, outcome.Record);
    }

    void randomMovesKeepTheirRule()
    {
        // Against a plain model of the rule: every event at its new time, the
        // staying ones before the moved ones at one time, each group in its
        // order, and End Of Track last at the latest time.
        std::mt19937 gen(7);
        for (int round = 0; round < 300; ++round) {
            Song before;
            before.Format = 1;
            Track track;
            std::int32_t time = 0;
            const int n = 1 + static_cast<int>(gen() % 40);
            for (int k = 0; k < n; ++k) {
                // At least a third of the events share the time of the one before, so the order
                // among equals is tested often.
                time += static_cast<std::int32_t>(gen() % 3 == 0 ? 0 : gen() % 100);
                TrackEvent e;
                e.Time = time;
                e.Kind = 9;
                e.Data1 = static_cast<std::uint8_t>(k % 128);
                // Data1 and Data2 together identify an event, which is how the checks below find
                // it again after the move.
                e.Data2 = static_cast<std::uint8_t>(k / 128 + 2); // never the meta event's index bytes 0, 1
                track.Events.push_back(e);
            }
            before.DataPool.push_back({47, {}});
            track.Events.push_back(MetaEvent(time + static_cast<std::int32_t>(gen() % 50), 1));
            before.Slots[1].push_back(track);
            const int total = n + 1;
            std::vector<int> chosen;
            // The last position is the End Of Track, so it may be among the chosen ones; the list
            // may also be empty.
            for (int p = 1; p <= total; ++p)
                if (gen() % 2 == 0)
                    chosen.push_back(p);
            EventChange change;
            change.Operation = gen() % 2 == 0 ? ChangeOperation::Shift : ChangeOperation::Quantise;
            // Never negative, and small next to the limits of time and delta time, so no round may
            // be refused.
            change.Ticks = static_cast<std::int32_t>(gen() % 300);
            change.Grid = 1 + static_cast<std::int32_t>(gen() % 90);
            change.Strength = static_cast<int>(gen() % 101);

            Song song = before;
            const BulkOutcome outcome = ChangeEvents(song, 1, chosen, change);
            QVERIFY(outcome.Status != BulkStatus::Refused);

            // The model: (new time, group, old position) sorted, End Of Track apart.
            struct Item {
                std::int64_t Time;
                int Group;
                int From;
            };
            std::vector<Item> items;
            // The binary search works because the positions were collected in ascending order.
            const auto isChosen = [&](int p) { return std::binary_search(chosen.begin(), chosen.end(), p); };
            for (int p = 1; p < total; ++p) {
                const std::int64_t old = before.Event(1, p).Time;
                std::int64_t now = old;
                // Rounded to the grid with halves up, then moved by the given share of the
                // distance. With grid 90 and strength 50, an event at 50 has (50 + 45) / 90 = 1,
                // so its target is 90, and half of the 40 ticks takes it to 70.
                if (isChosen(p))
                    now = change.Operation == ChangeOperation::Shift
                              ? old + change.Ticks
                              : old + std::llround(static_cast<double>((old + change.Grid / 2) / change.Grid
                                                                           * change.Grid - old)
                                                   * change.Strength / 100.0);
                items.push_back({now, isChosen(p) ? 1 : 0, p});
            }
            // The sort must be stable: events of equal time and group then keep the order in which
            // they were added, which is that of their old positions.
            std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
                return a.Time != b.Time ? a.Time < b.Time : a.Group < b.Group;
            });
            for (std::size_t k = 0; k < items.size(); ++k) {
                const TrackEvent& e = song.Event(1, static_cast<int>(k) + 1);
                QCOMPARE(e.Time, static_cast<std::int32_t>(items[k].Time));
                QCOMPARE(e.Data1, before.Event(1, items[k].From).Data1);
                QCOMPARE(e.Data2, before.Event(1, items[k].From).Data2);
            }
            const TrackEvent& end = song.Event(1, total);
            QVERIFY(end.IsMeta());
            QVERIFY(items.empty() || end.Time >= items.back().Time);
            // The chosen events are selected where they went.
            for (const int p : outcome.Selection) {
                const TrackEvent& e = song.Event(1, p);
                const auto from = std::find_if(items.begin(), items.end(), [&](const Item& i) {
                    return before.Event(1, i.From).Data1 == e.Data1 && before.Event(1, i.From).Data2 == e.Data2;
                });
                // The End Of Track is not among the model's items, so a selected event that is not
                // found there must be that one.
                QVERIFY(from == items.end() ? e.IsMeta() : isChosen(from->From));
            }
            QCOMPARE(outcome.Selection.size(), chosen.size());
            CheckUndoRedo(before, song, outcome.Record);
        }
    }

    void remove_data()
    {
        const QString m = QString::number(MaxDeltaTime);
        // Widened before the multiplication, so the product does not depend on the range of an
        // int.
        const QString m2 = QString::number(2 * qint64(MaxDeltaTime));
        QTest::addColumn<QString>("track");
        QTest::addColumn<QString>("positions");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("selection");

        // The selection goes to the event that now stands where the first deleted one was, here
        // position 2.
        QTest::newRow("scattered events")
            << "0 on 1 1 1, 1 on 1 2 1, 2 on 1 3 1, 3 on 1 4 1, 4 eot" << "2 4" << "0 on 1 1 1, 2 on 1 3 1, 4 eot"
            << "2";
        // Position 2 no longer exists, so the selection goes to the last event left.
        QTest::newRow("at the end selects the new last") << "0 on 1 1 1, 1 on 1 2 1, 2 eot" << "2 3" << "0 on 1 1 1"
                                                         << "1";
        QTest::newRow("every event empties the track") << "0 on 1 1 1, 1 eot" << "1 2" << "" << "";
        // Each gap is exactly the largest allowed. Without the middle event, the two would become
        // one gap of twice that.
        QTest::newRow("a gap past the largest delta time")
            << "0 on 1 1 1, " + m + " on 1 2 1, " + m2 + " eot" << "2"
            << QString::fromLatin1(editmsg::DeleteGapTooLarge.data(), editmsg::DeleteGapTooLarge.size()) << "";
        // Either event could go alone, leaving a gap of 200 or of the maximum less 50. Without
        // both, the gap from 0 is the maximum plus 50, so the deletion must be judged as a whole.
        QTest::newRow("two neighbours together past it")
            << "0 on 1 1 1, 100 on 1 2 1, 200 on 1 3 1, " + QString::number(MaxDeltaTime + 50) + " eot" << "2 3"
            << QString::fromLatin1(editmsg::DeleteGapTooLarge.data(), editmsg::DeleteGapTooLarge.size()) << "";
        // With nothing left before it, the End Of Track would itself need a delta time of one more
        // than the maximum. This case has its own message.
        QTest::newRow("a start gap past it")
            << "0 on 1 1 1, 5 on 1 2 1, " + QString::number(MaxDeltaTime + 1) + " eot" << "1 2"
            << QString::fromLatin1(editmsg::DeleteStartGapTooLarge.data(), editmsg::DeleteStartGapTooLarge.size())
            << "";
        // No event follows the deleted ones, so no gap is left to be too large.
        QTest::newRow("the last events whatever the gap") << "0 on 1 1 1, " + m + " on 1 2 1, " + m2 + " eot" << "2 3"
                                                          << "0 on 1 1 1" << "1";
    }
    void remove()
    {
        QFETCH(QString, track);
        QFETCH(QString, positions);
        QFETCH(QString, expected);
        QFETCH(QString, selection);

        const Song before = ScriptSong(track);
        Song song = before;
        const BulkOutcome outcome = DeleteEvents(song, 1, PositionsOf(positions));
        if (outcome.Status == BulkStatus::Refused) {
            QCOMPARE(Q(outcome.Message), expected);
            // Asked beforehand, DeleteRefusal must give the same message as the deletion itself.
            // The song is still unchanged here, so the question is the same.
            QCOMPARE(Q(DeleteRefusal(song.TrackAt(1), PositionsOf(positions))), expected);
            QVERIFY(song == before);
            return;
        }
        QCOMPARE(ScriptOf(song, 1), expected);
        QCOMPARE(PositionsText(outcome.Selection), selection);
        QCOMPARE(outcome.Count, static_cast<int>(PositionsOf(positions).size()));
        QCOMPARE(song.DataCount(), before.DataCount()); // records stay, as for one event
        CheckUndoRedo(before, song, outcome.Record);
    }

    void paste_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("time");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("selection");

        // The first copied event, at 10, lands at 100, and the others keep their distances of 10
        // and 20. At 100 and 120 they go behind the events already there, hence positions 3, 4 and
        // 6.
        QTest::newRow("after the events at each time, times relative to the first")
            << "10 on 1 1 1, 20 meta 1 a, 30 on 1 3 1" << "1 2 3" << "0 on 2 9 9, 100 on 2 8 8, 120 on 2 7 7" << 100
            << "0 on 2 9 9, 100 on 2 8 8, 100 on 1 1 1, 110 meta 1 a, 120 on 2 7 7, 120 on 1 3 1" << "3 4 6";
        // At 20 the note goes before the End Of Track and not after it. The Note Off lands at 20 +
        // 50 = 70 and the End Of Track moves there with it.
        QTest::newRow("before a closing End Of Track, which moves later")
            << "0 on 1 1 1, 50 off 1 1 0" << "1 2" << "0 pg 1 1, 20 eot" << 20
            << "0 pg 1 1, 20 on 1 1 1, 70 off 1 1 0, 70 eot" << "2 3";
        // The target has no End Of Track and gets none, although one was chosen for the copy.
        QTest::newRow("the clip's own End Of Track is left out")
            << "0 on 1 1 1, 5 eot" << "1 2" << "0 pg 1 1" << 0 << "0 pg 1 1, 0 on 1 1 1" << "2";
        QTest::newRow("into an empty track") << "7 sysex xy" << "1" << "" << 3 << "3 sysex xy" << "1";
        // The first event fits at 2147483640, but the second would be 10 later, at 2147483650, so
        // one of the two is counted.
        QTest::newRow("past the largest time refused")
            << "0 on 1 1 1, 10 on 1 2 1" << "1 2" << "0 eot" << 2147483640
            << "These 2 events can't be pasted here, because 1 of them would be later than 2147483647." << "";
        QTest::newRow("a gap past the largest delta time refused")
            << "0 on 1 1 1" << "1" << "0 on 1 1 1" << MaxDeltaTime + 1
            << "These events can't be pasted here, because a delta time between two events would be greater than "
               "268435455."
            << "";
    }
    void paste()
    {
        QFETCH(QString, source);
        QFETCH(QString, copied);
        QFETCH(QString, target);
        QFETCH(int, time);
        QFETCH(QString, expected);
        QFETCH(QString, selection);

        Song before = ScriptSong(source);
        // The source is track 1 and the target becomes track 2 of the same song, so both use one
        // data pool.
        AddScriptTrack(before, target);
        Song song = before;
        const EventClip clip = CopyEvents(song, 1, PositionsOf(copied));
        // The clip survives the clipboard's bytes whole.
        QCOMPARE(ParseClip(SerialiseClip(clip)), std::optional<EventClip>(clip));
        const BulkOutcome outcome = InsertEvents(song, 2, time, clip);
        if (outcome.Status == BulkStatus::Refused) {
            QCOMPARE(Q(outcome.Message), expected);
            QVERIFY(song == before);
            return;
        }
        QCOMPARE(ScriptOf(song, 2), expected);
        QCOMPARE(PositionsText(outcome.Selection), selection);
        CheckUndoRedo(before, song, outcome.Record);
    }

    void pasteWithinOneTrackCopiesRecords()
    {
        const Song before = ScriptSong("0 meta 1 abc, 10 eot");
        Song song = before;
        const BulkOutcome outcome = InsertEvents(song, 1, 5, CopyEvents(song, 1, {1}));
        QCOMPARE(ScriptOf(song, 1), QString("0 meta 1 abc, 5 meta 1 abc, 10 eot"));
        QCOMPARE(song.DataCount(), 3);
        // Records 1 and 2 belong to the text and the End Of Track. The copy gets a third one of
        // its own, so editing one text leaves the other alone.
        QVERIFY(song.Event(1, 2).DataIndex() == 3);
        CheckUndoRedo(before, song, outcome.Record);
    }

    void pasteLimits()
    {
        // A full track and a full pool refuse with the count of events pasted.
        Song song = ScriptSong("0 meta 1 a");
        // One event below the limit: pasting two would go over it by one, and the single event
        // pasted afterwards fits exactly.
        song.TrackAt(1).Events.resize(MaxEvents - 1, song.Event(1, 1));
        const EventClip two = CopyEvents(ScriptSong("0 on 1 1 1, 1 on 1 2 2"), 1, {1, 2});
        BulkOutcome outcome = InsertEvents(song, 1, 0, two);
        QCOMPARE(Q(outcome.Message),
                 QString("These 2 events can't be pasted, because the track would hold more than 32767 events, "
                         "the most it can hold."));
        // One more fills it to the limit.
        QCOMPARE(InsertEvents(song, 1, 0, CopyEvents(ScriptSong("0 on 1 1 1"), 1, {1})).Status, BulkStatus::Changed);
        QCOMPARE(song.EventCount(1), MaxEvents);

        Song pool = ScriptSong("0 meta 1 a");
        // The track has plenty of room here, but the copy of the text event needs a new record and
        // the pool has none.
        pool.DataPool.resize(MaxDataRecords);
        const Song before = pool;
        outcome = InsertEvents(pool, 1, 0, CopyEvents(pool, 1, {1}));
        QCOMPARE(Q(outcome.Message),
                 QString("This 1 event can't be pasted, because the song would hold more than 32767 Meta, SysEx and "
                         "other data records, the most it can hold."));
        QVERIFY(pool == before);
    }

    void hostileClipBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A well-formed clip of two events and one record, from which each row makes one kind of
        // damage. The row thus fails for that reason and no other.
        const ByteString good = SerialiseClip(CopyEvents(ScriptSong("0 on 1 1 1, 5 meta 1 abc"), 1, {1, 2}));
        const QByteArray g(reinterpret_cast<const char*>(good.data()), static_cast<qsizetype>(good.size()));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("other magic") << QByteArray("XTVEVT01").append(g.mid(8));
        QTest::newRow("cut short") << g.left(g.size() - 1);
        QTest::newRow("a byte too many") << g + QByteArray(1, 0);
        // Replaces the four bytes of the count after the 8 bytes of the mark. The count asks for
        // far more events than there are bytes, so it has to be checked against the size.
        QTest::newRow("huge event count") << g.left(8) + QByteArray("\xff\xff\xff\xff", 4) + g.mid(12);
        // The clip ends with the record's four length bytes and the three of "abc", so cutting 7
        // bytes leaves room for a false length.
        QTest::newRow("huge record length") << g.left(g.size() - 7) + QByteArray("\xff\xff\xff\xf0", 4) + "abc";
        // The first event's 8 bytes start at 16, the second's at 24.
        QByteArray badKind = g;
        // Writing to the copy detaches it from g, so the next row starts again from the good
        // bytes.
        badKind[16 + 5] = 3;
        QTest::newRow("kind below 8") << badKind;
        QByteArray badData = g;
        badData[16 + 6] = char(200);
        QTest::newRow("data byte of 128 or more") << badData;
        QByteArray badIndex = g;
        // The clip holds one record, so index 9 refers to nothing in it.
        badIndex[24 + 7] = 9; // the meta event's record
        QTest::newRow("record index outside the clip") << badIndex;
        QByteArray badChannel = g;
        badChannel[16 + 4] = 16;
        QTest::newRow("channel nibble of 16") << badChannel;
        QByteArray backwards = g;
        // Byte 3 is the lowest byte of the time, so the first event goes from 0 to 9 and the
        // second, at 5, is now earlier than it.
        backwards[16 + 3] = 9; // the first at 9, the second at 5
        QTest::newRow("times going back") << backwards;
    }
    void hostileClipBytes()
    {
        QFETCH(QByteArray, bytes);
        // Each of these must give an empty result; a clip is taken whole or not at all.
        QVERIFY(!ParseClip(ByteString(bytes.begin(), bytes.end())));
    }
};

QTEST_GUILESS_MAIN(TestBulkEdit)
#include "tst_bulkedit.moc"
