// The Change Events dialog driven through its controls: the change each
// option and its boxes give, the boxes it enables, and "O&k" only for a
// change that can be applied.
#include "changeeventsdialog.h"
#include "dialogdriver.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QtTest>

#include <functional>

namespace {

// Each test builds its own dialog, so no typed text or chosen option carries over from one row to
// the next.
struct Fixture {
    ChangeEventsDialog Dialog;
    Fixture()
    {
        Dialog.Prepare();
        // Without this the later checks that a button closed the dialog would pass on a dialog
        // that was never open.
        Dialog.show();
    }
    // The number is the suffix of the radio button's object name: 1 clicks Operation_1, which the
    // rows below expect to give a velocity change.
    void Choose(int operation) { Click(Find<QRadioButton>(Dialog, QStringLiteral("Operation_%1").arg(operation))); }
    void Enter(const char* box, const QString& text) { Type(Find<QLineEdit>(Dialog, QString::fromLatin1(box)), text); }
    // Setting the index from code emits currentIndexChanged, and only when the index really
    // changes, but not activated, which Qt keeps for the user's own choice.
    void Mode(const char* list, int index) { List(Dialog, QString::fromLatin1(list))->setCurrentIndex(index); }
};

using Setup = std::function<void(Fixture&)>;

// The fields the change's operation takes, as text.
QString Described(const EventChange& c)
{
    // The mode is written as its enum number, so the expected texts also tie the list's positions
    // to the enum: index 2 has to come back as "mode 2".
    const QString mode = QString::number(static_cast<int>(c.Mode));
    switch (c.Operation) {
    case ChangeOperation::Transpose:
        return QStringLiteral("transpose %1%2").arg(c.Semitones).arg(c.LeaveChannel10 ? " not 10" : "");
    case ChangeOperation::Velocity:
        // A ramp is described by its two ends, as neither Value nor Factor says anything about it.
        if (c.Mode == ValueMode::Ramp)
            return QStringLiteral("velocity ramp %1 %2").arg(c.RampFirst).arg(c.RampLast);
        // Factor counts only when multiplying, where 0.75 has to survive as a fraction; the other
        // modes read Value.
        return QStringLiteral("velocity mode %1 %2").arg(mode, c.Mode == ValueMode::Multiply ? QString::number(c.Factor) : QString::number(c.Value));
    case ChangeOperation::Channel:
        return QStringLiteral("channel %1").arg(c.Channel);
    case ChangeOperation::ControllerNumber:
        return QStringLiteral("controller %1 into %2").arg(c.ControllerFrom).arg(c.ControllerTo);
    case ChangeOperation::ControllerValue:
        return QStringLiteral("controller value mode %1 %2").arg(mode, c.Mode == ValueMode::Multiply ? QString::number(c.Factor) : QString::number(c.Value));
    case ChangeOperation::Shift:
        return QStringLiteral("shift %1").arg(c.Ticks);
    case ChangeOperation::Quantise:
        return QStringLiteral("quantise %1 at %2").arg(c.Grid).arg(c.Strength);
    }
    // Reached only by an operation outside the cases above; the empty text matches no row, so the
    // comparison fails.
    return {};
}

} // namespace

// Lets a test table hold a Setup and QFETCH read it back. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(Setup)

