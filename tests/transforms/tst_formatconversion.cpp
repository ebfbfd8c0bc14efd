// Format 0 to 1 split and format 1 to 0 merge: resulting tracks, pool records,
// refusals that leave the song as it was, and the format label's dialogue.
#include "fakeprompter.h"
#include "formatconversion.h"
#include "songtext.h"
#include "transformmessages.h"

#include <QtTest>

// Checks the conversion between a format 0 song (one track, kept in Slots[0]) and a format 1 song
// (several tracks, in Slots[1]). Songs are built from hex track bodies or by the helpers below,
// then passed to ConvertToFormat0 or ConvertToFormat1, to ChangeFormat, which also reports an
// outcome, or to OfferFormatConversion, which asks first. FakePrompter records the dialogues, so a
// test can tell a silent success from a refusal. Qt runs each slot once per row of the _data slot
// of the same name. Song is declared a metatype so that whole songs can be row values.
Q_DECLARE_METATYPE(Song)

namespace {

// Builds a note with key 60 and velocity 64, so Note(0, 3) reads as "0 93 3C 40" in the track
// text. Channels count from 0, and the time is absolute, not a delta.
TrackEvent Note(std::int32_t time, int channel)
{
    return {time, static_cast<std::uint8_t>(channel), 9, 60, 64};
}

// A format-0 song of one track: the given channel events, then End Of Track.
Song Format0(std::initializer_list<TrackEvent> events)
{
    Song song;
    song.TimeDivision = 96;
    song.Slots[0].emplace_back();
    song.Slots[0][0].Events = events;
    AppendMeta(song, 1, song.Slots[0][0].Events.back().Time, 47);
    return song;
}

// Puts all the notes at time 0 on channel 3 and adds no End Of Track. A split then makes one track
// of count + 2 events, the prefix and the End Of Track being the extra two, which lets callers aim
// exactly at MaxEvents.
Song ChannelOfEvents(int count)
{
    Song song;
    song.TimeDivision = 96;
    song.Slots[0].emplace_back();
    song.Slots[0][0].Events.assign(static_cast<std::size_t>(count), Note(0, 3));
    return song;
}

} // namespace

