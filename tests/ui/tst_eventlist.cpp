// The event list driven through the window: choosing a track, the filter
// boxes with "&None" and "&All", the accidentals, the redraw of one line, the
// selection state of the per-event buttons, and the model's contract.
#include "eventlistmodel.h"
#include "smfbuilder.h"
#include "uifixture.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

// Loads small songs into the window and checks the lines the list shows after a track, a filter
// box or the accidentals change. The window can rebuild the whole model, which the tests count
// through modelReset, or redraw one line through RefreshEventList. A filter change drops the
// selection, while a change of accidentals keeps it. The buttons that act on an event follow the
// selection, and the two move buttons also depend on the times of the lines shown next to it.
class TestEventList : public QObject {
    Q_OBJECT

private slots:
    // The first track is listed right after loading. Combo1 counts from 0 but CurrentTrack from 1,
    // so position 1 is track 2.
    void choosingATrackListsIt()
    {
        WindowFixture f;
        f.Start(f.Write(QStringLiteral("t.mid"),
                        Song0(1, 96, {Body("00 FF 03 01 41"), Body("00 C0 05 00 E0 00 40 00 E0 7F 7F")})));
        QCOMPARE(f.Lines(), QStringList({"0\tMeta Event: 3 (Track Name); Value: A", "0\tMeta Event: 47 (End of Track)"}));
        f.Find<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(1);
        // A pitch bend is sent low seven bits first and drawn relative to the middle: 00 40 is 64
        // * 128 = 8192, shown as 0, and 7F 7F is 16383, shown as 8191.
        QCOMPARE(f.Lines().mid(1, 2), QStringList({"0\tChannel: 1; Pitch Bend: 0", "0\tChannel: 1; Pitch Bend: 8191"}));
        // The count includes the End of Track: one instrument, two pitch bends and the end make 4.
        QCOMPARE(LabelText(f, "Label8"), QStringLiteral("4"));
        QCOMPARE(f.Window->CurrentTrack(), 2);
    }

    // The list can cut a long line off, so its tooltip has to carry the full text.
    void longLineShowsWholeInItsTooltip()
    {
        WindowFixture f;
        const QByteArray text(300, 'x');
        // The length takes two bytes with seven bits each: 82 2C is 2 * 128 + 44 = 300.
        f.Start(f.Write(QStringLiteral("long.mid"), Song0(1, 96, {Body(("00 FF 05 82 2C " + text.toHex(' ')).constData())})));
        const QString line = QStringLiteral("0\tMeta Event: 5 (Lyrics); Value: ") + QString::fromLatin1(text);
        QVERIFY(!f.Lines().isEmpty());
        QCOMPARE(f.Lines().front(), line);
        QTextDocument tip;
        // The tooltip is rich text. Reading it through a document drops the markup, after which
        // line breaks are removed and the tab is expected as four spaces.
        tip.setHtml(f.ListModel()->index(0, 0).data(Qt::ToolTipRole).toString());
        QCOMPARE(tip.toPlainText().remove(QLatin1Char('\n')), QString(line).replace(QLatin1Char('\t'), QStringLiteral("    ")));
    }