class TestChangeEventsDialog : public QObject {
    Q_OBJECT
private slots:
    void changeFromTheControls_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("change");
        // No option is chosen in the two transpose rows, so they also check that a newly opened
        // dialog starts on transpose.
        QTest::newRow("transpose up an octave") << Setup([](Fixture& f) { f.Enter("Semitones", "12"); })
                                                << "transpose 12";
        // The click toggles the box, so the expected "not 10" also needs it to start unchecked.
        QTest::newRow("transpose down, drums kept") << Setup([](Fixture& f) {
            f.Enter("Semitones", "-5");
            Click(Find<QCheckBox>(f.Dialog, "LeaveChannel10"));
        }) << "transpose -5 not 10";
        // The mode list is left alone here, so the expected 0 is the mode the dialog starts with.
        QTest::newRow("velocity set") << Setup([](Fixture& f) {
            f.Choose(1);
            f.Enter("VelocityValue", "100");
        }) << "velocity mode 0 100";
        QTest::newRow("velocity minus") << Setup([](Fixture& f) {
            f.Choose(1);
            f.Mode("VelocityMode", 2);
            f.Enter("VelocityValue", "20");
        }) << "velocity mode 2 20";
        QTest::newRow("velocity times a fraction") << Setup([](Fixture& f) {
            f.Choose(1);
            f.Mode("VelocityMode", 3);
            f.Enter("VelocityValue", "0.75");
        }) << "velocity mode 3 0.75";
        // VelocityValue gives the first value of a ramp and VelocityLast the last. VelocityLast is
        // enabled only in mode 4, so the mode is set before the boxes are filled.
        QTest::newRow("velocity ramp") << Setup([](Fixture& f) {
            f.Choose(1);
            f.Mode("VelocityMode", 4);
            f.Enter("VelocityValue", "20");
            f.Enter("VelocityLast", "120");
        }) << "velocity ramp 20 120";
        QTest::newRow("channel 10") << Setup([](Fixture& f) {
            f.Choose(2);
            f.Enter("Channel", "10");
        }) << "channel 10";
        QTest::newRow("controller 11 into 7") << Setup([](Fixture& f) {
            f.Choose(3);
            f.Enter("ControllerFrom", "11");
            f.Enter("ControllerTo", "7");
        }) << "controller 11 into 7";
        QTest::newRow("controller values plus") << Setup([](Fixture& f) {
            f.Choose(4);
            f.Mode("ControllerMode", 1);
            f.Enter("ControllerValue", "5");
        }) << "controller value mode 1 5";
        QTest::newRow("shift earlier") << Setup([](Fixture& f) {
            f.Choose(5);
            f.Enter("ShiftTicks", "-96");
        }) << "shift -96";
        QTest::newRow("quantise at half strength") << Setup([](Fixture& f) {
            f.Choose(6);
            f.Enter("Grid", "120");
            f.Enter("Strength", "50");
        }) << "quantise 120 at 50";
    }
    void changeFromTheControls()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, change);
        Fixture f;
        setup(f);
        // A click on a disabled button does nothing, so checking first tells a refused change from
        // a button that fails to close the dialog.
        QVERIFY(Button(f.Dialog, "Command1_0")->isEnabled());
        Click(f.Dialog, "Command1_0");
        QVERIFY(!f.Dialog.isVisible());
        QVERIFY(f.Dialog.Accepted());
        // Read after the dialog has closed, so the choice has to outlive the click that accepted
        // it.
        const std::optional<EventChange> chosen = f.Dialog.Change();
        QVERIFY(chosen);
        QCOMPARE(Described(*chosen), change);
    }

    void okOnlyForAUsableChange_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no semitones") << 0 << "Semitones" << "" << false;
        // The largest accepted transposition, typed with a plus sign to show that a leading sign
        // is allowed; the next row is one past it.
        QTest::newRow("127 semitones") << 0 << "Semitones" << "+127" << true;
        QTest::newRow("128 semitones") << 0 << "Semitones" << "128" << false;
        QTest::newRow("velocity 128") << 1 << "VelocityValue" << "128" << false;
        // Unlike semitones and ticks, a velocity takes no sign.
        QTest::newRow("a sign in a velocity") << 1 << "VelocityValue" << "-3" << false;
        QTest::newRow("channel 0") << 2 << "Channel" << "0" << false;
        QTest::newRow("channel 17") << 2 << "Channel" << "17" << false;
        QTest::newRow("controller 128") << 3 << "ControllerFrom" << "128" << false;
        // Read as a floating-point number this would be 1000, but ticks have to be plain digits
        // with an optional sign.
        QTest::newRow("shift of letters") << 5 << "ShiftTicks" << "1e3" << false;
        // This is the lowest value a 32-bit int can hold, so the row expects a refusal even though
        // the number itself would fit.
        QTest::newRow("shift past 32 bits") << 5 << "ShiftTicks" << "-2147483648" << false;
        QTest::newRow("a grid of 0") << 6 << "Grid" << "0" << false;
        QTest::newRow("a strength of 101") << 6 << "Strength" << "101" << false;
    }
    void okOnlyForAUsableChange()
    {
        QFETCH(int, operation);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        Fixture f;
        f.Choose(operation);
        // The other boxes of the change hold usable numbers.
        for (const char* other : {"ControllerTo", "Grid"})
            if (box != QLatin1String(other))
                f.Enter(other, "1");
        // Typed last, with the companion box already usable: in the ControllerFrom row
        // ControllerTo holds 1, so a disabled button points to the 128 typed here.
        f.Enter(box.toLatin1().constData(), text);
        QCOMPARE(Button(f.Dialog, "Command1_0")->isEnabled(), enabled);
        // Change is asked without any click on the button, so the two have to agree while the user
        // is still typing.
        QCOMPARE(f.Dialog.Change().has_value(), enabled);
        // Cancel has to stay available whatever the boxes hold.
        QVERIFY(Button(f.Dialog, "Command1_1")->isEnabled());
    }

    void factorsOfTheTimesMode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("a whole factor") << "2" << true;
        QTest::newRow("a fraction") << ".5" << true;
        // Zero is a usable factor, so the accepted range includes its lower end.
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("a sign") << "-1" << false;
        // As a number this is 100, inside the range, so it is the notation that gets refused.
        QTest::newRow("an exponent") << "1e2" << false;
        QTest::newRow("a comma") << "0,5" << false;
        // Just past the upper limit; a check that dropped the fraction first would see 127 and let
        // it through.
        QTest::newRow("past 127") << "127.5" << false;
    }
    void factorsOfTheTimesMode()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        Fixture f;
        f.Choose(4);
        // Index 3 is the multiplying mode, the one that takes a fraction; the velocity list uses
        // the same index for it.
        f.Mode("ControllerMode", 3);
        f.Enter("ControllerValue", text);
        QCOMPARE(Button(f.Dialog, "Command1_0")->isEnabled(), enabled);
    }

    void onlyTheChosenChangesBoxesAreEnabled()
    {
        Fixture f;
        // Searching for a plain QWidget lets one helper serve edits, lists and check boxes.
        // isEnabled is also false when a parent is disabled, so it doesn't matter how the dialog
        // turns a box off.
        const auto enabled = [&f](const char* name) { return Find<QWidget>(f.Dialog, QString::fromLatin1(name))->isEnabled(); };
        QVERIFY(enabled("Semitones") && enabled("LeaveChannel10"));
        QVERIFY(!enabled("VelocityValue") && !enabled("Channel") && !enabled("Grid"));
        f.Choose(1);
        QVERIFY(!enabled("Semitones") && enabled("VelocityMode") && enabled("VelocityValue"));
        QVERIFY2(!enabled("VelocityLast"), "the last value belongs to the ramp");
        // The operation stays the same here, so the mode alone has to enable the box for the last
        // value.
        f.Mode("VelocityMode", 4);
        QVERIFY(enabled("VelocityLast"));
        f.Choose(6);
        // Leaving velocity has to switch its boxes off again, even with the ramp still selected in
        // its list.
        QVERIFY(!enabled("VelocityMode") && enabled("Grid") && enabled("Strength"));
    }

    void cancelGivesNoChange()
    {
        Fixture f;
        f.Enter("Semitones", "3");
        Click(f.Dialog, "Command1_1");
        QVERIFY(!f.Dialog.isVisible());
        QVERIFY(!f.Dialog.Accepted());
        // The boxes keep what was typed for the next showing.
        f.Dialog.Prepare();
        // Prepare has now run a second time, so this fails if preparing the dialog clears its
        // boxes.
        QCOMPARE(Find<QLineEdit>(f.Dialog, "Semitones")->text(), QStringLiteral("3"));
    }

    void everyCaptionIsShownWhole()
    {
        Fixture f;
        QCOMPARE(f.Dialog.windowTitle(), QStringLiteral("Change Events"));
        // The search also returns the push buttons; the casts leave only the options and check
        // boxes to be measured.
        for (QAbstractButton* button : f.Dialog.findChildren<QAbstractButton*>())
            if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
                QVERIFY2(CaptionShownWhole(*button), qPrintable(button->objectName()));
    }

    void everyBoxIsNamedForScreenReaders()
    {
        Fixture f;
        ChangeEventsDialog& dialog = f.Dialog;
        QStringList unnamed;
        const QStringList names = AccessibleBoxNames(dialog, unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        // Guards the check above, which would also pass if the search found no boxes at all.
        QVERIFY(names.size() > 5);
    }
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestChangeEventsDialog)
#include "tst_changeeventsdialog.moc"
