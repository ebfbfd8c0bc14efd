// The Edit Time Division dialog's rules without widgets: what every control shows
// after a series of clicks and typing, and what "O&k" and "&Cancel" give back.
#include "divisiondialogstate.h"
#include "fakeprompter.h"
#include "songtext.h"
#include "transformmessages.h"

#include <QtTest>

namespace {

// Steps: "open N", "standard", "smpte", "rescale on|off", "minimise on|off",
// "textI=VALUE", "ok" (fails the test unless the dialog closes), "ok stays",
// "cancel", "song closed".
bool Run(DivisionDialogState& dialog, Prompter& prompter, const QStringList& steps)
{
    // The steps share one dialog, so what one leaves behind is there for the next. In "text1=25"
    // the character at index 4 chooses the box and the value starts at index 6. A step with an
    // unknown name returns false, so a typing error in a row fails the test instead of being
    // skipped.
    for (const QString& step : steps) {
        if (step.startsWith("open "))
            dialog.Activate(step.mid(5).toInt());
        else if (step == "standard")
            dialog.ChooseMode(DivisionMode::Standard);
        else if (step == "smpte")
            dialog.ChooseMode(DivisionMode::Smpte);
        else if (step.startsWith("rescale "))
            dialog.SetRescale(step.endsWith("on"));
        else if (step.startsWith("minimise "))
            dialog.SetMinimise(step.endsWith("on"));
        else if (step.startsWith("text"))
            dialog.SetText(step.mid(4, 1).toInt(), step.mid(6).toStdString());
        else if (step == "ok" || step == "ok stays") {
            // Accept returns whether the dialog closes: "ok" wants true and "ok stays" wants
            // false.
            if (dialog.Accept(prompter) != (step == "ok"))
                return false;
        } else if (step == "cancel")
            dialog.Cancel();
        else if (step == "song closed")
            dialog.SongClosed();
        else
            return false;
    }
    return true;
}

QString OnOff(bool checked, bool enabled)
{
    return QString(checked ? "on" : "off") + (enabled ? " enabled" : " disabled");
}

QString Describe(const DivisionDialogState& d)
{
    // Puts the state of the controls on one line for a single comparison. Each arg call fills the
    // lowest markers still open, so the calls must follow the order of the numbers. The texts are
    // ticks per beat, frame rate and ticks per frame; a 1 after "boxes" means that the box takes
    // typing.
    return QString("%1 | %2 %3 %4 | boxes %5 %6 %7 | rescale %8 | minimise %9 | ok %10")
        .arg(d.Mode == DivisionMode::Standard ? "Standard" : "SMPTE")
        .arg(QString::fromStdString(d.Text[0]), QString::fromStdString(d.Text[1]), QString::fromStdString(d.Text[2]))
        .arg(int(d.TextEnabled[0]))
        .arg(int(d.TextEnabled[1]))
        .arg(int(d.TextEnabled[2]))
        .arg(OnOff(d.RescaleChecked, d.RescaleEnabled), OnOff(d.MinimiseChecked, d.MinimiseEnabled),
             d.OkEnabled ? "enabled" : "disabled");
}

} // namespace

