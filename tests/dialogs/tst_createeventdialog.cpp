// The Create Event dialog driven through its controls: its twenty buttons, the
// time box that enables them while typing, the placement it keeps and the result.
#include "createeventdialog.h"
#include "dialogdriver.h"
#include "song.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <vector>

// Drives CreateEventDialog through a fixture, with the EventButtons table as the common source for
// layout, parent frames, enabled state and results. A test opens the dialog with an upper bound
// and a text, types or clicks, then reads Choice, Time and TimePlacement after the dialog has
// hidden itself. Typing decides whether the event buttons are enabled, and clicking one of them
// ends the dialog with a choice. Each run has its own dialog, so what must survive or be cleared
// between uses is tested with repeated Open calls inside one test.
Q_DECLARE_METATYPE(Placement)

namespace {

// Array and Index together form the object name of a button. Caption keeps its & mnemonics, as the
// layout rows compare it and also use it as their name.
struct NamedButton {
    const char* Array;
    int Index;
    const char* Caption;
};

// The order matters: within each array it is the order from top to bottom, from which the layout
// rows compute their positions. The Command2 indexes are the MIDI status values 8 to 14, and the
// Command3 indexes are the meta event types, such as 81 for tempo. A new button needs its row at
// the right place here.
const std::vector<NamedButton> EventButtons = {
    {"Command2", 8, "Note Of&f"},        {"Command2", 9, "No&te On"},
    {"Command2", 10, "Note &Aftertouch"}, {"Command2", 11, "&Controller"},
    {"Command2", 12, "Instr&ument"},      {"Command2", 13, "Channel Aftertouc&h"},
    {"Command2", 14, "Pitch Ben&d"},      {"Command3", 0, "Se&quence Number"},
    {"Command3", 1, "Te&xt"},             {"Command3", 2, "Cop&yright"},
    {"Command3", 3, "Track& Name"},       {"Command3", 4, "&Instrument Name"},
    {"Command3", 5, "Lyric&s"},           {"Command3", 6, "Ma&rker"},
    {"Command3", 7, "Cu&e Point"},        {"Command3", 32, "Midi Channe&l"},
    {"Command3", 33, "Midi &Port"},       {"Command3", 81, "Te&mpo"},
    {"Command3", 88, "Time Si&gnature"},  {"Command3", 89, "&Key Signature"},
};

// Command2 with index 8 becomes "Command2_8", the object name by which Find looks it up.
QString ButtonName(const NamedButton& b)
{
    return QString("%1_%2").arg(b.Array).arg(b.Index);
}

struct FormDFixture {
    CreateEventDialog Dialog;

    QLineEdit* Text() { return Find<QLineEdit>(Dialog, "Text1"); }
    QRadioButton* Top() { return Find<QRadioButton>(Dialog, "Option1_0"); }
    QRadioButton* Bottom() { return Find<QRadioButton>(Dialog, "Option1_1"); }
    QPushButton* Cancel() { return Find<QPushButton>(Dialog, "Command1"); }
    QPushButton* Button(const QString& name) { return Find<QPushButton>(Dialog, name); }

    // The text goes in as it stands, so a test can start with an empty box or with a time past the
    // bound.
    void Open(std::int32_t upperBound, const std::string& text)
    {
        Dialog.Prepare(upperBound, text);
        Dialog.show();
    }
    // True when all twenty event buttons are enabled, false when all are disabled; fails otherwise.
    bool EventButtonsEnabled()
    {
        // The first button sets the state the others must share. A mix ends the whole run through
        // qFatal, since the plain return inside QVERIFY does not fit a function that returns bool.
        const bool first = Button(ButtonName(EventButtons.front()))->isEnabled();
        for (const NamedButton& b : EventButtons)
            if (Button(ButtonName(b))->isEnabled() != first)
                qFatal("event buttons disagree");
        return first;
    }
};

} // namespace

class TestCreateEventDialog : public QObject {
    Q_OBJECT
private slots:
    void captionsAndLayout_data()
    {
        AddControlColumns();
        QTest::newRow("time frame") << "Frame1" << "" << QRect(4, 4, 257, 77);
        QTest::newRow("time box") << "Text1" << "" << QRect(8, 16, 241, 21);
        QTest::newRow("top") << "Option1_0" << "T&op" << QRect(8, 44, 117, 25);
        QTest::newRow("bottom") << "Option1_1" << "&Bottom" << QRect(132, 44, 117, 25);
        QTest::newRow("normal events") << "Frame2" << "Normal Events" << QRect(4, 88, 125, 217);
        QTest::newRow("meta events") << "Frame3" << "Meta Events" << QRect(136, 88, 125, 381);
        QTest::newRow("cancel") << "Command1" << "Ca&ncel" << QRect(4, 312, 125, 157);
        // The next free y position in each frame, the first for Command2 and the second for
        // Command3. Each button is 25 high with a gap of 3, hence steps of 28. The seventh
        // Command2 button sits at 16 + 6 * 28 = 184 and the thirteenth Command3 button at 16 + 12
        // * 28 = 352, both within their frames.
        int top[2] = {16, 16};
        for (const NamedButton& b : EventButtons) {
            // The comparison gives false or true, used as index 0 or 1. The reference is needed so
            // that the step below is kept for the next button of the same array.
            int& next = top[QString(b.Array) == "Command3"];
            QTest::newRow(b.Caption) << ButtonName(b) << b.Caption << QRect(8, next, 109, 25);
            next += 28;
        }
    }
    void captionsAndLayout()
    {
        CreateEventDialog dialog;
        QCOMPARE(dialog.objectName(), QString("FormD"));
        CheckControlRow(dialog, "Create new Event...", QSize(265, 473));
    }

