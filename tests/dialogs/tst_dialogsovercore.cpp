// Each dialog's read-back fed to the core routine that applies it, as the main
// window does: the Parts' worked examples from the dialog's controls to the song.
#include "changetimedialog.h"
#include "createeventdialog.h"
#include "dialogdriver.h"
#include "fakeprompter.h"
#include "noteoffconverterdialog.h"
#include "songtext.h"
#include "timedivision.h"
#include "timedivisiondialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Builds a small Song, prepares a dialog from it, works the controls and passes the values read
// back to a core routine, then checks the song or the routine's result. The dialog does not touch
// the song itself; the core call after the confirming click does. That order matters, as the
// read-back has meaning only once the dialog has been confirmed. The time division tests give the
// same FakePrompter to dialog and core, so prompts from either side land in one list. Times
// collects a track's times in event order for comparison.
std::vector<int> Times(const Track& track)
{
    std::vector<int> times;
    for (const TrackEvent& event : track.Events)
        times.push_back(event.Time);
    return times;
}

} // namespace

class TestDialogsOverCore : public QObject {
    Q_OBJECT
private slots:
    void autoDetectWithRescale()
    {
        // 120 is the greatest common divisor of the division and all the times. Dividing by it
        // turns 480 into 4 and the times 0, 120, 360, 480 into 0, 1, 3, 4.
        Song song = NotesSong(1, 480, {{0, 120, 360, 480}});
        FakePrompter prompts;
        TimeDivisionDialog dialog(prompts);
        dialog.Prepare(song.TimeDivision);
        dialog.show();
        Click(Find<QCheckBox>(dialog, "Check1"));
        Click(Find<QCheckBox>(dialog, "Check2"));
        QTest::mouseClick(Find<QPushButton>(dialog, "Command1_0"), Qt::LeftButton);
        const DivisionChange change =
            ApplyTimeDivision(song, prompts, dialog.ChosenDivision(), dialog.RescaleRequested());
        QCOMPARE(change.Outcome, TransformOutcome::Changed);
        QVERIFY(change.Rescaled);
        QCOMPARE(song.TimeDivision, 4);
        QCOMPARE(Times(song.TrackAt(1)), (std::vector<int>{0, 1, 3, 4}));
        // Covers dialog and core alike: a rescale without remainders must not ask or warn.
        QVERIFY(prompts.Calls.empty());
    }

    void sameDivisionChangesNothing()
    {
        Song song = NotesSong(1, 96, {{0, 1}});
        FakePrompter prompts;
        TimeDivisionDialog dialog(prompts);
        dialog.Prepare(song.TimeDivision);
        dialog.show();
        // The leading zeros must not count as a change: the text reads as 96, the division the
        // song already has, so the core reports Unchanged.
        Type(Find<QLineEdit>(dialog, "Text1_0"), "00096");
        QTest::mouseClick(Find<QPushButton>(dialog, "Command1_0"), Qt::LeftButton);
        QCOMPARE(ApplyTimeDivision(song, prompts, dialog.ChosenDivision(), dialog.RescaleRequested()).Outcome,
                 TransformOutcome::Unchanged);
    }

    void smpteRoundTrip()
    {
        Song song = NotesSong(1, 96, {{0, 96}});
        FakePrompter prompts;
        TimeDivisionDialog dialog(prompts);
        dialog.Prepare(song.TimeDivision);
        dialog.show();
        Click(Find<QRadioButton>(dialog, "Option1_1"));
        Type(Find<QLineEdit>(dialog, "Text1_1"), "25");
        Type(Find<QLineEdit>(dialog, "Text1_2"), "40");
        QTest::mouseClick(Find<QPushButton>(dialog, "Command1_0"), Qt::LeftButton);
        ApplyTimeDivision(song, prompts, dialog.ChosenDivision(), dialog.RescaleRequested());
        QCOMPARE(song.TimeDivision, 39208);
        // Rescaling was not requested, so the times keep their numbers although the division has
        // changed.
        QCOMPARE(Times(song.TrackAt(1)), (std::vector<int>{0, 96}));
        // Preparing from the stored number has to split it into the same two values that were
        // typed, 25 and 40.
        dialog.Prepare(song.TimeDivision);
        QCOMPARE(Find<QLineEdit>(dialog, "Text1_1")->text(), QString("25"));
        QCOMPARE(Find<QLineEdit>(dialog, "Text1_2")->text(), QString("40"));
    }

