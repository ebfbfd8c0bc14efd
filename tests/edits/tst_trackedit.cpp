// Adding, deleting, exchanging and moving events, without widgets. Tracks are
// lists of times; each event carries its original index in Data1 so that the
// order after a command can be read off.
#include "editfixtures.h"
#include "editmessages.h"
#include "eventedit.h"
#include "fakeprompter.h"
#include "smfbuilder.h"
#include "song.h"
#include "trackedit.h"

#include <QtTest>

namespace {

// Held as qint64 so that the sums in the data tables, such as 1000 + M or 2 * M, are worked out in
// 64 bits and have the exact type of the qint64 columns, which QFETCH insists on.
constexpr qint64 M = MaxDeltaTime;

using Times = QList<qint64>;

// Times must fit in 32 bits, because they are cast down here. The ids are 8 bits wide, so they are
// unique only for lists of up to 255 times.
Track TrackOf(const Times& times)
{
    Track track;
    for (qsizetype k = 0; k < times.size(); ++k) {
        TrackEvent event;
        // A channel event refers to no data record, so a track built here leaves the data pool
        // empty.
        event.Kind = 9;
        // Ids start at 1 to agree with the event indices used by the edit functions, which count
        // from 1.
        event.Data1 = static_cast<std::uint8_t>(k + 1);
        event.Data2 = 64;
        event.Time = static_cast<std::int32_t>(times[k]);
        track.Events.push_back(event);
    }
    return track;
}

// The single track sits in slot 0 and is addressed as track 1 by the song's accessors, as in
// song.Event(1, 2).
Song SongOf(const Times& times)
{
    Song song;
    song.Slots[0].push_back(TrackOf(times));
    return song;
}

// The original indices in track order, e.g. "1 2 4 3".
QString Order(const Track& track)
{
    QStringList ids;
    for (const TrackEvent& event : track.Events)
        ids << QString::number(event.Data1);
    return ids.join(' ');
}

// Widens the times back to qint64 so that they compare directly with the lists handed to TrackOf.
Times TimesOf(const Track& track)
{
    Times times;
    for (const TrackEvent& event : track.Events)
        times << event.Time;
    return times;
}


}  // namespace

// Qt Test keeps table cells as variants, so these enums have to be known as metatypes before
// addColumn and QFETCH use them. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Placement)
Q_DECLARE_METATYPE(EditorKind)
Q_DECLARE_METATYPE(ListRefresh)
Q_DECLARE_METATYPE(PromptAnswer)

class TestTrackEdit : public QObject {
    Q_OBJECT
private slots:
    // Indices count from 1. Top gives one more than the number of earlier events, Bottom one more
    // than the number of events that are not later. Where no event has the given time, both give
    // the same index.
    void insertionIndex_data()
    {
        QTest::addColumn<Times>("times");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        const Times song{0, 480, 480, 960};
        QTest::newRow("empty track") << Times{} << qint64(0) << 1 << 1;
        // One event lies before 480, so Top gives 2. Three events lie at or before 480, so Bottom
        // gives 4, just in front of the event at 960.
        QTest::newRow("among equal times") << song << qint64(480) << 2 << 4;
        QTest::newRow("at the end of track") << song << qint64(960) << 4 << 5;
        QTest::newRow("after the last") << song << qint64(5000) << 5 << 5;
        QTest::newRow("at the start") << song << qint64(0) << 1 << 2;
        QTest::newRow("between") << song << qint64(700) << 4 << 4;
    }
    void insertionIndex()
    {
        QFETCH(Times, times);
        QFETCH(qint64, time);
        QFETCH(int, top);
        QFETCH(int, bottom);
        const Track track = TrackOf(times);
        QCOMPARE(InsertionIndex(track, static_cast<std::int32_t>(time), Placement::Top), top);
        QCOMPARE(InsertionIndex(track, static_cast<std::int32_t>(time), Placement::Bottom), bottom);
    }

