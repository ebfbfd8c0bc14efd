// The song's clock and the order, chase and block of every event sent to the synth.
#include "playbackschedule.h"
#include "smfbuilder.h"
#include "songfixture.h"
#include "tempomap.h"
#include "wavformat.h"

#include <QtTest>

#include <string>

namespace {

// Small songs built in memory are timed and played, and the results compared with values worked
// out beforehand. The timing tests ask a TempoMap directly; the event tests go through Play, which
// runs a PlaybackSchedule block by block into a Recorder and gets back one text line per event. As
// a line starts with its block number, comparing two lists checks timing, order and completeness
// at once. The expected samples and blocks hold for this rate only.
constexpr int Rate = 44100;

// A target that writes what it is sent, one line per event: "block:status data".
class Recorder final : public MidiTarget {
public:
    std::int64_t Block = -1;
    QStringList Lines;
    void Send(const TrackEvent& event, SysexBytes sysex) override
    {
        // The status is written in hexadecimal but data bytes in decimal: note 60 at velocity 100
        // in block 4 gives "4:90 60 100". A message with one data byte still shows a second, as in
        // "0:C0 5 0".
        QString line = QString::number(Block) + ':' + QString::number(event.Status(), 16).toUpper();
        if (event.Kind == 15)
            line += ' ' + HexText(ByteString(sysex.Data, sysex.Data + sysex.Size));
        else
            line += QStringLiteral(" %1 %2").arg(event.Data1).arg(event.Data2);
        Lines << line;
    }
};

// Only blocks 0 to blocks - 1 are played, and an event due later leaves no line, so a test must
// ask for enough of them.
QStringList Play(const std::shared_ptr<const Song>& song, int shownTrack, std::int32_t from, std::int64_t blocks,
                 int blockSize = 64)
{
    PlaybackSchedule schedule(song, shownTrack, from, Rate, blockSize);
    Recorder recorder;
    // Block is still -1 here, which tells chased events apart from those of block 0 in the lines.
    schedule.Chase(recorder);
    for (recorder.Block = 0; recorder.Block < blocks; ++recorder.Block)
        schedule.SendDue(recorder.Block, recorder);
    return recorder.Lines;
}

// The exact sample of a time given as microseconds times ticks per beat.
qint64 Nearest(std::int64_t units, std::int64_t division)
{
    // Adding half the denominator before the whole-number division rounds to the nearest sample.
    // At 100 ticks per beat, 50,000,000 units are half a second: 50,000,000 * 44100 / 100,000,000
    // = 22050.
    const std::int64_t denominator = division * 1000000;
    return (units * Rate + denominator / 2) / denominator;
}

} // namespace

class TestSchedule : public QObject {
    Q_OBJECT

private slots:
    void tempoMapTimes_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("division");
        QTest::addColumn<QList<QByteArray>>("tracks");
        QTest::addColumn<int>("shownTrack");
        QTest::addColumn<int>("tick");
        QTest::addColumn<qint64>("sample");

