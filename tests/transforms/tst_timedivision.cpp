// Auto Detect, the rescale with halves to even and its refusals, applying a
// division, and the Note Off converter.
#include "fakeprompter.h"
#include "noteoffs.h"
#include "songtext.h"
#include "timedivision.h"
#include "transformmessages.h"

#include <QtTest>

// Checks how a song's time division is changed and how Note Offs are converted. FindRescaleFactor
// looks for the largest factor by which the division and all event times can be reduced;
// ApplyTimeDivision uses it for Auto Detect (-1), or takes a given division, and may scale the
// times. ConfirmDivisionChoice and ConfirmNoteOffConversion only ask, so they are tested apart
// from the changes. The expected values are worked out by hand, except in one test that compares
// with a slow search.
Q_DECLARE_METATYPE(Song)

namespace {

// Flattens the current format's slot track by track, so the times are in order within a track but
// start again at the next one. Tracks in other slots are left out.
std::vector<int> Times(const Song& song)
{
    std::vector<int> times;
    for (const Track& track : song.Slots[song.Format])
        for (const TrackEvent& event : track.Events)
            times.push_back(event.Time);
    return times;
}

} // namespace

class TestTimeDivision : public QObject {
    Q_OBJECT
private slots:
    // The factor is the common divisor of the division and all the times, built from the primes in
    // RescalePrimes. It is 1 when nothing can be reduced, and also for division 0 and SMPTE
    // divisions.
    void findRescaleFactor_data()
    {
        QTest::addColumn<Song>("song");
        QTest::addColumn<int>("factor");
        QTest::newRow("480 with 0, 120, 360, 480") << NotesSong(1, 480, {{0, 120, 360, 480}}) << 120;
        QTest::newRow("96 with an event at 1") << NotesSong(1, 96, {{0, 1}}) << 1;
        // 0 is divisible by everything, so events at 0 set no limit and the whole division is the
        // factor.
        QTest::newRow("960 all at 0") << NotesSong(1, 960, {{0, 0, 0}}) << 960;
        // 496 is 16 * 31 and divides all three times, but 31 is not among the primes tried, so 16
        // is left.
        QTest::newRow("496 misses the prime 31") << NotesSong(1, 496, {{0, 496, 992}}) << 16;
        QTest::newRow("a later track stops a factor") << NotesSong(1, 480, {{0, 480}, {0, 240, 360}}) << 120;
        // The divisor goes from 480 to 240 at the second event and to 80 at the third. A search
        // that narrowed it only once would give a wrong result.
        QTest::newRow("common divisor shrinking twice") << NotesSong(1, 480, {{0, 240, 160, 400}}) << 80;
        QTest::newRow("odd factors only") << NotesSong(1, 441, {{147, 294, 0}}) << 147;
        QTest::newRow("an empty track") << NotesSong(1, 384, {{}, {0, 384}}) << 384;
        QTest::newRow("division 0") << NotesSong(1, 0, {{0}}) << 1;
        QTest::newRow("SMPTE") << NotesSong(1, SmpteDivision(25, 40), {{0}}) << 1;
        // The track added to slot 1 has an event at 1, which would bring the factor down to 1 if
        // it were counted. The song is in format 0, so only 0 and 96 matter.
        QTest::newRow("only the current slot") << [] {
            Song song = NotesSong(0, 96, {{0, 96}});
            song.Slots[1].push_back(Track{{{1, 0, 9, 60, 64}}});
            return song;
        }() << 96;
    }
    void findRescaleFactor()
    {
        QFETCH(Song, song);
        QFETCH(int, factor);
        QCOMPARE(FindRescaleFactor(song), factor);
    }

