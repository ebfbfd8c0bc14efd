// Selecting many lines of the event list the way a user does: clicks with
// Shift and Ctrl on the shown lines, Shift with the arrow and page keys, Ctrl+A;
// the per-event buttons that follow, and the selection's end at a track or
// filter change.
#include "listscripts.h"
#include "windowscripts.h"

#include <QComboBox>
#include <QRadioButton>
#include <QtTest>

namespace {

// EnabledOf answers in the order of the names passed to it, so each expected list below keeps this
// order. Command9_0 moves an event up and Command9_1 down, which makes sense for one line only.
const QStringList PerEventButtons{"Command9_0", "Command9_1", "Command10", "Command11", "Command12"};
const QStringList SeveralButtons{"Command10", "Command11", "Command12"};

// Sixty Note On events, ten ticks apart: more lines than one page shows.
QString LongTrack()
{
    // The first event has delta 0 and the 59 others 0A, so the times run from 0 to 590. Loading
    // adds an End Of Track, which gives 61 lines, rows 0 to 60.
    QString hex = QStringLiteral("00 90 3C 40");
    for (int i = 1; i < 60; ++i)
        hex += QStringLiteral(" 0A 90 3C 40");
    return hex;
}

// Row counts the shown lines from 0.
struct Click {
    int Row;
    Qt::KeyboardModifiers Modifiers;
};
using Clicks = QList<Click>;
using Keys = QList<QKeyCombination>;

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace. Clicks needs no line of its own, since Qt derives a QList's metatype from that of its
// element.
Q_DECLARE_METATYPE(Click)
Q_DECLARE_METATYPE(Keys)

class TestSelection : public QObject {
    Q_OBJECT
private slots:
    // MixedTrack: lines 0 to 6 at time 0, lines 7 to 9 at 96.
    void clicksWithModifiers_data()
    {
        // Every row must stream its values in the order and with the exact types of these columns.
        QTest::addColumn<Clicks>("clicks");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("enabled");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        QTest::newRow("a click selects one line, buttons as for one")
            << Clicks{{2, none}} << QList<int>{2} << PerEventButtons;
        QTest::newRow("Shift+click below makes a range")
            << Clicks{{1, none}, {4, Qt::ShiftModifier}} << Range(1, 4) << SeveralButtons;
        // The result is ascending although the clicks run upwards from 5 to 2.
        QTest::newRow("Shift+click above makes a range")
            << Clicks{{5, none}, {2, Qt::ShiftModifier}} << Range(2, 5) << SeveralButtons;
        QTest::newRow("Ctrl+click adds lines")
            << Clicks{{1, none}, {3, Qt::ControlModifier}, {8, Qt::ControlModifier}} << QList<int>{1, 3, 8}
            << SeveralButtons;
        QTest::newRow("Ctrl+click takes a line out of a range")
            << Clicks{{1, none}, {4, Qt::ShiftModifier}, {2, Qt::ControlModifier}} << QList<int>{1, 3, 4}
            << SeveralButtons;
        QTest::newRow("Ctrl+click on the only line leaves none")
            << Clicks{{3, none}, {3, Qt::ControlModifier}} << QList<int>{} << QStringList{};
        QTest::newRow("back to one line: the rules for one")
            << Clicks{{7, none}, {8, Qt::ControlModifier}, {8, Qt::ControlModifier}} << QList<int>{7}
            << QStringList{"Command9_1", "Command10", "Command11", "Command12"};
        QTest::newRow("a plain click after a range selects one line")
            << Clicks{{1, none}, {6, Qt::ShiftModifier}, {9, none}} << QList<int>{9}
            << QStringList{"Command9_0", "Command10", "Command11", "Command12"};
    }
    void clicksWithModifiers()
    {
        QFETCH(Clicks, clicks);
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, enabled);
        WindowFixture f;
        LoadMixed(f);
        Show(f);
        for (const Click& click : clicks)
            ClickLine(f, click.Row, click.Modifiers);
        QCOMPARE(Selected(f), selected);
        QCOMPARE(f.Window->SelectedCount(), int(selected.size()));
        // With several lines selected the topmost one is reported, such as 1 for {1, 3, 8}; with
        // none it is -1.
        QCOMPARE(f.Window->SelectedLine(), selected.value(0, -1));
        QCOMPARE(EnabledOf(f, PerEventButtons), enabled);
    }

