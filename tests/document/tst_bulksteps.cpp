// The document's commands on many events: one step each, named for what it
// did, its question and refusals through the prompter, the events to select
// after undo and redo, and a step that keeps only what changed.
#include "fakeprompter.h"
#include "songdocument.h"
#include "trackscript.h"

#include <QtTest>

#include <numeric>

namespace {

// Runs bulk commands on songs written as short scripts and compares the result as script text
// again. Load puts a script into a document with an empty history, a FakePrompter answers and
// records what the document asks, and the tests then look at the outcome, the history and the
// song. Positions count from 1 within track 1: in this script 1 is the note at time 0 and 6 is the
// eot at 40.
const QString Notes = "0 on 1 60 100, 0 cc 1 7 100, 10 on 1 62 100, 20 off 1 60 0, 30 off 1 62 0, 40 eot";

// The song is set directly and not through a command. Clearing the history afterwards makes its
// count start at 0, so the counts compared later are those of the tested commands alone.
void Load(SongDocument& document, const QString& script)
{
    document.EditableSong() = ScriptSong(script);
    document.History().Clear();
}

// The size is passed along because a string_view need not end in a null character.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

EventChange Transpose(int semitones)
{
    EventChange change;
    change.Operation = ChangeOperation::Transpose;
    change.Semitones = semitones;
    return change;
}

} // namespace

class TestBulkSteps : public QObject {
    Q_OBJECT
private slots:
    void eachCommandIsOneNamedStep_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("positions");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("selectedAfter");

