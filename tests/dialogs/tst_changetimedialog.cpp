// The Change Time dialog driven through its controls: the bounds in its caption
// and in the validation of "O&k", the placement it keeps and the result.
#include "changetimedialog.h"
#include "dialogdriver.h"
#include "song.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Drives one ChangeTimeDialog through a fixture that finds its controls by object name, then reads
// back the caption, button state, focus and result. Rows from a slot ending in _data feed the test
// of the same name, and each run builds its own dialog, so no state passes between rows. Reuse is
// tested by opening the same dialog twice within one test. Opening means Prepare first and show
// second, so the bounds and the time are set before any key or click arrives. The metatype
// declaration lets Placement serve as a column type in the test data.
Q_DECLARE_METATYPE(Placement)

namespace {

struct FormEFixture {
    ChangeTimeDialog Dialog;

    QLineEdit* Text() { return Find<QLineEdit>(Dialog, "Text1"); }
    QRadioButton* Top() { return Find<QRadioButton>(Dialog, "Option1_0"); }
    QRadioButton* Bottom() { return Find<QRadioButton>(Dialog, "Option1_1"); }
    QPushButton* Ok() { return Find<QPushButton>(Dialog, "Command1_0"); }
    QPushButton* Cancel() { return Find<QPushButton>(Dialog, "Command1_1"); }

    // May be called again once the dialog has closed, which is how the tests cover a second use.
    // The time may lie outside the bounds, as with 500 in 600 .. 1000 further down.
    void Open(std::int32_t lower, std::int32_t upper, std::int32_t time)
    {
        Dialog.Prepare(TimeBounds{lower, upper}, time);
        Dialog.show();
    }
};

} // namespace

class TestChangeTimeDialog : public QObject {
    Q_OBJECT
private slots:
    void captionsAndLayout_data()
    {
        AddControlColumns();
        QTest::newRow("time frame") << "Frame1" << "" << QRect(4, 4, 301, 77);
        QTest::newRow("time box") << "Text1" << "" << QRect(8, 16, 285, 21);
        QTest::newRow("top") << "Option1_0" << "To&p" << QRect(8, 44, 139, 25);
        QTest::newRow("bottom") << "Option1_1" << "Bot&tom" << QRect(154, 44, 139, 25);
        QTest::newRow("ok") << "Command1_0" << "O&k" << QRect(4, 88, 147, 49);
        // The numbers close up: Cancel ends at 158 + 147 = 305 across and 88 + 49 = 137 down,
        // which leaves a margin of 4 in the 309 by 141 form, as at the left and top.
        QTest::newRow("cancel") << "Command1_1" << "Can&cel" << QRect(158, 88, 147, 49);
    }
    void captionsAndLayout()
    {
        ChangeTimeDialog dialog;
        QCOMPARE(dialog.objectName(), QString("FormE"));
        CheckControlRow(dialog, "Change time of Event...", QSize(309, 141));
    }

    void prepareShowsBoundsAndTime_data()
    {
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("time");
        QTest::addColumn<QString>("caption");
        QTest::newRow("only End Of Track") << 0 << MaxDeltaTime << 0 << "New Absolute Time of the Event (0 .. 268435455)";
        // 1000 + 268435455 gives the 268436455 of the caption, so the upper bound may exceed
        // MaxDeltaTime itself.
        QTest::newRow("inner event") << 0 << 1000 + MaxDeltaTime << 480
                                     << "New Absolute Time of the Event (0 .. 268436455)";
        QTest::newRow("first event far from the second")
            << 1000 << MaxDeltaTime << 5000 << "New Absolute Time of the Event (1000 .. 268435455)";
    }
    void prepareShowsBoundsAndTime()
    {
        QFETCH(int, lower);
        QFETCH(int, upper);
        QFETCH(int, time);
        QFETCH(QString, caption);
        FormEFixture f;
        f.Open(lower, upper, time);
        QCOMPARE(Find<QGroupBox>(f.Dialog, "Frame1")->title(), caption);
        QCOMPARE(f.Text()->text(), QString::number(time));
        QVERIFY(f.Ok()->isEnabled());
        // Bottom is the choice of a dialog not used before; later openings keep what was chosen
        // last.
        QVERIFY(f.Bottom()->isChecked());
        QCOMPARE(f.Dialog.focusWidget(), f.Text());
    }

