// The whole-song commands of the main window, reached by right clicks: the
// format conversion on the format label, the time-division dialog on the
// division label and the Note Off converter on the two Note Off filter boxes.
#include "transformmessages.h"
#include "uifixture.h"
#include "windowscripts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using Texts = std::vector<std::string>;

namespace {

void RightClick(const WindowFixture& f, const QString& name)
{
    QTest::mousePress(f.Find<QWidget>(name), Qt::RightButton);
}

// Kind and velocity of every event of every track, track after track.
QList<int> KindsAndVelocities(const WindowFixture& f)
{
    // Events of Kind 15 are skipped, so the End Of Track that closes each track adds nothing. A
    // track "00 90 3C 40 60 80 3C 40" yields 9, 64, 8, 64.
    QList<int> out;
    const Song& song = f.Window->CurrentSong();
    for (int t = 1; t <= song.TrackCount(); ++t)
        for (const TrackEvent& e : song.TrackAt(t).Events)
            if (e.Kind != 15)
                out << e.Kind << e.Data2;
    return out;
}

// Toggles the box as a user's click would, so a second call on the same box takes the first one
// back.
void Check(QDialog& dialog, const char* box)
{
    ControlOf<QCheckBox>(dialog, box)->click();
}

} // namespace

// Each _data slot builds the rows that the slot of the same name fetches, one run per row. Each
// run makes its own WindowFixture, so no song, script or message carries over to the next.
class TestWindowTransforms : public QObject {
    Q_OBJECT

private slots:
    void formatLabel_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("tracks");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("formatAfter");
        QTest::addColumn<int>("tracksAfter");
        QTest::addColumn<QStringList>("firstTrackLines");   // empty: unchanged
        QTest::addColumn<bool>("edited");