    void keysExtendTheSelection_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last"); // -1: the current line after the keys
        // The size of a page depends on the height of the list, so the page rows can give just a
        // lower bound.
        QTest::addColumn<int>("atLeast"); // lines selected
        QTest::newRow("Shift+Down twice") << Keys{Qt::Key_Home, Qt::SHIFT | Qt::Key_Down, Qt::SHIFT | Qt::Key_Down}
                                          << 0 << 2 << 3;
        QTest::newRow("Shift+Up from the fifth line")
            << Keys{Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::SHIFT | Qt::Key_Up}
            << 3 << 4 << 2;
        QTest::newRow("Shift+Page Down: a page of lines") << Keys{Qt::Key_Home, Qt::SHIFT | Qt::Key_PageDown} << 0
                                                          << -1 << 5;
        QTest::newRow("Shift+End: to the last line") << Keys{Qt::Key_Home, Qt::SHIFT | Qt::Key_End} << 0 << 60 << 61;
        QTest::newRow("Shift+Page Up from the end") << Keys{Qt::Key_End, Qt::SHIFT | Qt::Key_PageUp} << -1 << 60
                                                    << 5;
        QTest::newRow("Ctrl+A: every line") << Keys{Qt::CTRL | Qt::Key_A} << 0 << 60 << 61;
        // Both ends are -1, so the test accepts whichever line is current, but no other line may
        // stay selected.
        QTest::newRow("an arrow without Shift ends the range")
            << Keys{Qt::CTRL | Qt::Key_A, Qt::Key_Down} << -1 << -1 << 1;
    }
    void keysExtendTheSelection()
    {
        QFETCH(Keys, keys);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, atLeast);
        WindowFixture f;
        LoadTrack(f, LongTrack());
        Show(f);
        QListView* list = List(f);
        list->setFocus();
        for (const QKeyCombination key : keys)
            QTest::keyClick(list, key.key(), key.keyboardModifiers());
        const int current = list->currentIndex().row();
        if (first < 0)
            first = current;
        if (last < 0)
            last = current;
        QCOMPARE(Selected(f), Range(first, last));
        QVERIFY(last - first + 1 >= atLeast);
        // A single line follows the rules for its neighbours instead, so the buttons are compared
        // for real ranges only.
        if (first != last)
            QCOMPARE(EnabledOf(f, PerEventButtons), SeveralButtons);
    }

    void ctrlASelectsTheShownLinesOnly()
    {
        WindowFixture f;
        LoadMixed(f);
        Show(f);
        f.Click(QStringLiteral("Check1_0")); // Note On hidden: 8 of 11 events shown
        QCOMPARE(f.Lines().size(), 8);
        List(f)->setFocus();
        QTest::keyClick(List(f), Qt::Key_A, Qt::ControlModifier);
        // Rows are positions among the shown lines, so the eight shown events fill 0 to 7 without
        // holes.
        QCOMPARE(Selected(f), Range(0, 7));
        QCOMPARE(EnabledOf(f, PerEventButtons), SeveralButtons);
    }

    void selectionEndsAtATrackOrFilterChange_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("a filter box") << "Check1_4";
        QTest::newRow("None") << "Command6_0";
        QTest::newRow("All") << "Command6_1";
        QTest::newRow("the track") << "Combo1";
    }
    void selectionEndsAtATrackOrFilterChange()
    {
        QFETCH(QString, control);
        WindowFixture f;
        // Both tracks hold the same events, so the list reads the same after the switch and a
        // selection carried over by row would show.
        LoadTracks(f, 1, 96, {ChannelTrack, ChannelTrack});
        Show(f);
        ClickLine(f, 0);
        ClickLine(f, 3, Qt::ShiftModifier);
        QCOMPARE(f.Window->SelectedCount(), 4);
        if (control == QLatin1String("Combo1"))
            f.Find<QComboBox>(control)->setCurrentIndex(1);
        else
            f.Click(control);
        QCOMPARE(Selected(f), QList<int>{});
        QCOMPARE(EnabledOf(f, PerEventButtons), QStringList{});
    }

    void accidentalsKeepTheLines()
    {
        WindowFixture f;
        LoadMixed(f);
        Show(f);
        ClickLine(f, 1);
        ClickLine(f, 3, Qt::ShiftModifier);
        ClickLine(f, 8, Qt::ControlModifier);
        f.Find<QRadioButton>(QStringLiteral("Option1_1"))->click();
        // The extra parentheses keep the preprocessor from splitting the list at its commas into
        // further macro arguments.
        QCOMPARE(Selected(f), (QList<int>{1, 2, 3, 8}));
        QCOMPARE(EnabledOf(f, PerEventButtons), SeveralButtons);
        // Proves that the lines were really rewritten, so the selection outlived a change of their
        // text.
        QVERIFY(f.Lines().join('\n').contains(QStringLiteral("Db-5")));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