class TestDivisionDialog : public QObject {
    Q_OBJECT
private slots:
    void controls_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shown");
        QTest::newRow("opens on 480") << QStringList{"open 480"}
                                      << "Standard | 480 0 0 | boxes 1 0 0 | rescale off enabled | minimise off disabled | ok enabled";
        // 39208 is 32768 + 25 * 256 + 40: the top bit marks SMPTE, the next 7 bits hold the frame
        // rate and the low byte holds the ticks per frame.
        QTest::newRow("opens on SMPTE 25 fps, 40 ticks")
            << QStringList{"open 39208"}
            << "SMPTE | 0 25 40 | boxes 0 1 1 | rescale off disabled | minimise off disabled | ok enabled";
        QTest::newRow("rescale enables Auto Minimise") << QStringList{"open 480", "rescale on"}
            << "Standard | 480 0 0 | boxes 1 0 0 | rescale on enabled | minimise off enabled | ok enabled";
        QTest::newRow("Auto Minimise shows Auto Detect") << QStringList{"open 480", "rescale on", "minimise on"}
            << "Standard | Auto Detect 0 0 | boxes 0 0 0 | rescale on enabled | minimise on enabled | ok enabled";
        // The typed 123 is kept while Auto Detect covers it, so it comes back and not the song's
        // 480.
        QTest::newRow("unchecking Auto Minimise gives the typed text back")
            << QStringList{"open 480", "text0=123", "rescale on", "minimise on", "minimise off"}
            << "Standard | 123 0 0 | boxes 1 0 0 | rescale on enabled | minimise off enabled | ok enabled";
        // The first text and its greyed box follow the mark of Auto Minimise, not whether that
        // check box is enabled. Accepting in this state still gives Auto Detect, as result_data
        // expects.
        QTest::newRow("unchecking rescale greys Auto Minimise, still checked")
            << QStringList{"open 480", "rescale on", "minimise on", "rescale off"}
            << "Standard | Auto Detect 0 0 | boxes 0 0 0 | rescale off enabled | minimise on disabled | ok enabled";
        // Opening on 96 leaves Auto Detect on show but replaces the text kept behind it, so
        // unchecking gives 96 and not the earlier 480.
        QTest::newRow("reopening keeps Auto Detect and remembers the division")
            << QStringList{"open 480", "rescale on", "minimise on", "ok", "open 96", "minimise off"}
            << "Standard | 96 0 0 | boxes 1 0 0 | rescale on enabled | minimise off enabled | ok enabled";
        // Unlike a reopening on 96, a division of 0 clears both marks, and Auto Detect goes with
        // them.
        QTest::newRow("opening on 0 locks rescale and shows 0")
            << QStringList{"open 480", "rescale on", "minimise on", "cancel", "open 0"}
            << "Standard | 0 0 0 | boxes 1 0 0 | rescale off disabled | minimise off disabled | ok enabled";
        // The lock depends on the division the dialog opened on and not on the mode chosen since:
        // 39208 holds no ticks per beat to rescale from.
        QTest::newRow("an SMPTE song switched to standard keeps rescale locked")
            << QStringList{"open 39208", "standard"}
            << "Standard | 0 25 40 | boxes 1 0 0 | rescale off disabled | minimise off disabled | ok enabled";
        QTest::newRow("SMPTE mode greys both check boxes, keeping their marks")
            << QStringList{"open 480", "rescale on", "minimise on", "smpte"}
            << "SMPTE | Auto Detect 0 0 | boxes 0 1 1 | rescale on disabled | minimise on disabled | ok enabled";
        QTest::newRow("and back to standard enables them again")
            << QStringList{"open 480", "rescale on", "minimise on", "smpte", "standard"}
            << "Standard | Auto Detect 0 0 | boxes 0 0 0 | rescale on enabled | minimise on enabled | ok enabled";
        // Accepting and reopening would keep the marks, as a row above shows; it is SongClosed
        // that clears them.
        QTest::newRow("closing the song unchecks both")
            << QStringList{"open 480", "rescale on", "minimise on", "ok", "song closed", "open 480"}
            << "Standard | 480 0 0 | boxes 1 0 0 | rescale off enabled | minimise off disabled | ok enabled";
        // The frame rate has 7 bits in the division, so 128 would run into the SMPTE bit.
        QTest::newRow("a frame rate past 127 disables O&k") << QStringList{"open 480", "smpte", "text1=128", "text2=40"}
            << "SMPTE | 480 128 40 | boxes 0 1 1 | rescale off disabled | minimise off disabled | ok disabled";
        // Ticks per frame have one byte, so 256 would spill into the frame rate.
        QTest::newRow("ticks per frame past 255 disable O&k") << QStringList{"open 39208", "text2=256"}
            << "SMPTE | 0 25 256 | boxes 0 1 1 | rescale off disabled | minimise off disabled | ok disabled";
    }
    void controls()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, shown);
        DivisionDialogState dialog;
        FakePrompter prompter;
        QVERIFY(Run(dialog, prompter, steps));
        QCOMPARE(Describe(dialog), shown);
        // Loading must be back at 0 whichever steps were taken.
        QCOMPARE(int(dialog.Loading), 0);
    }

    // These texts are taken or refused without a question. 0 is left to result_data, because
    // accepting it brings up a warning.
    void ticksPerBeatText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("division"); // -2: O&k disabled
        QTest::newRow("abc") << "abc" << -2;
        QTest::newRow("-5") << "-5" << -2;
        QTest::newRow("32768") << "32768" << -2;
        QTest::newRow("empty") << "" << -2;
        QTest::newRow("Auto Detect typed without Auto Minimise") << "Auto Detect" << -2;
        // Leading zeros and outer spaces don't count. 32767 is the largest value taken, since
        // 32768 would set the SMPTE bit.
        QTest::newRow("00096") << "00096" << 96;
        QTest::newRow("32767") << " 32767 " << 32767;
    }
    void ticksPerBeatText()
    {
        QFETCH(QString, text);
        QFETCH(int, division);
        DivisionDialogState dialog;
        FakePrompter prompter;
        dialog.Activate(480);
        dialog.SetText(DivisionDialogState::TicksPerBeat, text.toStdString());
        QCOMPARE(dialog.OkEnabled, division != -2);
        // Accept is called even with O&k disabled and has to refuse by itself, leaving
        // DivisionValue at the 480 the dialog opened on.
        QCOMPARE(dialog.Accept(prompter), division != -2);
        QCOMPARE(dialog.DivisionValue, division == -2 ? 480 : division);
        QVERIFY(prompter.Calls.empty());
    }

    // The column yes is the prompter's answer to a question, and warning is the message expected,
    // empty where no question may come up. The tag is the division as text, with -1 for Auto
    // Detect.
    void result_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("rescale");
        QTest::addColumn<QString>("warning");
        QTest::newRow("a new division") << QStringList{"open 480", "text0=96", "ok"} << false << "96" << false
                                        << QString();
        QTest::newRow("Auto Detect") << QStringList{"open 480", "rescale on", "minimise on", "ok"} << false << "-1"
                                     << true << QString();
        // The tag follows the mark of Auto Minimise and RescaleRequested that of rescale, so -1
        // can come without a rescale.
        QTest::newRow("Auto Detect without rescale")
            << QStringList{"open 480", "rescale on", "minimise on", "rescale off", "ok"} << false << "-1" << false
            << QString();
        QTest::newRow("SMPTE 25 fps, 40 ticks") << QStringList{"open 96", "smpte", "text1=25", "text2=40", "ok"}
                                                << false << "39208" << false << QString();
        // The rescale mark outlasts the switch to SMPTE, so RescaleRequested can't go by the mark
        // alone.
        QTest::newRow("SMPTE with rescale checked is no rescale")
            << QStringList{"open 96", "rescale on", "smpte", "text1=25", "text2=40", "ok"} << false << "39208" << false
            << QString();
        // Answering No keeps the dialog open and the old division in force, so the tag is still
        // 480.
        QTest::newRow("0 ticks per beat, No") << QStringList{"open 480", "text0=0", "ok stays"} << false << "480"
                                              << false << S(transformmsg::ZeroTicksPerBeat);
        // The wording depends on whether rescale is checked, hence the argument true.
        QTest::newRow("0 ticks per beat with rescale, Yes")
            << QStringList{"open 480", "rescale on", "text0=0", "ok"} << true << "0" << true
            << QString::fromStdString(transformmsg::ZeroTicksPerBeatWarning(true));
        // The ticks per frame are not typed here: they are still 0 from opening on 480, and that
        // brings up the question.
        QTest::newRow("0 ticks per frame, No") << QStringList{"open 480", "smpte", "text1=30", "ok stays"} << false
                                               << "480" << false << S(transformmsg::ZeroTicksPerFrame);
        // With no ticks per frame the value is 32768 + 30 * 256 = 40448.
        QTest::newRow("0 ticks per frame, Yes") << QStringList{"open 480", "smpte", "text1=30", "ok"} << true
                                                << "40448" << false << S(transformmsg::ZeroTicksPerFrame);
        QTest::newRow("cancel") << QStringList{"open 480", "text0=96", "cancel"} << false << "480" << false << QString();
    }
    void result()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, yes);
        QFETCH(QString, tag);
        QFETCH(bool, rescale);
        QFETCH(QString, warning);
        DivisionDialogState dialog;
        FakePrompter prompter;
        prompter.DefaultYes = yes;
        QVERIFY(Run(dialog, prompter, steps));
        QCOMPARE(QString::fromStdString(dialog.Tag()), tag);
        QCOMPARE(dialog.RescaleRequested(), rescale);
        if (warning.isEmpty()) {
            QVERIFY(prompter.Calls.empty());
        } else {
            // Exactly one question is allowed, so asking twice fails as well.
            QCOMPARE(prompter.Calls.size(), 1u);
            // The rows hold the bare message, so it goes through WarningText before it is compared
            // with what the prompter was given.
            QCOMPARE(QString::fromStdString(prompter.Calls[0].Text), QString::fromStdString(WarningText(warning.toStdString())));
            QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Exclamation);
        }
    }
};

QTEST_GUILESS_MAIN(TestDivisionDialog)
#include "tst_divisiondialog.moc"