    // Geometry is relative to the parent widget, so the first button of either array has the same
    // rectangle. Only the parent tells in which frame a button really sits.
    void eventButtonsSitInTheirFrames()
    {
        CreateEventDialog dialog;
        for (const NamedButton& b : EventButtons) {
            const QString frame = QString(b.Array) == "Command2" ? "Frame2" : "Frame3";
            QCOMPARE(Find<QPushButton>(dialog, ButtonName(b))->parentWidget()->objectName(), frame);
        }
        QCOMPARE(Find<QLineEdit>(dialog, "Text1")->parentWidget()->objectName(), QString("Frame1"));
    }

    void prepareSetsCaptionAndText_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty track") << MaxDeltaTime << "0" << "Absolute Time of the new Event (0 .. 268435455)" << true;
        QTest::newRow("last event at 1000")
            << 1000 + MaxDeltaTime << "480" << "Absolute Time of the new Event (0 .. 268436455)" << true;
        // The largest signed 32-bit value as both bound and time: the caption must show it
        // unwrapped, and the time still counts as inside.
        QTest::newRow("bound limited") << 2147483647 << "2147483647"
                                       << "Absolute Time of the new Event (0 .. 2147483647)" << true;
    }
    void prepareSetsCaptionAndText()
    {
        QFETCH(int, bound);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        FormDFixture f;
        f.Open(bound, text.toStdString());
        QCOMPARE(Find<QGroupBox>(f.Dialog, "Frame1")->title(), caption);
        QCOMPARE(f.Text()->text(), text);
        QCOMPARE(f.EventButtonsEnabled(), enabled);
        QVERIFY(f.Bottom()->isChecked());
        QCOMPARE(f.Dialog.focusWidget(), f.Text());
    }

    void buttonsFollowTheTime_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        // 1000 + 268435455 = 268436455, the last time accepted in the rows below; 268436456 is
        // refused.
        const int bound = 1000 + MaxDeltaTime;
        QTest::newRow("the bound itself") << bound << "268436455" << true;
        QTest::newRow("one past the bound") << bound << "268436456" << false;
        QTest::newRow("zero") << bound << "0" << true;
        QTest::newRow("blanks around") << bound << "  12 " << true;
        QTest::newRow("empty") << bound << "" << false;
        QTest::newRow("blanks only") << bound << "   " << false;
        QTest::newRow("minus sign") << bound << "-1" << false;
        // 1 would be in range, so the sign alone makes the row fail. The same holds for 1e3, which
        // would be 1000, and for 1.0.
        QTest::newRow("plus sign") << bound << "+1" << false;
        QTest::newRow("exponent") << bound << "1e3" << false;
        QTest::newRow("decimal point") << bound << "1.0" << false;
        QTest::newRow("past 32 bits") << 2147483647 << "2147483648" << false;
        QTest::newRow("largest time") << 2147483647 << "2147483647" << true;
    }
    void buttonsFollowTheTime()
    {
        QFETCH(int, bound);
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        FormDFixture f;
        // "0" is valid under each bound used, so the event buttons start enabled and the typed
        // text has to change or keep that state.
        f.Open(bound, "0");
        Type(f.Text(), typed);
        QCOMPARE(f.EventButtonsEnabled(), enabled);
        QVERIFY(f.Cancel()->isEnabled());
        QVERIFY(f.Top()->isEnabled() && f.Bottom()->isEnabled());
    }

    // Checks after every single key, so validation that waits until editing is finished would fail
    // here.
    void buttonsFollowEachKey()
    {
        FormDFixture f;
        f.Open(1000, "");
        QVERIFY(!f.EventButtonsEnabled());
        // The box grows through 1, 10, 100 and 1000, all within the bound of 1000, and the last
        // key makes 10005, which is past it. Backspace then returns to 1000 and must enable the
        // buttons again.
        const QString keys = "10005";
        const bool expected[] = {true, true, true, true, false};
        for (int i = 0; i < keys.size(); ++i) {
            QTest::keyClick(f.Text(), keys[i].toLatin1());
            QCOMPARE(f.EventButtonsEnabled(), expected[i]);
        }
        QTest::keyClick(f.Text(), Qt::Key_Backspace);
        QVERIFY(f.EventButtonsEnabled());
    }

    void doSomethingSwitchesOnlyEventButtons()
    {
        FormDFixture f;
        f.Open(1000, "5");
        // The text "5" stays valid throughout, so the change of state comes from this call and not
        // from the validation.
        f.Dialog.DoSomething(false);
        QVERIFY(!f.EventButtonsEnabled());
        QVERIFY(f.Cancel()->isEnabled() && f.Top()->isEnabled());
        f.Dialog.DoSomething(true);
        QVERIFY(f.EventButtonsEnabled());
    }

    void eventButtonGivesItsResult_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("index");
        // The result column holds the digit of the array, "2" or "3"; the test turns it into the
        // Meta flag of the choice, true for "3".
        for (const NamedButton& b : EventButtons)
            QTest::newRow(b.Caption) << ButtonName(b) << (QString(b.Array) == "Command2" ? "2" : "3") << b.Index;
    }
    void eventButtonGivesItsResult()
    {
        QFETCH(QString, name);
        QFETCH(QString, result);
        QFETCH(int, index);
        FormDFixture f;
        f.Open(5000, "0");
        // The blanks around the number must be dropped from the result as well as in the
        // validation, so that Time() gives 480.
        Type(f.Text(), " 480 ");
        QTest::mouseClick(f.Button(name), Qt::LeftButton);
        QVERIFY(!f.Dialog.isVisible());
        QVERIFY(f.Dialog.Choice().has_value());
        QCOMPARE(f.Dialog.Choice()->Meta, result == "3");
        QCOMPARE(int(f.Dialog.Choice()->Index), index);
        // Ties the buttons to the core's own check, so an index that IsNewEventChoice refuses
        // cannot be offered unnoticed.
        QVERIFY(IsNewEventChoice(*f.Dialog.Choice()));
        QCOMPARE(f.Dialog.Time(), 480);
        QCOMPARE(f.Dialog.TimePlacement(), Placement::Bottom);
    }

    void cancelChoosesNothing()
    {
        FormDFixture f;
        f.Open(5000, "0");
        // Leaves a choice behind on purpose. The next Open has to clear it before anything is
        // clicked, or a cancelled dialog would still report the earlier event.
        QTest::mouseClick(f.Button("Command3_81"), Qt::LeftButton);
        f.Open(5000, "0");
        QVERIFY(!f.Dialog.Choice().has_value());
        Type(f.Text(), "100");
        QTest::mouseClick(f.Cancel(), Qt::LeftButton);
        QVERIFY(!f.Dialog.isVisible());
        QVERIFY(!f.Dialog.Choice().has_value());
    }

    void disabledButtonsDoNothing()
    {
        FormDFixture f;
        f.Open(1000, "0");
        // 1001 is one past the bound, so the event buttons are disabled and the click below must
        // neither close the dialog nor leave a choice.
        Type(f.Text(), "1001");
        QTest::mouseClick(f.Button("Command2_9"), Qt::LeftButton);
        QVERIFY(f.Dialog.isVisible());
        QVERIFY(!f.Dialog.Choice().has_value());
    }

    void placementLastsForTheRun_data()
    {
        QTest::addColumn<bool>("chooseTop");
        QTest::addColumn<Placement>("placement");
        QTest::newRow("top") << true << Placement::Top;
        QTest::newRow("bottom") << false << Placement::Bottom;
    }
    void placementLastsForTheRun()
    {
        QFETCH(bool, chooseTop);
        QFETCH(Placement, placement);
        FormDFixture f;
        f.Open(1000, "0");
        Click(chooseTop ? f.Top() : f.Bottom());
        QTest::mouseClick(f.Button("Command2_8"), Qt::LeftButton);
        QCOMPARE(f.Dialog.TimePlacement(), placement);
        // Bound and text both change here while the radio button is left alone, so the checked
        // state can only come from the previous use.
        f.Open(2000, "960");
        QCOMPARE(f.Top()->isChecked(), chooseTop);
        // Cancelling drops the event but not the placement, which the third opening has to show
        // unchanged.
        QTest::mouseClick(f.Cancel(), Qt::LeftButton);
        f.Open(2000, "960");
        QCOMPARE(f.Dialog.TimePlacement(), placement);
    }

    void newBoundRevalidatesTheSameText()
    {
        FormDFixture f;
        f.Open(1000, "500");
        QVERIFY(f.EventButtonsEnabled());
        QTest::mouseClick(f.Cancel(), Qt::LeftButton);
        // The text stays "500", for which QLineEdit reports no change, yet it is now past the
        // bound of 400. Opening must therefore validate by itself.
        f.Open(400, "500");
        QVERIFY(!f.EventButtonsEnabled());
    }

    void closesOnlyThroughItsButtons()
    {
        FormDFixture f;
        f.Open(1000, "0");
        QTest::keyClick(&f.Dialog, Qt::Key_Escape);
        QTest::keyClick(f.Text(), Qt::Key_Escape);
        // Return normally presses a default or auto-default button in a QDialog. With the valid
        // time "0" the event buttons are enabled, so a stray default would create an event here.
        QTest::keyClick(f.Text(), Qt::Key_Return);
        QVERIFY(f.Dialog.isVisible());
        QVERIFY(!f.Dialog.close());
        QVERIFY(f.Dialog.isVisible());
        QVERIFY(!(f.Dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!f.Dialog.Choice().has_value());
    }
};

QTEST_MAIN(TestCreateEventDialog)
#include "tst_createeventdialog.moc"