    void moveToTheTopOfItsGroup()
    {
        Song song = NotesSong(1, 96, {{0, 50, 100, 100, 100, 200}});
        Track& track = song.TrackAt(1);
        ChangeTimeDialog dialog;
        // Event numbers count from 1 while Events counts from 0, so event 5 is Events[4], the last
        // of the three at time 100. The upper bound follows from the last event at 200: 200 +
        // 268435455 = 268435655.
        dialog.Prepare(ChangeTimeBounds(track, 5), track.Events[4].Time);
        dialog.show();
        QCOMPARE(Find<QGroupBox>(dialog, "Frame1")->title(),
                 QString("New Absolute Time of the Event (0 .. 268435655)"));
        Click(Find<QRadioButton>(dialog, "Option1_0"));
        QTest::mouseClick(Find<QPushButton>(dialog, "Command1_0"), Qt::LeftButton);
        QVERIFY(dialog.Accepted());
        const MoveResult moved = MoveEvent(track, 5, dialog.Time(), dialog.TimePlacement());
        // The time stays 100, yet the move counts as a change because the order does. Events 3 to
        // 5 share that time, and Top puts the event before the other two, at number 3.
        QVERIFY(moved.Changed);
        QCOMPARE(moved.NewIndex, 3);
        QCOMPARE(moved.Refresh, ListRefresh::WholeList);
    }

    void addTempoToAnEmptyTrack()
    {
        Song song = NotesSong(1, 96, {{}});
        FakePrompter prompts;
        const Track& track = song.TrackAt(1);
        CreateEventDialog dialog;
        // With no events the bound is MaxDeltaTime and the suggested time "0", which is valid, so
        // the tempo button can be clicked without typing.
        dialog.Prepare(AddUpperBound(track), AddInitialTimeText(track, 0));
        dialog.show();
        QCOMPARE(Find<QGroupBox>(dialog, "Frame1")->title(),
                 QString("Absolute Time of the new Event (0 .. 268435455)"));
        QCOMPARE(Find<QLineEdit>(dialog, "Text1")->text(), QString("0"));
        QTest::mouseClick(Find<QPushButton>(dialog, "Command3_81"), Qt::LeftButton);
        const AddResult added = AddEvent(song, 1, dialog.Time(), dialog.TimePlacement(), *dialog.Choice(), prompts);
        QVERIFY(added.Added);
        QCOMPARE(added.EventIndex, 1);
        const TrackEvent& event = song.TrackAt(1).Events[0];
        QCOMPARE(int(event.Kind), 15);
        // The two data bytes hold the record number, high byte first. The record must carry the
        // default data of type 81, the index of the button clicked.
        QCOMPARE(song.Record(event.Data1 * 256 + event.Data2).Data, DefaultMetaData(81));
    }

    void convertNoteOffsToStars()
    {
        Song song = NotesSong(1, 96, {{0, 10}, {5}});
        // Turns the notes into kind 8, note off, in both tracks, so there are 2 + 1 = 3 events to
        // convert.
        for (Track& track : song.Slots[song.Format])
            for (TrackEvent& event : track.Events)
                event.Kind = 8;
        FakePrompter prompts;
        prompts.DefaultYes = true;
        NoteOffConverterDialog dialog(prompts);
        dialog.Prepare();
        dialog.show();
        QTest::mouseClick(Find<QPushButton>(dialog, "Command1_0"), Qt::LeftButton);
        QVERIFY(dialog.Direction().has_value());
        QCOMPARE(ConvertNoteOffs(song, *dialog.Direction()), 3);
        // The event of the second track shows that the conversion covers the whole song. A note
        // on, kind 9, with velocity 0 means the same in MIDI as a note off.
        QCOMPARE(int(song.TrackAt(2).Events[0].Kind), 9);
        QCOMPARE(int(song.TrackAt(2).Events[0].Data2), 0);
    }
};

QTEST_MAIN(TestDialogsOverCore)
#include "tst_dialogsovercore.moc"
