// The keyboard as a user drives the window and its dialogs: the arrow keys in
// the event list, the access keys of the buttons, and Enter in a dialog's text
// box.
//
// An access key reaches a button only in the active window (a shown window is
// not active on the offscreen platform until it is activated). The button then
// answers as it answers a key press: it goes down at once and is clicked when
// its 100 ms click timer fires, so a test waits for the timer with QTRY_*.
#include "dialogdriver.h"
#include "smfbuilder.h"
#include "uifixture.h"
#include "windowscripts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

namespace {

// Activation can arrive later than the request, so this waits for it. A failed wait leaves only
// this helper. The window must already be shown.
void Activate(QWidget* window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// What the user sees after a key: a dialog that opened, a message, the window
// gone, or the list with its selection and first line.
QString Seen(WindowFixture& f, const QStringList& opened)
{
    // The order of the checks decides the answer: a dialog hides a message, a message hides a
    // closed window, and the list is described only when none of these happened. It only reads
    // state, so it can be called again and again while waiting.
    if (!opened.isEmpty())
        return QStringLiteral("dialog ") + opened.join(QLatin1Char(','));
    // Only the first message counts, and of it only the part before the first carriage return,
    // which leaves "Brontavel v0.3" of the About text.
    if (!f.Prompter.Calls.empty())
        return QStringLiteral("message ") + QString::fromStdString(f.Prompter.Calls.front().Text).section(QLatin1Char('\r'), 0, 0);
    if (!f.Window->isVisible())
        return QStringLiteral("closed");
    const QStringList lines = f.Lines();
    // An empty list gives "0 lines, line -1: ", since value(0) returns an empty string when there
    // is no line.
    return QStringLiteral("%1 lines, line %2: %3").arg(lines.size()).arg(f.Window->SelectedLine()).arg(lines.value(0));
}

// The division and every event of track 1: its time and its data.
QString Summary(const WindowFixture& f)
{
    const Song& song = f.Window->CurrentSong();
    QString summary = QString::number(song.TimeDivision);
    // Tracks and events count from 1 here. A division of 96 with a note at 48, its end at 96 and
    // End Of Track reads "96; 48 none; 96 none; 96 ", the last entry having no data text.
    for (std::size_t e = 1; e <= song.TrackAt(1).Events.size(); ++e)
        summary += QStringLiteral("; %1 %2").arg(song.Event(1, int(e)).Time).arg(DataOf(f, int(e)));
    return summary;
}

// The line counts from 0, as SelectedLine does. The rectangle is in viewport coordinates, so the
// viewport gets the click.
void ClickLine(WindowFixture& f, int line)
{
    auto* list = f.Find<QListView>(QStringLiteral("List1"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(line, 0)).center());
}

// The first line of the song from LoadMixed, spelled with a sharp; the row for Alt+B expects the
// same note as Db-5.
const QString FirstLine = QStringLiteral("0\tChannel: 1; Note On: C#-5; Velocity: 64");

} // namespace

// Each test starts a window of its own and drives it with key events, using the mouse only to
// select a line or to open a dialog.
class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    // The columns up and down tell whether the two move buttons are enabled afterwards. An event
    // can move only among events of the same time, so the borders are the ends of each group as
    // well as those of the list.
    void arrowKeysMoveTheSelection_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        // Lines 0 to 6 lie at time 0, lines 7 to 9 at 96.
        QTest::newRow("Down onto the first line") << QList<int>{Qt::Key_Down} << 0 << false << true;
        QTest::newRow("Down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 1 << true << true;
        QTest::newRow("End") << QList<int>{Qt::Key_Down, Qt::Key_End} << 9 << true << false;
        QTest::newRow("End, then Up three times")
            << QList<int>{Qt::Key_Down, Qt::Key_End, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up} << 6 << true << false;
        QTest::newRow("Down past the last line") << QList<int>{Qt::Key_Down, Qt::Key_End, Qt::Key_Down} << 9 << true
                                                 << false;
        QTest::newRow("Home after End") << QList<int>{Qt::Key_Down, Qt::Key_End, Qt::Key_Home} << 0 << false << true;
        QTest::newRow("Page Down") << QList<int>{Qt::Key_Down, Qt::Key_PageDown} << 9 << true << false;
    }
    void arrowKeysMoveTheSelection()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, line);
        QFETCH(bool, up);
        QFETCH(bool, down);
        WindowFixture f;
        LoadMixed(f);
        f.Window->show();
        auto* list = f.Find<QListView>(QStringLiteral("List1"));
        list->setFocus();
        for (const int key : keys)
            QTest::keyClick(list, Qt::Key(key));
        QCOMPARE(f.Window->SelectedLine(), line);
        // Built in the same order as the names passed to EnabledOf, because the two lists are
        // compared element by element. Edit, change time and delete are expected for any selected
        // line.
        QStringList enabled;
        if (up)
            enabled << "Command9_0";
        if (down)
            enabled << "Command9_1";
        enabled << "Command10" << "Command11" << "Command12";
        QCOMPARE(EnabledOf(f, {"Command9_0", "Command9_1", "Command10", "Command11", "Command12"}), enabled);
    }

    // A selected value of -1 leaves the list without a selection. The last column is the text Seen
    // must come to give.
    void accessKeysPressTheirButtons_data()
    {
        QTest::addColumn<bool>("song");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("seen");
        QTest::newRow("Alt+O opens the chooser") << false << -1 << int(Qt::Key_O) << "Command2" << "dialog Form2";
        QTest::newRow("Alt+T shows About") << true << -1 << int(Qt::Key_T) << "Command1" << "message Brontavel v0.3";
        QTest::newRow("Alt+C closes the song") << true << -1 << int(Qt::Key_C) << "Command3" << "0 lines, line -1: ";
        QTest::newRow("Alt+S saves") << true << -1 << int(Qt::Key_S) << "Command8"
                                     << "message The Midi file has been properly saved!";
        QTest::newRow("Alt+X exits") << true << -1 << int(Qt::Key_X) << "Command4" << "closed";
        QTest::newRow("Alt+V adds an event") << true << -1 << int(Qt::Key_V) << "Command5" << "dialog FormD";
        QTest::newRow("Alt+E edits") << true << 3 << int(Qt::Key_E) << "Command11" << "dialog Form3";
        QTest::newRow("Alt+I changes the time") << true << 3 << int(Qt::Key_I) << "Command10" << "dialog FormE";
        QTest::newRow("Alt+L deletes") << true << 3 << int(Qt::Key_L) << "Command12"
                                       << "message Are you sure you want to delete this event?";
        QTest::newRow("Alt+D moves down") << true << 0 << int(Qt::Key_D) << "Command9_1"
                                          << "10 lines, line 1: 0\tChannel: 1; Note Off*: C#-5";
        QTest::newRow("Alt+U moves up") << true << 1 << int(Qt::Key_U) << "Command9_0"
                                        << "10 lines, line 0: 0\tChannel: 1; Note Off*: C#-5";
        // One line is left, the unrecognized event, which the hiding buttons do not cover.
        QTest::newRow("Alt+N hides all it can") << true << -1 << int(Qt::Key_N) << "Command6_0"
                                                << "1 lines, line -1: 0\tUnrecognized Event (FA); Size: 0 bytes";
        QTest::newRow("Alt+B chooses flats") << true << -1 << int(Qt::Key_B) << "Option1_1"
                                             << "10 lines, line -1: 0\tChannel: 1; Note On: Db-5; Velocity: 64";
        // A disabled button must not answer its key: the list stays as loaded and nothing opens.
        QTest::newRow("Alt+R while Revert is off") << true << -1 << int(Qt::Key_R) << "Command7"
                                                   << "10 lines, line -1: " + FirstLine;
    }
    void accessKeysPressTheirButtons()
    {
        QFETCH(bool, song);
        QFETCH(int, selected);
        QFETCH(int, key);
        QFETCH(QString, button);
        QFETCH(QString, seen);
        WindowFixture f;
        if (song)
            LoadMixed(f);
        else
            f.Start(QByteArray());
        f.Window->show();
        // Before the line is clicked and the key is sent, as the access key needs the active
        // window.
        Activate(f.Window.get());
        if (selected >= 0)
            ClickLine(f, selected);
        QStringList opened;
        // Notes the name of a dialog if one opens. For the keys that open none the script is never
        // run and the list stays empty.
        f.Runner.Scripts.push_back([&opened](QDialog& dialog) { opened.append(dialog.objectName()); });
        auto* pressed = f.Find<QAbstractButton>(button);
        // Sent to the window and not to the button, so it is the access key that has to find the
        // button.
        QTest::keyClick(f.Window.get(), Qt::Key(key), Qt::AltModifier);
        // The key reached the button (an enabled one), which is clicked when its timer fires.
        QCOMPARE(pressed->isDown(), pressed->isEnabled());
        // Tries again until the text matches or the time runs out, which covers the click timer.
        // For the disabled button it matches at once.
        QTRY_COMPARE(Seen(f, opened), seen);
    }

    void accessKeysInADialog()
    {
        WindowFixture f;
        // The leading 60 is the delta time in hexadecimal, so the note lies at tick 96.
        LoadTracks(f, 1, 96, {QStringLiteral("60 90 3C 40")});
        f.Window->show();
        QStringList steps;
        f.Runner.Scripts.push_back([&steps](QDialog& dialog) {
            // The dialog is a window of its own and must be active before its access keys work.
            Activate(&dialog);
            auto* smpte = ControlOf<QAbstractButton>(dialog, "Option1_1");
            auto* standard = ControlOf<QAbstractButton>(dialog, "Option1_0");
            auto* rescale = ControlOf<QAbstractButton>(dialog, "Check1");
            QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier);
            QTRY_VERIFY(smpte->isChecked());
            // Rescaling is not offered with the SMPTE division, so the test goes back to the
            // standard one before it presses Alt+R.
            QVERIFY(!rescale->isEnabled());
            QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
            QTRY_VERIFY(standard->isChecked());
            QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
            QTRY_VERIFY(rescale->isChecked());
            Retype(ControlOf<QLineEdit>(dialog, "Text1_0"), QStringLiteral("192"));
            QTest::keyClick(&dialog, Qt::Key_K, Qt::AltModifier);
            // The dialog closes only when the button's timer fires, so its disappearance is waited
            // for.
            QTRY_VERIFY(!dialog.isVisible());
            // Reached only if no check above failed, since a failing one returns from the script;
            // the comparison of steps after the click reports that.
            steps.append(QStringLiteral("done"));
        });
        // A right click on this label is what opens the time division dialog.
        QTest::mouseClick(f.Find<QLabel>(QStringLiteral("Label5")), Qt::RightButton);
        QCOMPARE(steps, QStringList{"done"});
        QVERIFY(!f.Runner.LeftOpen);
        // Rescaled from 96 to 192: the note at 96 lies at 192.
        QCOMPARE(Summary(f), QStringLiteral("192; 192 none; 192 "));
    }

    // Each row opens one dialog on a one-track song, types into a box and presses Enter. A line of
    // -1 means that no line is selected first. The summary shows whether the song changed.
    void enterInATextBox_data()
    {
        QTest::addColumn<QString>("track");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("open"); // the button clicked, or Label5 right-clicked
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stays");   // the dialog still open after Enter
        QTest::addColumn<QString>("summary");
        // Only the number changes, from 5 to 7, and it stays two bytes long: 00 07.
        QTest::newRow("Sequence Number, O&k") << "00 FF 00 02 00 05" << 0 << "Command11" << "Text1" << "7" << false
                                              << "96; 0 00 07; 0 ";
        // 70000 is above 65535, the most two bytes can hold, so the dialog stays open and the old
        // bytes 00 05 remain.
        QTest::newRow("Sequence Number out of range") << "00 FF 00 02 00 05" << 0 << "Command11" << "Text1" << "70000"
                                                      << true << "96; 0 00 05; 0 ";
        // 600000 is 09 27 C0 in hexadecimal, in place of the 500000 (07 A1 20) the track starts
        // with.
        QTest::newRow("Set Tempo, O&k") << "00 FF 51 03 07 A1 20" << 0 << "Command11" << "Text1" << "600000" << false
                                        << "96; 0 09 27 C0; 0 ";
        // Only the chosen event moves, from 0 to 48; the note's end stays at 96, so the new time
        // does not shift what follows.
        QTest::newRow("Change time, O&k") << "00 90 3C 40 60 80 3C 00" << 0 << "Command10" << "Text1" << "48" << false
                                          << "96; 48 none; 96 none; 96 ";
        QTest::newRow("Time division, O&k") << "00 90 3C 40" << -1 << "Label5" << "Text1_0" << "120" << false
                                            << "120; 0 none; 0 ";
        // Enter with 0 typed must neither close the dialog nor add an event.
        QTest::newRow("Create Event: nothing") << "00 90 3C 40" << -1 << "Command5" << "Text1" << "0" << true
                                               << "96; 0 none; 0 ";
    }
    void enterInATextBox()
    {
        QFETCH(QString, track);
        QFETCH(int, line);
        QFETCH(QString, open);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, stays);
        QFETCH(QString, summary);
        WindowFixture f;
        LoadTrack(f, track);
        f.Window->show();
        if (line >= 0)
            ClickLine(f, line);
        bool openAfter = false;
        f.Runner.Scripts.push_back([&](QDialog& dialog) {
            auto* text = ControlOf<QLineEdit>(dialog, box.toLatin1().constData());
            text->setFocus();
            Retype(text, typed);
            QTest::keyClick(text, Qt::Key_Return);
            // Read straight after the key, without a wait: Enter is expected to act at once,
            // unlike an access key with its timer.
            openAfter = dialog.isVisible();
        });
        if (open == QLatin1String("Label5"))
            QTest::mouseClick(f.Find<QLabel>(open), Qt::RightButton);
        else
            QTest::mouseClick(f.Button(open), Qt::LeftButton);
        // Shows that the script ran, so a false openAfter is a dialog that closed and not just the
        // starting value.
        QCOMPARE(f.Runner.Runs, 1);
        QCOMPARE(openAfter, stays);
        QCOMPARE(Summary(f), summary);
    }
};

// Supplies main() with a QApplication and runs the slots; the moc output follows for the class
// defined above.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
