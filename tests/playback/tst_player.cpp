// The live player through its offline output: buffers on demand, as a device's
// callback would take them, with the same schedule as the render.
#include "fakeoutputs.h"
#include "liveplayer.h"
#include "smfbuilder.h"
#include "songfixture.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <cmath>
#include <vector>

namespace {

const std::string SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Frames per channel in one pull.
constexpr int Buffer = 512;

// Any tells a silent buffer from no buffer at all, which Peak alone cannot, as it is 0 in both
// cases.
struct Pulled {
    bool Any = false;   // a buffer came at all
    float Peak = 0.0f;
};

// Takes whole buffers until at least the given frames are pulled, so 44100 becomes 87 buffers or
// 44544 frames. It returns early, with what it has so far, once the player gives no buffer.
Pulled PullFrames(Player& player, int frames)
{
    std::vector<float> left(Buffer), right(Buffer);
    Pulled result;
    for (int done = 0; done < frames; done += Buffer) {
        if (!player.Pull(left.data(), right.data(), Buffer))
            return result;
        result.Any = true;
        for (int i = 0; i < Buffer; ++i)
            result.Peak = std::max({result.Peak, std::abs(left[i]), std::abs(right[i])});
    }
    return result;
}

// The notes start at ticks 0, 96, 192 and 288, and the last ends at 384. The first three get no
// note-off, so they are held while the later ones start.
std::shared_ptr<const Song> Melody()
{
    // A note a beat (0.5 s) for four beats, 96 ticks per beat.
    return SongOf(1, 96, {Join({Event(0, {0x90, 60, 110}), Event(96, {0x90, 62, 110}), Event(96, {0x90, 64, 110}),
                                Event(96, {0x90, 65, 110}), Event(96, {0x80, 65, 0})})});
}

} // namespace

// Play may return before the output is open, so the tests call WaitIdle before they rely on the
// player's state or pull buffers, unless the unfinished start is itself what they test.
class TestPlayer : public QObject {
    Q_OBJECT

private slots:
    void playsAndFollowsTheSong()
    {
        LivePlayer player(SoundFont, AudioOutput::Manual);
        // Atomic, so that the count holds whichever thread calls the listener.
        std::atomic<int> notices{0};
        player.SetListener([&] { ++notices; });
        player.Play({Melody(), 1, 0});
        // This waits for the start to finish, not for the song to end: the state afterwards is
        // Playing.
        player.WaitIdle();
        QCOMPARE(int(player.Status().State), int(PlayerState::Playing));
        QVERIFY(notices > 0);
        // One second in: the third note (tick 192) sounds.
        QVERIFY(PullFrames(player, 44100).Peak > 0.01f);
        const PlayerStatus status = player.Status();
        // The last of the 87 buffers begins at frame 44032, tick 191.7, and ends near tick 193.9.
        // The range lets the reported tick trail a little behind what was pulled.
        QVERIFY2(status.PlayedTick >= 185 && status.PlayedTick <= 192, qPrintable(QString::number(status.PlayedTick)));
        QVERIFY(player.FirstBufferTime() > 0);
    }

    void stopFadesOut_data()
    {
        QTest::addColumn<bool>("playAgain");
        QTest::newRow("stop") << false;
        QTest::newRow("a new play") << true;
    }
    void stopFadesOut()
    {
        QFETCH(bool, playAgain);
        // Generous: the test's own pace must not count as a hung output.
        LivePlayer player(SoundFont, std::make_unique<PacedByTest>(), std::chrono::seconds(30));
        player.Play({Melody(), 1, 0});
        player.WaitIdle();
        const float before = PullFrames(player, 4096).Peak;
        // The fade check needs an audible level to fall from.
        QVERIFY(before > 0.01f);
        if (playAgain)
            player.Play({Melody(), 1, 288});
        else
            player.Stop();
        // The next buffer falls from the level it had to nothing over the fade,
        // and stays silent after it; the output closes once the fade was taken.
        std::vector<float> left(Buffer), right(Buffer);
        // This pull must come before WaitIdle: buffers move only when the test takes them, and the
        // output does not close until the fade has been taken. It calls Pull directly because the
        // check needs the samples, not just their peak.
        QVERIFY(player.Pull(left.data(), right.data(), Buffer));
        const std::string fault = FadeFault(left.data(), right.data(), Buffer, before, StopFadeFrames);
        QVERIFY2(fault.empty(), fault.c_str());
        player.WaitIdle();
        if (playAgain) {
            QVERIFY(PullFrames(player, 2048).Peak > 0.01f);
            QVERIFY(player.Status().PlayedTick >= 288);
            // The second play is stopped the same way: one buffer takes the fade, then WaitIdle
            // sees the close through.
            player.Stop();
            PullFrames(player, Buffer);
            player.WaitIdle();
        } else {
            QCOMPARE(int(player.Status().State), int(PlayerState::Idle));
            QVERIFY(!PullFrames(player, Buffer).Any);
        }
    }

    void stopOfAManualOutputIsSilentAtOnce()
    {
        LivePlayer player(SoundFont, AudioOutput::Manual);
        player.Play({Melody(), 1, 0});
        player.WaitIdle();
        QVERIFY(PullFrames(player, 4096).Peak > 0.01f);
        player.Stop();
        // Checked before WaitIdle, since a manual output needs no pull to take a fade: Stop itself
        // leaves the player idle.
        QCOMPARE(int(player.Status().State), int(PlayerState::Idle));
        player.WaitIdle();
        QVERIFY(!PullFrames(player, Buffer).Any);
    }

