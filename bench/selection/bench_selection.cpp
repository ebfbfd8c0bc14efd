// Times the commands on many events of the real window on a full track of
// 32767 events (notes, Note Offs and controllers, End Of Track last), each with
// the list's rebuild and the paint that follows: Ctrl+A, and with every line
// selected Delete, Change Events (a transposition), Time (a move by one tick),
// Copy, Cut and Paste, each with its undo and redo; and the memory each step
// keeps in the history.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bin/bench_selection [runs]
#include "steptiming.h"
#include "scriptrunner.h"
#include "fileio.h"
#include "mainwindow.h"
#include "songgen.h"
#include "writer.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double Goal = 50.0;       // ms for a command on every event, its undo and its redo
constexpr double SelectGoal = 10.0; // ms for Ctrl+A


void Paint()
{
    QCoreApplication::processEvents();
}

struct Row {
    const char* What;
    Timing Time;
    double Goal;
    std::size_t Bytes; // kept by the step, 0: none
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("full.mid"));
    YesPrompter prompter;
    Song song = PairedEventsSong(MaxEvents - 1);
    ScriptRunner runner;
    MainWindow window(prompter, runner);
    if (!StartWindowOn(window, song, path, prompter))
        return 1;
    window.ShowCentred();
    Paint();
    auto* list = window.findChild<QListView*>(QStringLiteral("List1"));
    if (window.CurrentSong().EventCount(1) != MaxEvents || !list) {
        std::fprintf(stderr, "the full track did not load\n");
        return 1;
    }
    const auto click = [&window](const char* name) {
        window.findChild<QPushButton*>(QString::fromLatin1(name))->click();
        Paint();
    };
    const auto key = [list](QKeyCombination combination) {
        list->setFocus();
        QTest::keyClick(list, combination.key(), combination.keyboardModifiers());
        Paint();
    };
    const auto selectAll = [&] { key(Qt::CTRL | Qt::Key_A); };
    const auto undo = [&] { key(Qt::CTRL | Qt::Key_Z); };
    const auto redo = [&] { key(Qt::CTRL | Qt::Key_Y); };
    // Selects every line but the End Of Track (the last), as a Shift+click would.
    const auto selectNotes = [&] {
        key(Qt::CTRL | Qt::Key_A);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          [&] {
                              list->scrollToBottom();
                              return list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0)).center();
                          }());
        Paint();
    };

    std::vector<Row> rows;
    rows.push_back({"Ctrl+A, every line selected", Measure(runs, selectAll, [&] { window.SelectLine(0); Paint(); }),
                    SelectGoal, 0});

    // Each command on every line, then its undo and its redo, timed apart;
    // done says whether the song stands after the command.
    const auto command = [&](const char* what, const std::function<void()>& select, const std::function<void()>& act,
                             const std::function<bool()>& happened) {
        // The step's memory, from a history with nothing to redo: the step drops none.
        if (window.Document().History().CanRedo()) {
            window.LoadSong(LoadMode::ReadFile);
            Paint();
        }
        select();
        const std::size_t before = window.Document().History().Bytes();
        act();
        const std::size_t bytes = window.Document().History().Bytes() - before;
        undo();
        bool done = false;
        const Timing acted = Measure(
            runs,
            [&] {
                act();
                done = true;
            },
            [&] {
                if (done)
                    undo();
                done = false;
                select();
            });
        if (!happened()) {
            std::fprintf(stderr, "%s: the command did not do its work\n", what);
            std::exit(1);
        }
        rows.push_back({what, acted, Goal, bytes});
        rows.push_back({"  its undo", Measure(runs, [&] { undo(); done = false; }, [&] { if (!done) redo(); done = true; }),
                        Goal, 0});
        rows.push_back({"  its redo", Measure(runs, [&] { redo(); done = true; }, [&] { if (done) undo(); done = false; }),
                        Goal, 0});
        if (done)
            undo();
    };
    const auto transpose = [&] {
        runner.Scripts.push_back([](QDialog& dialog) {
            dialog.findChild<QRadioButton*>(QStringLiteral("Operation_0"))->click();
            dialog.findChild<QLineEdit*>(QStringLiteral("Semitones"))->setText(QStringLiteral("1"));
            Press(dialog, "Command1_0");
        });
        click("Command11");
    };
    const auto moveByOne = [&] {
        runner.Scripts.push_back([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("1"));
            Press(dialog, "Command1_0");
        });
        click("Command10");
    };
    const Song& shown = window.CurrentSong();
    const auto count = [&shown] { return shown.EventCount(1); };
    command("Delete all 32767 (after the question)", selectAll, [&] { click("Command12"); },
            [&] { return count() == 0; });
    command("Change Events: transpose all by 1", selectAll, transpose, [&] { return shown.Event(1, 1).Data1 == 41; });
    command("Time: move all by 1 tick", selectAll, moveByOne, [&] { return shown.Event(1, 1).Time == 1; });
    command("Cut all 32767 (Ctrl+X)", selectAll, [&] { key(Qt::CTRL | Qt::Key_X); }, [&] { return count() == 0; });
    rows.push_back({"Copy all 32767 (Ctrl+C)", Measure(runs, [&] { key(Qt::CTRL | Qt::Key_C); }, selectAll), 0, 0});

    // Paste: the 32766 events before the End Of Track, cut, into the track that held them.
    selectNotes();
    key(Qt::CTRL | Qt::Key_X);
    if (window.CurrentSong().EventCount(1) != 1) {
        std::fprintf(stderr, "the cut did not leave the End Of Track alone\n");
        return 1;
    }
    command("Paste 32766 (Ctrl+V)", [&] { window.SelectLine(0); Paint(); }, [&] { key(Qt::CTRL | Qt::Key_V); },
            [&] { return count() == MaxEvents && window.SelectedCount() == MaxEvents - 1; });

    std::printf("%d-event track, median and worst of %d runs, each with the list's rebuild and paint\n", MaxEvents,
                runs);
    bool met = true;
    for (const Row& row : rows) {
        const bool ok = row.Goal == 0 || row.Time.Median <= row.Goal;
        met = met && ok;
        std::printf("  %-42s %8.2f ms  worst %8.2f ms", row.What, row.Time.Median, row.Time.Worst);
        if (row.Goal > 0)
            std::printf("  goal %4.0f ms %s", row.Goal, ok ? "met" : "MISSED");
        if (row.Bytes > 0)
            std::printf("  step keeps %zu bytes", row.Bytes);
        std::printf("\n");
    }
    return met ? 0 : 2;
}