    // The search as the dialog describes it, one candidate factor per scan of
    // every event, against the one-pass search.
    void findRescaleFactorMatchesTheScan()
    {
        // A fixed seed, so that a division that fails can be tried again with the same times.
        std::uint32_t seed = 12345;
        const auto random = [&seed](std::uint32_t range) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) % range);
        };
        for (int division = 1; division <= 3000; ++division) {
            // All times are multiples of one step between 1 and the division, so common factors
            // above 1 turn up often. With unrelated random times the answer would nearly always be
            // 1.
            const int step = 1 + random(static_cast<std::uint32_t>(division));
            Song song = NotesSong(1, division, {{}, {}});
            for (int i = 0; i < 6; ++i)
                song.TrackAt(1 + i % 2).Events.push_back({step * random(1000), 0, 9, 60, 64});
            // Each candidate is the factor so far times one prime. When it fits, the same prime is
            // tried again, which builds up powers such as the 16 in the 496 row; when it does not,
            // the next prime gets its turn. A candidate above the division cannot divide it, so
            // the search ends there.
            int factor = 1;
            std::size_t i = 0;
            while (i < RescalePrimes.size()) {
                const int candidate = RescalePrimes[i] * factor;
                if (candidate > division)
                    break;
                bool fits = division % candidate == 0;
                for (const int time : Times(song))
                    fits = fits && time % candidate == 0;
                if (fits)
                    factor = candidate;
                else
                    ++i;
            }
            QCOMPARE(FindRescaleFactor(song), factor);
        }
    }

    // The new time is time * to / from, with halves going to the even neighbour: 1, 3, 5 and 7
    // halved are 0.5, 1.5, 2.5 and 3.5, which become 0, 2, 2 and 4.
    void rescale_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("expected");
        QTest::newRow("96 to 480 multiplies by 5") << 96 << 480 << 7 << 35;
        QTest::newRow("480 to 96: 1 becomes 0") << 480 << 96 << 1 << 0;
        QTest::newRow("480 to 96: 3 becomes 1") << 480 << 96 << 3 << 1;
        QTest::newRow("480 to 96: 5 becomes 1") << 480 << 96 << 5 << 1;
        QTest::newRow("half: 1 ties to 0") << 960 << 480 << 1 << 0;
        QTest::newRow("half: 3 ties to 2") << 960 << 480 << 3 << 2;
        QTest::newRow("half: 5 ties to 2") << 960 << 480 << 5 << 2;
        QTest::newRow("half: 7 ties to 4") << 960 << 480 << 7 << 4;
        QTest::newRow("to 0 loses every time") << 96 << 0 << 1000 << 0;
        // 1073741823.5 rounds to the even 1073741824. The delta is past MaxDeltaTime both before
        // and after, yet the change is not refused.
        QTest::newRow("largest time kept") << 2 << 1 << 2147483647 << 1073741824;
    }
    void rescale()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, time);
        QFETCH(int, expected);
        // The same time stands second in one track and first in another. Both must give the same
        // result, because absolute times are scaled, not deltas, so rounding errors do not add up
        // along a track.
        Song song = NotesSong(1, from, {{0, time}, {time}});
        FakePrompter prompter;
        const DivisionChange change = ApplyTimeDivision(song, prompter, to, true);
        QCOMPARE(change.Outcome, TransformOutcome::Changed);
        QVERIFY(change.Rescaled);
        QVERIFY(prompter.Calls.empty());
        QCOMPARE(song.TimeDivision, to);
        QCOMPARE(Times(song), (std::vector<int>{0, expected, expected}));
    }

    // Values just above a half must go up, not count as a tie. 0.6000000000000001 is what 3 * 0.2
    // gives in double arithmetic, the case of 3 going from 480 to 96.
    void roundHalfEven()
    {
        QCOMPARE(RoundHalfEven(0.5), 0.0);
        QCOMPARE(RoundHalfEven(1.5), 2.0);
        QCOMPARE(RoundHalfEven(2.5), 2.0);
        QCOMPARE(RoundHalfEven(2.5000001), 3.0);
        QCOMPARE(RoundHalfEven(0.6000000000000001), 1.0);
    }

    // Covers the choice of division, with and without rescaling, and what a refusal leaves behind.
    // The last three columns are the state afterwards; in refused rows they repeat the input, as
    // nothing may be changed halfway.
    void apply_data()
    {
        QTest::addColumn<Song>("song");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("rescale");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("division");
        QTest::addColumn<bool>("rescaled");
        QTest::addColumn<std::vector<int>>("times");
        const int changed = int(TransformOutcome::Changed);
        const int refused = int(TransformOutcome::Refused);
        const int unchanged = int(TransformOutcome::Unchanged);
        const Song song480 = NotesSong(1, 480, {{0, 120, 360, 480}});
        // The factor is 120, so the division becomes 480 / 120 = 4 and 120, 360 and 480 become 1,
        // 3 and 4. Without rescaling the division is still 4, but the times stay.
        QTest::newRow("Auto Detect with rescale") << song480 << -1 << true << changed << QString() << 4 << true
                                                  << std::vector<int>{0, 1, 3, 4};
        QTest::newRow("Auto Detect without rescale") << song480 << -1 << false << changed << QString() << 4 << false
                                                     << std::vector<int>{0, 120, 360, 480};
        QTest::newRow("Auto Detect finds nothing")
            << NotesSong(1, 96, {{1}}) << -1 << true << refused << S(transformmsg::AutoDetectFailed) << 96 << false
            << std::vector<int>{1};
        QTest::newRow("same division") << song480 << 480 << true << unchanged << QString() << 480 << false
                                       << std::vector<int>{0, 120, 360, 480};
        QTest::newRow("new division without rescale") << song480 << 96 << false << changed << QString() << 96 << false
                                                      << std::vector<int>{0, 120, 360, 480};
        // Ticks per beat and ticks per frame have no fixed ratio, so the times are left alone even
        // when rescaling was asked for. The change itself still goes through.
        QTest::newRow("SMPTE is never rescaled")
            << song480 << SmpteDivision(25, 40) << true << changed << QString() << 39208 << false
            << std::vector<int>{0, 120, 360, 480};
        QTest::newRow("from SMPTE is never rescaled")
            << NotesSong(1, SmpteDivision(30, 80), {{0, 7}}) << 96 << true << changed << QString() << 96 << false
            << std::vector<int>{0, 7};
        QTest::newRow("from 0 is never rescaled") << NotesSong(1, 0, {{0, 7}}) << 96 << true << changed << QString()
                                                  << 96 << false << std::vector<int>{0, 7};
        // 2000000 * 32767 is far more than 2147483647. The first track would fit, but its 100 must
        // stay too. The new delta is also too long, yet the message about the time is the one
        // shown.
        QTest::newRow("time past 2147483647")
            << NotesSong(1, 1, {{0, 100}, {0, 2000000}}) << 32767 << true << refused
            << S(transformmsg::RescaleTimeTooLarge) << 1 << false << std::vector<int>{0, 100, 0, 2000000};
        // 100000000 * 3 is a valid time, but as a delta it is over the limit of 268435455. The
        // next row lands exactly on that limit, with 89478485 * 3, and is accepted.
        QTest::newRow("delta past MaxDeltaTime")
            << NotesSong(1, 1, {{0, 10000}, {0, 100000000}}) << 3 << true << refused
            << S(transformmsg::RescaleDeltaTooLong) << 1 << false << std::vector<int>{0, 10000, 0, 100000000};
        QTest::newRow("delta up to MaxDeltaTime")
            << NotesSong(1, 1, {{89478485}}) << 3 << true << changed << QString() << 3 << true
            << std::vector<int>{268435455};
    }
    void apply()
    {
        QFETCH(Song, song);
        QFETCH(int, chosen);
        QFETCH(bool, rescale);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        QFETCH(int, division);
        QFETCH(bool, rescaled);
        QFETCH(std::vector<int>, times);
        FakePrompter prompter;
        const DivisionChange change = ApplyTimeDivision(song, prompter, chosen, rescale);
        QCOMPARE(int(change.Outcome), outcome);
        QCOMPARE(change.Rescaled, rescaled);
        QCOMPARE(song.TimeDivision, division);
        QCOMPARE(Times(song), times);
        if (message.isEmpty()) {
            QVERIFY(prompter.Calls.empty());
        } else {
            QCOMPARE(prompter.Calls.size(), 1u);
            QCOMPARE(QString::fromStdString(prompter.Calls[0].Text), message);
            // A failed Auto Detect is shown as information; the other refusals use the exclamation
            // icon.
            QCOMPARE(prompter.Calls[0].Icon, message == S(transformmsg::AutoDetectFailed) ? PromptIcon::Information
                                                                                          : PromptIcon::Exclamation);
            QCOMPARE(prompter.Calls[0].Buttons, PromptButtons::Ok);
        }
    }

    void smpteWords()
    {
        // The word is 32768 + 25 * 256 + 40 = 39208: the top bit marks SMPTE, the rest of the high
        // byte holds the frames and the low byte the ticks.
        QCOMPARE(SmpteDivision(25, 40), 39208);
        QCOMPARE(SmpteFramesPerSecond(39208), 25);
        QCOMPARE(SmpteTicksPerFrame(39208), 40);
        QVERIFY(IsSmpteDivision(32768));
        QVERIFY(!IsSmpteDivision(32767));
    }

    void zeroDivisionWarning_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("rescale");
        QTest::addColumn<QString>("warning");
        QTest::newRow("96 ticks per beat") << 96 << true << QString();
        QTest::newRow("Auto Detect") << -1 << true << QString();
        QTest::newRow("0 ticks per beat") << 0 << false
                                          << "Warning: a time division of 0 ticks per beat is invalid.\r\n"
                                             "Do you want to proceed anyway?";
        QTest::newRow("0 ticks per beat, rescaling")
            << 0 << true
            << "Warning: a time division of 0 ticks per beat is invalid.\r\n"
               "Also, since the \"Rescale\" option is enabled, all the timings will be lost.\r\n"
               "Do you want to proceed anyway?";
        // The word as a whole is not 0 here, so the ticks in the low byte have to be checked
        // separately. A frame count of 0, in the row below, gives no warning.
        QTest::newRow("0 ticks per frame") << SmpteDivision(25, 0) << false
                                           << "Warning: a time division of 0 ticks per frame is invalid.\r\n"
                                              "Do you want to proceed anyway?";
        QTest::newRow("0 frames per second") << SmpteDivision(0, 40) << false << QString();
        // The ends of the range and both sides of 128 show that ticks use the whole low byte and
        // are not read as a signed number.
        for (const int ticks : {1, 127, 128, 255})
            QTest::addRow("%d ticks per frame", ticks) << SmpteDivision(25, ticks) << false << QString();
    }
    void zeroDivisionWarning()
    {
        QFETCH(int, chosen);
        QFETCH(bool, rescale);
        QFETCH(QString, warning);
        // Both answers are tried for every row. Where no warning is due, the choice must be
        // accepted without a dialogue, even when the prompter would answer No.
        for (const bool yes : {false, true}) {
            FakePrompter prompter;
            prompter.DefaultYes = yes;
            QCOMPARE(ConfirmDivisionChoice(prompter, chosen, rescale), yes || warning.isEmpty());
            QCOMPARE(prompter.Calls.size(), warning.isEmpty() ? 0u : 1u);
            if (!warning.isEmpty()) {
                QCOMPARE(QString::fromStdString(prompter.Calls[0].Text), warning);
                QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Exclamation);
            }
        }
    }

    // A Note Off* is a Note On with velocity 0. Converting to it turns 80 3C 40 into 90 3C 00 and
    // loses the velocity; converting back gives 80 3C 00, while Note Offs that were there already
    // keep 40 and 7F.
    void noteOffs_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("tracks");
        QTest::addColumn<int>("converted");
        const int star = int(NoteOffDirection::ToNoteOffStar);
        const int plain = int(NoteOffDirection::ToNoteOff);
        QTest::newRow("to Note Off* in every track")
            << star << QStringList{"0 90 3C 40, 10 90 3C 00, 20 90 3C 00, 30 FF 2F", "0 91 3E 00, 5 91 3E 00, 5 FF 2F"}
            << 2;
        QTest::newRow("to Note Off with velocity 0")
            << plain << QStringList{"0 90 3C 40, 10 80 3C 40, 20 80 3C 00, 30 FF 2F", "0 81 3E 00, 5 81 3E 7F, 5 FF 2F"}
            << 2;
    }
    void noteOffs()
    {
        QFETCH(int, direction);
        QFETCH(QStringList, tracks);
        QFETCH(int, converted);
        // Each track has one event of either kind, so both directions convert 2. The first note
        // has velocity 40 and must never be touched.
        Song song = SongOf(1, 96, {"00 90 3C 40 0A 80 3C 40 0A 90 3C 00 0A FF 2F 00", "00 91 3E 00 05 81 3E 7F 00 FF 2F 00"});
        QCOMPARE(ConvertNoteOffs(song, NoteOffDirection(direction)), converted);
        QCOMPARE(SongText(song), tracks);
    }

    void noteOffQuestions()
    {
        FakePrompter prompter;
        // Answered in order: No for the first question, Yes for the second. The velocity warning
        // belongs to the first direction alone, as the other one has nothing to lose.
        prompter.Answers = {PromptAnswer::No, PromptAnswer::Yes};
        QVERIFY(!ConfirmNoteOffConversion(prompter, NoteOffDirection::ToNoteOffStar));
        QVERIFY(ConfirmNoteOffConversion(prompter, NoteOffDirection::ToNoteOff));
        QCOMPARE(prompter.Calls.size(), 2u);
        QCOMPARE(prompter.Calls[0].Text, "This will convert all the Note Off events to Note Off* events.\r\n"
                                         "Warning: this will destroy the Note Off velocities.\r\n"
                                         "Do you want to proceed?");
        QCOMPARE(prompter.Calls[1].Text, "This will convert all the Note Off* events to Note Off events.\r\n"
                                         "Do you want to proceed?");
        QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Question);
        QCOMPARE(prompter.Calls[1].Buttons, PromptButtons::YesNo);
    }
};

// This test has a main function of its own, so it has to be built as a separate program from the
// format conversion test.
QTEST_GUILESS_MAIN(TestTimeDivision)
#include "tst_timedivision.moc"