    void hungOutputIsReportedAndNeverWaitedFor()
    {
        // Declared before the player, so it outlives it. The output hangs on the shared future
        // until the test sets the value.
        std::promise<void> release;
        // The last argument is how long the output may stall before it counts as hung.
        LivePlayer player(SoundFont, std::make_unique<Hanging>(release.get_future().share()),
                          std::chrono::milliseconds(100));
        std::mutex lock;
        std::condition_variable changed;
        // Taking and dropping the lock before notifying keeps a notice from falling between the
        // waiter's look at the state and its sleep, where it would be lost and the wait could run
        // its full 30 s.
        player.SetListener([&] {
            { const std::lock_guard guard(lock); }
            changed.notify_all();
        });
        player.Play({Melody(), 1, 0});
        {
            std::unique_lock guard(lock);
            QVERIFY(changed.wait_for(guard, std::chrono::seconds(30),
                                     [&] { return player.Status().State == PlayerState::Failed; }));
        }
        QCOMPARE(int(player.Status().Failure.Failure), int(AudioFailure::OutputHung));
        QVERIFY(player.Hung());
        // The stop's close hangs in the output: nothing waits for it but the
        // bounded wait, and the player says it is hung.
        player.Acknowledge();
        player.Stop();
        // False means the time ran out with the close still pending.
        QVERIFY(!player.WaitIdleFor(std::chrono::milliseconds(300)));
        QVERIFY(player.Hung());
        // The plain WaitIdle below has no limit, so the output must be let go first.
        release.set_value();
        player.WaitIdle();
        QCOMPARE(int(player.Status().State), int(PlayerState::Idle));
    }

    void playFromTheMiddleAndAgain()
    {
        LivePlayer player(SoundFont, AudioOutput::Manual);
        // Tick 288 is where the fourth note starts, so the first buffers already carry sound.
        player.Play({Melody(), 1, 288});
        player.WaitIdle();
        QVERIFY(PullFrames(player, 2048).Peak > 0.01f);
        QVERIFY(player.Status().PlayedTick >= 288);
        // A second play replaces the first; the font stays loaded.
        player.Play({Melody(), 1, 0});
        player.WaitIdle();
        QVERIFY(PullFrames(player, 2048).Peak > 0.01f);
        // 2048 frames are about 46 ms, or 9 ticks, so a tick under 20 shows that the position went
        // back to the new start instead of going on from 288.
        QVERIFY(player.Status().PlayedTick < 20);
    }

    void endsAfterTheTail()
    {
        LivePlayer player(SoundFont, AudioOutput::Manual);
        std::atomic<int> notices{0};
        player.SetListener([&] { ++notices; });
        // The note is released at tick 10, about 52 ms in, so the 11 s pulled below cover the song
        // and its longest tail. PullFrames returns sooner if the output closes sooner.
        player.Play({SongOf(1, 96, {Join({Event(0, {0x90, 60, 110}), Event(10, {0x80, 60, 0})})}), 1, 0});
        player.WaitIdle();
        // At most 10 s of tail, then the output closes by itself.
        PullFrames(player, 11 * 44100);
        player.WaitIdle();
        QCOMPARE(int(player.Status().State), int(PlayerState::Idle));
        QVERIFY(!PullFrames(player, Buffer).Any);
    }

    void failuresComeBackAsState_data()
    {
        QTest::addColumn<QString>("soundFont");
        QTest::addColumn<int>("division");
        QTest::addColumn<int>("failure");
        QTest::newRow("a sound font that does not load") << "/nonexistent.sf2" << 96 << int(AudioFailure::SoundFontNotLoaded);
        // With division 0 a beat has no ticks, so ticks cannot be turned into time.
        QTest::newRow("a song without time") << QString::fromStdString(SoundFont) << 0 << int(AudioFailure::NoTime);
    }

    void failuresComeBackAsState()
    {
        QFETCH(QString, soundFont);
        QFETCH(int, division);
        QFETCH(int, failure);
        LivePlayer player(soundFont.toStdString(), AudioOutput::Manual);
        std::atomic<int> notices{0};
        player.SetListener([&] { ++notices; });
        player.Play({SongOf(1, division, {Event(0, {0x90, 60, 110})}), 1, 0});
        // WaitIdle also returns when the start has failed.
        player.WaitIdle();
        const PlayerStatus status = player.Status();
        QCOMPARE(int(status.State), int(PlayerState::Failed));
        QCOMPARE(int(status.Failure.Failure), failure);
        QVERIFY(notices >= 2); // starting, then failed
        QVERIFY(!PullFrames(player, Buffer).Any);
        // The failed state stays until it is acknowledged; only then is the player idle again.
        player.Acknowledge();
        QCOMPARE(int(player.Status().State), int(PlayerState::Idle));
    }

    void stopWhileStartingNeverPlays()
    {
        LivePlayer player(SoundFont, AudioOutput::Manual);
        player.Play({Melody(), 1, 0});
        // Called without WaitIdle in between, so the stop can arrive while the start is still
        // under way. However far that got, the player must end idle and give no buffer.
        player.Stop();
        player.WaitIdle();
        QCOMPARE(int(player.Status().State), int(PlayerState::Idle));
        QVERIFY(!PullFrames(player, Buffer).Any);
    }

    void nullOutputRunsByItself()
    {
        LivePlayer player(SoundFont, AudioOutput::Null);
        player.Play({Melody(), 1, 0});
        player.WaitIdle();
        QCOMPARE(int(player.Status().State), int(PlayerState::Playing));
        player.Stop();
        player.WaitIdle();
        // Nothing calls Pull in this test, so a first buffer time above zero shows that the output
        // took a buffer by itself. The time can still be read after the stop.
        QVERIFY(player.FirstBufferTime() > 0);
    }
};

QTEST_GUILESS_MAIN(TestPlayer)
#include "tst_player.moc"