        // Set Tempo at 0, Note On 2 at 0, Note On 0 at 10, Note Off 2 at 100, Note Off 0 at 110.
        const QStringList format0 = {"00 FF 51 03 07 A1 20 00 92 3C 40 0A 90 3E 40 5A 82 3C 00 0A 80 3E 00"};
        const QString ask01 = Msg(transformmsg::AskFormat0To1);
        const QString ask10 = Msg(transformmsg::AskFormat1To0);
        // The notes use channels 0 and 2, so format 1 gets a track for each plus a first one for
        // the tempo, 3 in all. That first track holds no notes, and its End Of Track falls at 0,
        // not at 110 where the music ends.
        QTest::newRow("0 to 1, Yes") << 0 << format0 << PromptAnswer::Yes << QStringList{ask01} << 1 << 3
                                     << QStringList{"0\tMeta Event: 81 (Set Tempo); Value: 500000 Microseconds per Beat (120 BPM)",
                                                    "0\tMeta Event: 47 (End of Track)"}
                                     << true;
        QTest::newRow("0 to 1, No") << 0 << format0 << PromptAnswer::No << QStringList{ask01} << 0 << 1
                                    << QStringList{} << false;
        // The deltas 83 60, 81 70 and 85 50 stand for 3*128+96 = 480, 1*128+112 = 240 and 5*128+80
        // = 720. Merged by time, the notes fall at 0, 0, 240 and 480, and one End Of Track
        // remains, at 240+720 = 960. The FF 03 event that opens track 1 does not reach the result.
        QTest::newRow("1 to 0, Yes")
            << 1 << QStringList{"00 FF 03 01 41 00 90 3C 40 83 60 80 3C 00", "00 91 3E 40 81 70 81 3E 00 85 50 FF 2F 00"}
            << PromptAnswer::Yes << QStringList{ask10} << 0 << 1
            << QStringList{"0\tChannel: 1; Note On: C-5; Velocity: 64", "0\tChannel: 2; Note On: D-5; Velocity: 64",
                           "240\tChannel: 2; Note Off: D-5; Velocity: 0", "480\tChannel: 1; Note Off: C-5; Velocity: 0",
                           "960\tMeta Event: 47 (End of Track)"}
            << true;
        // Refused before anything is asked: the one expected text is the refusal, and the queued
        // Yes goes unused.
        QTest::newRow("format 2") << 2 << QStringList{"00 90 3C 40"} << PromptAnswer::Yes
                                  << QStringList{Msg(transformmsg::Format2)} << 2 << 1 << QStringList{} << false;
        QTest::newRow("format 0 with two tracks")
            << 0 << QStringList{"00 90 3C 40", "00 90 3C 40"} << PromptAnswer::Yes
            << QStringList{Msg(transformmsg::InvalidTrackSetup)} << 0 << 2 << QStringList{} << false;
        // Here the question does come first, and the lack of events is reported only after the
        // Yes, hence two texts in this order.
        QTest::newRow("nothing but End Of Track") << 0 << QStringList{""} << PromptAnswer::Yes
                                                  << QStringList{ask01, Msg(transformmsg::EmptySong)} << 0 << 1
                                                  << QStringList{} << false;
    }
    void formatLabel()
    {
        QFETCH(int, format);
        QFETCH(QStringList, tracks);
        QFETCH(PromptAnswer, answer);
        QFETCH(QStringList, messages);
        QFETCH(int, formatAfter);
        QFETCH(int, tracksAfter);
        QFETCH(QStringList, firstTrackLines);
        QFETCH(bool, edited);
        WindowFixture f;
        const QString path = LoadTracks(f, format, 96, tracks);
        // Starts on the last track, so with two tracks a conversion has to bring the selection
        // back to index 0 to pass the check below.
        auto* combo = f.Find<QComboBox>(QStringLiteral("Combo1"));
        combo->setCurrentIndex(combo->count() - 1);
        const QStringList before = f.Lines();
        f.Prompter.Answers = {answer};
        RightClick(f, QStringLiteral("Label3"));

        QCOMPARE(Said(f), messages);
        QCOMPARE(f.Window->CurrentSong().Format, formatAfter);
        QCOMPARE(f.Window->CurrentSong().TrackCount(), tracksAfter);
        QCOMPARE(MarkedEdited(f, path), edited);
        QCOMPARE(combo->count(), tracksAfter);
        // The question goes through the prompter, so the dialog runner must not have been used at
        // all.
        QCOMPARE(f.Runner.Runs, 0);
        // Rows without expected lines are refusals: the list must read as it did before the click,
        // and the later checks for a selection moved to track 1 do not apply.
        if (firstTrackLines.isEmpty()) {
            QCOMPARE(f.Lines(), before);
            return;
        }
        QCOMPARE(LabelText(f, "Label3"), QString::number(formatAfter));
        QCOMPARE(LabelText(f, "Label4"), QString::number(tracksAfter));
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->itemText(tracksAfter - 1), QStringLiteral("Track %1").arg(tracksAfter));
        QCOMPARE(f.Lines(), firstTrackLines);
    }

    void timeDivisionLabel_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<QString>("track");
        QTest::addColumn<Script>("script");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("divisionAfter");
        QTest::addColumn<QList<std::int32_t>>("times");
        QTest::addColumn<bool>("edited");

        // Times 0, 120, 360, 480 and the End Of Track at 480.
        const QString quarters = QStringLiteral("00 90 3C 40 78 80 3C 00 81 70 90 3C 40 78 80 3C 00");
        const QList<std::int32_t> quarterTimes{0, 120, 360, 480, 480};
        // Check1 turns on rescaling and Check2 Auto Detect. All times are multiples of 120, and
        // 480 / 120 = 4 ticks per beat, so 120, 360 and 480 become 1, 3 and 4.
        QTest::newRow("Auto Detect with rescale")
            << 480 << quarters << Script([](QDialog& d) {
                   Check(d, "Check1");
                   Check(d, "Check2");
                   Press(d, "Command1_0");
               })
            << QStringList{} << 4 << QList<std::int32_t>{0, 1, 3, 4, 4} << true;
        // The third click unchecks Check1 again and leaves Auto Detect alone: the division still
        // drops to 4, but the times stay.
        QTest::newRow("Auto Detect without rescale keeps the times")
            << 480 << quarters << Script([](QDialog& d) {
                   Check(d, "Check1");
                   Check(d, "Check2");
                   Check(d, "Check1");
                   Press(d, "Command1_0");
               })
            << QStringList{} << 4 << quarterTimes << true;
        QTest::newRow("new division without rescale") << 480 << quarters << Typing("Text1_0", "96") << QStringList{}
                                                      << 96 << quarterTimes << true;
        // The factor is 96 / 480 = 1/5, so 120 becomes 24, 360 becomes 72 and 480 becomes 96.
        QTest::newRow("rescale 480 to 96") << 480 << quarters << Script([](QDialog& d) {
            Check(d, "Check1");
            Typing("Text1_0", "96")(d);
        }) << QStringList{} << 96 << QList<std::int32_t>{0, 24, 72, 96, 96} << true;
        QTest::newRow("same division marks nothing")
            << 480 << quarters << Typing("Text1_0", "480") << QStringList{} << 480 << quarterTimes << false;
        QTest::newRow("cancel") << 480 << quarters << Typing("Text1_0", "96", "Command1_1") << QStringList{} << 480
                                << quarterTimes << false;
        // The note and the End Of Track both lie at 1. The failure is reported and the song keeps
        // its division and times, although the dialog was confirmed.
        QTest::newRow("Auto Detect finds nothing")
            << 96 << "01 90 3C 40" << Script([](QDialog& d) {
                   Check(d, "Check1");
                   Check(d, "Check2");
                   Press(d, "Command1_0");
               })
            << QStringList{Msg(transformmsg::AutoDetectFailed)} << 96 << QList<std::int32_t>{1, 1} << false;
        // 86 8D 20 is 6*16384 + 13*128 + 32 = 100000. Going from 1 to 32767 ticks would make that
        // 3276700000, above the 2147483647 a signed 32-bit time can hold, so neither division nor
        // times may change.
        QTest::newRow("rescale past the largest time is refused")
            << 1 << "86 8D 20 90 3C 40" << Script([](QDialog& d) {
                   Check(d, "Check1");
                   Typing("Text1_0", "32767")(d);
               })
            << QStringList{Msg(transformmsg::RescaleTimeTooLarge)} << 1 << QList<std::int32_t>{100000, 100000}
            << false;
        // 39208 is 153 * 256 + 40: the high byte is 128 + 25, the top bit marking SMPTE time, and
        // the low byte holds the ticks per frame.
        QTest::newRow("SMPTE 25 fps, 40 ticks") << 480 << quarters << Script([](QDialog& d) {
            ControlOf<QRadioButton>(d, "Option1_1")->click();
            ControlOf<QLineEdit>(d, "Text1_1")->setText(QStringLiteral("25"));
            Typing("Text1_2", "40")(d);
        }) << QStringList{} << 39208 << quarterTimes << true;
    }
    void timeDivisionLabel()
    {
        QFETCH(int, division);
        QFETCH(QString, track);
        QFETCH(Script, script);
        QFETCH(QStringList, messages);
        QFETCH(int, divisionAfter);
        QFETCH(QList<std::int32_t>, times);
        QFETCH(bool, edited);
        WindowFixture f;
        const QString path = LoadTracks(f, 1, division, {track});
        // A line is selected up front so that the test can show the selection surviving the
        // dialog, whether it changed the song or not.
        f.Window->SelectLine(1);
        const QString label = LabelText(f, "Label5");
        std::vector<ShownDialog> shown;
        Expect(f, shown, script);
        RightClick(f, QStringLiteral("Label5"));

        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].Name, QStringLiteral("Form4"));
        QCOMPARE(shown[0].Title, QStringLiteral("Edit Time Division"));
        QCOMPARE(Said(f), messages);
        QCOMPARE(f.Window->CurrentSong().TimeDivision, divisionAfter);
        QCOMPARE(Times(f), times);
        QCOMPARE(MarkedEdited(f, path), edited);
        QCOMPARE(f.Window->SelectedLine(), 1);
        // The text up to the first tab is the line's time, so this shows that the list was
        // refreshed along with the song. Index 1 exists in each row because the End Of Track
        // counts as an event.
        QCOMPARE(f.Lines()[1].section(QLatin1Char('\t'), 0, 0), QString::number(times[1]));
        if (!edited) {
            QCOMPARE(LabelText(f, "Label5"), label);
            return;
        }
        // Values from 32768 on have the top bit set and mean SMPTE. Only one row gets there, so
        // its label can be a fixed text.
        const QString expected = divisionAfter < 32768
                                     ? QStringLiteral("Standard: %1 ticks per beat").arg(divisionAfter)
                                     : QStringLiteral("SMTPE: 25 fps, 40 ticks per frame");
        QCOMPARE(LabelText(f, "Label5"), expected);
    }

    // The second opening shows that the check marks outlast a cancelled dialog; the third, after
    // Command3 closed the song and it was loaded again, that they are gone.
    void closingTheSongUnchecksTheDivisionBoxes()
    {
        WindowFixture f;
        const QString hex = QStringLiteral("00 90 3C 40");
        LoadTracks(f, 1, 96, {hex});
        QList<bool> states;
        const auto record = [&states](QDialog& d) {
            states << ControlOf<QCheckBox>(d, "Check1")->isChecked() << ControlOf<QCheckBox>(d, "Check2")->isChecked();
            Press(d, "Command1_1");
        };
        f.Runner.Scripts.push_back([](QDialog& d) {
            Check(d, "Check1");
            Check(d, "Check2");
            Press(d, "Command1_1");
        });
        f.Runner.Scripts.push_back(record);
        RightClick(f, QStringLiteral("Label5"));
        RightClick(f, QStringLiteral("Label5"));
        f.Click(QStringLiteral("Command3"));
        LoadTracks(f, 1, 96, {hex});
        f.Runner.Scripts.push_back(record);
        RightClick(f, QStringLiteral("Label5"));
        QCOMPARE(states, QList<bool>({true, true, false, false}));
        // Three openings must leave a single Form4 under the window, not one per click.
        QCOMPARE(f.Window->findChildren<QDialog*>(QStringLiteral("Form4")).size(), 1);
    }

    void noteOffConverter_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<Script>("script");
        QTest::addColumn<QList<PromptAnswer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<int>>("after");   // kind and velocity of every channel event
        QTest::addColumn<bool>("edited");

        // The pair 9, 0 is a Note On with velocity 0, which the window shows as Note Off*. The
        // list thus reads Note On, Note Off, Note Off*, Note Off.
        const QList<int> before{9, 64, 8, 64, 9, 0, 8, 64};
        const QList<PromptAnswer> yes{PromptAnswer::Yes};
        // Each 8 becomes a 9 with velocity 0, so the release velocities of 64 are lost.
        QTest::newRow("Note Off to Note Off*")
            << 1 << Pressing("Command1_0") << yes << QStringList{Msg(transformmsg::NoteOffsToStar)}
            << QList<int>{9, 64, 9, 0, 9, 0, 9, 0} << true;
        // The reverse turns 9, 0 into 8, 0. The sounding note 9, 64 and the Note Offs that already
        // carry 64 must come through untouched.
        QTest::newRow("Note Off* to Note Off, from the other box")
            << 2 << Pressing("Command1_1") << yes << QStringList{Msg(transformmsg::StarsToNoteOffs)}
            << QList<int>{9, 64, 8, 64, 8, 0, 8, 64} << true;
        QTest::newRow("Cancel") << 1 << Pressing("Command1_2") << yes << QStringList{} << before << false;
        // After a No another button has to close the dialog. A failing QVERIFY returns from the
        // script alone; the dialog then stays open until the runner hides it.
        QTest::newRow("No keeps the dialog open, then Cancel")
            << 2 << Script([](QDialog& d) {
                   Press(d, "Command1_0");
                   QVERIFY(d.isVisible());
                   Press(d, "Command1_2");
               })
            << QList<PromptAnswer>{PromptAnswer::No} << QStringList{Msg(transformmsg::NoteOffsToStar)} << before
            << false;
    }
    void noteOffConverter()
    {
        QFETCH(int, box);
        QFETCH(Script, script);
        QFETCH(QList<PromptAnswer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QList<int>, after);
        QFETCH(bool, edited);
        WindowFixture f;
        // Note On and Note Off in track 1, Note Off* and Note Off in track 2.
        const QString path = LoadTracks(f, 1, 96, {"00 90 3C 40 60 80 3C 40", "00 91 3E 00 60 81 3E 40"});
        f.Window->SelectLine(1);
        const QString label = LabelText(f, "Label8");
        std::vector<ShownDialog> shown;
        Expect(f, shown, script);
        f.Prompter.Answers.assign(answers.begin(), answers.end());
        RightClick(f, QStringLiteral("Check1_%1").arg(box));

        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].Name, QStringLiteral("Form8"));
        QCOMPARE(Said(f), messages);
        QCOMPARE(KindsAndVelocities(f), after);
        QCOMPARE(MarkedEdited(f, path), edited);
        QCOMPARE(LabelText(f, "Label8"), label);
        QCOMPARE(f.Window->SelectedLine(), edited ? -1 : 1);
        // A right click only converts; the box keeps its check mark.
        QVERIFY(f.Find<QCheckBox>(QStringLiteral("Check1_%1").arg(box))->isChecked());
        if (edited && box == 1)
            QCOMPARE(f.Lines()[1], QStringLiteral("96\tChannel: 1; Note Off*: C-5"));
    }

    // The song has just an instrument change, so there is nothing to convert, yet confirming still
    // marks it edited: the mark does not depend on an event having changed.
    void noteOffConverterMarksASongWithoutNoteOffs()
    {
        WindowFixture f;
        const QString path = LoadTracks(f, 1, 96, {"00 C0 01"});
        f.Prompter.Answers = {PromptAnswer::Yes};
        f.Runner.Scripts.push_back(Pressing("Command1_0"));
        RightClick(f, QStringLiteral("Check1_1"));
        QVERIFY(MarkedEdited(f, path));
    }

    // With an empty command line the window has no song, and a right click must then open no
    // dialog, show no message and leave the caption alone.
    void rightClicksWithoutASongDoNothing()
    {
        WindowFixture f;
        QVERIFY(f.Start(QString()));
        for (const char* name : {"Label3", "Label5", "Check1_1", "Check1_2"})
            RightClick(f, QString::fromLatin1(name));
        QCOMPARE(f.Runner.Runs, 0);
        QCOMPARE(f.TakeTexts(), Texts{});
        QCOMPARE(f.Caption(), NoSong);
    }

    // The song holds a Note Off that the converter would change, so finding 8, 64 afterwards shows
    // that boxes 0, 3 and 9 did not reach it.
    void otherBoxesOfferNoConverter()
    {
        WindowFixture f;
        const QString path = LoadTracks(f, 1, 96, {"00 80 3C 40"});
        for (int box : {0, 3, 9})
            RightClick(f, QStringLiteral("Check1_%1").arg(box));
        QCOMPARE(f.Runner.Runs, 0);
        QCOMPARE(KindsAndVelocities(f), QList<int>({8, 64}));
        QVERIFY(!MarkedEdited(f, path));
    }
};

// The Q_OBJECT class is defined in this .cpp, so moc's output has to be included here, after the
// class.
QTEST_MAIN(TestWindowTransforms)
#include "tst_windowtransforms.moc"
