// The commands on many lines while the list shows bars or clock time and its
// texts in another encoding: the selection across a switch of either
// drop-down, the lines Copy puts on the clipboard as text, Find by a text
// typed as the list shows it and by times in the shown unit, Go To with
// several lines selected, and where a Shift range begins after the window
// selected a line.
#include "listscripts.h"
#include "timecolumn.h"
#include "uimessages.h"
#include "windowscripts.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

namespace {

// 4/4 at 96 ticks per beat: a UTF-8 Lyric "日本" at 0, a note at 96, a
// Shift-JIS Lyric "歌詞" at 384 (bar 2), the note's end at 480.
const QString Lyrics = QStringLiteral("00 FF 58 04 04 02 18 08 00 FF 05 06 E6 97 A5 E6 9C AC 60 90 3C 40 "
                                      "82 20 FF 05 04 89 CC 8E 8C 60 80 3C 00");

QComboBox* Combo(WindowFixture& f, const char* name)
{
    return f.Find<QComboBox>(QString::fromLatin1(name));
}

// The Find dialog with no kind ticked and the boxes filled, then button pressed.
Script Finding(std::vector<std::pair<const char*, QString>> boxes, const char* button = "SelectAll")
{
    return [boxes = std::move(boxes), button](QDialog& dialog) {
        for (int i = 0; i < 10; ++i)
            ControlOf<QCheckBox>(dialog, qPrintable(QStringLiteral("Kind_%1").arg(i)))->setChecked(false);
        for (const auto& [box, text] : boxes)
            ControlOf<QLineEdit>(dialog, box)->setText(text);
        Press(dialog, button);
    };
}

} // namespace