    // The highest time for a new event is the last event's time plus M, cut off at 2147483647, the
    // largest 32-bit value. An empty track counts from 0.
    void addBound_data()
    {
        QTest::addColumn<Times>("times");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<QString>("caption");
        QTest::newRow("empty track") << Times{} << M << "Absolute Time of the new Event (0 .. 268435455)";
        QTest::newRow("last at 1000") << Times{0, 1000} << 1000 + M << "Absolute Time of the new Event (0 .. 268436455)";
        // 2147483647 - M plus M lands exactly on the 32-bit maximum, so the sum is still right
        // without being cut off.
        QTest::newRow("sum just fits") << Times{2147483647 - M} << qint64(2147483647)
                                       << "Absolute Time of the new Event (0 .. 2147483647)";
        // 2000000000 + 268435455 is 2268435455, which a signed 32-bit sum can't hold. The bound
        // has to be cut off at 2147483647 and must not wrap to a negative number.
        QTest::newRow("sum would overflow") << Times{2000000000} << qint64(2147483647)
                                            << "Absolute Time of the new Event (0 .. 2147483647)";
    }
    void addBound()
    {
        QFETCH(Times, times);
        QFETCH(qint64, bound);
        QFETCH(QString, caption);
        const Track track = TrackOf(times);
        // The bound is widened because QCOMPARE wants the same type on both sides.
        QCOMPARE(qint64(AddUpperBound(track)), bound);
        QCOMPARE(Q(editmsg::AddTimeCaption(AddUpperBound(track))), caption);
    }

    // The second argument is an event index counted from 1, whose time becomes the suggested text:
    // index 2 gives 480. Index 0 stands for no event and gives 0, which also has to work on an
    // empty track.
    void addInitialText()
    {
        const Track track = TrackOf({0, 480, 960});
        QCOMPARE(Q(AddInitialTimeText(track, 0)), QString("0"));
        QCOMPARE(Q(AddInitialTimeText(track, 2)), QString("480"));
        QCOMPARE(Q(AddInitialTimeText(TrackOf({}), 0)), QString("0"));
    }

