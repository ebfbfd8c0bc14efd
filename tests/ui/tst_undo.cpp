// Undo and redo in the window, the way a user reaches them: Ctrl+Z, Ctrl+Y and
// Ctrl+Shift+Z wherever the focus is, and the event list's right-click menu with
// its entry texts and enabled states; the selection, the list and the edited mark
// after each kind of step.
#include "uifixture.h"
#include "windowscripts.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>

namespace {

// Note On, Controller, Note Off, Instrument at 0, 0, 96, 96, End Of Track at 96.
const QString Notes = ChannelTrack;

// In the Create Event or Change Time dialog: the time typed, Top or Bottom, then the button pressed.
Script Timing(const QString& time, bool top, const char* button = "Command1_0")
{
    return [time, top, button](QDialog& dialog) {
        ControlOf<QLineEdit>(dialog, "Text1")->setText(time);
        ControlOf<QRadioButton>(dialog, top ? "Option1_0" : "Option1_1")->click();
        Press(dialog, button);
    };
}

void Show(WindowFixture& f)
{
    f.Window->show();
    f.Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.Window.get()));
}

QListView* List(const WindowFixture& f)
{
    return f.Find<QListView>(QStringLiteral("List1"));
}

void Key(QWidget* focus, QKeyCombination key)
{
    focus->setFocus();
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
}

void Undo(WindowFixture& f) { Key(List(f), Qt::CTRL | Qt::Key_Z); }
void Redo(WindowFixture& f) { Key(List(f), Qt::CTRL | Qt::Key_Y); }

// Right-clicks the list and returns the menu that opened, or null.
QMenu* OpenMenu(WindowFixture& f)
{
    // A right button press as the platform delivers it: the press, then the
    // context menu event it brings, which QTest does not make by itself.
    QWidget* viewport = List(f)->viewport();
    const QPoint at(20, 5);
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The history's entries of the list's menu as "text" or "text (disabled)"; closes it.
QStringList MenuEntries(WindowFixture& f)
{
    QStringList entries;
    QMenu* menu = OpenMenu(f);
    if (!menu)
        return {QStringLiteral("no menu")};
    // The history's section comes first; playback's follows a separator.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            break;
        entries.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
    }
    QTest::keyClick(menu, Qt::Key_Escape);
    return entries;
}

// Opens the menu and clicks the entry whose text starts with prefix.
void ClickEntry(WindowFixture& f, const QString& prefix)
{
    QMenu* menu = OpenMenu(f);
    QVERIFY(menu);
    for (QAction* action : menu->actions())
        if (action->text().startsWith(prefix)) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            return;
        }
    QFAIL("no such entry");
}

void ClickLine(WindowFixture& f, int row)
{
    QListView* list = List(f);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(row, 0)).center());
}

} // namespace

