// The commands on many selected events, the way a user reaches them: "De&l",
// the Delete key, "T&ime" and "&Edit" with several lines selected, Find with
// Ctrl+F, F3 and Shift+F3, Change Events with Ctrl+E, Cut, Copy and Paste with
// their keys and the system clipboard, the list's right-click menu as a screen
// reader sees it, and the selection after undo and redo.
#include "editmessages.h"
#include "listscripts.h"
#include "uimessages.h"
#include "windowscripts.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMimeData>
#include <QRadioButton>
#include <QtTest>

namespace {

// Lines 0 to 2 at 0: a Note On on channel 1, a Note On on channel 10, a
// controller 11; lines 3 and 4 at 96: their Note Offs; line 5 at 192 a
// controller 11 again; line 6 the End Of Track.
const QString Drums = QStringLiteral("00 90 3C 64 00 99 24 5A 00 B0 0B 40 60 80 3C 00 00 89 24 00 60 B0 0B 50");

// Note names count octaves from key 0, so key 60 (3C) is C-5, as 60 / 12 = 5, and key 36 (24) is
// C-3. The other values are the bytes of Drums in decimal: 64 is 100, 5A is 90, 40 is 64, 50 is
// 80.
const QString NoteOn60 = QStringLiteral("Channel: 1; Note On: C-5; Velocity: 100");
const QString NoteOn36 = QStringLiteral("Channel: 10; Note On: C-3; Velocity: 90");
const QString Expression64 = QStringLiteral("Channel: 1; Controller: 11 (Expression Controller); Value: 64");
const QString NoteOff60 = QStringLiteral("Channel: 1; Note Off: C-5; Velocity: 0");
const QString NoteOff36 = QStringLiteral("Channel: 10; Note Off: C-3; Velocity: 0");
const QString Expression80 = QStringLiteral("Channel: 1; Controller: 11 (Expression Controller); Value: 80");
const QString EndOfTrack = QStringLiteral("Meta Event: 47 (End of Track)");

// Builds a line in the form f.Lines() is compared with: the absolute time, a tab, then the event's
// text.
QString At(int time, const QString& line)
{
    return QString::number(time) + QLatin1Char('\t') + line;
}

// The times are running sums of the delta times in Drums: 60 hex is 96, so the lines stand at 0,
// 96 and 192. It is built from the strings above, so it has to stay below them: globals of one
// source file are initialized in the order they are written.
const QStringList DrumLines{At(0, NoteOn60),    At(0, NoteOn36),   At(0, Expression64), At(96, NoteOff60),
                            At(96, NoteOff36),  At(192, Expression80), At(192, EndOfTrack)};

// Selects first .. last with a click and a Shift+click.
void SelectRange(WindowFixture& f, int first, int last)
{
    // The plain click drops any earlier selection and sets the anchor from which the Shift+click
    // extends.
    ClickLine(f, first);
    ClickLine(f, last, Qt::ShiftModifier);
}

// The Undo entry of the list's menu.
QString UndoEntry(WindowFixture& f)
{
    // A right press on a line can itself change the selection, so compare Selected before calling
    // this where a test needs both.
    QMenu* menu = OpenListMenu(f);
    if (!menu)
        return QStringLiteral("no menu");
    // The entry is taken by its position, so Undo has to stay the first action of the menu.
    const QString text = menu->actions().value(0)->text();
    // An open popup would take the input meant for the list and would still be the active popup at
    // the next OpenListMenu.
    QTest::keyClick(menu, Qt::Key_Escape);
    return text;
}

// Types into the named boxes of a dialog, then presses button.
Script Filling(std::vector<std::pair<const char*, QString>> boxes, const char* button = "Command1_0")
{
    // The script runs later, when the dialog opens, so it owns its boxes. The button's name is
    // kept as a bare pointer and has to outlive the script, which a string literal does.
    return [boxes = std::move(boxes), button](QDialog& dialog) {
        for (const auto& [box, text] : boxes)
            ControlOf<QLineEdit>(dialog, box)->setText(text);
        Press(dialog, button);
    };
}

// The Find dialog with the kind boxes ticked (the others not) and the boxes
// filled, then button pressed.
Script Finding(QList<int> kinds, const char* button, std::vector<std::pair<const char*, QString>> boxes = {})
{
    // With no kind ticked the search is not limited by kind. In these tests kind 1 finds the Note
    // Offs and kind 4 the controllers.
    return [kinds, button, boxes = std::move(boxes)](QDialog& dialog) {
        // Each of the ten boxes is set either way, so the result does not depend on what the
        // dialog had ticked when it opened.
        for (int i = 0; i < 10; ++i)
            ControlOf<QCheckBox>(dialog, qPrintable(QStringLiteral("Kind_%1").arg(i)))->setChecked(kinds.contains(i));
        // Filling only makes a script; the second pair of parentheses runs it at once on this
        // dialog. It comes last because it presses the button.
        Filling(boxes, button)(dialog);
    };
}

// The Change Events dialog: the option chosen and its boxes filled, then "O&k".
Script Changing(int operation, std::vector<std::pair<const char*, QString>> boxes)
{
    // The operations used here are 0 for transposing by semitones, 1 for velocity, 2 for the
    // channel and 4 for the controller value.
    return [operation, boxes = std::move(boxes)](QDialog& dialog) {
        // A click, unlike setChecked, also emits clicked, so handlers tied to either signal run as
        // they do for a user.
        ControlOf<QRadioButton>(dialog, qPrintable(QStringLiteral("Operation_%1").arg(operation)))->click();
        for (const auto& [box, text] : boxes)
            ControlOf<QLineEdit>(dialog, box)->setText(text);
        Press(dialog, "Command1_0");
    };
}

// The combined key type accepts a bare key such as Qt::Key_Delete as well as Qt::CTRL | Qt::Key_E.
void Key(WindowFixture& f, QKeyCombination key)
{
    ListKey(f, key);
}

// Usable only while the application object exists, so no global of this file may call it.
QClipboard& Clipboard()
{
    return *QGuiApplication::clipboard();
}

void PutOnClipboard(const QString& type, const QByteArray& bytes)
{
    // The clipboard takes ownership of the object, so it is not deleted here. Setting it replaces
    // the former contents in every format.
    auto* data = new QMimeData;
    data->setData(type, bytes);
    Clipboard().setMimeData(data);
}

// The names and states of the menu's entries as assistive technology reads them.
QStringList AccessibleEntries(QMenu& menu)
{
    QStringList entries;
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&menu);
    // A readable entry in place of an empty list makes a failed comparison say what went wrong.
    if (!face)
        return {QStringLiteral("no interface")};
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        // Separators are children of the menu too; without this skip they would stand among the
        // entries compared.
        if (!child || child->role() == QAccessible::Separator)
            continue;
        // The state becomes part of the string, so looking for the exact text "Paste" also proves
        // that the entry is enabled.
        entries << child->text(QAccessible::Name) + (child->state().disabled ? QStringLiteral(" (disabled)") : QString());
    }
    return entries;
}

} // namespace

