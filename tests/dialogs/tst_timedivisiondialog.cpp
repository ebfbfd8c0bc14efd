// The Edit Time Division dialog driven through its controls: what each opening
// shows, the enabling while typing and clicking, the warnings and the result.
#include "dialogdriver.h"
#include "fakeprompter.h"
#include "timedivision.h"
#include "timedivisiondialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace {

// Opens a TimeDivisionDialog on a division, works its controls and reads the outcome from
// ChosenDivision and RescaleRequested. Values below 32768 are ticks per beat; from there on they
// are SMPTE time, 32768 + frames * 256 + ticks. Form4Fixture holds the prompter and the dialog,
// and its Open runs Prepare before show, as often as a test needs. ChosenDivision gives the
// opening value until "O&k" goes through, so Cancel or a No leaves it as it was. The two check
// boxes can outlast an opening, which is why several tests open the same dialog twice.
const std::string ZeroBeatWarning =
    "Warning: a time division of 0 ticks per beat is invalid.\r\nDo you want to proceed anyway?";
// Asked in place of the plain warning when 0 ticks per beat meets an active rescale, so one
// question covers both problems.
const std::string ZeroBeatRescaleWarning =
    "Warning: a time division of 0 ticks per beat is invalid.\r\n"
    "Also, since the \"Rescale\" option is enabled, all the timings will be lost.\r\n"
    "Do you want to proceed anyway?";
const std::string ZeroFrameWarning =
    "Warning: a time division of 0 ticks per frame is invalid.\r\nDo you want to proceed anyway?";

// One dialog for a whole test, as the program keeps one for the whole run.
struct Form4Fixture {
    // Has to stand before Dialog: members are built in the order of declaration and destroyed in
    // reverse, so the prompter exists when the dialog takes it and outlives it.
    FakePrompter Prompts;
    TimeDivisionDialog Dialog{Prompts};

    QRadioButton* Standard() { return Find<QRadioButton>(Dialog, "Option1_0"); }
    QRadioButton* Smpte() { return Find<QRadioButton>(Dialog, "Option1_1"); }
    // Index 0 is the ticks per beat of standard mode; 1 and 2 are the frames per second and ticks
    // per frame of SMPTE mode.
    QLineEdit* Text(int index) { return Find<QLineEdit>(Dialog, QString("Text1_%1").arg(index)); }
    QCheckBox* Rescale() { return Find<QCheckBox>(Dialog, "Check1"); }
    QCheckBox* AutoMinimise() { return Find<QCheckBox>(Dialog, "Check2"); }
    QPushButton* Ok() { return Find<QPushButton>(Dialog, "Command1_0"); }
    QPushButton* Cancel() { return Find<QPushButton>(Dialog, "Command1_1"); }

    

    // Prepare comes before show so that the controls already hold the new division when they
    // appear.
    void Open(std::int32_t division)
    {
        Dialog.Prepare(division);
        Dialog.show();
    }
};

} // namespace

class TestTimeDivisionDialog : public QObject {
    Q_OBJECT
private slots:
    void captionsAndLayout_data()
    {
        // The rows must follow the order of the shared columns: object name, caption, rectangle.
        // The text boxes have an empty caption, since no division is loaded.
        AddControlColumns();
        QTest::newRow("standard") << "Option1_0" << "&Standard Mode" << QRect(4, 4, 145, 105);
        QTest::newRow("smpte") << "Option1_1" << "SMPTE Mo&de" << QRect(4, 116, 145, 105);
        QTest::newRow("ticks per beat label") << "Label1_0" << "Ticks per beat (0 .. 32767)" << QRect(156, 4, 145, 21);
        QTest::newRow("ticks per beat box") << "Text1_0" << "" << QRect(156, 32, 145, 21);
        QTest::newRow("rescale") << "Check1" << "&Rescale Events" << QRect(156, 60, 145, 21);
        QTest::newRow("auto minimise") << "Check2" << "&Auto Minimise" << QRect(156, 88, 145, 21);
        QTest::newRow("frames label") << "Label1_1" << "Frames per second (0 .. 127)" << QRect(156, 116, 145, 21);
        QTest::newRow("frames box") << "Text1_1" << "" << QRect(156, 144, 145, 21);
        QTest::newRow("ticks per frame label") << "Label1_2" << "Ticks per frame (0 .. 255)" << QRect(156, 172, 145, 21);
        QTest::newRow("ticks per frame box") << "Text1_2" << "" << QRect(156, 200, 145, 21);
        QTest::newRow("ok") << "Command1_0" << "O&k" << QRect(4, 228, 145, 33);
        QTest::newRow("cancel") << "Command1_1" << "&Cancel" << QRect(156, 228, 145, 33);
    }
    void captionsAndLayout()
    {
        FakePrompter prompts;
        TimeDivisionDialog dialog(prompts);
        QCOMPARE(dialog.objectName(), QString("Form4"));
        // The size follows from the two columns of controls: 156 + 145 + 4 gives the width 305,
        // and the buttons' 228 + 33 + 4 gives the height 265.
        CheckControlRow(dialog, "Edit Time Division", QSize(305, 265));
    }

