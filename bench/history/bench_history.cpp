// Times undo and redo in the real window beside the command they take back:
// Delete, Time and Edit on a 32767-event track, and the Note Off conversion of
// the largest song (200 tracks of 32,000 events), each followed by the painting
// it causes. Also the memory the history keeps for each.
// Offscreen unless QT_QPA_PLATFORM says otherwise: build/bin/bench_history [runs]
#include "steptiming.h"
#include "scriptrunner.h"
#include "fileio.h"
#include "mainwindow.h"
#include "songgen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

namespace {

// Handles what is already queued and returns without waiting for more, so a step that ends with
// this call has its layout and painting counted in its time.
void Paint()
{
    QCoreApplication::processEvents();
}

void Row(const char* what, const Timing& timing)
{
    std::printf("%-52s %10.2f %10.2f\n", what, timing.Median, timing.Worst);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication is built, since Qt picks its platform plugin in that
    // constructor.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument that is no number reads as 0 and is raised to 1, so there is at least one time
    // to take a median of; of the default 15 sorted times the median is the eighth.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QTemporaryDir folder;
    const QString fullTrack = folder.filePath(QStringLiteral("fulltrack.mid"));
    const QString largest = folder.filePath(QStringLiteral("largest.mid"));
    if (!ReplaceFileAtomically(fullTrack, GenerateSmf(1, 1, MaxEvents, 200, 7))
        || !ReplaceFileAtomically(largest, GenerateSmf(1, 200, 32000))) {
        std::fprintf(stderr, "could not write the songs\n");
        return 1;
    }
    YesPrompter prompter;
    ScriptRunner runner;
    MainWindow window(prompter, runner);
    if (!window.Startup(QFile::encodeName(fullTrack), ProgramFolder()) || window.CurrentSong().EventCount(1) != MaxEvents)
        return 1;
    window.ShowCentred();
    Paint();
    // The name must belong to a QPushButton in the window, as the result is used unchecked. The
    // click runs its handlers before it returns, so any dialog script must be queued beforehand.
    const auto click = [&window](const char* name) {
        window.findChild<QPushButton*>(QString::fromLatin1(name))->click();
        Paint();
    };
    // Undo and redo each serve both as the timed step and as the other's untimed preparation.
    const auto undo = [&] {
        window.UndoStep();
        Paint();
    };
    const auto redo = [&] {
        window.RedoStep();
        Paint();
    };
    const SongHistory& history = window.Document().History();

    std::printf("%-52s %10s %10s\n", "step", "median ms", "worst ms");
    // Each command runs on the first event of the track and is undone before the
    // next run, so every run starts from the same song.
    Row("Delete the first of 32767 events", Measure(runs, [&] { click("Command12"); }, [&] {
            // Nothing has been deleted yet before the first run, hence the test.
            if (history.CanUndo())
                undo();
            window.SelectLine(0);
        }));
    undo();
    window.SelectLine(0);
    click("Command12");
    // The delete just made still stands, so the first preparation finds nothing to redo; from the
    // second run on, redo puts the delete back for undo to remove.
    Row("  undo it", Measure(runs, undo, redo));
    Row("  redo it", Measure(runs, redo, undo));

    const std::int32_t lastTime = window.CurrentSong().TrackAt(1).Events.back().Time;
    const auto moveToEnd = [&](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::number(lastTime));
        dialog.findChild<QRadioButton*>(QStringLiteral("Option1_1"))->click();
        Press(dialog, "Command1_0");
    };
    // The redo rows above end with the delete in place, so the first preparation takes that back,
    // and later ones take back the previous move.
    Row("Time: the first event after the last", Measure(runs, [&] { click("Command10"); }, [&] {
            if (history.CanUndo())
                undo();
            window.SelectLine(0);
            // One script for each run, queued outside the timed part; filling in the dialog itself
            // falls inside the timed click.
            runner.Scripts.push_back(moveToEnd);
        }));
    Row("  undo it", Measure(runs, undo, redo));
    Row("  redo it", Measure(runs, redo, undo));

    const auto velocity = [](QDialog& dialog) {
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("Combo1_2"));
        // Switching between entries 64 and 65 makes each run a real change, although the previous
        // edit is not undone here: from 64 it goes to 65, then back to 64.
        list->setCurrentIndex(list->currentIndex() == 64 ? 65 : 64);
        Press(dialog, "Command1_0");
    };
    Row("Edit a velocity", Measure(runs, [&] { click("Command11"); }, [&] {
            window.SelectLine(16000);
            runner.Scripts.push_back(velocity);
        }));
    Row("  undo it", Measure(runs, undo, redo));
    Row("  redo it", Measure(runs, redo, undo));
    std::printf("%-52s %10zu bytes for %d steps\n", "history kept", history.Bytes(), history.Count());

    // The document's part alone, without the list: the steps themselves.
    SongDocument document;
    // A second document with its own steps, opened from the same file, so the window's edits play
    // no part in it.
    if (!document.Open(FilePath::FromText(fullTrack), prompter).Opened())
        return 1;
    document.DeleteEvent(1, 1, 0, MaxEvents, prompter);
    Row("  of which the document: undo a Delete", Measure(runs, [&] { document.Undo(); }, [&] { document.Redo(); }));
    document.Undo();
    // The row above ends on an Undo, so the move starts with the first event back in its place.
    document.MoveEvent(1, 1, lastTime, Placement::Bottom);
    Row("  of which the document: undo a Time", Measure(runs, [&] { document.Undo(); }, [&] { document.Redo(); }));

    if (!window.Startup(QFile::encodeName(largest), ProgramFolder()) || window.CurrentSong().TrackCount() != 200)
        return 1;
    Paint();
    auto* noteOff = window.findChild<QWidget*>(QStringLiteral("Check1_1"));
    // A third of the runs, but at least one: 15 gives 5, and 2 gives 0, raised to 1.
    Row("Note Off to Note Off* over the largest song", Measure(std::max(1, runs / 3), [&] {
            runner.Scripts.push_back([](QDialog& dialog) { Press(dialog, "Command1_0"); });
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), noteOff->mapToGlobal(QPointF(2, 2)),
                              Qt::RightButton, Qt::RightButton, Qt::NoModifier);
            // Delivered directly rather than queued, so the conversion and its dialog are over
            // when this returns, and the event can live on the stack.
            QApplication::sendEvent(noteOff, &press);
            Paint();
        }, [&] {
            if (history.CanUndo())
                undo();
        }));
    Row("  undo it", Measure(runs, undo, redo));
    Row("  redo it", Measure(runs, redo, undo));
    std::printf("%-52s %10zu bytes for %d steps\n", "history kept", history.Bytes(), history.Count());
    return 0;
}