class TestViewSelection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A user's second click comes later than the interval in which the
        // drop-down's list takes a release for the end of the opening click.
        QApplication::setDoubleClickInterval(0);
    }
    void init() { QGuiApplication::clipboard()->clear(); }

    void copyGivesTheLinesAsShown_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("time");
        QTest::newRow("bars, UTF-8") << "Bars:Beats:Ticks" << "UTF-8" << QStringLiteral("日本") << "1:1:0";
        QTest::newRow("clock, Shift-JIS") << "Minutes:Seconds" << "Shift-JIS" << QStringLiteral("歌詞") << "0:02.000";
    }
    void copyGivesTheLinesAsShown()
    {
        QFETCH(QString, unit);
        QFETCH(QString, encoding);
        QFETCH(QString, text);
        QFETCH(QString, time);
        WindowFixture f;
        LoadTrack(f, Lyrics);
        Show(f);
        Choose(Combo(f, "Combo2"), unit);
        Choose(Combo(f, "Combo3"), encoding);
        ClickLine(f, 0);
        ClickLine(f, 4, Qt::ShiftModifier);
        ListKey(f, Qt::CTRL | Qt::Key_C);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), f.Lines().mid(0, 5).join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QVERIFY2(data->text().contains(text), qPrintable(data->text()));
        QVERIFY2(data->text().contains(time + QLatin1Char('\t')), qPrintable(data->text()));
        // Other programs take the text as UTF-8.
        QCOMPARE(data->data(QStringLiteral("text/plain")), data->text().toUtf8());
    }

    void copyKeepsEachEventOnOneLine()
    {
        // A lyric with a line break and a text with a tab: the list draws them
        // on one line, with spaces; the clipboard's text has one line an event.
        WindowFixture f;
        LoadTrack(f, QStringLiteral("00 FF 05 04 61 0D 0A 62 00 FF 01 03 63 09 64 00 FF 01 04 65 E2 80 A8"));
        Show(f);
        Choose(Combo(f, "Combo3"), QStringLiteral("UTF-8"));
        ClickLine(f, 0);
        ClickLine(f, 2, Qt::ShiftModifier);
        ListKey(f, Qt::CTRL | Qt::Key_C);
        const QString text = QGuiApplication::clipboard()->mimeData()->text();
        QCOMPARE(text, QStringLiteral("0\tMeta Event: 5 (Lyrics); Value: a  b\n"
                                      "0\tMeta Event: 1 (Text); Value: c d\n"
                                      "0\tMeta Event: 1 (Text); Value: e \n"));
    }

    void findsATextAsShown_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("UTF-8") << "UTF-8" << QStringLiteral("本") << QList<int>{1};
        QTest::newRow("Shift-JIS") << "Shift-JIS" << QStringLiteral("詞") << QList<int>{3, 5};
        // A Text "詞月" (8E 8C 8C 8E) holds the bytes of 血 (8C 8C) across its two
        // characters: bytes alone would find it by a character it does not show.
        QTest::newRow("Shift-JIS, a character across two") << "Shift-JIS" << QStringLiteral("血") << QList<int>{};
        QTest::newRow("Shift-JIS, the second of two") << "Shift-JIS" << QStringLiteral("月") << QList<int>{5};
    }
    void findsATextAsShown()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, typed);
        QFETCH(QList<int>, found);
        WindowFixture f;
        LoadTrack(f, Lyrics + QStringLiteral(" 00 FF 01 04 8E 8C 8C 8E"));
        Show(f);
        Choose(Combo(f, "Combo3"), encoding);
        f.Runner.Scripts.push_back(Finding({{"TextContains", typed}}));
        ListKey(f, Qt::CTRL | Qt::Key_F);
        QCOMPARE(Selected(f), found);
        QCOMPARE(Said(f), found.isEmpty() ? QStringList{Msg(uimsg::FindNothing)} : QStringList{});
    }

    void findAgainLooksForWhatWasTypedInTheShownEncoding()
    {
        WindowFixture f;
        LoadTrack(f, Lyrics);
        Show(f);
        Choose(Combo(f, "Combo3"), QStringLiteral("UTF-8"));
        f.Runner.Scripts.push_back(Finding({{"TextContains", QStringLiteral("本")}}, "FindNext"));
        ListKey(f, Qt::CTRL | Qt::Key_F);
        QCOMPARE(Selected(f), QList<int>{1});
        // Read as Shift-JIS the lyric's bytes show other characters, none of them 本.
        Choose(Combo(f, "Combo3"), QStringLiteral("Shift-JIS"));
        ClickLine(f, 0);
        ListKey(f, Qt::Key_F3);
        QCOMPARE(Said(f), QStringList{Msg(uimsg::FindNoNext)});
        QCOMPARE(Selected(f), QList<int>{0});
        Choose(Combo(f, "Combo3"), QStringLiteral("UTF-8"));
        ListKey(f, Qt::Key_F3);
        QCOMPARE(Selected(f), QList<int>{1});
        QCOMPARE(Said(f), QStringList{});
    }

    void findTakesTimesInTheShownUnit_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("ticks") << "Ticks" << "96" << "384" << QList<int>{2, 3};
        QTest::newRow("bars") << "Bars:Beats:Ticks" << "1:2:0" << "2:1:0" << QList<int>{2, 3};
        QTest::newRow("bars, ticks typed") << "Bars:Beats:Ticks" << "96" << "384" << QList<int>{2, 3};
        QTest::newRow("clock") << "Minutes:Seconds" << "0:00.500" << "0:02" << QList<int>{2, 3};
        QTest::newRow("clock, open end") << "Minutes:Seconds" << "0:02.100" << "" << QList<int>{4, 5};
    }
    void findTakesTimesInTheShownUnit()
    {
        QFETCH(QString, unit);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<int>, found);
        WindowFixture f;
        LoadTrack(f, Lyrics);
        Show(f);
        Choose(Combo(f, "Combo2"), unit);
        f.Runner.Scripts.push_back(Finding({{"TickFrom", from}, {"TickTo", to}}));
        ListKey(f, Qt::CTRL | Qt::Key_F);
        QCOMPARE(Said(f), QStringList{});
        QCOMPARE(Selected(f), found);
    }

    void aSwitchKeepsTheSelection_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("item");
        QTest::newRow("time") << "Combo2" << "Bars:Beats:Ticks";
        QTest::newRow("text") << "Combo3" << "UTF-8";
    }
    void aSwitchKeepsTheSelection()
    {
        // The same lines are shown after a switch, only written otherwise.
        QFETCH(QString, combo);
        QFETCH(QString, item);
        WindowFixture f;
        LoadTrack(f, Lyrics);
        Show(f);
        ClickLine(f, 1);
        ClickLine(f, 3, Qt::ShiftModifier);
        ClickLine(f, 5, Qt::ControlModifier);
        Choose(Combo(f, qPrintable(combo)), item);
        QCOMPARE(Selected(f), (QList<int>{1, 2, 3, 5}));
        QCOMPARE(EnabledOf(f, {"Command9_0", "Command9_1", "Command10", "Command11", "Command12"}),
                 (QStringList{"Command10", "Command11", "Command12"}));
    }

    void goToWithSeveralLinesSelected()
    {
        const QStringList buttons{"Command9_0", "Command9_1", "Command10", "Command11", "Command12"};
        WindowFixture f;
        LoadTrack(f, Lyrics);
        Show(f);
        ClickLine(f, 3);
        const QStringList oneLine = EnabledOf(f, buttons);
        ClickLine(f, 0);
        ClickLine(f, 2, Qt::ShiftModifier);
        // A time no line reaches is refused and the selection stays.
        f.Runner.Scripts.push_back(Typing("Text1", QStringLiteral("9:1:0")));
        ListKey(f, Qt::CTRL | Qt::Key_G);
        QCOMPARE(Said(f), QStringList{Msg(GoToPastEnd(3072))});
        QCOMPARE(Selected(f), Range(0, 2));
        // Going to a line selects it alone, with the buttons of one line.
        f.Runner.Scripts.push_back(Typing("Text1", QStringLiteral("2:1:0")));
        ListKey(f, Qt::CTRL | Qt::Key_G);
        QCOMPARE(Selected(f), QList<int>{3});
        QCOMPARE(EnabledOf(f, buttons), oneLine);
        QCOMPARE(Said(f), QStringList{});
    }

    void shiftExtendsFromTheLineGoneTo_data()
    {
        QTest::addColumn<bool>("byFind"); // Shift+F3 for the note, else Go To its tick
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Go To, Shift+click") << false << false;
        QTest::newRow("Go To, Shift+Down") << false << true;
        QTest::newRow("Find Previous, Shift+click") << true << false;
    }
    void shiftExtendsFromTheLineGoneTo()
    {
        // The line the window selected is where a range begins, not the line clicked before.
        QFETCH(bool, byFind);
        QFETCH(bool, byKey);
        WindowFixture f;
        LoadTrack(f, Lyrics);
        Show(f);
        if (byFind) {
            f.Runner.Scripts.push_back(Finding({{"ValueFrom", QStringLiteral("64")}}, "FindNext"));
            ListKey(f, Qt::CTRL | Qt::Key_F);
            ClickLine(f, 5);
            ListKey(f, Qt::SHIFT | Qt::Key_F3);
        } else {
            ClickLine(f, 0);
            f.Runner.Scripts.push_back(Typing("Text1", QStringLiteral("96")));
            ListKey(f, Qt::CTRL | Qt::Key_G);
        }
        QCOMPARE(Selected(f), QList<int>{2});
        if (byKey) {
            ListKey(f, Qt::SHIFT | Qt::Key_Down);
            ListKey(f, Qt::SHIFT | Qt::Key_Down);
        } else {
            ClickLine(f, 4, Qt::ShiftModifier);
        }
        QCOMPARE(Selected(f), Range(2, 4));
    }
};

QTEST_MAIN(TestViewSelection)
#include "tst_viewselection.moc"