class TestFormatConversion : public QObject {
    Q_OBJECT
private slots:
    // Bodies are raw track bytes with delta times, while the expected texts give absolute times in
    // decimal and leave out the length bytes. recordsAdded is one channel prefix (FF 20) per
    // channel track plus one End Of Track for every resulting track.
    void split_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("tracks");
        QTest::addColumn<int>("recordsAdded");
        // The deltas 0A, 5A, 0A put the notes at 0, 10, 100 and 110, and the source ends at 200.
        // Each new track ends at its own last event instead: 0, 100 and 110. Two prefixes and
        // three End Of Tracks make the 5 records.
        QTest::newRow("meta first, channels in order of appearance")
            << "00 FF 51 03 07 A1 20 00 92 3C 40 0A 90 3C 40 5A 82 3C 40 0A 80 3C 40 5A FF 2F 00"
            << QStringList{"0 FF 51 07 A1 20, 0 FF 2F", "0 FF 20 02, 0 92 3C 40, 100 82 3C 40, 100 FF 2F",
                           "0 FF 20 00, 10 90 3C 40, 110 80 3C 40, 110 FF 2F"}
            << 5;
        QTest::newRow("channel first, meta track later")
            << "00 91 3C 40 00 FF 03 01 41 10 81 3C 40 00 FF 2F 00"
            << QStringList{"0 FF 20 01, 0 91 3C 40, 16 81 3C 40, 16 FF 2F", "0 FF 03 41, 0 FF 2F"} << 3;
        // F0, F7 and F1 events have no channel, so they go to the same track as the meta events.
        // That track ends at 10, the time of the F1 event, although the source ends at 20.
        QTest::newRow("system events join the meta track")
            << "00 F0 03 7E 7F F7 00 90 3C 40 00 F7 01 F7 0A F1 01 05 0A FF 2F 00"
            << QStringList{"0 F0 7E 7F F7, 0 F7 F7, 10 F1 05, 10 FF 2F", "0 FF 20 00, 0 90 3C 40, 0 FF 2F"} << 3;
        // The source's End Of Track does not call for a meta track by itself, so one channel gives
        // one track and 2 new records.
        QTest::newRow("silence before the End Of Track is not kept")
            << "00 90 3C 40 0A 80 3C 40 5A FF 2F 00"
            << QStringList{"0 FF 20 00, 0 90 3C 40, 10 80 3C 40, 10 FF 2F"} << 2;
        // The new End Of Tracks do not depend on one being read: both tracks are closed although
        // the body simply stops.
        QTest::newRow("no End Of Track in the source")
            << "00 C5 07 00 FF 58 04 04 02 18 08"
            << QStringList{"0 FF 20 05, 0 C5 07, 0 FF 2F", "0 FF 58 04 02 18 08, 0 FF 2F"} << 3;
    }
    void split()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, tracks);
        QFETCH(int, recordsAdded);
        Song song = SongOf(0, 96, {body.toLatin1().constData()});
        QCOMPARE(song.TrackCount(), 1);
        // Taken before the conversion, because the pool only grows: the source's End Of Track
        // record stays in it even though the new tracks use their own.
        const int records = song.DataCount();
        FakePrompter prompter;
        QVERIFY(ConvertToFormat1(song, prompter));
        QCOMPARE(prompter.Calls.size(), 0u);
        QCOMPARE(song.Format, 1);
        QCOMPARE(SongText(song), tracks);
        QCOMPARE(song.DataCount(), records + recordsAdded);
        // The tracks must have moved, not been copied. A leftover in the format 0 slot would stay
        // with the song unseen while its format is 1.
        QVERIFY(song.Slots[0].empty());
    }

    void splitAppendsRecordsInTrackOrder()
    {
        // Gives three tracks in order of appearance: channel 2, the meta track, channel 0. The
        // meta track has no prefix, so its End Of Track is event 2, while in the channel tracks it
        // is event 3. Record numbers count from 1, so Text is 1 and the source's End Of Track is
        // 2.
        Song song = SongOf(0, 96, {"00 92 3C 40 00 FF 01 01 41 00 90 3C 40 00 FF 2F 00"});
        FakePrompter prompter;
        QVERIFY(ConvertToFormat1(song, prompter));
        // Two records were read; the prefixes come next, as their tracks appear,
        // then one End Of Track per track.
        QCOMPARE(song.Event(1, 1).DataIndex(), 3);
        QCOMPARE(song.Event(3, 1).DataIndex(), 4);
        QCOMPARE(song.Event(1, 3).DataIndex(), 5);
        QCOMPARE(song.Event(2, 2).DataIndex(), 6);
        QCOMPARE(song.Event(3, 3).DataIndex(), 7);
        // The copied Text event still shares the source's record.
        QCOMPARE(song.Event(2, 1).DataIndex(), 1);
    }

    void splitFillsATrackToTheLimit()
    {
        // Two places are left for the prefix and the End Of Track, so the new track holds exactly
        // MaxEvents. One note more is refused, as a row of refusals_data shows.
        Song song = ChannelOfEvents(MaxEvents - 2);
        FakePrompter prompter;
        QVERIFY(ConvertToFormat1(song, prompter));
        QCOMPARE(song.EventCount(1), MaxEvents);
    }

    // Each pair of rows sits on the limit and one tick past it, to catch a comparison that is off
    // by one. The gap is measured inside a resulting track, so it matters which events end up next
    // to each other after the split.
    void splitAtTheDeltaLimit_data()
    {
        QTest::addColumn<Song>("song");
        QTest::addColumn<bool>("converted");
        const std::int32_t M = MaxDeltaTime;
        QTest::newRow("gap in a channel of the largest delta") << Format0({Note(0, 0), Note(M, 0)}) << true;
        QTest::newRow("gap in a channel one past it") << Format0({Note(0, 0), Note(M + 1, 0)}) << false;
        // The prefix of channel 2 stands at time 0, so the delta of its first note is the full M,
        // although that note is alone on its channel.
        QTest::newRow("a channel's first event at the largest delta") << Format0({Note(0, 1), Note(M, 2)}) << true;
        QTest::newRow("a channel's first event one past it") << Format0({Note(0, 1), Note(M + 1, 2)}) << false;
        Song meta = Format0({Note(0, 0), Note(M, 0)});
        // A tempo event (meta type 81, hex 51) at M. The meta track gets no prefix, so its first
        // delta runs from the start of the track to M. The event comes after the End Of Track that
        // Format0 added, at the same time.
        AppendMeta(meta, 1, M, 81, {7, 0xA1, 0x20});
        QTest::newRow("the meta track's first event at the largest delta") << meta << true;
        Song lateMeta = Format0({Note(0, 0), Note(M + 1, 0)});
        AppendMeta(lateMeta, 1, M + 1, 81, {7, 0xA1, 0x20});
        QTest::newRow("the meta track's first event one past it") << lateMeta << false;
    }
    void splitAtTheDeltaLimit()
    {
        QFETCH(Song, song);
        QFETCH(bool, converted);
        // A full copy, because a refusal must leave tracks, pool and format as they were, not just
        // the visible events.
        const Song before = song;
        FakePrompter prompter;
        QCOMPARE(ChangeFormat(song, prompter, 1), converted ? TransformOutcome::Changed : TransformOutcome::Refused);
        if (!converted) {
            QCOMPARE(prompter.Texts(), std::vector<std::string>{std::string(transformmsg::DeltaTooLong)});
            QVERIFY(song == before);
            return;
        }
        QVERIFY(prompter.Calls.empty());
        QCOMPARE(song.Format, 1);
        // Compares neighbours within each track. In a channel track event 1 is the prefix at 0, so
        // the wait before its first note is covered as well.
        for (int t = 1; t <= song.TrackCount(); ++t)
            for (int e = 2; e <= song.EventCount(t); ++e)
                QVERIFY(song.Event(t, e).Time - song.Event(t, e - 1).Time <= MaxDeltaTime);
    }

    // Each row gives a song, the format asked for and the one message expected. Rows that ask for
    // 1 test the split and most that ask for 0 test the merge; formats 2 and 3 are turned down
    // whatever the target.
    void refusals_data()
    {
        QTest::addColumn<Song>("song");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("message");
        QTest::newRow("event-less track") << SongOf(0, 96, {""}) << 1 << S(transformmsg::EmptySong);
        QTest::newRow("only End Of Track") << SongOf(0, 96, {"00 FF 2F 00 00 FF 2F 00"}) << 1 << S(transformmsg::EmptySong);
        QTest::newRow("format 0 with two tracks")
            << SongOf(0, 96, {"00 FF 2F 00", "00 FF 2F 00"}) << 1 << S(transformmsg::InvalidTrackSetup);
        QTest::newRow("format 2") << SongOf(2, 96, {"00 90 3C 40 00 FF 2F 00"}) << 0 << S(transformmsg::Format2);
        QTest::newRow("format 3") << SongOf(3, 96, {"00 90 3C 40 00 FF 2F 00"}) << 1 << S(transformmsg::InvalidFormat);
        // MaxEvents - 1 notes with a prefix and an End Of Track make MaxEvents + 1 events.
        QTest::newRow("channel needing MaxEvents + 1 places")
            << ChannelOfEvents(MaxEvents - 1) << 1 << S(transformmsg::TooManyEvents);
        Song fullPool = Format0({Note(0, 0), Note(0, 1)});
        // Leaves three free records, while the two channel tracks alone need four: a prefix and an
        // End Of Track each.
        fullPool.DataPool.resize(MaxDataRecords - 3);
        QTest::newRow("pool without room for two prefixes and three ends")
            << fullPool << 1 << S(transformmsg::TooManyRecords);
        // Every delta in the source is 200000000, which is allowed. With the channel 1 note moved
        // to another track, channel 0 is left with a gap of 400000000.
        QTest::newRow("channel track with a gap past the delta limit")
            << Format0({Note(0, 0), Note(200000000, 1), Note(400000000, 0)}) << 1 << S(transformmsg::DeltaTooLong);
        // The notes are never more than 200000000 apart, so the channel track is within the limit.
        // Only the meta track fails, since its first event waits 300000000 ticks.
        Song lateMeta = Format0({Note(0, 0), Note(200000000, 0), Note(300000000, 0)});
        AppendMeta(lateMeta, 1, 300000000, 81, {7, 0xA1, 0x20});
        QTest::newRow("meta track starting past the delta limit") << lateMeta << 1 << S(transformmsg::DeltaTooLong);
        QTest::newRow("all tracks empty") << SongOf(1, 96, {"", ""}) << 0 << S(transformmsg::AllTracksEmpty);
        // Used just for a song with a division of 96. Its track lies in slot 0, so that slot is
        // cleared once the format is 1 and slot 1 has been filled. The three sizes add up to
        // MaxEvents + 1, though no single track goes over the limit.
        Song large = ChannelOfEvents(0);
        large.Format = 1;
        large.Slots[1] = {Track{std::vector<TrackEvent>(10000, Note(0, 0))},
                          Track{std::vector<TrackEvent>(10000, Note(0, 1))},
                          Track{std::vector<TrackEvent>(MaxEvents + 1 - 20000, Note(0, 2))}};
        large.Slots[0].clear();
        QTest::newRow("three tracks of MaxEvents + 1 events") << large << 0 << S(transformmsg::TooManyEvents);
        // Track Name (meta type 3) is left out by a merge. At 200000000 it splits the wait between
        // the notes at 0 and 400000000 into two allowed deltas; without it the gap is 400000000.
        Song gap = NotesSong(1, 96, {{0}, {}});
        AppendMeta(gap, 1, 200000000, 3);
        gap.TrackAt(1).Events.push_back(Note(400000000, 0));
        QTest::newRow("left-out Track Name leaving a gap past the delta limit")
            << gap << 0 << S(transformmsg::DeltaTooLong);
        // The track's last event is a Text at 10, after its End Of Track at 0. The merge leaves
        // the Text out and has to close the track with a new End Of Track at 10, for which the
        // full pool has no record.
        Song noRoom = NotesSong(1, 96, {{0}});
        AppendMeta(noRoom, 1, 0, 47);
        AppendMeta(noRoom, 1, 10, 1);
        noRoom.DataPool.resize(MaxDataRecords);
        QTest::newRow("pool without room for the closing End Of Track")
            << noRoom << 0 << S(transformmsg::TooManyRecords);
    }
    void refusals()
    {
        QFETCH(Song, song);
        QFETCH(int, format);
        QFETCH(QString, message);
        const Song before = song;
        FakePrompter prompter;
        QCOMPARE(ChangeFormat(song, prompter, format), TransformOutcome::Refused);
        // Exactly one message: a refusal must neither stay silent nor report a second problem
        // after the first.
        QCOMPARE(prompter.Calls.size(), 1u);
        QCOMPARE(QString::fromStdString(prompter.Calls[0].Text), message);
        QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Exclamation);
        QCOMPARE(prompter.Calls[0].Buttons, PromptButtons::Ok);
        QVERIFY(song == before);
    }

    void merge_data()
    {
        QTest::addColumn<QStringList>("bodies");
        QTest::addColumn<QString>("merged");
        // In track 1, 83 60 is 3 * 128 + 96 = 480. In track 2, 81 70 is 240 and 85 50 is 720 more,
        // so it ends at 960. The merged track keeps one End Of Track, the one at 960, and loses
        // the Track Name.
        QTest::newRow("worked example")
            << QStringList{"00 FF 03 00 00 90 3C 40 83 60 80 3C 40 00 FF 2F 00",
                           "00 91 3C 40 81 70 81 3C 40 85 50 FF 2F 00"}
            << "0 90 3C 40, 0 91 3C 40, 240 81 3C 40, 480 80 3C 40, 960 FF 2F";
        QTest::newRow("equal times grouped by track, each in its order")
            << QStringList{"00 90 3C 40 00 90 3D 40 00 FF 2F 00", "00 91 3C 40 00 91 3D 40 00 FF 2F 00",
                           "00 92 3C 40 00 FF 2F 00"}
            << "0 90 3C 40, 0 90 3D 40, 0 91 3C 40, 0 91 3D 40, 0 92 3C 40, 0 FF 2F";
        // Meta types 01, 03, 04, 20, 21 and 7F are dropped even when there is no second track to
        // merge with.
        QTest::newRow("single track loses its per-track meta events")
            << QStringList{"00 FF 01 01 41 00 FF 03 01 42 00 FF 04 01 43 00 FF 20 01 00 00 FF 21 01 00 "
                           "00 FF 7F 02 00 01 00 90 3C 40 00 FF 2F 00"}
            << "0 90 3C 40, 0 FF 2F";
        QTest::newRow("other meta, system and channel events pass")
            << QStringList{"00 FF 00 02 00 01 00 FF 02 01 43 00 FF 05 01 4C 00 FF 06 01 4D 00 FF 07 01 43 "
                           "00 FF 51 03 07 A1 20 00 FF 54 05 00 00 00 00 00 00 FF 58 04 04 02 18 08 "
                           "00 FF 59 02 00 00 00 F0 01 F7 00 F7 01 F7 00 F1 01 05 00 C0 05 00 D1 10 "
                           "00 E2 00 40 00 FF 2F 00"}
            << "0 FF 00 00 01, 0 FF 02 43, 0 FF 05 4C, 0 FF 06 4D, 0 FF 07 43, 0 FF 51 07 A1 20, "
               "0 FF 54 00 00 00 00 00, 0 FF 58 04 02 18 08, 0 FF 59 00 00, 0 F0 F7, 0 F7 F7, 0 F1 05, "
               "0 C0 05, 0 D1 10, 0 E2 00 40, 0 FF 2F";
        // An empty track is simply passed over; a song is refused for emptiness when all its
        // tracks are empty.
        QTest::newRow("empty track beside others")
            << QStringList{"", "00 90 3C 40 00 FF 2F 00"} << "0 90 3C 40, 0 FF 2F";
    }
    void merge()
    {
        QFETCH(QStringList, bodies);
        QFETCH(QString, merged);
        Song song;
        // The number of bodies is known only at run time, while SongOf takes a braced list, so
        // each size is spelled out. The default case reads three bodies, and a row with more would
        // need a case of its own. The byte arrays from toLatin1 live until the end of the
        // statement, so constData must be used within the call.
        switch (bodies.size()) {
        case 1: song = SongOf(1, 96, {bodies[0].toLatin1().constData()}); break;
        case 2: song = SongOf(1, 96, {bodies[0].toLatin1().constData(), bodies[1].toLatin1().constData()}); break;
        default:
            song = SongOf(1, 96, {bodies[0].toLatin1().constData(), bodies[1].toLatin1().constData(),
                                  bodies[2].toLatin1().constData()});
        }
        QCOMPARE(song.TrackCount(), bodies.size());
        const int records = song.DataCount();
        FakePrompter prompter;
        QVERIFY(ConvertToFormat0(song, prompter));
        QCOMPARE(prompter.Calls.size(), 0u);
        QCOMPARE(song.Format, 0);
        QCOMPARE(SongText(song), QStringList{merged});
        // Nothing is added or removed: left-out events leave their records in the pool, and the
        // final End Of Track reuses a record that was read.
        QCOMPARE(song.DataCount(), records);
        QVERIFY(song.Slots[1].empty());
    }

    void mergeKeepsTheLastEndOfTrack()
    {
        // Both End Of Tracks fall at 96 (hex 60), so the text alone cannot tell which one was
        // kept. The record number can: on a tie it is the one from the later track.
        Song song = SongOf(1, 96, {"00 90 3C 40 60 FF 2F 00", "60 FF 2F 00"});
        const int second = song.Event(2, 1).DataIndex();
        FakePrompter prompter;
        QVERIFY(ConvertToFormat0(song, prompter));
        QCOMPARE(TrackText(song, 1), "0 90 3C 40, 96 FF 2F");
        QCOMPARE(song.Event(1, 2).DataIndex(), second);
    }

    void mergeClosesATrackWhoseLastEventIsLeftOut()
    {
        // Text at 960 is the latest event, after the End Of Tracks at 480 and 700. It is left out,
        // yet its time still sets the end of the song, so a fourth record is added for an End Of
        // Track at 960.
        Song song = NotesSong(1, 96, {{0}, {5}});
        AppendMeta(song, 1, 480, 47);
        AppendMeta(song, 1, 960, 1, {0x41});
        AppendMeta(song, 2, 700, 47);
        FakePrompter prompter;
        QVERIFY(ConvertToFormat0(song, prompter));
        QCOMPARE(TrackText(song, 1), "0 90 3C 40, 5 90 3C 40, 960 FF 2F");
        QCOMPARE(song.DataCount(), 4);
        QCOMPARE(song.Event(1, 3).DataIndex(), 4);
    }

    void mergeRunsOnMaxEvents()
    {
        // Deals the notes to three tracks in turn, so every time is a three-way tie that must come
        // out in track order. Note i gets time i / 3 and channel i % 3: event 5 is note 4, at time
        // 1 on channel 1. The sources have no End Of Track and none is added, so the total stays
        // at MaxEvents.
        Song song = NotesSong(1, 96, {{}, {}, {}});
        for (int i = 0; i < MaxEvents; ++i)
            song.TrackAt(1 + i % 3).Events.push_back(Note(i / 3, i % 3));
        FakePrompter prompter;
        QVERIFY(ConvertToFormat0(song, prompter));
        QCOMPARE(song.EventCount(1), MaxEvents);
        for (int e = 1; e <= MaxEvents; ++e) {
            QCOMPARE(song.Event(1, e).Time, (e - 1) / 3);
            QCOMPARE(int(song.Event(1, e).Channel), (e - 1) % 3);
        }
    }

    // The merge as the conversion describes it, a scan of every track per event,
    // against the heap, on songs with many ties between and within tracks.
    void mergeMatchesTheScan()
    {
        // A fixed seed makes every run use the same songs, so a failure can be repeated. The low 8
        // bits are shifted away because they repeat quickly in a generator of this kind. The range
        // must not be 0.
        std::uint32_t seed = 99;
        const auto random = [&seed](std::uint32_t range) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) % range);
        };
        for (int round = 0; round < 200; ++round) {
            const int tracks = 1 + random(40);
            Song song = NotesSong(1, 96, {});
            song.Slots[1].resize(static_cast<std::size_t>(tracks));
            for (int t = 1; t <= tracks; ++t) {
                int time = random(5);
                const int events = random(30);
                for (int e = 0; e < events; ++e) {
                    // Steps of 0, 1 or 2 from a start of 0 to 4 keep the times small, which gives
                    // many ties. The event number is stored as the key, so two events of a track
                    // that swap places are noticed even at equal times.
                    time += random(3);
                    song.TrackAt(t).Events.push_back(
                        {time, static_cast<std::uint8_t>(t % 16), 9, static_cast<std::uint8_t>(e), 1});
                }
            }
            // Built before the conversion, which empties the slot it reads from.
            std::vector<TrackEvent> expected;
            std::vector<std::size_t> cursor(static_cast<std::size_t>(tracks), 0);
            for (;;) {
                int chosen = -1;
                for (int t = 0; t < tracks; ++t) {
                    const auto& events = song.Slots[1][static_cast<std::size_t>(t)].Events;
                    if (cursor[static_cast<std::size_t>(t)] < events.size()
                        && (chosen < 0
                            || events[cursor[static_cast<std::size_t>(t)]].Time
                                < song.Slots[1][static_cast<std::size_t>(chosen)]
                                      .Events[cursor[static_cast<std::size_t>(chosen)]]
                                      .Time))
                        chosen = t;
                }
                if (chosen < 0)
                    break;
                expected.push_back(
                    song.Slots[1][static_cast<std::size_t>(chosen)].Events[cursor[static_cast<std::size_t>(chosen)]++]);
            }
            FakePrompter prompter;
            // With few tracks a round can end up without events. Such a song cannot be converted,
            // so the test expects a failure, not an empty track.
            if (expected.empty()) {
                QVERIFY(!ConvertToFormat0(song, prompter));
                continue;
            }
            QVERIFY(ConvertToFormat0(song, prompter));
            QVERIFY(song.TrackAt(1).Events == expected);
        }
    }

    void roundTrip()
    {
        // The song comes back with its events in the same order and the channel prefixes gone
        // again, but not quite unchanged: the split drops the silence before the End Of Track, so
        // it returns at 110 instead of 200.
        Song song = SongOf(0, 96, {"00 FF 51 03 07 A1 20 00 92 3C 40 0A 90 3C 40 5A 82 3C 40 0A 80 3C 40 "
                                   "5A FF 2F 00"});
        FakePrompter prompter;
        QCOMPARE(ChangeFormat(song, prompter, 1), TransformOutcome::Changed);
        QCOMPARE(ChangeFormat(song, prompter, 0), TransformOutcome::Changed);
        QCOMPARE(prompter.Calls.size(), 0u);
        QCOMPARE(SongText(song),
                 QStringList{"0 FF 51 07 A1 20, 0 92 3C 40, 10 90 3C 40, 100 82 3C 40, 110 80 3C 40, 110 FF 2F"});
        QCOMPARE(song.TrackCount(), 1);
    }

    // Enum values travel as int, which leaves Song as the one type declared as a metatype. In the
    // last three rows the answer would be Yes, yet they expect a refusal: those songs get the
    // error message in place of the question.
    void formatLabel_data()
    {
        QTest::addColumn<Song>("song");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("format");
        const Song zero = SongOf(0, 96, {"00 90 3C 40 00 FF 2F 00"});
        const Song one = SongOf(1, 96, {"00 90 3C 40 00 FF 2F 00"});
        const int question = int(PromptIcon::Question);
        const int exclamation = int(PromptIcon::Exclamation);
        QTest::newRow("format 0, No") << zero << false << S(transformmsg::AskFormat0To1) << question
                                      << int(TransformOutcome::Unchanged) << 0;
        QTest::newRow("format 0, Yes") << zero << true << S(transformmsg::AskFormat0To1) << question
                                       << int(TransformOutcome::Changed) << 1;
        QTest::newRow("format 1, No") << one << false << S(transformmsg::AskFormat1To0) << question
                                      << int(TransformOutcome::Unchanged) << 1;
        QTest::newRow("format 1, Yes") << one << true << S(transformmsg::AskFormat1To0) << question
                                       << int(TransformOutcome::Changed) << 0;
        QTest::newRow("format 0 with two tracks")
            << SongOf(0, 96, {"00 FF 2F 00", "00 FF 2F 00"}) << true << S(transformmsg::InvalidTrackSetup)
            << exclamation << int(TransformOutcome::Refused) << 0;
        QTest::newRow("format 2") << SongOf(2, 96, {"00 FF 2F 00"}) << true << S(transformmsg::Format2) << exclamation
                                  << int(TransformOutcome::Refused) << 2;
        QTest::newRow("format 255") << SongOf(255, 96, {"00 FF 2F 00"}) << true << S(transformmsg::InvalidFormat)
                                    << exclamation << int(TransformOutcome::Refused) << 255;
    }
    void formatLabel()
    {
        QFETCH(Song, song);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(int, outcome);
        QFETCH(int, format);
        FakePrompter prompter;
        prompter.DefaultYes = yes;
        QCOMPARE(int(OfferFormatConversion(song, prompter)), outcome);
        // One dialogue in every case: the question or the error, never both, and no further
        // message after a successful conversion.
        QCOMPARE(prompter.Calls.size(), 1u);
        QCOMPARE(QString::fromStdString(prompter.Calls[0].Text), message);
        QCOMPARE(int(prompter.Calls[0].Icon), icon);
        QCOMPARE(int(song.Format), format);
    }

    void sameFormatIsNoChange()
    {
        // Two tracks in format 0 would be refused when asking for format 1. Asking for the format
        // the song already has must return before that check, without a message.
        Song song = SongOf(0, 96, {"00 FF 2F 00", "00 FF 2F 00"});
        const Song before = song;
        FakePrompter prompter;
        QCOMPARE(ChangeFormat(song, prompter, 0), TransformOutcome::Unchanged);
        QVERIFY(prompter.Calls.empty());
        QVERIFY(song == before);
    }
};

// Runs without a GUI application, which is enough because the prompter is a fake. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFormatConversion)
#include "tst_formatconversion.moc"