    void blocksTakeAClickAnywhere_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("corner"); // where in its rectangle the click lands
        QTest::addColumn<bool>("checked");
        QTest::newRow("SMPTE block, bottom right") << "Option1_1" << "bottom right" << true;
        QTest::newRow("SMPTE block, top right") << "Option1_1" << "top right" << true;
        QTest::newRow("rescale box, right end") << "Check1" << "right" << true;
        // Standard mode is already checked on opening, so without the detour over SMPTE this click
        // could not change anything.
        QTest::newRow("standard block, bottom right") << "Option1_0" << "bottom right" << true;
    }
    void blocksTakeAClickAnywhere()
    {
        QFETCH(QString, name);
        QFETCH(QString, corner);
        QFETCH(bool, checked);
        Form4Fixture f;
        // Standard mode on 96 ticks per beat; SMPTE chosen first where the row clicks Standard.
        f.Open(96);
        if (name == QLatin1String("Option1_0"))
            Click(f.Smpte());
        auto* control = Find<QAbstractButton>(f.Dialog, name);
        QVERIFY(control->isEnabled());
        QVERIFY(!control->isChecked());
        // The points lie two pixels inside the edges, away from the indicator and the caption.
        // Qt's own radio buttons and check boxes react only around those two, so the controls here
        // have to widen the area that takes a click.
        const QRect r = control->rect();
        const QPoint at = corner == QLatin1String("bottom right") ? QPoint(r.right() - 2, r.bottom() - 2)
                          : corner == QLatin1String("top right")  ? QPoint(r.right() - 2, r.top() + 2)
                                                                  : QPoint(r.right() - 2, r.center().y());
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(control->isChecked(), checked);
        QVERIFY(CaptionShownWhole(*control));
    }

    void openingFillsControls_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("rescaleEnabled");
        // A 1 says that the opening locks "&Rescale Events", and the last check of the test shows
        // the lock holding after a switch to standard mode.
        QTest::addColumn<int>("rescaleLocked");
        QTest::newRow("480 ticks per beat") << 480 << true << QStringList{"480", "0", "0"} << true << 0;
        QTest::newRow("0 ticks per beat") << 0 << true << QStringList{"0", "0", "0"} << false << 1;
        QTest::newRow("largest ticks per beat") << 32767 << true << QStringList{"32767", "0", "0"} << true << 0;
        // 39208 - 32768 = 6440, and 6440 = 25 * 256 + 40, hence 25 frames and 40 ticks. The box of
        // the unused mode shows 0.
        QTest::newRow("25 fps, 40 ticks") << 39208 << false << QStringList{"0", "25", "40"} << false << 1;
        QTest::newRow("0 fps, 0 ticks") << 32768 << false << QStringList{"0", "0", "0"} << false << 1;
        // The largest value: 32768 + 127 * 256 + 255 = 65535.
        QTest::newRow("127 fps, 255 ticks") << 65535 << false << QStringList{"0", "127", "255"} << false << 1;
    }
    void openingFillsControls()
    {
        QFETCH(int, division);
        QFETCH(bool, standard);
        QFETCH(QStringList, texts);
        QFETCH(bool, rescaleEnabled);
        QFETCH(int, rescaleLocked);
        Form4Fixture f;
        f.Open(division);
        QCOMPARE(f.Standard()->isChecked(), standard);
        QCOMPARE(f.Smpte()->isChecked(), !standard);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f.Text(i)->text(), texts[i]);
            // Box 0 goes with standard mode and the other two with SMPTE: when standard is false,
            // the comparison gives false for i = 0 and true for 1 and 2.
            QCOMPARE(f.Text(i)->isEnabled(), (i == 0) == standard);
        }
        QCOMPARE(f.Rescale()->isEnabled(), rescaleEnabled);
        QVERIFY(!f.Rescale()->isChecked());
        QVERIFY(!f.AutoMinimise()->isEnabled());
        QVERIFY(f.Ok()->isEnabled());
        // Nothing has been accepted yet, so the result is still the division that was passed in.
        QCOMPARE(f.Dialog.ChosenDivision(), division);
        // A song opened in SMPTE time or at 0 ticks keeps "&Rescale Events" locked in standard mode too.
        Click(f.Standard());
        QCOMPARE(f.Rescale()->isEnabled(), rescaleLocked == 0);
    }

    // Each row types its texts one key at a time and lists the state of "O&k" after every key.
    void okFollowsTyping_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("okAfterEachKey");
        // 3, 32, 327 and 3276 are all within 0 .. 32767; the fifth key makes 32768, so the last
        // flag is 0.
        QTest::newRow("one past the largest") << 480 << 0 << "32768" << "11110";
        QTest::newRow("the largest") << 480 << 0 << "32767" << "11111";
        QTest::newRow("letters") << 480 << 0 << "abc" << "000";
        QTest::newRow("minus sign") << 480 << 0 << "-5" << "00";
        QTest::newRow("plus sign") << 480 << 0 << "+5" << "00";
        QTest::newRow("leading zeros") << 480 << 0 << "00096" << "11111";
        // A blank alone is no number, but around the digits blanks do no harm, so just the first
        // key leaves "O&k" disabled.
        QTest::newRow("blanks around") << 480 << 0 << " 12 " << "0111";
        // 9 is valid, while "9." and "9.5" are not; a full stop is refused as soon as it is typed.
        QTest::newRow("decimal point") << 480 << 0 << "9.5" << "100";
        // The limit belongs to the box: 128 frames are too many, whereas 128 ticks per frame would
        // still fit 0 .. 255.
        QTest::newRow("frames past 127") << 39208 << 1 << "128" << "110";
        QTest::newRow("frames 127") << 39208 << 1 << "127" << "111";
        QTest::newRow("ticks per frame past 255") << 39208 << 2 << "256" << "110";
        QTest::newRow("ticks per frame 255") << 39208 << 2 << "255" << "111";
    }
    void okFollowsTyping()
    {
        QFETCH(int, division);
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, okAfterEachKey);
        Form4Fixture f;
        f.Open(division);
        // Emptying the box first removes the opening value, so the flags depend on the typed keys
        // alone; an empty box disables "O&k".
        Type(f.Text(box), "");
        QVERIFY(!f.Ok()->isEnabled());
        for (int i = 0; i < typed.size(); ++i) {
            QTest::keyClick(f.Text(box), typed[i].toLatin1());
            QCOMPARE(f.Ok()->isEnabled(), okAfterEachKey[i] == '1');
        }
    }

    void typingInsideTheTextKeepsItsPlace()
    {
        Form4Fixture f;
        f.Open(480);
        f.Text(0)->setFocus();
        // From Home, "12" goes in front of 480 and the cursor belongs at 2. If the check wrote the
        // text back with setText, the cursor would jump to the end after the first key and "2"
        // would land behind 480.
        QTest::keyClick(f.Text(0), Qt::Key_Home);
        QTest::keyClicks(f.Text(0), "12");
        QCOMPARE(f.Text(0)->text(), QString("12480"));
        QCOMPARE(f.Text(0)->cursorPosition(), 2);
        QVERIFY(f.Ok()->isEnabled());
    }

    void okGivesTheNewDivision_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<bool>("chooseSmpte");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("result");
        QTest::newRow("96 to 480") << 96 << false << QStringList{"480"} << 480;
        QTest::newRow("leading zeros") << 96 << false << QStringList{"00096"} << 96;
        QTest::newRow("to 25 fps, 40 ticks") << 96 << true << QStringList{"25", "40"} << 39208;
        // The dialog opens in SMPTE mode already, so clicking that mode again must change nothing;
        // the result is 40528.
        QTest::newRow("to 30 fps, 80 ticks") << 39208 << true << QStringList{"30", "80"} << 32768 + 30 * 256 + 80;
        QTest::newRow("SMPTE to 960") << 39208 << false << QStringList{"960"} << 960;
    }
    void okGivesTheNewDivision()
    {
        QFETCH(int, division);
        QFETCH(bool, chooseSmpte);
        QFETCH(QStringList, texts);
        QFETCH(int, result);
        Form4Fixture f;
        f.Open(division);
        // The mode is chosen before typing, because the boxes of the other mode are disabled and
        // would not take the keys.
        Click(chooseSmpte ? f.Smpte() : f.Standard());
        if (chooseSmpte) {
            Type(f.Text(1), texts[0]);
            Type(f.Text(2), texts[1]);
        } else {
            Type(f.Text(0), texts[0]);
        }
        QTest::mouseClick(f.Ok(), Qt::LeftButton);
        QVERIFY(!f.Dialog.isVisible());
        QCOMPARE(f.Dialog.ChosenDivision(), result);
        QVERIFY(!f.Dialog.RescaleRequested());
        // None of the rows ends on 0 ticks, so no warning may appear.
        QVERIFY(f.Prompts.Calls.empty());
    }

    void cancelKeepsTheCurrentDivision()
    {
        Form4Fixture f;
        f.Open(480);
        Type(f.Text(0), "96");
        QTest::mouseClick(f.Cancel(), Qt::LeftButton);
        QVERIFY(!f.Dialog.isVisible());
        QCOMPARE(f.Dialog.ChosenDivision(), 480);
    }

    void modesSwitchTheBoxes()
    {
        Form4Fixture f;
        f.Open(480);
        Click(f.Rescale());
        Click(f.Smpte());
        QVERIFY(!f.Text(0)->isEnabled());
        QVERIFY(f.Text(1)->isEnabled() && f.Text(2)->isEnabled());
        QVERIFY(!f.Rescale()->isEnabled() && !f.AutoMinimise()->isEnabled());
        // SMPTE mode disables the box but leaves its check alone, so going back to standard mode
        // restores the earlier setting.
        QVERIFY(f.Rescale()->isChecked());
        // A check on a disabled box does not count as a request, so a caller should ask
        // RescaleRequested and not the state of the box.
        QVERIFY(!f.Dialog.RescaleRequested());
        Click(f.Standard());
        QVERIFY(f.Text(0)->isEnabled());
        QVERIFY(!f.Text(1)->isEnabled() && !f.Text(2)->isEnabled());
        QVERIFY(f.Rescale()->isEnabled() && f.AutoMinimise()->isEnabled());
        QVERIFY(f.Dialog.RescaleRequested());
    }

    void smpteOpeningLocksRescale()
    {
        Form4Fixture f;
        f.Open(39208);
        Click(f.Standard());
        QVERIFY(f.Text(0)->isEnabled());
        // The lock comes from the division the dialog was opened with, not from the current mode:
        // SMPTE time gives no ticks per beat to rescale from.
        QVERIFY(!f.Rescale()->isEnabled());
        Type(f.Text(0), "480");
        QTest::mouseClick(f.Ok(), Qt::LeftButton);
        QCOMPARE(f.Dialog.ChosenDivision(), 480);
        QVERIFY(!f.Dialog.RescaleRequested());
    }

    void autoMinimiseShowsAutoDetect()
    {
        Form4Fixture f;
        f.Open(480);
        // "&Auto Minimise" depends on "&Rescale Events" and becomes available once that is
        // checked.
        QVERIFY(!f.AutoMinimise()->isEnabled());
        Click(f.Rescale());
        QVERIFY(f.AutoMinimise()->isEnabled());
        // 960 is typed to show that the dialog remembers the text while "Auto Detect" covers it,
        // and does not fall back on the opening value 480.
        Type(f.Text(0), "960");
        Click(f.AutoMinimise());
        QCOMPARE(f.Text(0)->text(), QString("Auto Detect"));
        QVERIFY(!f.Text(0)->isEnabled());
        // "Auto Detect" is not a number, so the check of the text has to let this case through.
        QVERIFY(f.Ok()->isEnabled());
        Click(f.AutoMinimise());
        QCOMPARE(f.Text(0)->text(), QString("960"));
        QVERIFY(f.Text(0)->isEnabled());
        Click(f.AutoMinimise());
        QTest::mouseClick(f.Ok(), Qt::LeftButton);
        // The result is the marker AutoDetectDivision and not the hidden 960; the caller has to
        // handle it before using the result as a division.
        QCOMPARE(f.Dialog.ChosenDivision(), AutoDetectDivision);
        QVERIFY(f.Dialog.RescaleRequested());
    }

    void autoMinimiseWithoutRescale()
    {
        Form4Fixture f;
        f.Open(480);
        Click(f.Rescale());
        Click(f.AutoMinimise());
        // Unchecking "&Rescale Events" disables "&Auto Minimise" without unchecking it, so "Auto
        // Detect" stays in the box and can no longer be switched off directly.
        Click(f.Rescale());
        QVERIFY(!f.AutoMinimise()->isEnabled());
        QVERIFY(f.AutoMinimise()->isChecked());
        QCOMPARE(f.Text(0)->text(), QString("Auto Detect"));
        QVERIFY(f.Ok()->isEnabled());
        QTest::mouseClick(f.Ok(), Qt::LeftButton);
        QCOMPARE(f.Dialog.ChosenDivision(), AutoDetectDivision);
        // The marker can thus arrive without a request to rescale; a caller must not take the one
        // as proof of the other.
        QVERIFY(!f.Dialog.RescaleRequested());
    }

    void checksLastForTheRun()
    {
        Form4Fixture f;
        f.Open(480);
        Click(f.Rescale());
        Click(f.AutoMinimise());
        QTest::mouseClick(f.Ok(), Qt::LeftButton);
        // The song now has division 4; the next opening remembers it behind "Auto Detect".
        f.Open(4);
        // An opening on a nonzero number of ticks per beat keeps both checks.
        QVERIFY(f.Rescale()->isChecked() && f.AutoMinimise()->isChecked());
        QVERIFY(f.AutoMinimise()->isEnabled());
        QCOMPARE(f.Text(0)->text(), QString("Auto Detect"));
        QVERIFY(!f.Text(0)->isEnabled());
        Click(f.AutoMinimise());
        // The remembered text is that of the new opening, 4, and not the 480 of the one before.
        QCOMPARE(f.Text(0)->text(), QString("4"));
        QVERIFY(f.Text(0)->isEnabled());
    }

    void zeroOrSmpteOpeningUnchecks_data()
    {
        // These are the openings that lock "&Rescale Events". A check kept there could not be
        // removed by the user, so Prepare clears both boxes.
        QTest::addColumn<int>("division");
        QTest::newRow("0 ticks per beat") << 0;
        QTest::newRow("SMPTE") << 39208;
    }
    void zeroOrSmpteOpeningUnchecks()
    {
        QFETCH(int, division);
        Form4Fixture f;
        f.Open(480);
        Click(f.Rescale());
        Click(f.AutoMinimise());
        QTest::mouseClick(f.Cancel(), Qt::LeftButton);
        f.Open(division);
        QVERIFY(!f.Rescale()->isChecked() && !f.AutoMinimise()->isChecked());
        QVERIFY(!f.Rescale()->isEnabled() && !f.AutoMinimise()->isEnabled());
        // With the checks gone the box shows a number again; for SMPTE time that is the 0 of the
        // unused mode.
        QCOMPARE(f.Text(0)->text(), QString("0"));
        // At 0 ticks per beat the dialog is in standard mode and the box can be edited; in SMPTE
        // mode it is disabled.
        QCOMPARE(f.Text(0)->isEnabled(), division == 0);
        QVERIFY(f.Ok()->isEnabled());
    }

    void closingTheSongUnchecks()
    {
        Form4Fixture f;
        f.Open(480);
        Click(f.Rescale());
        Click(f.AutoMinimise());
        QTest::mouseClick(f.Cancel(), Qt::LeftButton);
        // Opening on 480 again would keep both checks, so the owner of the dialog has to call this
        // when a song is closed.
        f.Dialog.ClearChecks();
        f.Open(480);
        QVERIFY(!f.Rescale()->isChecked() && !f.AutoMinimise()->isChecked());
        QVERIFY(!f.AutoMinimise()->isEnabled());
        QCOMPARE(f.Text(0)->text(), QString("480"));
        QVERIFY(f.Text(0)->isEnabled());
    }

    void zeroDivisionWarns_data()
    {
        QTest::addColumn<bool>("smpte");
        QTest::addColumn<bool>("rescale");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("result");
        QTest::newRow("0 ticks per beat") << false << false << ToQString(ZeroBeatWarning) << 0;
        QTest::newRow("0 ticks per beat, rescaling") << false << true << ToQString(ZeroBeatRescaleWarning) << 0;
        // Frames are kept at 25 and only the ticks are 0, so the result is 32768 + 6400 = 39168.
        QTest::newRow("0 ticks per frame") << true << false << ToQString(ZeroFrameWarning) << 32768 + 25 * 256;
    }
    void zeroDivisionWarns()
    {
        QFETCH(bool, smpte);
        QFETCH(bool, rescale);
        QFETCH(QString, warning);
        QFETCH(int, result);
        Form4Fixture f;
        f.Open(480);
        if (rescale)
            Click(f.Rescale());
        // Each branch types into the box that its mode enables; the 0 is accepted as text, and the
        // warning comes at the click on "O&k".
        if (smpte) {
            Click(f.Smpte());
            Type(f.Text(1), "25");
            Type(f.Text(2), "0");
        } else {
            Type(f.Text(0), "0");
        }
        // No answers the first click and Yes the second, so one row covers both the refusal and
        // the acceptance.
        f.Prompts.Answers = {PromptAnswer::No, PromptAnswer::Yes};
        QTest::mouseClick(f.Ok(), Qt::LeftButton);
        QVERIFY(f.Dialog.isVisible());
        // After No the typed 0 must not have reached the result, which is still the opening value.
        QCOMPARE(f.Dialog.ChosenDivision(), 480);
        QTest::mouseClick(f.Ok(), Qt::LeftButton);
        QVERIFY(!f.Dialog.isVisible());
        QCOMPARE(f.Dialog.ChosenDivision(), result);
        QCOMPARE(f.Prompts.Calls.size(), std::size_t(2));
        // Both clicks have to ask the same question, so a refusal does not change or skip the
        // warning the next time.
        for (const PromptCall& call : f.Prompts.Calls) {
            QCOMPARE(ToQString(call.Text), warning);
            QCOMPARE(call.Icon, PromptIcon::Exclamation);
            QCOMPARE(call.Buttons, PromptButtons::YesNo);
        }
    }

    void closesOnlyThroughItsButtons()
    {
        Form4Fixture f;
        f.Open(480);
        // QDialog turns Escape into a rejection by default; here the key must leave the dialog
        // open.
        QTest::keyClick(&f.Dialog, Qt::Key_Escape);
        QVERIFY(f.Dialog.isVisible());
        QVERIFY(!f.Dialog.close());
        QVERIFY(f.Dialog.isVisible());
        // The window also goes without the close button in its title bar, as close() is refused
        // anyway.
        QVERIFY(!(f.Dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(f.Dialog.ChosenDivision(), 480);
    }
};

QTEST_MAIN(TestTimeDivisionDialog)
#include "tst_timedivisiondialog.moc"