    // New channel events start with zero data bytes except for Pitch Bend. Its value has 14 bits
    // with Data2 as the upper seven, so 64 gives 64 * 128 = 8192, the middle of 0 .. 16383.
    void addChannelEvent_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("data2");
        QTest::newRow("Note Off") << 8 << 0;
        // In MIDI a Note On with velocity 0 acts as a Note Off, hence the zero in Data2.
        QTest::newRow("Note On starts as Note Off*") << 9 << 0;
        QTest::newRow("Controller") << 11 << 0;
        QTest::newRow("Channel Aftertouch") << 13 << 0;
        QTest::newRow("Pitch Bend at the centre") << 14 << 64;
    }
    void addChannelEvent()
    {
        QFETCH(int, kind);
        QFETCH(int, data2);
        Song song = SongOf({0, 480, 480, 960});
        FakePrompter prompter;
        // The flag in the braces tells a meta event (true) from a channel event (false); the
        // number is then the meta type or the kind. Top at 480 puts the event before both existing
        // ones at that time, at index 2.
        const AddResult result = AddEvent(song, 1, 480, Placement::Top, {false, std::uint8_t(kind)}, prompter);
        QVERIFY(result.Added);
        QCOMPARE(result.EventIndex, 2);
        QVERIFY(result.AddEnabled);
        const TrackEvent& event = song.Event(1, 2);
        QCOMPARE(int(event.Kind), kind);
        QCOMPARE(int(event.Channel), 0);
        QCOMPARE(int(event.Data1), 0);
        QCOMPARE(int(event.Data2), data2);
        QCOMPARE(event.Time, 480);
        // Channel events keep their values in the event itself, so adding one must not create a
        // data record.
        QCOMPARE(song.DataCount(), 0);
        QVERIFY(prompter.Calls.empty());
    }

    // Each row gives the data a new meta event starts with and the editor that has to open for its
    // type. The two text rows start empty, the others with bytes already filled in.
    void addMetaEvent_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<EditorKind>("editor");
        QTest::newRow("Sequence Number") << 0 << "00 00" << EditorKind::SequenceNumber;
        QTest::newRow("Text") << 1 << "" << EditorKind::TextEvent;
        QTest::newRow("Cue Point") << 7 << "" << EditorKind::TextEvent;
        QTest::newRow("Channel Prefix") << 32 << "00" << EditorKind::ChannelPrefixPort;
        QTest::newRow("Port") << 33 << "00" << EditorKind::ChannelPrefixPort;
        QTest::newRow("Tempo") << 81 << "07 A1 20" << EditorKind::SetTempo;
        QTest::newRow("Time Signature") << 88 << "04 02 18 08" << EditorKind::TimeSignature;
        QTest::newRow("Key Signature") << 89 << "00 00" << EditorKind::KeySignature;
    }
    void addMetaEvent()
    {
        QFETCH(int, type);
        QFETCH(QString, data);
        QFETCH(EditorKind, editor);
        Song song = SongOf({});
        // With 300 records in place the new one gets number 301, which doesn't fit in one byte.
        // That makes the test notice if the number isn't split correctly over the two data bytes.
        song.DataPool.resize(300);
        FakePrompter prompter;
        const AddResult result = AddEvent(song, 1, 0, Placement::Bottom, {true, std::uint8_t(type)}, prompter);
        QVERIFY(result.Added);
        QCOMPARE(result.EventIndex, 1);
        const TrackEvent& event = song.Event(1, 1);
        QVERIFY(event.IsMeta());
        QCOMPARE(song.DataCount(), 301);
        // Record numbers count from 1, so the newest record's number equals the record count.
        QCOMPARE(event.DataIndex(), 301);
        // Data1 holds the high byte of the record number and Data2 the low byte: 1 * 256 + 45 =
        // 301.
        QCOMPARE(int(event.Data1), 1);
        QCOMPARE(int(event.Data2), 45);
        QCOMPARE(int(song.Record(301).MetaType), type);
        QCOMPARE(HexText(song.Record(301).Data), data);

        // This carries on with the event just added. The fourth argument is true here, and the
        // editor must then open without a way to cancel and with nothing marked as changed yet.
        const EditStart start = BeginEdit(song, 1, result.EventIndex, true, prompter);
        QCOMPARE(start.Editor, editor);
        QVERIFY(start.ShowEditor && !start.CancelEnabled && !start.Changed);
        QVERIFY(prompter.Calls.empty());
        QCOMPARE(FinishEdit(true, false).Refresh, ListRefresh::WholeList);
    }

    // The index column is a kind or a meta type, depending on the meta column. The first two rows
    // show that the bound is inclusive: after an event at 1000 the time 1000 + M is accepted and
    // one more is refused.
    void addRefusals_data()
    {
        QTest::addColumn<Times>("times");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<bool>("meta");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("added");
        QTest::newRow("the bound itself") << Times{1000} << 1000 + M << false << 9 << true;
        QTest::newRow("one past the bound") << Times{1000} << 1001 + M << false << 9 << false;
        QTest::newRow("negative time") << Times{1000} << qint64(-1) << false << 9 << false;
        QTest::newRow("kind 15 is no button") << Times{1000} << qint64(0) << false << 15 << false;
        QTest::newRow("meta type 47 is no button") << Times{1000} << qint64(0) << true << 47 << false;
        QTest::newRow("meta type 84 is no button") << Times{1000} << qint64(0) << true << 84 << false;
    }
    void addRefusals()
    {
        QFETCH(Times, times);
        QFETCH(qint64, time);
        QFETCH(bool, meta);
        QFETCH(int, index);
        QFETCH(bool, added);
        Song song = SongOf(times);
        // A full copy, so that a refused add can be shown to leave no trace anywhere in the song,
        // whether in the track or in the data pool.
        const Song before = song;
        FakePrompter prompter;
        const AddResult result = AddEvent(song, 1, static_cast<std::int32_t>(time), Placement::Bottom,
                                          {meta, std::uint8_t(index)}, prompter);
        QCOMPARE(result.Added, added);
        if (!added)
            QVERIFY(song == before);
    }

    void addWithFullDataPoolIsRefused()
    {
        Song song = SongOf({0, 960});
        // Fills the pool up to its limit, so that a meta event, which needs a record of its own,
        // can't be added although the track has plenty of room.
        song.DataPool.resize(MaxDataRecords);
        const Song before = song;
        FakePrompter prompter;
        const AddResult result = AddEvent(song, 1, 480, Placement::Bottom, {true, 81}, prompter);
        QVERIFY(!CanAddMetaEvent(song));
        QVERIFY(!result.Added);
        // The refusal has to come before anything is inserted; otherwise the track would hold an
        // event without a record.
        QVERIFY(song == before);
        QCOMPARE(prompter.Texts(), std::vector<std::string>{std::string(editmsg::DataPoolFull)});
        QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Information);

        // A channel event needs no record and is still added.
        QVERIFY(AddEvent(song, 1, 480, Placement::Bottom, {false, 9}, prompter).Added);
    }

    void addUpToTheEventLimit()
    {
        Song song = SongOf({});
        // One event short of the limit, so the first add below has to succeed and fill the track
        // exactly.
        song.TrackAt(1).Events.resize(MaxEvents - 1);
        FakePrompter prompter;
        const AddResult last = AddEvent(song, 1, 0, Placement::Top, {true, 1}, prompter);
        QVERIFY(last.Added);
        QCOMPARE(last.EventIndex, 1);
        // AddEnabled describes the state after the add: the event went in, but there is no room
        // for a further one.
        QVERIFY(!last.AddEnabled);
        QCOMPARE(song.EventCount(1), MaxEvents);
        QVERIFY(!CanAddEvent(song.TrackAt(1)));

        const Song before = song;
        const AddResult refused = AddEvent(song, 1, 0, Placement::Top, {false, 9}, prompter);
        QVERIFY(!refused.Added);
        QVERIFY(song == before);
        // Only the refused add may show a message. The one that filled the track must have stayed
        // silent, or there would be two texts here.
        QCOMPARE(prompter.Texts(), std::vector<std::string>{std::string(editmsg::TrackFull)});
    }

    // Deleting an event joins the gaps on both sides of it, and the joined gap may be at most M.
    // For the first event it is measured from time 0. The last event leaves no following event, so
    // it can go whatever the gap.
    void deleteCheck_data()
    {
        QTest::addColumn<Times>("times");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("refusal");
        const QString gap = "This event can't be deleted, because the delta time between the previous event and the "
                            "next one would be greater than 268435455.";
        const QString start = "This event can't be deleted, because the delta time between 0 and the next event "
                              "would be greater than 268435455.";
        // Without the event at M the next one would follow 2 * M after the first, twice the
        // allowed gap.
        QTest::newRow("inner, gap 2M") << Times{0, M, 2 * M} << 2 << gap;
        QTest::newRow("last is never checked") << Times{0, M, 2 * M} << 3 << "";
        // The gap left from 0 to M is exactly the maximum, which is still allowed.
        QTest::newRow("inner, gap exactly M") << Times{0, 5, M} << 2 << "";
        QTest::newRow("first, next at M + 1") << Times{M - 1, M + 1} << 1 << start;
        QTest::newRow("first, next at M") << Times{M - 1, M} << 1 << "";
        QTest::newRow("only event") << Times{M} << 1 << "";
        // The gap is again 2 * M, but between times at the top of the 32-bit range.
        QTest::newRow("large times, no overflow") << Times{2147483647 - 2 * M, 2147483647 - M, 2147483647} << 2
                                                  << gap;
    }
    void deleteCheck()
    {
        QFETCH(Times, times);
        QFETCH(int, index);
        QFETCH(QString, refusal);
        Song song = SongOf(times);
        const Song before = song;
        FakePrompter prompter;
        // The Yes is meant for the confirmation question. In the refused rows that question must
        // not appear at all: the one prompt is the notice with just an Ok button.
        prompter.Answers = {PromptAnswer::Yes};
        // All events count as shown, so the line position, counted from 0, is one less than the
        // event index, and the number of lines equals the number of events.
        const DeleteResult result = DeleteEvent(song, 1, index, index - 1, int(times.size()), prompter);
        if (!refusal.isEmpty()) {
            QVERIFY(!result.Deleted);
            QVERIFY(song == before);
            QCOMPARE(prompter.Calls.size(), std::size_t{1});
            QCOMPARE(Q(prompter.Calls[0].Text), refusal);
            QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Information);
            QCOMPARE(prompter.Calls[0].Buttons, PromptButtons::Ok);
            return;
        }
        QVERIFY(result.Deleted);
        QCOMPARE(song.EventCount(1), int(times.size()) - 1);
        Times expected = times;
        expected.removeAt(index - 1);
        QCOMPARE(TimesOf(song.TrackAt(1)), expected);
    }

    // Answering No must leave the song as it was, so the same deletion can be repeated afterwards
    // with Yes.
    void deleteQuestion()
    {
        Song song = SongOf({0, 480, 960});
        const Song before = song;
        FakePrompter prompter;
        prompter.Answers = {PromptAnswer::No};
        QVERIFY(!DeleteEvent(song, 1, 2, 1, 3, prompter).Deleted);
        QVERIFY(song == before);
        QCOMPARE(prompter.Texts(), std::vector<std::string>{"Are you sure you want to delete this event?"});
        QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Question);
        QCOMPARE(prompter.Calls[0].Buttons, PromptButtons::YesNo);

        prompter.Answers = {PromptAnswer::Yes};
        const DeleteResult result = DeleteEvent(song, 1, 2, 1, 3, prompter);
        QVERIFY(result.Deleted);
        // Position 1 stays selected and now shows the event that followed the deleted one, the one
        // with id 3.
        QCOMPARE(result.SelectPosition, 1);
        QCOMPARE(Order(song.TrackAt(1)), QString("1 3"));
    }

    void selectionAfterDelete_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("selected");
        QTest::newRow("line 5 of 10 stays") << 4 << 10 << 4;
        QTest::newRow("last line selects the one above") << 9 << 10 << 8;
        QTest::newRow("first line") << 0 << 10 << 0;
        QTest::newRow("only line: nothing") << 0 << 1 << -1;
        QTest::newRow("no line selected") << -1 << 3 << -1;
    }
    void selectionAfterDelete()
    {
        QFETCH(int, position);
        QFETCH(int, lines);
        QFETCH(int, selected);
        QCOMPARE(SelectionAfterDelete(position, lines), selected);
    }

    // Deleting a meta event removes only the event and leaves its record in the pool. Record
    // numbers held by other events therefore stay valid.
    void deleteKeepsTheRecord()
    {
        Song song = SongOf({0, 960});
        FakePrompter prompter;
        // No answers are queued in this test, so the deletion question is answered through this
        // default.
        prompter.DefaultYes = true;
        const AddResult tempo = AddEvent(song, 1, 0, Placement::Bottom, {true, 81}, prompter);
        QCOMPARE(song.DataCount(), 1);
        QVERIFY(DeleteEvent(song, 1, tempo.EventIndex, 1, 3, prompter).Deleted);
        QCOMPARE(song.DataCount(), 1);
        const AddResult next = AddEvent(song, 1, 0, Placement::Bottom, {true, 88}, prompter);
        // The new event gets record 2, because record 1 of the deleted event is not used again.
        QCOMPARE(song.Event(1, next.EventIndex).DataIndex(), 2);
    }

    // A track may become empty, and then there is no line left to select.
    void deleteTheOnlyEvent()
    {
        Song song = SongOf({0});
        FakePrompter prompter;
        prompter.DefaultYes = true;
        const DeleteResult result = DeleteEvent(song, 1, 1, 0, 1, prompter);
        QVERIFY(result.Deleted);
        QCOMPARE(result.SelectPosition, -1);
        QCOMPARE(song.EventCount(1), 0);
    }

    // Two events change places only if their times are equal, since the track has to stay sorted
    // by time. A selectPosition of -1 marks the row where the exchange is refused.
    void reorder_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("neighbour");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("selectPosition");
        // Events 2, 3, 4 at 480, shown on lines 1, 2, 3.
        QTest::newRow("Up") << 3 << 2 << true << "1 3 2 4 5" << 1;
        QTest::newRow("Dn") << 3 << 4 << false << "1 2 4 3 5" << 3;
        // With event 3 hidden the line above event 4 shows event 2. These two are exchanged
        // directly and the hidden event keeps its place between them, giving 1 4 3 2 5.
        QTest::newRow("Up past a hidden event") << 4 << 2 << true << "1 4 3 2 5" << 1;
        QTest::newRow("different times refused") << 2 << 1 << true << "1 2 3 4 5" << -1;
    }
    void reorder()
    {
        QFETCH(int, selected);
        QFETCH(int, neighbour);
        QFETCH(bool, up);
        QFETCH(QString, order);
        QFETCH(int, selectPosition);
        Track track = TrackOf({0, 480, 480, 480, 960});
        const int position = 2;
        const ReorderResult result =
            ReorderEvents(track, selected, neighbour, position, up ? ReorderDirection::Up : ReorderDirection::Down);
        QCOMPARE(result.Exchanged, selectPosition >= 0);
        QCOMPARE(result.SelectPosition, selectPosition >= 0 ? selectPosition : -1);
        QCOMPARE(Order(track), order);
        QCOMPARE(TimesOf(track), (Times{0, 480, 480, 480, 960}));
    }

    void reorderMovesDataReferences()
    {
        Song song = SongOf({0, 960});
        FakePrompter prompter;
        const int tempo = AddEvent(song, 1, 0, Placement::Bottom, {true, 81}, prompter).EventIndex;
        // Bottom puts this event behind the tempo event at the same time, so the index stored in
        // tempo stays right. With Top it would go in front and shift it.
        const int signature = AddEvent(song, 1, 0, Placement::Bottom, {true, 88}, prompter).EventIndex;
        QVERIFY(ExchangeEvents(song.TrackAt(1), tempo, signature));
        // The indices stay the same while the events behind them change. The record numbers travel
        // with the events, and the pool itself is not reordered.
        QCOMPARE(int(song.RecordOf(song.Event(1, tempo))->MetaType), 88);
        QCOMPARE(int(song.RecordOf(song.Event(1, signature))->MetaType), 81);
        QCOMPARE(song.DataCount(), 2);
        // Exchanging with the arguments the other way round restores the first state, so their
        // order doesn't matter.
        QVERIFY(ExchangeEvents(song.TrackAt(1), signature, tempo));
        QCOMPARE(int(song.RecordOf(song.Event(1, tempo))->MetaType), 81);
    }

    // The bounds follow from the other events. If the gap between both neighbours, or from 0 to
    // the second event, is at most M, the event may go from 0 up to the last other event's time
    // plus M. If the gap is larger, the event has to stay between them and bridge it: from next -
    // M to previous + M.
    void changeTimeBounds_data()
    {
        QTest::addColumn<Times>("times");
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("lower");
        QTest::addColumn<qint64>("upper");
        QTest::newRow("only End Of Track") << Times{0} << 1 << qint64(0) << M;
        QTest::newRow("inner, small gap") << Times{0, 480, 960, 1000} << 2 << qint64(0) << 1000 + M;
        QTest::newRow("last of several") << Times{0, 480, 1000} << 3 << qint64(0) << 480 + M;
        QTest::newRow("first, second at M") << Times{5, M} << 1 << qint64(0) << 2 * M;
        QTest::newRow("first, second past M") << Times{20, M + 10} << 1 << qint64(10) << M;
        QTest::newRow("inner, gap past M") << Times{0, 300, M + 200, M + 300} << 2 << qint64(200) << M;
        // The neighbours at 50 and M + 51 are M + 1 apart, too far without an event between them.
        // That leaves next - M = 51 as the lower and 50 + M as the upper bound.
        QTest::newRow("inner, gap just past M") << Times{50, 100, M + 51} << 2 << qint64(51) << 50 + M;
        // Times near the top of the 32-bit range, reached in steps of M.
        const Times climb{0, M, 2 * M, 3 * M, 4 * M, 5 * M, 6 * M, 7 * M};
        QTest::newRow("inner, upper clamped") << (climb + Times{2000000000, 2000000100}) << 9 << qint64(0)
                                              << qint64(2147483647);
        QTest::newRow("last, upper clamped") << (climb + Times{2000000000, 2000000100}) << 10 << qint64(0)
                                             << qint64(2147483647);
        // The neighbours at 7 * M and 8 * M + 1 lie M + 1 apart, so the bounds are 7 * M + 1 and 8
        // * M. The latter is 2147483640, just below the 32-bit maximum, and isn't cut off.
        QTest::newRow("inner, gap past M near the top")
            << (climb + Times{2000000000, 7 * M + M + 1}) << 9 << 7 * M + 1 << 7 * M + M;
    }
    void changeTimeBounds()
    {
        QFETCH(Times, times);
        QFETCH(int, index);
        QFETCH(qint64, lower);
        QFETCH(qint64, upper);
        const Track track = TrackOf(times);
        const TimeBounds bounds = ChangeTimeBounds(track, index);
        QCOMPARE(qint64(bounds.Lower), lower);
        QCOMPARE(qint64(bounds.Upper), upper);
        // The event's present time has to lie within its own bounds, so leaving the time unchanged
        // is a valid input.
        QVERIFY(bounds.Lower <= track.Events[std::size_t(index - 1)].Time);
        QVERIFY(track.Events[std::size_t(index - 1)].Time <= bounds.Upper);
    }

    void changeTimeCaption()
    {
        QCOMPARE(Q(editmsg::ChangeTimeCaption(10, M)), QString("New Absolute Time of the Event (10 .. 268435455)"));
    }

    // The text is checked against the bounds 10 .. M, both inclusive. Blanks around the number are
    // accepted, but apart from them only digits count: signs, exponents and decimal points make it
    // invalid even where the value would fit.
    void timeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("lower bound") << "10" << true;
        QTest::newRow("upper bound") << "268435455" << true;
        QTest::newRow("below") << "9" << false;
        QTest::newRow("above") << "268435456" << false;
        QTest::newRow("blanks around") << " 12 " << true;
        QTest::newRow("plus") << "+12" << false;
        QTest::newRow("minus") << "-12" << false;
        QTest::newRow("exponent") << "1E3" << false;
        QTest::newRow("decimal point") << "12.0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("past 32 bits") << "99999999999" << false;
    }
    void timeText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(TimeTextValid(text.toStdString(), {10, std::int32_t(M)}), valid);
    }

    // The new index is the event's place once it has been taken out and put back by time and
    // placement. A changed order needs the whole list redrawn, a new time at the same place just
    // its line, and no change at all needs nothing. Rows with None end the test early, so their
    // newIndex isn't compared.
    void move_data()
    {
        QTest::addColumn<Times>("times");
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<Placement>("placement");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("newIndex");
        QTest::addColumn<ListRefresh>("refresh");
        const Times group{0, 50, 100, 100, 100, 200};
        const auto W = ListRefresh::WholeList;
        const auto L = ListRefresh::Line;
        const auto N = ListRefresh::None;
        // Without event 5 two events lie before 100, so Top puts it at index 3, in front of events
        // 3 and 4.
        QTest::newRow("last of group to Top") << group << 5 << qint64(100) << Placement::Top << "1 2 5 3 4 6" << 3 << W;
        QTest::newRow("last of group to Bottom") << group << 5 << qint64(100) << Placement::Bottom << "1 2 3 4 5 6" << 5
                                                 << N;
        QTest::newRow("first of group to Bottom") << group << 3 << qint64(100) << Placement::Bottom << "1 2 4 5 3 6" << 5
                                                  << W;
        QTest::newRow("first of group to Top") << group << 3 << qint64(100) << Placement::Top << "1 2 3 4 5 6" << 3 << N;
        // 60 still lies between 0 and 100, so the order holds and only the shown time changes.
        QTest::newRow("new time, same place") << group << 2 << qint64(60) << Placement::Top << "1 2 3 4 5 6" << 2 << L;
        QTest::newRow("inner past the End Of Track, Top") << group << 2 << qint64(300) << Placement::Top
                                                          << "1 3 4 5 6 2" << 6 << W;
        QTest::newRow("inner past the End Of Track, Bottom") << group << 2 << qint64(300) << Placement::Bottom
                                                             << "1 3 4 5 6 2" << 6 << W;
        QTest::newRow("last before the others") << group << 6 << qint64(20) << Placement::Bottom << "1 6 2 3 4 5" << 2
                                                << W;
        QTest::newRow("first to the start, Top") << group << 2 << qint64(0) << Placement::Top << "2 1 3 4 5 6" << 1 << W;
        QTest::newRow("the upper bound") << Times{0, 1000} << 1 << 1000 + M << Placement::Top << "2 1" << 2 << W;
        QTest::newRow("past the upper bound") << Times{0, 1000} << 1 << 1001 + M << Placement::Top << "1 2" << 0 << N;
        // At 10 the next event at M + 10 follows after exactly M. The row below tries 9, which
        // would make the gap M + 1 and is refused.
        QTest::newRow("the lower bound") << Times{5, M + 10} << 1 << qint64(10) << Placement::Top << "1 2" << 1 << L;
        QTest::newRow("below the lower bound") << Times{5, M + 10} << 1 << qint64(9) << Placement::Top << "1 2" << 0
                                               << N;
    }
    void move()
    {
        QFETCH(Times, times);
        QFETCH(int, index);
        QFETCH(qint64, time);
        QFETCH(Placement, placement);
        QFETCH(QString, order);
        QFETCH(int, newIndex);
        QFETCH(ListRefresh, refresh);
        Track track = TrackOf(times);
        const Track before = track;
        const MoveResult result = MoveEvent(track, index, static_cast<std::int32_t>(time), placement);
        QCOMPARE(Order(track), order);
        QCOMPARE(result.Refresh, refresh);
        QCOMPARE(result.Changed, refresh != ListRefresh::None);
        if (!result.Changed) {
            QVERIFY(track == before);
            return;
        }
        QCOMPARE(result.NewIndex, newIndex);
        QCOMPARE(qint64(track.Events[std::size_t(newIndex - 1)].Time), time);
        QCOMPARE(track.Events.size(), before.Events.size());
        // Compares neighbouring events only; the distance from 0 to the first event is covered by
        // movesKeepEveryDeltaTime.
        for (std::size_t k = 1; k < track.Events.size(); ++k)
            QVERIFY(track.Events[k].Time - track.Events[k - 1].Time <= MaxDeltaTime);
    }

    // Every time within the bounds keeps the track valid; both bounds are reachable.
    void movesKeepEveryDeltaTime()
    {
        // The fixed seed repeats the same tracks in each run, so the round number in a failure
        // message is enough to find the case again.
        QRandomGenerator random(7);
        for (int round = 0; round < 300; ++round) {
            Times times;
            // A third of the tracks start close to M, so that the distance from 0 to the first
            // event also reaches its limit. It never exceeds M, which keeps the starting track
            // valid.
            qint64 time = random.bounded(3) == 0 ? M - random.bounded(5) : random.bounded(1000);
            const int n = 1 + int(random.bounded(6));
            for (int k = 0; k < n; ++k) {
                times << time;
                const int step = int(random.bounded(4));
                // Mixes equal times, gaps of M - 2 to M and small gaps. With at most six events
                // the last time is no more than 6 * M, which still fits in 32 bits.
                time += step == 0 ? 0 : step == 1 ? M - random.bounded(3) : random.bounded(500);
            }
            const int index = 1 + int(random.bounded(n));
            const Track start = TrackOf(times);
            const TimeBounds bounds = ChangeTimeBounds(start, index);
            // Tries both ends and one random time between them. The + 1 is needed because
            // bounded() leaves out its upper end, and the difference is taken in 64 bits.
            for (const qint64 target : {qint64(bounds.Lower), qint64(bounds.Upper),
                                        bounds.Lower + random.bounded(qint64(bounds.Upper) - bounds.Lower + 1)}) {
                for (const Placement placement : {Placement::Top, Placement::Bottom}) {
                    // Starts afresh from the same track, as the bounds and the index hold only for
                    // the state before a move.
                    Track track = start;
                    MoveEvent(track, index, std::int32_t(target), placement);
                    // Starting at 0 includes the first event's own delta time in the check.
                    qint64 previous = 0;
                    for (const TrackEvent& event : track.Events) {
                        QVERIFY2(event.Time - previous >= 0 && event.Time - previous <= M,
                                 qPrintable(QString("round %1").arg(round)));
                        previous = event.Time;
                    }
                }
            }
        }
    }

    // A move takes no additional place, so it has to work in both directions even when the track
    // is at its event limit.
    void movesOnAFullTrack()
    {
        Track track;
        track.Events.resize(MaxEvents);
        for (int k = 0; k < MaxEvents; ++k) {
            track.Events[std::size_t(k)].Time = k;
            track.Events[std::size_t(k)].Data1 = std::uint8_t(k % 128);
        }
        // The last event is at MaxEvents - 1, so this time lies past it and the first event goes
        // to the very end. The others move up by one, which leaves the event with time 1 in front.
        const MoveResult first = MoveEvent(track, 1, MaxEvents + 5, Placement::Bottom);
        QCOMPARE(first.NewIndex, MaxEvents);
        QCOMPARE(track.Events.size(), std::size_t(MaxEvents));
        QCOMPARE(track.Events.front().Time, 1);
        // Undoes the first move. The old last event has to be back at the end with both its time
        // and its Data1, so a wrong shift at the far end would show.
        const MoveResult back = MoveEvent(track, MaxEvents, 0, Placement::Top);
        QCOMPARE(back.NewIndex, 1);
        QCOMPARE(track.Events.back().Time, MaxEvents - 1);
        QCOMPARE(int(track.Events.back().Data1), (MaxEvents - 1) % 128);
    }
};

// Runs the tests with a QCoreApplication, without a GUI. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTrackEdit)
#include "tst_trackedit.moc"
