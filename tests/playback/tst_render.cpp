// Renders of tiny songs through FluidSynth: onsets on the tempo map, silence,
// the release tail, the chase from a mid-song start.
#include "offlinerender.h"
#include "smfbuilder.h"
#include "songfixture.h"
#include "wavformat.h"

#include <QFileInfo>
#include <QtTest>

#include <cstdlib>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr qint64 Millisecond = Rate / 1000; // 44 frames, the bound on every onset
const std::string SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class MemorySink final : public FrameSink {
public:
    std::vector<std::int16_t> Samples;
    bool Write(const std::int16_t* frames, std::size_t count) override
    {
        Samples.insert(Samples.end(), frames, frames + 2 * count);
        return true;
    }
    qint64 Frames() const { return static_cast<qint64>(Samples.size() / 2); }
    int Level(qint64 frame) const
    {
        return std::max(std::abs(int(Samples[2 * frame])), std::abs(int(Samples[2 * frame + 1])));
    }
    // The first frame from `from` on whose envelope reaches the level; -1 when none.
    qint64 Onset(qint64 from = 0, int level = 8) const
    {
        for (qint64 f = from; f < Frames(); ++f)
            if (Level(f) >= level)
                return f;
        return -1;
    }
    bool SilentBetween(qint64 from, qint64 to) const
    {
        for (qint64 f = from; f < to && f < Frames(); ++f)
            if (Level(f) != 0)
                return false;
        return true;
    }
};

MemorySink Render(const std::shared_ptr<const Song>& song, std::int32_t from = 0, int shownTrack = 1)
{
    MemorySink sink;
    const AudioResult result = RenderOffline({song, shownTrack, from}, SoundFont, sink, {});
    if (!result)
        qWarning("render failed: %d %s", int(result.Failure), result.Detail.c_str());
    return sink;
}

// Turns off reverb and chorus sends so that a note's end falls silent quickly.
ByteString Dry(int channel)
{
    return Join({Event(0, {0xB0 | channel, 91, 0}), Event(0, {0xB0 | channel, 93, 0})});
}

ByteString Note(std::uint32_t delta, int key = 60, std::uint32_t length = 10)
{
    return Join({Event(delta, {0x90, key, 110}), Event(length, {0x80, key, 0})});
}

} // namespace

