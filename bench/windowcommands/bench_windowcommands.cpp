// Times the event commands of the real window on a track of 32766 events (one
// place left for Add): Add with its editor, Delete, Edit, Time, Up and the Note
// Off conversion, each beside a plain rebuild of the track's list, which every
// command but Edit and Up does once anyway, and beside selecting a far line,
// which each command here does first.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bin/bench_windowcommands
#include "steptiming.h"
#include "scriptrunner.h"
#include "fileio.h"
#include "mainwindow.h"
#include "songgen.h"
#include "writer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <vector>

// Puts a generated song in one real window and times its commands by clicking the window's own
// buttons. A click that opens dialogs needs their answers queued in runner beforehand, one script
// per dialog, in the order they open. The timed blocks run one after another on the same window
// and song, so each starts from what the last one left. The first block gives the rebuild time
// that every printed ratio is divided by.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = 21;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.mid"));
    YesPrompter prompter;
    Song song = PairedEventsSong(MaxEvents - 2);
    ScriptRunner runner;
    // The window is given both objects, so they are declared before it and are destroyed after it.
    MainWindow window(prompter, runner);
    if (!StartWindowOn(window, song, path, prompter))
        return 1;
    const auto click = [&window](const char* name) {
        window.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    };
    // The returned script runs later, when the dialog opens, so it captures its values by copy and
    // not by reference.
    const auto timeScript = [](const QString& time, bool top, const char* button) {
        return [time, top, button](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(time);
            dialog.findChild<QRadioButton*>(top ? QStringLiteral("Option1_0") : QStringLiteral("Option1_1"))->click();
            Press(dialog, button);
        };
    };
    const int lastTime = window.CurrentSong().TrackAt(1).Events.back().Time;

    const double rebuild = MedianMs(runs, [&] { window.RefreshEventList(-1); });
    int far = 0;
    const double select = MedianMs(runs, [&] {
        // Goes 16000, 20001, 16000 and so on, so that no run selects the line already selected.
        far = far == 16000 ? 20001 : 16000;
        window.SelectLine(far);
    });
    const double add = MedianMs(runs, [&] {
        runner.Scripts.push_back(timeScript(QStringLiteral("0"), true, "Command2_9"));
        runner.Scripts.push_back([](QDialog& dialog) { Press(dialog, "Command1_0"); });
        click("Command5");
        window.SelectLine(0);
        click("Command12");
    });
    const double edit = MedianMs(runs, [&] {
        window.SelectLine(16000);
        runner.Scripts.push_back([](QDialog& dialog) {
            auto* velocity = dialog.findChild<QComboBox*>(QStringLiteral("Combo1_2"));
            // Switches between 64 and 65, so every run makes a real change.
            velocity->setCurrentIndex(velocity->currentIndex() == 64 ? 65 : 64);
            Press(dialog, "Command1_0");
        });
        click("Command11");
    });
    const double move = MedianMs(runs, [&] {
        window.SelectLine(0);
        runner.Scripts.push_back(timeScript(QString::number(lastTime), true, "Command1_0"));
        click("Command10");
        // Selects the current line again, so that the way back also pays for a selection.
        window.SelectLine(window.SelectedLine());
        runner.Scripts.push_back(timeScript(QStringLiteral("0"), true, "Command1_0"));
        // Each run moves twice, there and back, hence the half.
        click("Command10");
    }) / 2;
    const double up = MedianMs(runs, [&] {
        window.SelectLine(20001);
        click("Command9_0");
    });
    auto* noteOff = window.findChild<QWidget*>(QStringLiteral("Check1_1"));
    const double noteOffs = MedianMs(runs, [&] {
        runner.Scripts.push_back([](QDialog& dialog) { Press(dialog, "Command1_1"); });
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), noteOff->mapToGlobal(QPointF(2, 2)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        // sendEvent returns only after the press is handled, so the timing covers the handling and
        // the local event outlives it.
        QApplication::sendEvent(noteOff, &press);
    });

    std::printf("%d-event track, median of %d runs; ratios to one rebuild of the list\n",
                window.CurrentSong().EventCount(1), runs);
    const auto row = [rebuild](const char* what, double ms) {
        // With a rebuild of 2 ms, a command of 3 ms prints 1.50x.
        std::printf("  %-44s %8.3f ms  (%.2fx)\n", what, ms, ms / rebuild);
    };
    row("baseline: RefreshEventList(-1)", rebuild);
    row("baseline: select a far line (scrolls there)", select);
    row("Add (Note On at 0, editor O&k) and Delete it", add);
    row("Edit a velocity (one line redrawn)", edit);
    row("Time: first event to the end (and back, halved)", move);
    row("Up", up);
    row("Note Off* to Note Off over the song", noteOffs);
    return 0;
}