        const auto body = [](const ByteString& bytes) { return ToQByteArray(bytes); };
        QTest::newRow("500000 us per beat until the first tempo")
            << 1 << 96 << QList<QByteArray>{body({})} << 1 << 96 << qint64(22050);
        QTest::newRow("a tempo change halfway")
            << 1 << 100 << QList<QByteArray>{body(Tempo(50, 250000))} << 1 << 150
            << Nearest(50 * 500000 + 100 * 250000, 100);
        QTest::newRow("a tempo in another track counts")
            << 1 << 100 << QList<QByteArray>{body({}), body(Tempo(10, 1000000))} << 1 << 20
            << Nearest(10 * 500000 + 10 * 1000000, 100);
        QTest::newRow("format 2 counts only the shown track's tempo")
            << 2 << 100 << QList<QByteArray>{body(Tempo(0, 1000000)), body({})} << 2 << 100 << qint64(22050);
        QTest::newRow("a Set Tempo of the wrong length is no tempo")
            << 1 << 100 << QList<QByteArray>{body(Hex("00 FF 51 02 0F 42"))} << 1 << 100 << qint64(22050);
        // The first three bytes alone would read as 1,000,000 us and give sample 44100, so 22050
        // shows that they are not taken.
        QTest::newRow("a Set Tempo of 4 bytes is no tempo")
            << 1 << 100 << QList<QByteArray>{body(Hex("00 FF 51 04 0F 42 40 00"))} << 1 << 100 << qint64(22050);
        QTest::newRow("an empty Set Tempo is no tempo")
            << 1 << 100 << QList<QByteArray>{body(Hex("00 FF 51 00"))} << 1 << 100 << qint64(22050);
        // The delta of 1000 puts the second tempo at tick 1010. Ticks 10 to 1010 take no time,
        // which leaves 20 ticks of 5 ms before tick 1020: 0.1 s, or sample 4410.
        QTest::newRow("a tempo of 0 holds time still")
            << 1 << 100 << QList<QByteArray>{body(Join({Tempo(10, 0), Tempo(1000, 500000)}))} << 1 << 1020
            << Nearest(10 * 500000 + 10 * 500000, 100);
        // Arithmetic binds tighter than <<, so the sum is one value. 25 * 40 makes 1000 ticks a
        // second, and the tempo in the track must not change that.
        QTest::newRow("SMPTE 25 fps, 40 ticks per frame: a millisecond a tick")
            << 1 << 32768 + 25 * 256 + 40 << QList<QByteArray>{body(Tempo(0, 1000000))} << 1 << 1000 << qint64(44100);
        QTest::newRow("SMPTE 30 fps, 1 tick per frame")
            << 0 << 32768 + 30 * 256 + 1 << QList<QByteArray>{body({})} << 1 << 7 << qint64(10290);
        // Files store the frame rate as a negative upper byte; the program's
        // own division dialog as 128 + frames. Both play at the rate meant.
        QTest::newRow("SMPTE -25 fps (E7 28) as files store it: 0.75 s at tick 750")
            << 1 << 0xE728 << QList<QByteArray>{body({})} << 1 << 750 << qint64(33075);
        QTest::newRow("SMPTE -24 fps (E8 01)")
            << 1 << 0xE801 << QList<QByteArray>{body({})} << 1 << 24 << qint64(44100);
        QTest::newRow("SMPTE -30 fps (E2 02)")
            << 1 << 0xE202 << QList<QByteArray>{body({})} << 1 << 60 << qint64(44100);
        // 29.97 drop-frame: 1200 ticks of 40 a frame are 30 frames of 1001/30000 s.
        QTest::newRow("SMPTE -29 fps (E3 28) plays at 29.97")
            << 1 << 0xE328 << QList<QByteArray>{body({})} << 1 << 1200 << qint64(44144);
        QTest::newRow("SMPTE 29 fps composed by the program (9D 28) plays at 29.97")
            << 1 << 32768 + 29 * 256 + 40 << QList<QByteArray>{body({})} << 1 << 1200 << qint64(44144);
        // E6 is 230. As a negative byte it would mean 26 frames, no standard rate, so 230 - 128 =
        // 102 applies and 102 ticks last a second.
        QTest::newRow("an upper byte beside the standard ones keeps the program's reading (E6: 102 fps)")
            << 1 << 0xE601 << QList<QByteArray>{body({})} << 1 << 102 << qint64(44100);