    void okFollowsTheTime_data()
    {
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        // Both bounds belong to the range: 100 and 268435555 pass, while 99 and 268435556 fail by
        // one.
        QTest::newRow("the lower bound") << 100 << 268435555 << "100" << true;
        QTest::newRow("below the lower bound") << 100 << 268435555 << "99" << false;
        QTest::newRow("the upper bound") << 100 << 268435555 << "268435555" << true;
        QTest::newRow("past the upper bound") << 100 << 268435555 << "268435556" << false;
        QTest::newRow("blanks around") << 0 << 1000 << " 12 " << true;
        QTest::newRow("blanks only") << 0 << 1000 << "   " << false;
        QTest::newRow("empty") << 0 << 1000 << "" << false;
        QTest::newRow("plus sign") << 0 << 1000 << "+12" << false;
        // The value would be 0 and in range, so it is the sign that is refused. Likewise 1E2 would
        // be 100 and 12.0 would be 12, both inside 0 .. 1000, and fail for their notation.
        QTest::newRow("minus sign") << 0 << 1000 << "-0" << false;
        QTest::newRow("exponent") << 0 << 1000 << "1E2" << false;
        QTest::newRow("decimal point") << 0 << 1000 << "12.0" << false;
        QTest::newRow("largest time") << 0 << 2147483647 << "2147483647" << true;
        // One more than a signed 32-bit integer can hold; it has to be refused rather than wrap to
        // a negative number or be cut to the limit.
        QTest::newRow("past 32 bits") << 0 << 2147483647 << "2147483648" << false;
    }
    void okFollowsTheTime()
    {
        QFETCH(int, lower);
        QFETCH(int, upper);
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        FormEFixture f;
        // The lower bound is a valid time, so "O&k" starts enabled and a row that expects false
        // has to see it switch off.
        f.Open(lower, upper, lower);
        Type(f.Text(), typed);
        QCOMPARE(f.Ok()->isEnabled(), enabled);
        QVERIFY(f.Cancel()->isEnabled());
    }

    void okGivesTimeAndPlacement_data()
    {
        QTest::addColumn<bool>("chooseTop");
        QTest::addColumn<Placement>("placement");
        QTest::newRow("top") << true << Placement::Top;
        QTest::newRow("bottom") << false << Placement::Bottom;
    }
    void okGivesTimeAndPlacement()
    {
        QFETCH(bool, chooseTop);
        QFETCH(Placement, placement);
        FormEFixture f;
        f.Open(0, 1000, 480);
        // Differs from the prepared 480, so Time() can give 100 only if it reads what was typed.
        Type(f.Text(), "100");
        Click(chooseTop ? f.Top() : f.Bottom());
        QTest::mouseClick(f.Ok(), Qt::LeftButton);
        QVERIFY(!f.Dialog.isVisible());
        QVERIFY(f.Dialog.Accepted());
        QCOMPARE(f.Dialog.Time(), 100);
        QCOMPARE(f.Dialog.TimePlacement(), placement);
        // The next use offers the same place and the event's time again.
        f.Open(0, 1000, 960);
        QCOMPARE(f.Top()->isChecked(), chooseTop);
        QCOMPARE(f.Text()->text(), QString("960"));
        // The first use left this true. Opening again has to clear it, or a later Cancel would
        // still read as accepted.
        QVERIFY(!f.Dialog.Accepted());
    }

    void cancelGivesNothing()
    {
        FormEFixture f;
        f.Open(0, 1000, 480);
        // 100 is a valid time, so the missing result comes from Cancel and not from the
        // validation.
        Type(f.Text(), "100");
        QTest::mouseClick(f.Cancel(), Qt::LeftButton);
        QVERIFY(!f.Dialog.isVisible());
        QVERIFY(!f.Dialog.Accepted());
    }

    void newBoundsRevalidateTheSameText()
    {
        FormEFixture f;
        f.Open(0, 1000, 500);
        QVERIFY(f.Ok()->isEnabled());
        QTest::mouseClick(f.Cancel(), Qt::LeftButton);
        // QLineEdit sends no textChanged when the new text equals the old one. Validation that
        // hung on that signal alone would leave "O&k" enabled, although 500 is now below 600.
        f.Open(600, 1000, 500);
        QVERIFY(!f.Ok()->isEnabled());
    }

    void closesOnlyThroughItsButtons()
    {
        FormEFixture f;
        f.Open(0, 1000, 480);
        // A QDialog closes on Escape by default, and a key the text box ignores travels on to the
        // dialog, so both targets are tried.
        QTest::keyClick(&f.Dialog, Qt::Key_Escape);
        QTest::keyClick(f.Text(), Qt::Key_Escape);
        QVERIFY(f.Dialog.isVisible());
        QVERIFY(!f.Dialog.close());
        QVERIFY(f.Dialog.isVisible());
        QVERIFY(!(f.Dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!f.Dialog.Accepted());
    }
};

QTEST_MAIN(TestChangeTimeDialog)
#include "tst_changetimedialog.moc"