    // Each row names the lines that one box hides in the mixed track of ten events. A Note Off
    // with velocity 0 belongs to box 1, while Note Off* has box 2 to itself.
    void filterBoxesHideTheirEvents_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("Note On") << 0 << QStringList({"0\tChannel: 1; Note On: C#-5; Velocity: 64",
                                                      "96\tChannel: 1; Note On: C-5; Velocity: 64"});
        QTest::newRow("Note Off") << 1 << QStringList({"0\tChannel: 1; Note Off: C-5; Velocity: 16",
                                                       "96\tChannel: 1; Note Off: C-5; Velocity: 0"});
        QTest::newRow("Note Off*") << 2 << QStringList({"0\tChannel: 1; Note Off*: C#-5"});
        QTest::newRow("Ctrl") << 4 << QStringList({"0\tChannel: 1; Controller: 7 (Channel Volume); Value: 100"});
        QTest::newRow("Meta") << 8 << QStringList({"0\tMeta Event: 81 (Set Tempo); Value: 500000 Microseconds per "
                                                   "Beat (120 BPM)",
                                                   "96\tMeta Event: 47 (End of Track)"});
        QTest::newRow("Sysex") << 9 << QStringList({"0\tSysex Event (F0); Size: 2 bytes"});
        // The track has no pitch bend, so all lines stay and the label must not mention a filter.
        QTest::newRow("Pitch Bnd, none here") << 7 << QStringList();
    }
    void filterBoxesHideTheirEvents()
    {
        QFETCH(int, box);
        QFETCH(QStringList, hidden);
        WindowFixture f;
        LoadMixed(f);
        const QStringList all = f.Lines();
        QCOMPARE(all.size(), 10);
        QCOMPARE(all[6], QStringLiteral("0\tUnrecognized Event (FA); Size: 0 bytes"));
        QCOMPARE(LabelText(f, "Label8"), QStringLiteral("10"));
        SelectLine(f, 2);
        QVERIFY(Enabled(f, "Command11"));

        f.Click(QStringLiteral("Check1_%1").arg(box));
        QStringList expected = all;
        for (const QString& line : hidden)
            expected.removeOne(line);
        QCOMPARE(f.Lines(), expected);
        QCOMPARE(LabelText(f, "Label8"), hidden.isEmpty() ? QStringLiteral("10")
                                                          : QStringLiteral("10 (filtered: %1)").arg(expected.size()));
        // The selection is dropped even when the box hides nothing, because the list is rebuilt
        // all the same.
        QCOMPARE(f.Window->SelectedLine(), -1);
        QCOMPARE(EnabledOf(f, {"Command9_0", "Command9_1", "Command10", "Command11", "Command12"}), QStringList());
        // With lines hidden, the row no longer tells which event it shows, so the model hands out
        // the event number, counted from 1. Looking the text up in the full list works because the
        // ten lines all differ.
        for (int row = 0; row < expected.size(); ++row)
            QCOMPARE(f.ListModel()->index(row, 0).data(EventListModel::EventNumberRole).toInt(),
                     all.indexOf(expected[row]) + 1);
    }

    // Command6_0 clears all the boxes in one go and Command6_1 checks them again. Without
    // SuppressFilterRefresh each box that changes would rebuild the list by itself.
    void noneAndAllRebuildOnce()
    {
        WindowFixture f;
        f.Start(f.Write(QStringLiteral("n.mid"), Song0(1, 96, {Body("00 90 3C 40 00 C0 01")})));
        QSignalSpy rebuilds(f.ListModel(), &QAbstractItemModel::modelReset);
        f.Click(QStringLiteral("Command6_0"));
        QCOMPARE(rebuilds.count(), 1);
        QCOMPARE(f.Lines(), QStringList());
        QCOMPARE(LabelText(f, "Label8"), QStringLiteral("3 (filtered: 0)"));
        for (int i = 0; i < FilterCount; ++i)
            QVERIFY(!f.Find<QCheckBox>(QStringLiteral("Check1_%1").arg(i))->isChecked());
        // The flag has to be released afterwards, or later clicks on single boxes would no longer
        // reach the list.
        QVERIFY(!f.Window->Display().SuppressFilterRefresh);

        f.Click(QStringLiteral("Command6_1"));
        QCOMPARE(rebuilds.count(), 2);
        QCOMPARE(f.Lines().size(), 3);
        QCOMPARE(LabelText(f, "Label8"), QStringLiteral("3"));
        // One more rebuild for a single box shows that refreshing works again after both buttons.
        f.Click(QStringLiteral("Check1_0"));
        QCOMPARE(rebuilds.count(), 3);
    }

    // No box covers status FA, so its line stays when all boxes are cleared.
    void unrecognisedEventsStayWithNone()
    {
        WindowFixture f;
        LoadMixed(f);
        f.Click(QStringLiteral("Command6_0"));
        QCOMPARE(f.Lines(), QStringList({"0\tUnrecognized Event (FA); Size: 0 bytes"}));
        QCOMPARE(LabelText(f, "Label8"), QStringLiteral("10 (filtered: 1)"));
    }

    // The boxes and the accidentals belong to the window, not to the song. After closing and
    // loading again, the two meta lines are still missing from the ten, and C# is still written as
    // Db.
    void filtersOutliveTheSong()
    {
        WindowFixture f;
        const QString path = LoadMixed(f);
        f.Click(QStringLiteral("Check1_8"));
        f.Click(QStringLiteral("Option1_1"));
        f.Click(QStringLiteral("Command3"));
        f.Start(path);
        QVERIFY(!f.Find<QCheckBox>(QStringLiteral("Check1_8"))->isChecked());
        QCOMPARE(f.Lines().size(), 8);
        QCOMPARE(f.Lines().front(), QStringLiteral("0\tChannel: 1; Note On: Db-5; Velocity: 64"));
    }

    // Changing the accidentals redraws all lines by a model reset, which clears the view's
    // selection. The window has to select the same line again and keep its buttons enabled.
    void accidentalsKeepTheSelection()
    {
        WindowFixture f;
        LoadMixed(f);
        SelectLine(f, 1);
        QSignalSpy rebuilds(f.ListModel(), &QAbstractItemModel::modelReset);
        f.Click(QStringLiteral("Option1_1"));
        QCOMPARE(rebuilds.count(), 1);
        QVERIFY(f.Window->Display().UseFlats);
        QCOMPARE(f.Lines()[1], QStringLiteral("0\tChannel: 1; Note Off*: Db-5"));
        QCOMPARE(f.Window->SelectedLine(), 1);
        QCOMPARE(EnabledOf(f, {"Command9_0", "Command9_1", "Command10", "Command11", "Command12"}),
                 QStringList({"Command9_0", "Command9_1", "Command10", "Command11", "Command12"}));

        // The filter click drops the selection, so the next change of accidentals has nothing to
        // restore and must not select a line. Note Off* moves up to row 0 because the Note On
        // above it is hidden.
        f.Click(QStringLiteral("Check1_0"));
        f.Click(QStringLiteral("Option1_0"));
        QVERIFY(!f.Window->Display().UseFlats);
        QCOMPARE(f.Lines()[0], QStringLiteral("0\tChannel: 1; Note Off*: C#-5"));
        QCOMPARE(f.Window->SelectedLine(), -1);
        QCOMPARE(EnabledOf(f, {"Command10", "Command11", "Command12"}), QStringList());
    }

    // An event may move only past a shown neighbour with the same time. The track has three events
    // at 0, then a Note Off* and the End of Track at 96.
    void moveButtonsLookAtShownNeighbours_data()
    {
        QTest::addColumn<QString>("track");
        QTest::addColumn<int>("hide"); // filter box to uncheck, -1 none
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        const QString threeAtZero = "00 90 3C 40 00 C0 01 00 90 3E 40 60 90 3C 00";
        QTest::newRow("first line, same time below") << threeAtZero << -1 << 0 << false << true;
        QTest::newRow("middle line") << threeAtZero << -1 << 1 << true << true;
        QTest::newRow("last at 0 before a later one") << threeAtZero << -1 << 2 << true << false;
        QTest::newRow("hidden middle event") << threeAtZero << 5 << 0 << false << true;
        QTest::newRow("0 and 96 adjacent") << threeAtZero << -1 << 3 << false << true;
        QTest::newRow("last line") << threeAtZero << -1 << 4 << true << false;
        QTest::newRow("only line") << "" << -1 << 0 << false << false;
    }
    void moveButtonsLookAtShownNeighbours()
    {
        QFETCH(QString, track);
        QFETCH(int, hide);
        QFETCH(int, line);
        QFETCH(bool, up);
        QFETCH(bool, down);
        WindowFixture f;
        f.Start(f.Write(QStringLiteral("m.mid"), Song0(1, 96, {Body(track.toLatin1().constData())})));
        if (hide >= 0)
            f.Click(QStringLiteral("Check1_%1").arg(hide));
        SelectLine(f, line);
        QCOMPARE(Enabled(f, "Command9_0"), up);
        QCOMPARE(Enabled(f, "Command9_1"), down);
        QCOMPARE(EnabledOf(f, {"Command10", "Command11", "Command12"}),
                 QStringList({"Command10", "Command11", "Command12"}));
        // Clearing the selection model drops the current line as well as the selection, and the
        // buttons have to follow at once.
        f.Find<QListView>(QStringLiteral("List1"))->selectionModel()->clear();
        QCOMPARE(EnabledOf(f, {"Command9_0", "Command9_1", "Command10", "Command11", "Command12"}), QStringList());
    }

    // Redrawing one line has to check the filter again: with Note Off hidden, an event that became
    // one leaves the list and takes the selection with it. An event that still passes is redrawn
    // in place and stays selected.
    void oneLineRedrawDropsAHiddenLine()
    {
        WindowFixture f;
        LoadMixed(f);
        f.Click(QStringLiteral("Check1_1"));
        QCOMPARE(LabelText(f, "Label8"), QStringLiteral("10 (filtered: 8)"));
        SelectLine(f, 0);
        // Stands in for an edit that turns the Note On of line 0 into a Note Off.
        const_cast<Song&>(f.Window->CurrentSong()).Event(1, 1).Kind = 8;
        f.Window->RefreshEventList(0);
        QCOMPARE(f.Lines().size(), 7);
        QCOMPARE(f.Lines().front(), QStringLiteral("0\tChannel: 1; Note Off*: C#-5"));
        QCOMPARE(f.Window->SelectedLine(), -1);
        QCOMPARE(EnabledOf(f, {"Command9_0", "Command9_1", "Command10", "Command11", "Command12"}), QStringList());
        // The one-line redraw leaves the label alone, so it keeps the 8 of the last rebuild while
        // 7 lines are shown.
        QCOMPARE(LabelText(f, "Label8"), QStringLiteral("10 (filtered: 8)"));

        SelectLine(f, 1);
        const_cast<Song&>(f.Window->CurrentSong()).Event(1, 4).Data2 = 5;
        f.Window->RefreshEventList(1);
        QCOMPARE(f.Lines()[1], QStringLiteral("0\tChannel: 1; Controller: 7 (Channel Volume); Value: 5"));
        QCOMPARE(f.Window->SelectedLine(), 1);
    }

    void modelKeepsItsContract()
    {
        WindowFixture f;
        // The tester is attached before the song is loaded, so it follows the model through
        // loading, filtering and closing. A breach of the model rules is reported as a failure of
        // this test.
        QAbstractItemModelTester tester(f.ListModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        LoadMixed(f);
        f.Click(QStringLiteral("Check1_0"));
        f.Click(QStringLiteral("Command6_0"));
        f.Click(QStringLiteral("Command6_1"));
        SelectLine(f, 0);
        const_cast<Song&>(f.Window->CurrentSong()).Event(1, 1).Kind = 8;
        // Event 1 has become a Note Off behind the model's back; this click hides that kind and
        // rebuilds the list.
        f.Click(QStringLiteral("Check1_1"));
        f.Click(QStringLiteral("Command3"));
        QCOMPARE(f.ListModel()->rowCount(), 0);
    }

    // Times of different length must not shift the descriptions. The three lines differ only in
    // the time, so equal widths mean that the tab ends at the same stop in all of them.
    void tabIsAColumnBreak()
    {
        WindowFixture f;
        // The delta times add up: 0, then hex 60 = 96, then 83 60 = 3 * 128 + 96 = 480, which
        // gives 576.
        f.Start(f.Write(QStringLiteral("c.mid"), Song0(1, 96, {Body("00 90 3C 40 60 90 3C 40 83 60 90 3C 40")})));
        auto* list = f.Find<QListView>(QStringLiteral("List1"));
        QStyleOptionViewItem option;
        option.initFrom(list);
        const auto width = [&](int row) { return list->itemDelegate()->sizeHint(option, f.ListModel()->index(row, 0)).width(); };
        QCOMPARE(f.Lines()[2], QStringLiteral("576\tChannel: 1; Note On: C-5; Velocity: 64"));
        // Times of one, two and three digits: the descriptions start at one tab stop.
        QCOMPARE(width(1), width(0));
        QCOMPARE(width(2), width(0));
    }

    // Command5 has to be disabled while the shown track is full and enabled again when a track
    // with room is chosen.
    void addEventFollowsTheTrackSize()
    {
        WindowFixture f;
        const auto widgets = [&f] { return f.Find<QListView>(QStringLiteral("List1"))->findChildren<QWidget*>().size(); };
        // Counted before loading. The same number with 32767 lines shows that the list draws its
        // lines and does not make a widget for each.
        const qsizetype empty = widgets();
        ByteString body;
        // One place is left free for the End of Track, which is added by hand below. Together they
        // reach MaxEvents exactly, 32767.
        for (int i = 0; i < MaxEvents - 1; ++i)
            body.insert(body.end(), {0x00, 0xC0, 0x01});
        const ByteString end = Hex("00 FF 2F 00");
        body.insert(body.end(), end.begin(), end.end());
        f.Start(f.Write(QStringLiteral("full.mid"), Song0(1, 96, {body, Body("")})));
        QCOMPARE(LabelText(f, "Label8"), QStringLiteral("32767"));
        QCOMPARE(f.ListModel()->rowCount(), 32767);
        QCOMPARE(widgets(), empty); // no widget per line
        QVERIFY(!Enabled(f, "Command5"));
        // The second track holds just its End of Track, so the button depends on the chosen track
        // and not on the song.
        f.Find<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(1);
        QVERIFY(Enabled(f, "Command5"));
    }

};

QTEST_MAIN(TestEventList)
#include "tst_eventlist.moc"