class TestRender : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(QString::fromStdString(SoundFont)).isFile(),
                 "the render tests need Debian's timgm6mb-soundfont (tools/deps installs it)");
    }

    void onsetsFollowTheTempoMap_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("expected");

        const auto row = [](const char* name, int division, const ByteString& body, qint64 expected) {
            QTest::newRow(name) << division << ToQByteArray(Join({Dry(0), body})) << expected;
        };
        row("tick 0", 96, Note(0), 0);
        // 96 ticks of 500000 us: 0.5 s.
        row("default tempo", 96, Note(96), 22050);
        // 500 ms at 120 BPM then 37 ticks at 60 BPM, 96 per beat: 0.885417 s,
        // 39046.9 frames, 6.9 past a block start, where the next block would be 57 frames late.
        row("after a tempo change", 96, Join({Tempo(96, 1000000), Note(37)}), 39047);
        // 300 one-tick tempos of 500001 to 500079 us, then the note.
        ByteString many;
        qint64 units = 0;
        for (int i = 0; i < 300; ++i) {
            const std::uint32_t tempo = 500001 + static_cast<std::uint32_t>(i % 7) * 13;
            many = Join({many, Tempo(i == 0 ? 0 : 1, tempo)});
            units += tempo;
        }
        row("after 300 one-tick tempos", 96, Join({many, Note(1)}), (units * Rate + 48000000) / 96000000);
        // SMPTE 25 fps, 40 ticks per frame: a tick a millisecond, whatever the tempo.
        row("SMPTE ignores Set Tempo", 32768 + 25 * 256 + 40, Join({Tempo(0, 2000000), Note(1234)}), 54419);
        // 25 fps as files store it (upper byte E7, -25): a note at 0.75 s.
        row("SMPTE -25 fps as files store it", 0xE728, Note(750), 33075);
        // 29 frames in either encoding is the 29.97 drop-frame rate.
        row("SMPTE -29 fps as files store it", 0xE328, Note(1200), 44144);
        row("SMPTE 29 fps as the program composes it", 32768 + 29 * 256 + 40, Note(1200), 44144);
    }

    void onsetsFollowTheTempoMap()
    {
        QFETCH(int, division);
        QFETCH(QByteArray, body);
        QFETCH(qint64, expected);
        const auto song = SongOf(1, division, {ByteString(body.begin(), body.end())});
        QVERIFY(song);
        const MemorySink sink = Render(song);
        // The instrument's attack takes a while to reach the level: the same
        // note at tick 0 says how long, and every onset counts from there.
        const auto reference = SongOf(1, division, {Join({Dry(0), Note(0)})});
        QVERIFY(reference);
        const qint64 attack = Render(reference).Onset();
        QVERIFY(attack >= 0 && attack < 4 * Millisecond);
        const qint64 onset = sink.Onset();
        QVERIFY2(onset >= 0, "no note was heard");
        QVERIFY2(std::abs(onset - attack - expected) <= Millisecond,
                 qPrintable(QStringLiteral("onset at frame %1, expected %2").arg(onset - attack).arg(expected)));
        // Nothing before the note: the song is silent there.
        QVERIFY(sink.SilentBetween(0, expected - Millisecond));
    }

    void silentSongRendersSilenceToItsEnd()
    {
        // A note at the start, then nothing but the End Of Track 20 s later.
        const auto song = SongOf(1, 96, {Join({Dry(0), Note(0, 60, 48), Event(3840 - 48, {0xFF, 0x01, 0})})});
        QVERIFY(song);
        const MemorySink sink = Render(song);
        QCOMPARE(sink.Frames(), qint64(20 * Rate));
        QVERIFY(sink.Onset() >= 0);
        QVERIFY(sink.SilentBetween(12 * Rate, 20 * Rate));
    }

    void tailRunsUntilSilentAtMostTenSeconds()
    {
        // Released at 1 s: the render goes on until the sound has died away.
        const auto released = SongOf(1, 96, {Note(0, 60, 192)});
        QVERIFY(released);
        const MemorySink sink = Render(released);
        QVERIFY(sink.Frames() > Rate);
        QVERIFY(sink.Frames() < 11 * Rate);
        QVERIFY(sink.Level(sink.Frames() - 1) <= 2);
        // Never released: the organ sounds on, and the render stops 10 s after the last event.
        const auto held = SongOf(1, 96, {Join({Event(0, {0xC0, 19}), Event(0, {0x90, 60, 110}), Delta(192), Hex("FF 01 00")})});
        QVERIFY(held);
        QCOMPARE(Render(held).Frames(), qint64(11 * Rate));
    }

    void startInTheMiddleChasesTheProgram()
    {
        // A program change at the start, its note at 2 s: from tick 384 the note
        // must sound exactly as when the program and the note come together.
        const auto song = SongOf(1, 96, {Join({Dry(0), Event(0, {0xC0, 73}), Note(384)})});
        const auto together = SongOf(1, 96, {Join({Dry(0), Event(0, {0xC0, 73}), Note(0)})});
        const auto piano = SongOf(1, 96, {Join({Dry(0), Note(0)})});
        QVERIFY(song && together && piano);
        const MemorySink fromMiddle = Render(song, 384);
        const MemorySink expected = Render(together);
        QVERIFY(fromMiddle.Onset() >= 0);
        QCOMPARE(fromMiddle.Onset(), expected.Onset());
        QCOMPARE(fromMiddle.Samples.size(), expected.Samples.size());
        QVERIFY(fromMiddle.Samples == expected.Samples);
        QVERIFY(Render(piano).Samples != expected.Samples);
    }

    void noteBeforeTheStartIsNotPlayed()
    {
        const auto song = SongOf(1, 96, {Join({Dry(0), Event(0, {0x90, 60, 110}), Event(384, {0x80, 60, 0}),
                                                Event(96, {0xFF, 0x01, 0})})});
        QVERIFY(song);
        // From 1 s to the text event at 2.5 s: 1.5 s of silence.
        const MemorySink sink = Render(song, 192);
        QCOMPARE(sink.Frames(), qint64(3 * Rate / 2));
        QVERIFY(sink.SilentBetween(0, sink.Frames()));
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<QString>("soundFont");
        QTest::addColumn<int>("failure");
        QTest::newRow("division 0") << 0 << QString::fromStdString(SoundFont) << int(AudioFailure::NoTime);
        QTest::newRow("no such sound font") << 96 << "/nonexistent/x.sf2" << int(AudioFailure::SoundFontNotLoaded);
        QTest::newRow("a folder as sound font") << 96 << "/usr/share" << int(AudioFailure::SoundFontNotLoaded);
        QTest::newRow("a device as sound font") << 96 << "/dev/zero" << int(AudioFailure::SoundFontNotLoaded);
        QTest::newRow("a MIDI file as sound font") << 96 << QString(BRONTAVEL_CORPUS_DIR "/test-c-major-scale.mid")
                                                   << int(AudioFailure::SoundFontNotLoaded);
    }

    void failuresAreReported()
    {
        QFETCH(int, division);
        QFETCH(QString, soundFont);
        QFETCH(int, failure);
        const auto song = SongOf(1, division, {Note(0)});
        QVERIFY(song);
        MemorySink sink;
        const AudioResult result = RenderOffline({song, 1, 0}, soundFont.toStdString(), sink, {});
        QCOMPARE(int(result.Failure), failure);
        QCOMPARE(sink.Frames(), qint64(0));
    }

    void tooLongForAWavFileIsRefusedBeforeRendering()
    {
        // One tick per beat at the slowest tempo: 16.7 s a tick, 2,000 ticks.
        const auto song = SongOf(1, 1, {Join({Tempo(0, 0xFFFFFF), Note(2000)})});
        QVERIFY(song);
        MemorySink sink;
        QCOMPARE(int(RenderOffline({song, 1, 0}, SoundFont, sink, {}).Failure), int(AudioFailure::TooLong));
        QCOMPARE(sink.Frames(), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestRender)
#include "tst_render.moc"