        // Four events are chosen but the name says 3: the cc at position 2 has no key to transpose
        // and stays as it was. The note off at 30 keeps key 62 because position 5 is not chosen.
        // The selection still holds all four positions.
        QTest::newRow("change") << "change" << "1 2 3 4" << "Change 3 Events"
                                << "0 on 1 61 100, 0 cc 1 7 100, 10 on 1 63 100, 20 off 1 61 0, 30 off 1 62 0, 40 eot"
                                << "1 2 3 4";
        // The notes at 0 and 10 go to 5 and 15. The cc at 0 is now first, so the moved events are
        // found at positions 2 and 3 instead of 1 and 3.
        QTest::newRow("move") << "move" << "1 3" << "Move 2 Events"
                              << "0 cc 1 7 100, 5 on 1 60 100, 15 on 1 62 100, 20 off 1 60 0, 30 off 1 62 0, 40 eot"
                              << "2 3";
        // Three events remain. The one selected is at the position of the first deleted event:
        // position 2, which now holds the note from time 10.
        QTest::newRow("delete") << "delete" << "2 4 5" << "Delete 3 Events" << "0 on 1 60 100, 10 on 1 62 100, 40 eot"
                                << "2";
        // The same rule as for Delete: the cc has moved up to position 1 and is selected.
        QTest::newRow("cut") << "cut" << "1" << "Cut 1 Event"
                             << "0 cc 1 7 100, 10 on 1 62 100, 20 off 1 60 0, 30 off 1 62 0, 40 eot" << "1";
        // The copied events lie at 0 and 20, so pasting at 30 puts them at 30 and 50. The first
        // goes behind the event already at 30, which makes the new positions 6 and 7, and the eot
        // moves from 40 to 50 to stay last.
        QTest::newRow("paste") << "paste" << "1 4" << "Paste 2 Events"
                               << "0 on 1 60 100, 0 cc 1 7 100, 10 on 1 62 100, 20 off 1 60 0, 30 off 1 62 0, "
                                  "30 on 1 60 100, 50 off 1 60 0, 50 eot"
                               << "6 7";
    }
    void eachCommandIsOneNamedStep()
    {
        QFETCH(QString, command);
        QFETCH(QString, positions);
        QFETCH(QString, name);
        QFETCH(QString, after);
        QFETCH(QString, selectedAfter);

        SongDocument document;
        Load(document, Notes);
        // A full copy, taken before the command: it is what undo must bring back, and the paste
        // row copies its events from it.
        const Song before = document.CurrentSong();
        FakePrompter prompter;
        // Delete goes ahead only when its question is answered Yes.
        prompter.DefaultYes = true;
        const std::vector<int> chosen = PositionsOf(positions);
        BulkOutcome outcome;
        if (command == "change")
            outcome = document.ChangeEvents(1, chosen, Transpose(1), prompter);
        else if (command == "move")
            outcome = document.MoveEvents(1, chosen, 5, prompter);
        else if (command == "delete")
            outcome = document.DeleteEvents(1, chosen, SongDocument::RemovalStyle::Delete, prompter);
        else if (command == "cut")
            outcome = document.DeleteEvents(1, chosen, SongDocument::RemovalStyle::Cut, prompter);
        else
            outcome = document.PasteEvents(1, 30, CopyEvents(before, 1, chosen), prompter);

        QCOMPARE(outcome.Status, BulkStatus::Changed);
        QCOMPARE(ScriptOf(document.CurrentSong(), 1), after);
        QCOMPARE(document.History().Count(), 1);
        QCOMPARE(document.History().UndoName(), name);
        QVERIFY(document.HasUnsavedChanges());
        // Only Delete asks.
        QCOMPARE(prompter.Calls.size(), std::size_t(command == "delete" ? 1 : 0));

        const auto undone = document.Undo();
        QVERIFY(document.CurrentSong() == before);
        QCOMPARE(undone->Change, SongChange::Events);
        QCOMPARE(undone->Track, 1);
        // Undo selects the events the command was given, at their old positions. After an undone
        // paste the pasted events no longer exist, so nothing is selected.
        QCOMPARE(PositionsText(undone->Selection), command == "paste" ? QString() : positions);
        const auto redone = document.Redo();
        QCOMPARE(ScriptOf(document.CurrentSong(), 1), after);
        QCOMPARE(PositionsText(redone->Selection), selectedAfter);
        // Redo must select the same events as the command did when it first ran.
        QCOMPARE(PositionsText(outcome.Selection), selectedAfter);
        // The single event named by the step is the first of its selection. Taking the front needs
        // a selection that is not empty, which holds for every row.
        QCOMPARE(redone->Event, redone->Selection.front());
    }

    void deleteAsksFirstAndNoKeepsTheSong()
    {
        SongDocument document;
        Load(document, Notes);
        const Song before = document.CurrentSong();
        FakePrompter prompter;
        // Declining gives Unchanged and not Refused, which is kept for commands that cannot be
        // carried out.
        prompter.Answers = {PromptAnswer::No};
        const BulkOutcome outcome = document.DeleteEvents(1, {1, 2, 3}, SongDocument::RemovalStyle::Delete, prompter);
        QCOMPARE(outcome.Status, BulkStatus::Unchanged);
        QCOMPARE(prompter.Calls.size(), std::size_t(1));
        QCOMPARE(Q(prompter.Calls[0].Text), QString("Are you sure you want to delete these 3 events?"));
        QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Question);
        QCOMPARE(prompter.Calls[0].Buttons, PromptButtons::YesNo);
        QVERIFY(document.CurrentSong() == before);
        QCOMPARE(document.History().Count(), 0);
    }

    void refusalsAreShownAndRecordNothing_data()
    {
        const QString far = QString::number(MaxDeltaTime + 100);
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        // Without the event at 50 the gap from 0 to the eot would be MaxDeltaTime + 100.
        QTest::newRow("delete before the question")
            << "0 on 1 60 1, 50 on 1 61 1, " + far + " eot" << "delete"
            << "This event can't be deleted, because the delta time between the previous event and the next one "
               "would be greater than 268435455.";
        // Key 127 raised by 1 would be 128.
        QTest::newRow("change out of range") << "0 on 1 127 1, 5 eot" << "change"
                                             << "This change can't be made, because 1 event would get a key outside 0 .. "
                                                "127.";
        // Time 0 moved by -1 would be -1.
        QTest::newRow("move below 0") << "0 on 1 60 1, 5 eot" << "move"
                                      << "This change can't be made, because 1 event would get a time outside 0 .. "
                                         "2147483647.";
    }
    void refusalsAreShownAndRecordNothing()
    {
        QFETCH(QString, script);
        QFETCH(QString, command);
        QFETCH(QString, message);
        SongDocument document;
        Load(document, script);
        const Song before = document.CurrentSong();
        FakePrompter prompter;
        // A question would be answered Yes and so could not stop the command. One recorded call
        // with the Information icon therefore shows that the delete was refused before it asked
        // anything.
        prompter.DefaultYes = true;
        BulkOutcome outcome;
        if (command == "delete")
            outcome = document.DeleteEvents(1, {2}, SongDocument::RemovalStyle::Delete, prompter);
        else if (command == "change")
            outcome = document.ChangeEvents(1, {1}, Transpose(1), prompter);
        else
            outcome = document.MoveEvents(1, {1}, -1, prompter);
        QCOMPARE(outcome.Status, BulkStatus::Refused);
        QCOMPARE(prompter.Calls.size(), std::size_t(1));
        QCOMPARE(Q(prompter.Calls[0].Text), message);
        QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Information);
        QVERIFY(document.CurrentSong() == before);
        QCOMPARE(document.History().Count(), 0);
        QVERIFY(!document.HasUnsavedChanges());
    }

    void aStepKeepsOnlyWhatChanged()
    {
        // Two events changed in a track of 30000 keep a few hundred bytes, not the track.
        QStringList items;
        // The events lie one tick apart, from 0 to 29999, so position p is at time p - 1.
        for (int k = 0; k < 30000; ++k)
            items << QString("%1 on 1 60 100").arg(k);
        SongDocument document;
        Load(document, items.join(", "));
        FakePrompter prompter;
        // The two positions are far apart on purpose: a step that kept the whole stretch between
        // them would hold almost 29000 events and fail the limit below.
        QCOMPARE(document.ChangeEvents(1, {5, 29000}, Transpose(2), prompter).Status, BulkStatus::Changed);
        QVERIFY2(document.History().Bytes() < 1024, qPrintable(QString::number(document.History().Bytes())));
        // Taken between the two commands so that the second limit measures the move alone and not
        // both steps together.
        const std::size_t small = document.History().Bytes();
        QCOMPARE(document.MoveEvents(1, {7}, 1, prompter).Status, BulkStatus::Changed);
        QVERIFY(document.History().Bytes() - small < 1024);
    }

    void unchangedSongRecordsNoStep()
    {
        SongDocument document;
        Load(document, Notes);
        FakePrompter prompter;
        EventChange same;
        // The chosen events are on channel 1 already, so setting channel 1 changes none of them.
        same.Operation = ChangeOperation::Channel;
        same.Channel = 1;
        const BulkOutcome outcome = document.ChangeEvents(1, {1, 2, 3}, same, prompter);
        QCOMPARE(outcome.Status, BulkStatus::Unchanged);
        // The selection is returned even though no step was recorded, so a caller can keep the
        // events selected.
        QCOMPARE(PositionsText(outcome.Selection), QString("1 2 3"));
        QCOMPARE(document.History().Count(), 0);
        QVERIFY(prompter.Calls.empty());
    }
};

// Runs the tests without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestBulkSteps)
#include "tst_bulksteps.moc"
