// The Move Events dialog driven through its controls: the count and bounds in
// its caption, "O&k" only for a number of ticks within them, either sign.
#include "dialogdriver.h"
#include "movedialog.h"

#include <QAccessible>
#include <QGroupBox>
#include <QtTest>

// Types ticks into a MoveDialog and checks that the text decides whether "O&k" is enabled, and
// that a click on it leaves the number in Ticks(). Prepare has to come first, since it supplies
// the event count and the two bounds against which the text is judged. The last test prepares one
// dialog twice, because the typed text outlives a Prepare while the bounds do not.
class TestMoveDialog : public QObject {
    Q_OBJECT
private slots:
    void captionNamesCountAndBounds()
    {
        MoveDialog dialog;
        dialog.Prepare(12, SignedBounds{-480, 2147482687});
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Move Events"));
        QCOMPARE(Find<QGroupBox>(dialog, "Frame1")->title(), QStringLiteral("Move the 12 events by ticks (-480 .. 2147482687)"));
        QCOMPARE(dialog.focusWidget(), Find<QLineEdit>(dialog, "Text1"));
        // The accessible name equals the group box title, so a screen reader announces the count
        // and the bounds when the focus lands in the box.
        QCOMPARE(QAccessible::queryAccessibleInterface(Find<QLineEdit>(dialog, "Text1"))->text(QAccessible::Name),
                 QStringLiteral("Move the 12 events by ticks (-480 .. 2147482687)"));
    }

    void okFollowsTheTicks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("ticks");
        QTest::newRow("later") << "96" << true << 96;
        QTest::newRow("with a plus sign") << "+96" << true << 96;
        QTest::newRow("earlier") << "-96" << true << -96;
        QTest::newRow("the lower bound") << "-480" << true << -480;
        // Both bounds are inclusive: -480 passes and -481, one tick further, does not.
        QTest::newRow("below the lower bound") << "-481" << false << 0;
        QTest::newRow("the upper bound") << "1000" << true << 1000;
        QTest::newRow("past the upper bound") << "1001" << false << 0;
        QTest::newRow("blanks around") << "  7 " << true << 7;
        QTest::newRow("a sign alone") << "-" << false << 0;
        QTest::newRow("an inner blank") << "1 0" << false << 0;
        QTest::newRow("a decimal point") << "1.5" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }
    void okFollowsTheTicks()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        QFETCH(int, ticks);
        MoveDialog dialog;
        dialog.Prepare(3, SignedBounds{-480, 1000});
        dialog.show();
        Type(Find<QLineEdit>(dialog, "Text1"), typed);
        QCOMPARE(Button(dialog, "Command1_0")->isEnabled(), enabled);
        // With "O&k" disabled the row ends here, so the 0 in its ticks column is a filler that is
        // not compared.
        if (!enabled)
            return;
        Click(dialog, "Command1_0");
        QVERIFY(dialog.Accepted());
        QCOMPARE(dialog.Ticks(), ticks);
    }

    void newBoundsRecheckTheKeptText()
    {
        MoveDialog dialog;
        dialog.Prepare(2, SignedBounds{0, 1000});
        dialog.show();
        Type(Find<QLineEdit>(dialog, "Text1"), "500");
        Click(dialog, "Command1_1");
        QVERIFY(!dialog.Accepted());
        // Prepare leaves the text alone, so no edit triggers the check and Prepare must run it
        // itself: 500 fitted 0 .. 1000 but not 0 .. 100.
        dialog.Prepare(2, SignedBounds{0, 100});
        QCOMPARE(Find<QLineEdit>(dialog, "Text1")->text(), QStringLiteral("500"));
        QVERIFY(!Button(dialog, "Command1_0")->isEnabled());
    }
};

QTEST_MAIN(TestMoveDialog)
#include "tst_movedialog.moc"