using Steps = std::function<void(WindowFixture&)>;
Q_DECLARE_METATYPE(Steps)

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void keysWorkWhereverTheFocusIs_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("redoKey"); // 0 Ctrl+Y, 1 Ctrl+Shift+Z
        QTest::newRow("list, Ctrl+Y") << "List1" << 0;
        QTest::newRow("track list, Ctrl+Shift+Z") << "Combo1" << 1;
        QTest::newRow("a button, Ctrl+Y") << "Command5" << 0;
        QTest::newRow("a filter box, Ctrl+Shift+Z") << "Check1_4" << 1;
    }
    void keysWorkWhereverTheFocusIs()
    {
        QFETCH(QString, focus);
        QFETCH(int, redoKey);
        WindowFixture f;
        const QString path = LoadTrack(f, Notes);
        Show(f);
        ClickLine(f, 0);
        f.Runner.Scripts.push_back(Timing(QStringLiteral("50"), false));
        f.Click(QStringLiteral("Command10"));
        QCOMPARE(Times(f), (QList<std::int32_t>{0, 50, 96, 96, 96}));
        QWidget* widget = f.Find<QWidget>(focus);
        QVERIFY(widget);

        Key(widget, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(Times(f), (QList<std::int32_t>{0, 0, 96, 96, 96}));
        QVERIFY(!MarkedEdited(f, path));
        QCOMPARE(f.Caption(), Loaded(path));
        Key(widget, Qt::CTRL | Qt::Key_Z); // nothing more to undo
        QCOMPARE(Times(f), (QList<std::int32_t>{0, 0, 96, 96, 96}));

        Key(widget, redoKey == 0 ? (Qt::CTRL | Qt::Key_Y) : (Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QCOMPARE(Times(f), (QList<std::int32_t>{0, 50, 96, 96, 96}));
        QVERIFY(MarkedEdited(f, path));
        QCOMPARE(f.TakeTexts(), Texts{});
    }

    void menuNamesTheSteps()
    {
        WindowFixture f;
        QVERIFY(f.Start(QString()));
        Show(f);
        QCOMPARE(OpenMenu(f), nullptr); // no song, no menu

        LoadTrack(f, Notes);
        Show(f);
        QCOMPARE(MenuEntries(f), (QStringList{"Undo (disabled)", "Redo (disabled)"}));
        ClickLine(f, 1);
        f.Prompter.Answers = {PromptAnswer::Yes};
        f.Click(QStringLiteral("Command12"));
        QCOMPARE(MenuEntries(f), (QStringList{"Undo Delete Event", "Redo (disabled)"}));
        ClickLine(f, 1);
        f.Click(QStringLiteral("Command9_1"));
        QCOMPARE(MenuEntries(f), (QStringList{"Undo Move Event Down", "Redo (disabled)"}));

        ClickEntry(f, QStringLiteral("Undo"));
        QCOMPARE(MenuEntries(f), (QStringList{"Undo Delete Event", "Redo Move Event Down"}));
        ClickEntry(f, QStringLiteral("Undo"));
        QCOMPARE(MenuEntries(f), (QStringList{"Undo (disabled)", "Redo Delete Event"}));
        QCOMPARE(f.Lines().size(), 5);
        ClickEntry(f, QStringLiteral("Redo"));
        QCOMPARE(MenuEntries(f), (QStringList{"Undo Delete Event", "Redo Move Event Down"}));
        QCOMPARE(f.Lines().size(), 4);

        f.Prompter.Answers = {PromptAnswer::Yes};
        f.Click(QStringLiteral("Command3"));
        QCOMPARE(OpenMenu(f), nullptr);
    }

    // A screen reader sees the menu through its accessible interface: every
    // entry, each time it opens, with the names shown on the screen.
    void menuEntriesReachScreenReaders()
    {
        WindowFixture f;
        LoadTrack(f, Notes);
        Show(f);
        const auto accessibleEntries = [&f] {
            QStringList names;
            QMenu* menu = OpenMenu(f);
            if (!menu)
                return QStringList{QStringLiteral("no menu")};
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(menu);
            if (!shown)
                return QStringList{QStringLiteral("no accessible menu")};
            for (int i = 0; i < shown->childCount(); ++i) {
                QAccessibleInterface* child = shown->child(i);
                if (!child || !child->isValid())
                    names.append(QStringLiteral("(invalid)"));
                else if (child->role() != QAccessible::Separator)
                    names.append(child->text(QAccessible::Name)
                                 + (child->state().disabled ? QStringLiteral(" (disabled)") : QString()));
            }
            QTest::keyClick(menu, Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return names;
        };
        const QStringList playback{"Play from here", "Play from the start", "Stop (disabled)"};
        QCOMPARE(accessibleEntries(), QStringList({"Undo (disabled)", "Redo (disabled)"}) + playback);
        ClickLine(f, 1);
        f.Prompter.Answers = {PromptAnswer::Yes};
        f.Click(QStringLiteral("Command12"));
        const QStringList afterDelete = QStringList({"Undo Delete Event", "Redo (disabled)"}) + playback;
        QCOMPARE(accessibleEntries(), afterDelete);
        QCOMPARE(accessibleEntries(), afterDelete);
    }

    void selectionAfterEachKindOfStep_data()
    {
        QTest::addColumn<Steps>("command");
        QTest::addColumn<int>("hide");        // a filter box unticked first, -1 none
        QTest::addColumn<int>("afterUndo");   // the selected line
        QTest::addColumn<int>("afterRedo");
        QTest::addColumn<int>("linesAfterUndo");
        const auto select = [](int line, Steps then) {
            return Steps([line, then](WindowFixture& f) {
                ClickLine(f, line);
                then(f);
            });
        };
        QTest::newRow("edit") << select(2, [](WindowFixture& f) {
            f.Runner.Scripts.push_back(Picking({{"Combo1_2", 100}}));
            f.Click(QStringLiteral("Command11"));
        }) << -1 << 2 << 2 << 5;
        QTest::newRow("delete") << select(1, [](WindowFixture& f) {
            f.Prompter.Answers = {PromptAnswer::Yes};
            f.Click(QStringLiteral("Command12"));
        }) << -1 << 1 << 1 << 5;
        QTest::newRow("delete the last line") << select(4, [](WindowFixture& f) {
            f.Prompter.Answers = {PromptAnswer::Yes};
            f.Click(QStringLiteral("Command12"));
        }) << -1 << 4 << 3 << 5;
        QTest::newRow("up") << select(1, [](WindowFixture& f) { f.Click(QStringLiteral("Command9_0")); })
                            << -1 << 1 << 0 << 5;
        QTest::newRow("down") << select(2, [](WindowFixture& f) { f.Click(QStringLiteral("Command9_1")); })
                              << -1 << 2 << 3 << 5;
        QTest::newRow("time") << select(0, [](WindowFixture& f) {
            f.Runner.Scripts.push_back(Timing(QStringLiteral("96"), false));
            f.Click(QStringLiteral("Command10"));
        }) << -1 << 0 << 4 << 5;
        QTest::newRow("add") << Steps([](WindowFixture& f) {
            f.Runner.Scripts.push_back(Timing(QStringLiteral("50"), false, "Command2_12"));
            f.Runner.Scripts.push_back(Pressing("Command1_0"));
            f.Click(QStringLiteral("Command5"));
        }) << -1 << 2 << 2 << 5;
        // The Controller (line 1) hidden: its move comes back on the nearest line.
        QTest::newRow("time of a hidden event") << Steps([](WindowFixture& f) {
            ClickLine(f, 0);
            f.Runner.Scripts.push_back(Timing(QStringLiteral("96"), false));
            f.Click(QStringLiteral("Command10"));
        }) << 4 << 0 << 3 << 4;
    }
    void selectionAfterEachKindOfStep()
    {
        QFETCH(Steps, command);
        QFETCH(int, hide);
        QFETCH(int, afterUndo);
        QFETCH(int, afterRedo);
        QFETCH(int, linesAfterUndo);
        WindowFixture f;
        const QString path = LoadTrack(f, Notes);
        Show(f);
        if (hide >= 0)
            f.Click(QStringLiteral("Check1_%1").arg(hide));
        const QStringList before = f.Lines();
        command(f);
        QVERIFY(MarkedEdited(f, path));
        const QStringList changed = f.Lines();
        const QString count = LabelText(f, "Label8");

        Undo(f);
        QCOMPARE(f.Lines().size(), linesAfterUndo);
        QCOMPARE(f.Lines(), before);
        QCOMPARE(f.Window->SelectedLine(), afterUndo);
        QVERIFY(!MarkedEdited(f, path));
        // The selection handler ran: the per-event buttons follow the selected line.
        QCOMPARE(f.Button(QStringLiteral("Command11"))->isEnabled(), afterUndo >= 0);
        if (hide >= 0)
            QVERIFY(!f.Find<QCheckBox>(QStringLiteral("Check1_%1").arg(hide))->isChecked());

        Redo(f);
        QCOMPARE(f.Lines(), changed);
        QCOMPARE(LabelText(f, "Label8"), count);
        QCOMPARE(f.Window->SelectedLine(), afterRedo);
        QVERIFY(MarkedEdited(f, path));
    }

    void wholeSongStepsRedrawTheHeader()
    {
        WindowFixture f;
        // Format 0: converting makes two tracks.
        const QString path = LoadTracks(f, 0, 96, {"00 90 3C 40 60 FF 51 03 07 A1 20 00 80 3C 00"});
        Show(f);
        f.Prompter.Answers = {PromptAnswer::Yes};
        QTest::mousePress(f.Find<QWidget>(QStringLiteral("Label3")), Qt::RightButton);
        QCOMPARE(LabelText(f, "Label3"), QStringLiteral("1"));
        QCOMPARE(f.Find<QComboBox>(QStringLiteral("Combo1"))->count(), 2);
        QCOMPARE(MenuEntries(f), (QStringList{"Undo Convert to Format 1", "Redo (disabled)"}));
        Undo(f);
        QCOMPARE(LabelText(f, "Label3"), QStringLiteral("0"));
        QCOMPARE(f.Find<QComboBox>(QStringLiteral("Combo1"))->count(), 1);
        QCOMPARE(f.Lines().size(), 4);
        QVERIFY(!MarkedEdited(f, path));
        Redo(f);
        QCOMPARE(LabelText(f, "Label3"), QStringLiteral("1"));
        QCOMPARE(LabelText(f, "Label4"), QStringLiteral("2"));
        QVERIFY(MarkedEdited(f, path));
    }

    void editedMarkAroundASave()
    {
        WindowFixture f;
        // No End Of Track: the save adds one, a step of its own.
        const QString path = LoadTrack(f, Notes, false);
        Show(f);
        ClickLine(f, 0);
        f.Click(QStringLiteral("Command9_1"));
        f.Prompter.Answers = {PromptAnswer::Yes};
        f.Click(QStringLiteral("Command8"));
        QCOMPARE(f.Caption(), Loaded(path));
        QCOMPARE(f.Lines().size(), 5);
        QCOMPARE(MenuEntries(f), (QStringList{"Undo Add End Of Track", "Redo (disabled)"}));

        Undo(f); // the End Of Track goes: the song is no longer the saved one
        QCOMPARE(f.Lines().size(), 4);
        QCOMPARE(f.Window->SelectedLine(), 3);
        QVERIFY(MarkedEdited(f, path));
        Undo(f); // back to the song as loaded: nothing unsaved, though the file has changed since
        QVERIFY(MarkedEdited(f, path));
        Redo(f);
        Redo(f);
        QCOMPARE(f.Caption(), Loaded(path));
        QVERIFY(!f.Button(QStringLiteral("Command7"))->isEnabled());
        QCOMPARE(f.Window->SelectedLine(), 4);
        f.TakeTexts();
        // At the saved state, closing asks nothing.
        f.Click(QStringLiteral("Command3"));
        QCOMPARE(f.TakeTexts(), Texts{});
        QCOMPARE(f.Caption(), NoSong);
    }

    void undoBackToTheLoadedSongLeavesNothingToAsk()
    {
        WindowFixture f;
        const QString path = LoadTrack(f, Notes);
        Show(f);
        ClickLine(f, 0);
        f.Click(QStringLiteral("Command9_1"));
        Undo(f);
        QCOMPARE(f.Caption(), Loaded(path));
        QVERIFY(!f.Button(QStringLiteral("Command7"))->isEnabled());
        f.Click(QStringLiteral("Command4"));
        QCOMPARE(f.TakeTexts(), Texts{});
        QVERIFY(!f.Window->isVisible());
    }
};

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