        // Every one of 500 tempos lasts one tick of 229.68 samples: rounding each
        // one alone would put the end 160 samples off.
        ByteString many;
        std::int64_t units = 0;
        for (int i = 0; i < 500; ++i) {
            const std::uint32_t tempo = 500001 + static_cast<std::uint32_t>(i % 7) * 13;
            // The first tempo stands at tick 0 and each later one a tick on, so tempo i lasts from
            // tick i to i + 1. That is why units can be their plain sum.
            many = Join({many, Tempo(i == 0 ? 0 : 1, tempo)});
            units += tempo;
        }
        QTest::newRow("500 one-tick tempos add up without error")
            << 1 << 96 << QList<QByteArray>{body(many)} << 1 << 500 << Nearest(units, 96);
    }

    void tempoMapTimes()
    {
        QFETCH(int, format);
        QFETCH(int, division);
        QFETCH(QList<QByteArray>, tracks);
        QFETCH(int, shownTrack);
        QFETCH(int, tick);
        QFETCH(qint64, sample);
        std::vector<ByteString> bodies;
        for (const QByteArray& t : tracks)
            bodies.emplace_back(t.begin(), t.end());
        const auto song = SongOf(format, division, bodies);
        QVERIFY(song);
        const std::vector<int> played = PlayedTracks(*song, shownTrack);
        const TempoMap map(*song, played);
        QVERIFY(map.HasTime());
        // The way back asks one sample later because a rounded sample can lie just before its
        // tick: 44144 stands for 44144.1 in the 29.97 rows. The shortest tick here is about 36.8
        // samples, so the next one is not reached.
        QCOMPARE(map.SamplesBetween(0, tick, Rate), sample);
        // And back: the tick sounding at that sample is the tick itself.
        QCOMPARE(map.TickAfter(0, sample + 1, Rate), qint64(tick));
    }

    // The header of a render's file, byte for byte: 44,100 frames a second of
    // two 16-bit samples are 176,400 bytes a second in blocks of 4.
    void wavHeaderOfThreeFrames()
    {
        // Three frames of 4 bytes give the 0C near the end; the RIFF size adds the 36 header bytes
        // that follow it, 48 or hexadecimal 30. Numbers are stored low byte first, so AC44 reads
        // 44 AC.
        QCOMPARE(HexText(WavHeader(3)), QString("52 49 46 46 30 00 00 00 57 41 56 45 66 6D 74 20 10 00 00 00 01 00 02 00 "
                                                "44 AC 00 00 10 B1 02 00 04 00 10 00 64 61 74 61 0C 00 00 00"));
    }

    // Each float sample becomes the nearest 16-bit value; beyond full scale it is clipped.
    void samplesAreRoundedToTheNearestValue_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("sample");
        QTest::newRow("silence") << 0.0f << 0;
        QTest::newRow("just below a half step") << 0.4f / 32767 << 0;
        QTest::newRow("up to the next value") << 1000.6f / 32767 << 1001;
        QTest::newRow("down to the value below") << 1000.3f / 32767 << 1000;
        // Dropping the fraction would give -1000 here, and rounding down would give -1001 in the
        // next row; rounding to the nearest passes both.
        QTest::newRow("negative, away from zero") << -1000.6f / 32767 << -1001;
        QTest::newRow("negative, towards zero") << -1000.3f / 32767 << -1000;
        QTest::newRow("full scale") << 1.0f << 32767;
        QTest::newRow("negative full scale") << -1.0f << -32767;
        QTest::newRow("clipped above") << 1.5f << 32767;
        QTest::newRow("clipped below") << -1.5f << -32768;
    }
    void samplesAreRoundedToTheNearestValue()
    {
        QFETCH(float, value);
        QFETCH(int, sample);
        QCOMPARE(int(ToSample16(value)), sample);
    }

    // In each row the ticks per beat or per second come to 0, so a tick has no length. The
    // schedule must still be constructed, and report this through HasTime.
    void divisionsWithoutTime_data()
    {
        QTest::addColumn<int>("division");
        QTest::newRow("0 ticks per beat") << 0;
        QTest::newRow("SMPTE, 0 ticks per frame") << 32768 + 25 * 256;
        QTest::newRow("SMPTE, 0 frames per second") << 32768 + 40;
    }

    void divisionsWithoutTime()
    {
        QFETCH(int, division);
        const auto song = SongOf(1, division, {Event(10, {0x90, 60, 100})});
        QVERIFY(song);
        PlaybackSchedule schedule(song, 1, 0, Rate, 64);
        QVERIFY(!schedule.HasTime());
    }

    void eventsGoToTheNearestBlock_data()
    {
        QTest::addColumn<int>("tick");
        QTest::addColumn<int>("block");
        // At 96 ticks per beat and 120 BPM a tick is 229.6875 samples.
        QTest::newRow("tick 0: at once") << 0 << 0;
        // 229.7 / 64 is 3.59 and goes up, while the next row's 7.18 goes down, so neither rounding
        // down nor rounding up throughout would pass.
        QTest::newRow("229.7 samples: block 4 (256), not 3 (192)") << 1 << 4;
        QTest::newRow("459.4 samples: block 7 (448), not the next one (512)") << 2 << 7;
        QTest::newRow("2296.9 samples: block 36 (2304)") << 10 << 36;
    }

    void eventsGoToTheNearestBlock()
    {
        QFETCH(int, tick);
        QFETCH(int, block);
        const auto song = SongOf(1, 96, {Event(static_cast<std::uint32_t>(tick), {0x90, 60, 100})});
        QVERIFY(song);
        QCOMPARE(Play(song, 1, 0, 100), QStringList{QStringLiteral("%1:90 60 100").arg(block)});
    }

    void tracksMergeInTimeThenTrackOrder()
    {
        // Event takes a delta, so track 2's release stands at tick 10, level with track 1's note.
        // Both fall in block 36, where the lower track goes first, just as it does at tick 0.
        const auto song = SongOf(1, 96, {Join({Event(0, {0xC0, 5}), Event(10, {0x90, 60, 1})}),
                                         Join({Event(0, {0xC1, 6}), Event(5, {0x91, 61, 2}), Event(5, {0x81, 61, 0})})});
        QVERIFY(song);
        QCOMPARE(Play(song, 1, 0, 100), (QStringList{"0:C0 5 0", "0:C1 6 0", "18:91 61 2", "36:90 60 1", "36:81 61 0"}));
    }

    void formatTwoPlaysTheShownTrackAlone()
    {
        const auto song = SongOf(2, 96, {Event(0, {0x90, 60, 1}), Event(0, {0x91, 61, 2})});
        QVERIFY(song);
        QCOMPARE(Play(song, 2, 0, 10), QStringList{"0:91 61 2"});
    }

    // Playback starts at tick 20. Earlier events are chased in their order in the track, without
    // notes, key pressure or the text; the controller at tick 20 itself belongs to block 0. The
    // last note is one tick later, 229.7 samples, hence block 4.
    void chaseSendsStateButNoNotes()
    {
        const auto song = SongOf(1, 96, {Join({
            Event(0, {0xC0, 40}),             // program
            Event(0, {0xB0, 7, 90}),          // volume
            Event(0, {0x90, 60, 100}),        // a note that began before the start
            Event(0, {0xA0, 60, 30}),         // its key pressure
            Event(0, {0xD0, 20}),             // channel pressure
            Event(0, {0xE0, 0, 80}),          // pitch bend
            Event(0, {0xF0, 4, 0x7E, 0x7F, 0x09, 0xF7}), // GM reset
            Event(0, {0xFF, 0x01, 1, 'x'}),   // a text: no sound
            Event(10, {0x80, 60, 0}),         // the note's end, before the start
            Event(10, {0xB0, 10, 20}),        // at the start tick: at once
            Event(1, {0x90, 62, 100}),
        })});
        QVERIFY(song);
        QCOMPARE(Play(song, 1, 20, 10),
                 (QStringList{"-1:C0 40 0", "-1:B0 7 90", "-1:D0 20 0", "-1:E0 0 80", "-1:F0 7E 7F 09", "0:B0 10 20",
                              "4:90 62 100"}));
    }

    void sysexNeedsAWholeMessage_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("F0 with its F7") << "00 F0 03 43 10 F7" << QStringList{"0:F0 43 10"};
        QTest::newRow("F0 without F7") << "00 F0 02 43 10" << QStringList{"0:F0 43 10"};
        // The status printed stays F7, while the F0 inside and the closing F7 are absent from the
        // bytes sent. Without that inner F0, as in the next row, nothing goes out.
        QTest::newRow("F7 holding a whole message") << "00 F7 04 F0 43 10 F7" << QStringList{"0:F7 43 10"};
        QTest::newRow("F7 with raw bytes is not sent") << "00 F7 02 43 10" << QStringList{};
        QTest::newRow("an empty F0 is not sent") << "00 F0 00" << QStringList{};
        QTest::newRow("F0 of only F7 is not sent") << "00 F0 01 F7" << QStringList{};
    }

    void sysexNeedsAWholeMessage()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, sent);
        const auto song = SongOf(1, 96, {H(body)});
        QVERIFY(song);
        QCOMPARE(Play(song, 1, 0, 2), sent);
    }

    void endIsTheLastEventOfAnyKind()
    {
        const auto song = SongOf(1, 96, {Event(0, {0x90, 60, 1}), Join({Delta(96), Hex("FF 01 01 41")})});
        QVERIFY(song);
        QCOMPARE(PlaybackSchedule(song, 1, 0, Rate, 64).EndSample(), qint64(22050));
        // The end is counted from the start tick: 48 of 96 ticks remain, a quarter of a second. A
        // start beyond the end gives 0, not a negative length.
        QCOMPARE(PlaybackSchedule(song, 1, 48, Rate, 64).EndSample(), qint64(11025));
        QCOMPARE(PlaybackSchedule(song, 1, 500, Rate, 64).EndSample(), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