using Steps = std::function<void(WindowFixture&)>;
// Lets a test table hold the steps as a column and QFETCH read them back.
Q_DECLARE_METATYPE(Steps)

class TestBulkCommands : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each row of its table. Rows that expect nothing to paste, and the
    // menu's disabled Paste, rely on no copy being left from an earlier test.
    void init() { Clipboard().clear(); }

    // Both ways of giving the command are tried with Yes; the refusal is tried with the button
    // alone.
    void deleteManyAsksOnce_data()
    {
        QTest::addColumn<bool>("key");
        QTest::addColumn<bool>("yes");
        QTest::newRow("De&l, Yes") << false << true;
        QTest::newRow("the Delete key, Yes") << true << true;
        QTest::newRow("De&l, No") << false << false;
    }
    void deleteManyAsksOnce()
    {
        QFETCH(bool, key);
        QFETCH(bool, yes);
        WindowFixture f;
        const QString path = LoadTrack(f, Drums);
        Show(f);
        SelectRange(f, 1, 3);
        // The answer has to be queued before the command, because the question is asked while the
        // command runs.
        f.Prompter.Answers = {yes ? PromptAnswer::Yes : PromptAnswer::No};
        if (key)
            Key(f, Qt::Key_Delete);
        else
            f.Click(QStringLiteral("Command12"));
        // Comparing the whole list proves that one question was asked for the three events, not
        // one for each.
        QCOMPARE(Said(f), QStringList{"Are you sure you want to delete these 3 events?"});
        // After No the lines, the selection and the edited mark must all be as they were.
        if (!yes) {
            QCOMPARE(f.Lines(), DrumLines);
            QCOMPARE(Selected(f), Range(1, 3));
            QVERIFY(!MarkedEdited(f, path));
            return;
        }
        QCOMPARE(f.Lines(), (QStringList{At(0, NoteOn60), At(96, NoteOff36), At(192, Expression80), At(192, EndOfTrack)}));
        // The line that followed the first deleted one.
        QCOMPARE(Selected(f), QList<int>{1});
        QVERIFY(MarkedEdited(f, path));
        // The count shown follows the deletion: 7 lines less 3.
        QCOMPARE(LabelText(f, "Label8"), QStringLiteral("4"));
        QCOMPARE(UndoEntry(f), QStringLiteral("Undo Delete 3 Events"));
    }

    void oneLineIsDeletedAsBefore()
    {
        WindowFixture f;
        LoadTrack(f, Drums);
        Show(f);
        ClickLine(f, 2);
        f.Prompter.Answers = {PromptAnswer::Yes};
        Key(f, Qt::Key_Delete);
        QCOMPARE(Said(f), QStringList{Msg(editmsg::DeleteQuestion)});
        QCOMPARE(f.Lines().size(), 6);
        QCOMPARE(Selected(f), QList<int>{2});
        QCOMPARE(UndoEntry(f), QStringLiteral("Undo Delete Event"));
    }

    void deleteManyRefusedByADeltaTime()
    {
        // The first two events go: the third would then lie 2 x 268435455 ticks from 0.
        WindowFixture f;
        // FF FF FF 7F is 268435455, the largest delta time a MIDI file can hold, so the three
        // notes stand at 0, 268435455 and 536870910.
        const QString path = LoadTrack(f, QStringLiteral("00 90 3C 40 FF FF FF 7F 80 3C 00 FF FF FF 7F 90 3E 40"));
        Show(f);
        SelectRange(f, 0, 1);
        f.Click(QStringLiteral("Command12"));
        // The refusal is the only message: the gap is checked before the user is asked to confirm,
        // so no answer is queued here.
        QCOMPARE(Said(f), QStringList{Msg(editmsg::DeleteStartGapTooLarge)});
        QCOMPARE(f.Lines().size(), 4);
        QCOMPARE(Selected(f), Range(0, 1));
        QVERIFY(!MarkedEdited(f, path));
    }

    void timeMovesThemAll()
    {
        WindowFixture f;
        const QString path = LoadTrack(f, Drums);
        Show(f);
        ClickLine(f, 0);
        ClickLine(f, 3, Qt::ControlModifier);
        QString caption;
        // The caption is copied out and compared after the dialog has closed. Capturing it by
        // reference is sound because the script runs within the click below, while the variable is
        // alive.
        f.Runner.Scripts.push_back([&caption](QDialog& dialog) {
            caption = ControlOf<QGroupBox>(dialog, "Frame1")->title();
            ControlOf<QLineEdit>(dialog, "Text1")->setText(QStringLiteral("48"));
            Press(dialog, "Command1_0");
        });
        f.Click(QStringLiteral("Command10"));
        // The lower bound is 0 because the earliest selected event is already at time 0. The upper
        // one keeps the latest, at 96, within a signed 32-bit time: 2147483647 - 96 = 2147483551.
        QCOMPARE(caption, QStringLiteral("Move the 2 events by ticks (0 .. 2147483551)"));
        // Both events move by the same 48 ticks, 0 to 48 and 96 to 144, and the list is sorted by
        // time again.
        QCOMPARE(f.Lines(), (QStringList{At(0, NoteOn36), At(0, Expression64), At(48, NoteOn60), At(96, NoteOff36),
                                         At(144, NoteOff60), At(192, Expression80), At(192, EndOfTrack)}));
        // The selection follows the events to their new rows, not the old row numbers 0 and 3.
        QCOMPARE(Selected(f), (QList<int>{2, 4}));
        QVERIFY(MarkedEdited(f, path));
        QCOMPARE(UndoEntry(f), QStringLiteral("Undo Move 2 Events"));

        // Cancelled, nothing moves.
        f.Runner.Scripts.push_back(Pressing("Command1_1"));
        f.Click(QStringLiteral("Command10"));
        QCOMPARE(f.Lines()[2], At(48, NoteOn60));
        // A cancelled dialog must not add an undo step, so the earlier move is still the one on
        // offer.
        QCOMPARE(UndoEntry(f), QStringLiteral("Undo Move 2 Events"));
    }

    void aMoveThatWouldBreakADeltaTimeIsRefused()
    {
        WindowFixture f;
        const QString path = LoadTrack(f, Drums);
        Show(f);
        SelectRange(f, 1, 2);
        // Within the dialog's bounds, but 300000000 ticks after the Note On left at 0.
        f.Runner.Scripts.push_back(Filling({{"Text1", "300000000"}}));
        f.Click(QStringLiteral("Command10"));
        // The events left behind end at 192, so the gap before the moved ones would be 299999808
        // ticks, still more than the 268435455 a delta time can hold.
        QCOMPARE(Said(f), QStringList{Msg(editmsg::MoveGapTooLarge)});
        QCOMPARE(f.Lines(), DrumLines);
        QCOMPARE(Selected(f), Range(1, 2));
        QVERIFY(!MarkedEdited(f, path));
    }

    void editWithSeveralOpensChangeEvents()
    {
        WindowFixture f;
        const QString path = LoadTrack(f, Drums);
        Show(f);
        SelectRange(f, 0, 1);
        std::vector<ShownDialog> shown;
        QCheckBox* keepDrums = nullptr;
        // Raising by 2 takes key 60 to 62, shown as D-5, while the ticked box keeps the event on
        // channel 10 at key 36.
        Expect(f, shown, [&keepDrums](QDialog& dialog) {
            keepDrums = ControlOf<QCheckBox>(dialog, "LeaveChannel10");
            keepDrums->setChecked(true);
            Changing(0, {{"Semitones", "2"}})(dialog);
        });
        f.Click(QStringLiteral("Command11"));
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].Name, QStringLiteral("ChangeEventsDialog"));
        QCOMPARE(f.Lines()[0], QStringLiteral("0\tChannel: 1; Note On: D-5; Velocity: 100"));
        QCOMPARE(f.Lines()[1], At(0, NoteOn36));
        // Both lines stay selected, although only one of them was changed.
        QCOMPARE(Selected(f), Range(0, 1));
        QVERIFY(MarkedEdited(f, path));
        QVERIFY(UndoEntry(f).startsWith(QStringLiteral("Undo Change ")));
    }

    // The key opens the same dialog whatever the number of lines, while the button chooses by that
    // number.
    void ctrlEChangesEvenOneLine()
    {
        WindowFixture f;
        LoadTrack(f, Drums);
        Show(f);
        ClickLine(f, 2);
        std::vector<ShownDialog> shown;
        Expect(f, shown, Changing(4, {{"ControllerValue", "100"}}));
        Key(f, Qt::CTRL | Qt::Key_E);
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].Name, QStringLiteral("ChangeEventsDialog"));
        QCOMPARE(f.Lines()[2], QStringLiteral("0\tChannel: 1; Controller: 11 (Expression Controller); Value: 100"));
        QCOMPARE(UndoEntry(f), QStringLiteral("Undo Change 1 Event"));
        // "&Edit" with one line opens that event's own editor, as it always did.
        Expect(f, shown, Pressing("Command1_1"));
        f.Click(QStringLiteral("Command11"));
        // The records add up over both dialogs, so the second one is at index 1.
        QCOMPARE(shown.size(), std::size_t{2});
        QVERIFY(shown[1].Name != QStringLiteral("ChangeEventsDialog"));
    }

    void aChangeOutOfRangeIsRefused()
    {
        WindowFixture f;
        const QString path = LoadTrack(f, Drums);
        Show(f);
        // The range takes in a controller, which has no key, and both notes with their Note Offs.
        SelectRange(f, 0, 4);
        // Key 60 up by 70 leaves 0..127; key 36 does not.
        f.Runner.Scripts.push_back(Changing(0, {{"Semitones", "70"}}));
        // 60 + 70 = 130 is too high while 36 + 70 = 106 would fit, yet nothing is changed: one
        // event out of range refuses the whole command.
        f.Click(QStringLiteral("Command11"));
        // The Note On and the Note Off of key 60.
        QCOMPARE(Said(f), QStringList{Msg(editmsg::OutOfRange(2, editmsg::KeyField, 0, 127))});
        QCOMPARE(f.Lines(), DrumLines);
        QCOMPARE(Selected(f), Range(0, 4));
        QVERIFY(!MarkedEdited(f, path));
    }

    // What a command does beyond what was asked is said once it is done: a
    // velocity held within 1 .. 127, an End Of Track moved to stay last, the
    // End Of Track of pasted events left out.
    void whatACommandDidOnItsOwnIsSaid_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("said");
        // The lambda is wrapped in Steps because a value put into a row must have exactly the type
        // of its column.
        QTest::newRow("velocities held") << Steps([](WindowFixture& f) {
            SelectRange(f, 0, 1);
            f.Runner.Scripts.push_back([](QDialog& dialog) {
                ControlOf<QRadioButton>(dialog, "Operation_1")->click();
                ControlOf<QComboBox>(dialog, "VelocityMode")->setCurrentIndex(2); // Minus
                // 100 - 95 = 5 stands, but 90 - 95 = -5 is held at 1, so one velocity is reported.
                ControlOf<QLineEdit>(dialog, "VelocityValue")->setText(QStringLiteral("95"));
                Press(dialog, "Command1_0");
            });
            f.Click(QStringLiteral("Command11"));
        }) << Msg(editmsg::VelocitiesHeld(1));
        QTest::newRow("End Of Track moved") << Steps([](WindowFixture& f) {
            // The Note Off goes from 96 to 196 and the controller from 192 to 292. That is past
            // the End Of Track at 192, which therefore moves to 292.
            SelectRange(f, 4, 5);
            f.Runner.Scripts.push_back(Filling({{"Text1", "100"}}));
            f.Click(QStringLiteral("Command10"));
        }) << Msg(editmsg::EndOfTrackMoved(1, 292));
        QTest::newRow("pasted End Of Track left out") << Steps([](WindowFixture& f) {
            SelectRange(f, 5, 6);
            Key(f, Qt::CTRL | Qt::Key_C);
            ClickLine(f, 0);
            Key(f, Qt::CTRL | Qt::Key_V);
        }) << Msg(editmsg::EndOfTrackLeftOut(1));
    }
    void whatACommandDidOnItsOwnIsSaid()
    {
        // The steps run only after the track is loaded and the window is active, as they click and
        // press keys at once. The message has to be the only one.
        QFETCH(Steps, steps);
        QFETCH(QString, said);
        WindowFixture f;
        LoadTrack(f, Drums);
        Show(f);
        steps(f);
        QCOMPARE(Said(f), QStringList{said});
    }

    void findSelectsAndSteps()
    {
        WindowFixture f;
        LoadTrack(f, Drums);
        Show(f);
        // F3 before any Find asks what to look for.
        std::vector<ShownDialog> shown;
        // The script is queued before the key, because the dialog runs while the key is being
        // handled.
        Expect(f, shown, Finding({4}, "SelectAll"));
        Key(f, Qt::Key_F3);
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].Name, QStringLiteral("FindDialog"));
        QCOMPARE(Selected(f), (QList<int>{2, 5}));
        // With two lines selected the buttons for moving, editing and deleting stay enabled, while
        // both Command9 buttons are disabled.
        QCOMPARE(EnabledOf(f, {"Command9_0", "Command9_1", "Command10", "Command11", "Command12"}),
                 (QStringList{"Command10", "Command11", "Command12"}));

        Key(f, Qt::Key_F3);
        QCOMPARE(Said(f), QStringList{Msg(uimsg::FindNoNext)});
        QCOMPARE(Selected(f), (QList<int>{2, 5}));
        ClickLine(f, 0);
        Key(f, Qt::Key_F3);
        QCOMPARE(Selected(f), QList<int>{2});
        Key(f, Qt::Key_F3);
        QCOMPARE(Selected(f), QList<int>{5});
        Key(f, Qt::SHIFT | Qt::Key_F3);
        QCOMPARE(Selected(f), QList<int>{2});
        Key(f, Qt::SHIFT | Qt::Key_F3);
        // Only the newest message is listed, though FindNoNext came earlier: each call of Said
        // starts afresh.
        QCOMPARE(Said(f), QStringList{Msg(uimsg::FindNoPrevious)});

        // Ctrl+F, the Note Offs, Find Previous from the end: the last of them.
        ClickLine(f, 6);
        f.Runner.Scripts.push_back(Finding({1}, "FindPrevious"));
        Key(f, Qt::CTRL | Qt::Key_F);
        QCOMPARE(Selected(f), QList<int>{4});
        QCOMPARE(Said(f), QStringList{});
    }

    void findSeesOnlyTheShownLines()
    {
        WindowFixture f;
        LoadTrack(f, Drums);
        Show(f);
        f.Click(QStringLiteral("Check1_4")); // controllers hidden
        f.Runner.Scripts.push_back(Finding({4}, "SelectAll"));
        Key(f, Qt::CTRL | Qt::Key_F);
        // The track still has two controllers, but with their lines hidden the search finds none.
        QCOMPARE(Said(f), QStringList{Msg(uimsg::FindNothing)});
        QCOMPARE(Selected(f), QList<int>{});
        // By channel, of every kind: the events on channel 10.
        f.Runner.Scripts.push_back(Finding({}, "SelectAll", {{"ChannelFrom", "10"}, {"ChannelTo", "10"}}));
        Key(f, Qt::CTRL | Qt::Key_F);
        QCOMPARE(Selected(f), (QList<int>{1, 3}));
    }

    void findByTheTextOfMetaEvents()
    {
        // A Track Name "Verse", a Text "chorus", a Lyric "verse" and a note.
        WindowFixture f;
        LoadTrack(f, QStringLiteral("00 FF 03 05 56 65 72 73 65 00 FF 01 06 63 68 6F 72 75 73 "
                                    "00 FF 05 05 76 65 72 73 65 00 90 3C 40"));
        Show(f);
        // Text and flag are captured by value, since the script runs after this helper has
        // returned.
        const auto finding = [](const QString& text, bool ignoreCase) {
            return Script([text, ignoreCase](QDialog& dialog) {
                // Set on each use, so the second search does not depend on the state left by the
                // first.
                ControlOf<QCheckBox>(dialog, "IgnoreCase")->setChecked(ignoreCase);
                Finding({}, "SelectAll", {{"TextContains", text}})(dialog);
            });
        };
        f.Runner.Scripts.push_back(finding(QStringLiteral("verse"), false));
        Key(f, Qt::CTRL | Qt::Key_F);
        QCOMPARE(Selected(f), QList<int>{2});
        f.Runner.Scripts.push_back(finding(QStringLiteral("VERSE"), true));
        Key(f, Qt::CTRL | Qt::Key_F);
        QCOMPARE(Selected(f), (QList<int>{0, 2}));
        QCOMPARE(Said(f), QStringList{});
    }

    void copyPutsEventsAndLinesOnTheClipboard()
    {
        WindowFixture f;
        const QString path = LoadTrack(f, Drums);
        Show(f);
        SelectRange(f, 0, 2);
        Key(f, Qt::CTRL | Qt::Key_C);
        const QMimeData* data = Clipboard().mimeData();
        QVERIFY(data);
        // The text form has a line feed after the last line too. Other programs can take this
        // text, while the second format carries the events themselves.
        QCOMPARE(data->text(), DrumLines.mid(0, 3).join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QVERIFY(data->hasFormat(QStringLiteral("application/x-brontavel-events")));
        QVERIFY(!MarkedEdited(f, path));

        // Pasted at the selected line's time, after the events already there.
        ClickLine(f, 3);
        Key(f, Qt::CTRL | Qt::Key_V);
        // The copied events were all at 0, so all three land at 96, the time of the clicked line,
        // behind the two events already there.
        QCOMPARE(f.Lines(), (QStringList{At(0, NoteOn60), At(0, NoteOn36), At(0, Expression64), At(96, NoteOff60),
                                         At(96, NoteOff36), At(96, NoteOn60), At(96, NoteOn36), At(96, Expression64),
                                         At(192, Expression80), At(192, EndOfTrack)}));
        // The pasted events become the selection, ready for the next command.
        QCOMPARE(Selected(f), Range(5, 7));
        QVERIFY(MarkedEdited(f, path));
        QCOMPARE(UndoEntry(f), QStringLiteral("Undo Paste 3 Events"));
    }

    void cutAndPasteIntoAnotherTrack()
    {
        WindowFixture f;
        // The second track holds a single instrument change at time 0, so the pasted events are
        // easy to tell from its own.
        LoadTracks(f, 1, 96, {Drums, QStringLiteral("00 C0 05")});
        Show(f);
        SelectRange(f, 3, 4);
        Key(f, Qt::CTRL | Qt::Key_X);
        QCOMPARE(f.Lines().size(), 5);
        QCOMPARE(UndoEntry(f), QStringLiteral("Undo Cut 2 Events"));
        // A cut leaves the same text on the clipboard as a copy of these lines would.
        QCOMPARE(Clipboard().mimeData()->text(), DrumLines.mid(3, 2).join(QLatin1Char('\n')) + QLatin1Char('\n'));

        // Changing the track leaves no line selected, which is what sends the paste to time 0.
        f.Find<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(1);
        QCOMPARE(Selected(f), QList<int>{});
        // No line selected: at time 0, after the events there; the End Of Track stays last.
        Key(f, Qt::CTRL | Qt::Key_V);
        // The Note Offs were cut at 96; the first pasted event sets the base, so both land at 0.
        QCOMPARE(f.Lines(), (QStringList{QStringLiteral("0\tChannel: 1; Instrument: 5 (Electric Piano 2)"),
                                         At(0, NoteOff60), At(0, NoteOff36), At(0, EndOfTrack)}));
        QCOMPARE(Selected(f), Range(1, 2));
    }

    void pasteRefusesWhatIsNotEvents_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("text only") << "text/plain" << QByteArray("0\tChannel: 1; Note On: C-5; Velocity: 100\n")
                                   << Msg(uimsg::PasteNothing);
        // An empty type tells the test to put nothing on the clipboard, which init has already
        // cleared.
        QTest::newRow("nothing at all") << "" << QByteArray() << Msg(uimsg::PasteNothing);
        // The length is given outright: 3 control bytes and 11 characters make 14, without the
        // closing zero.
        QTest::newRow("garbage under the events' type")
            << "application/x-brontavel-events" << QByteArray("\x01\x02\x03 not a clip", 14) << Msg(uimsg::PasteDamaged);
        // The format being there decides, not its size: with no bytes under it the clip counts as
        // damaged, not as missing.
        QTest::newRow("empty under the events' type") << "application/x-brontavel-events" << QByteArray()
                                                      << Msg(uimsg::PasteDamaged);
    }
    void pasteRefusesWhatIsNotEvents()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        WindowFixture f;
        const QString path = LoadTrack(f, Drums);
        Show(f);
        if (!type.isEmpty())
            PutOnClipboard(type, bytes);
        ClickLine(f, 1);
        Key(f, Qt::CTRL | Qt::Key_V);
        // Text that looks just like a line of the list is still not taken for events.
        QCOMPARE(Said(f), QStringList{message});
        QCOMPARE(f.Lines(), DrumLines);
        QVERIFY(!MarkedEdited(f, path));
    }

    void aDamagedClipOfEveryLengthIsRefused()
    {
        // Every cut of a valid clip's bytes is refused whole, never pasted in part.
        WindowFixture f;
        // A meta event, a note and a system exclusive event, so the cuts also fall inside events
        // of varying length.
        LoadTrack(f, QStringLiteral("00 FF 03 04 4E 61 6D 65 00 90 3C 40 00 F0 02 7E F7"));
        Show(f);
        SelectRange(f, 0, 2);
        Key(f, Qt::CTRL | Qt::Key_C);
        // A copy of the bytes, since the loop replaces what the clipboard holds.
        const QByteArray whole = Clipboard().mimeData()->data(QStringLiteral("application/x-brontavel-events"));
        QVERIFY(!whole.isEmpty());
        ClickLine(f, 3);
        // Starts at 0, the empty clip, and stops one byte short of the whole.
        for (qsizetype length = 0; length < whole.size(); ++length) {
            PutOnClipboard(QStringLiteral("application/x-brontavel-events"), whole.left(length));
            Key(f, Qt::CTRL | Qt::Key_V);
            QCOMPARE(Said(f), QStringList{Msg(uimsg::PasteDamaged)});
            QCOMPARE(f.Lines().size(), 4);
        }
        // The uncut bytes go the same way and are accepted, which shows that the refusals came
        // from the missing bytes and not from how the test fills the clipboard.
        PutOnClipboard(QStringLiteral("application/x-brontavel-events"), whole);
        Key(f, Qt::CTRL | Qt::Key_V);
        QCOMPARE(f.Lines().size(), 7);
        QCOMPARE(f.Lines()[3], QStringLiteral("0\tMeta Event: 3 (Track Name); Value: Name"));
        QCOMPARE(Selected(f), Range(3, 5));
    }

    void pasteRespectsTheTrackLimit()
    {
        // 32765 notes and the End Of Track: room for one event more, not two.
        QString hex = QStringLiteral("00 90 3C 40");
        // The first note and MaxEvents - 3 more make MaxEvents - 2. The status byte 90 is left
        // out, since running status carries it over from the first note.
        for (int i = 1; i < MaxEvents - 2; ++i)
            hex += QStringLiteral(" 00 3C 40");
        WindowFixture f;
        const QString path = LoadTrack(f, hex);
        Show(f);
        QCOMPARE(f.Lines().size(), MaxEvents - 1);
        SelectRange(f, 0, 1);
        Key(f, Qt::CTRL | Qt::Key_C);
        Key(f, Qt::CTRL | Qt::Key_V);
        // 32766 events and 2 more would be 32768, one over the limit of 32767; neither of the two
        // is pasted.
        QCOMPARE(Said(f), QStringList{Msg(editmsg::PasteTrackFull(2))});
        QCOMPARE(f.Lines().size(), MaxEvents - 1);
        QVERIFY(!MarkedEdited(f, path));
        // One fits, and the track is full then.
        ClickLine(f, 0);
        Key(f, Qt::CTRL | Qt::Key_C);
        Key(f, Qt::CTRL | Qt::Key_V);
        QCOMPARE(f.Lines().size(), MaxEvents);
        // At the limit the button goes off.
        QVERIFY(!f.Button(QStringLiteral("Command5"))->isEnabled());
    }

    void undoAndRedoSelectTheSameEvents_data()
    {
        QTest::addColumn<Steps>("command");
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("delete") << Steps([](WindowFixture& f) {
            f.Prompter.Answers = {PromptAnswer::Yes};
            f.Click(QStringLiteral("Command12"));
        }) << Range(1, 3) << QList<int>{1};
        // The moved events go to 100, 100 and 196. The Note Off at 96 takes row 1 and the
        // controller at 192 row 4, which leaves rows 2, 3 and 5.
        QTest::newRow("move") << Steps([](WindowFixture& f) {
            f.Runner.Scripts.push_back(Filling({{"Text1", "100"}}));
            f.Click(QStringLiteral("Command10"));
        }) << Range(1, 3) << QList<int>{2, 3, 5}; // the End Of Track moves to stay last
        QTest::newRow("change") << Steps([](WindowFixture& f) {
            f.Runner.Scripts.push_back(Changing(2, {{"Channel", "5"}}));
            f.Click(QStringLiteral("Command11"));
        }) << Range(1, 3) << Range(1, 3);
        QTest::newRow("cut") << Steps([](WindowFixture& f) { Key(f, Qt::CTRL | Qt::Key_X); }) << Range(1, 3)
                             << QList<int>{1};
        QTest::newRow("paste") << Steps([](WindowFixture& f) {
            Key(f, Qt::CTRL | Qt::Key_C);
            ClickLine(f, 5);
            Key(f, Qt::CTRL | Qt::Key_V);
        }) << QList<int>{5} << Range(6, 8);
        // Pasted at the first selected line's time, among the selected events.
        QTest::newRow("paste over several") << Steps([](WindowFixture& f) {
            Key(f, Qt::CTRL | Qt::Key_C);
            Key(f, Qt::CTRL | Qt::Key_V);
        }) << Range(1, 3) << QList<int>{3, 4, 7};
        // Nothing selected at the paste: nothing selected once it is undone.
        QTest::newRow("paste without a selection") << Steps([](WindowFixture& f) {
            Key(f, Qt::CTRL | Qt::Key_C);
            // A Ctrl+click on a selected line takes it out of the selection, so after three of
            // them none is left.
            for (int row = 1; row <= 3; ++row)
                ClickLine(f, row, Qt::ControlModifier);
            Key(f, Qt::CTRL | Qt::Key_V);
        }) << QList<int>{} << QList<int>{3, 4, 7};
    }
    void undoAndRedoSelectTheSameEvents()
    {
        QFETCH(Steps, command);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        WindowFixture f;
        LoadTrack(f, Drums);
        Show(f);
        SelectRange(f, 1, 3);
        const QStringList original = f.Lines();
        command(f);
        // Drops what the command itself asked or reported, such as the question before a delete,
        // so the last check covers undo and redo alone.
        f.Prompter.Calls.clear();
        const QStringList changed = f.Lines();
        // Without this a command that did nothing would pass the comparisons of lines after undo
        // and redo.
        QVERIFY(changed != original);
        QCOMPARE(Selected(f), after);
        ClickLine(f, 0); // the selection moves on before the undo
        Key(f, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(f.Lines(), original);
        QCOMPARE(Selected(f), before);
        Key(f, Qt::CTRL | Qt::Key_Y);
        QCOMPARE(f.Lines(), changed);
        QCOMPARE(Selected(f), after);
        QCOMPARE(Said(f), QStringList{});
    }

    void menuEntriesReachScreenReaders()
    {
        WindowFixture f;
        LoadTrack(f, Drums);
        Show(f);
        const QStringList nothingSelected{"Cut (disabled)", "Copy (disabled)", "Paste (disabled)",
                                          "Find...", "Find Next", "Find Previous", "Change Events... (disabled)"};
        // Every opening is offered whole to assistive technology, not only the first.
        for (int opening = 0; opening < 2; ++opening) {
            // The point is near the bottom of the viewport, away from the first line where
            // OpenListMenu clicks by default.
            QMenu* menu = OpenListMenu(f, QPoint(20, List(f)->viewport()->height() - 5));
            QVERIFY(menu);
            const QStringList entries = AccessibleEntries(*menu);
            // Only the tail of the menu is compared, so the entries before Cut, Undo among them,
            // do not matter here.
            QCOMPARE(entries.mid(entries.size() - nothingSelected.size()), nothingSelected);
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        SelectRange(f, 0, 1);
        QMenu* menu = OpenListMenu(f);
        QVERIFY(menu);
        const QStringList entries = AccessibleEntries(*menu);
        QVERIFY(entries.contains(QStringLiteral("Copy")));
        QVERIFY(entries.contains(QStringLiteral("Change Events...")));
        // The entry does what its keys do.
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Copy")) {
                QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
                // The click triggers the action the way a user does, through the menu's own
                // geometry.
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            }
        // Two lines of text show that the click on the entry really copied the selection.
        QCOMPARE(Clipboard().mimeData()->text(), DrumLines.mid(0, 2).join(QLatin1Char('\n')) + QLatin1Char('\n'));
        menu = OpenListMenu(f);
        QVERIFY(menu);
        // The events just copied are what enables Paste, which was disabled while the clipboard
        // was empty.
        QVERIFY(AccessibleEntries(*menu).contains(QStringLiteral("Paste")));
        QTest::keyClick(menu, Qt::Key_Escape);
    }
};

// Makes the application object the windows and the clipboard need, then runs the slots. The moc
// file is included below because the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(TestBulkCommands)
#include "tst_bulkcommands.moc"
