// How the window reads the song: the Time and Text drop-downs clicked as a user
// does, their choices remembered, times typed in bars and clock time in the
// time dialogs and in Go To (Ctrl+G), texts shown and edited in their
// encoding, and files dropped on the window.
#include "listscripts.h"
#include "windowscripts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QUrl>
#include <QtTest>

namespace {

// 6/8 from tick 0, a Shift-JIS lyric, 250000 us per beat from tick 96, a note at 144.
const QString Song68 = QStringLiteral("00 FF 58 04 06 03 18 08 00 FF 05 04 89 CC 8E 8C 60 FF 51 03 03 D0 90 30 90 3C 40");

QComboBox* Combo(WindowFixture& f, const char* name)
{
    return f.Find<QComboBox>(QString::fromLatin1(name));
}

// A list line is tab-separated with the time first, so this gives the times as the Time drop-down
// words them. Times(f) gives the ticks behind them instead, whatever unit is shown.
QStringList FirstColumn(const WindowFixture& f)
{
    QStringList times;
    for (const QString& line : f.Lines())
        times << line.section('\t', 0, 0);
    return times;
}

// Plays a drag onto the middle of the window: first the enter event, then the drop, each sent
// synchronously so that the mime data on the stack outlives both. The enter has to come first,
// because Qt hands a drop to the widget that accepted the drag entering it; after a refused enter
// the drop is not accepted either. Both flags are written unconditionally, so neither pointer may
// be null.
void Drop(QWidget& window, const QList<QUrl>& urls, const QString& text, bool* enterAccepted, bool* dropAccepted)
{
    QMimeData mime;
    // Empty parts are left out of the mime data altogether, so that a drop of files offers no
    // plain text set here, and a drop of text offers no URL list.
    if (!urls.isEmpty())
        mime.setUrls(urls);
    if (!text.isEmpty())
        mime.setText(text);
    const QPoint at(window.width() / 2, window.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    *enterAccepted = enter.isAccepted();
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    *dropAccepted = drop.isAccepted();
}

} // namespace

// Qt Test runs the slots in the order they are declared, and calls a slot once per row of its
// _data twin. Every test builds its own WindowFixture, so no song or selection passes from one to
// the next. Dialog scripts are queued in Runner.Scripts before the click or key that opens the
// dialog: they run while it is open, and what they note down in captured locals is checked after
// it has closed.
class TestView : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test. The interval belongs to the application, so
    // it holds for every drop-down opened afterwards.
    void initTestCase()
    {
        // A user's second click comes later than the interval in which the
        // drop-down's list takes a release for the end of the opening click.
        QApplication::setDoubleClickInterval(0);
    }

    void defaultsAreTodaysList()
    {
        WindowFixture f;
        LoadTrack(f, Song68);
        QCOMPARE(Combo(f, "Combo2")->currentText(), QStringLiteral("Ticks"));
        QCOMPARE(Combo(f, "Combo3")->currentText(), QStringLiteral("Latin-1"));
        QCOMPARE(FirstColumn(f), (QStringList{"0", "0", "96", "144", "144"}));
        // Latin-1 maps each byte to the character of the same number, so the four Shift-JIS bytes
        // of the lyric appear as four characters, two of them per kanji.
        QCOMPARE(f.Lines()[1], QString::fromLatin1("0\tMeta Event: 5 (Lyrics); Value: \x89\xCC\x8E\x8C"));
        // Both lie inside the header frame, right of the short values, and keep
        // their captions whole.
        for (const char* name : {"Combo2", "Combo3"}) {
            QComboBox* combo = Combo(f, name);
            QCOMPARE(combo->parentWidget()->objectName(), QStringLiteral("Frame1"));
            QVERIFY(combo->geometry().right() < combo->parentWidget()->width());
            // The style works out the text field from the combo's own rectangle, less the frame
            // and the arrow. Measuring against the combo's full width would pass captions that the
            // arrow cuts off.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i)
                QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->itemText(i)) <= field.width(),
                         qPrintable(combo->itemText(i)));
        }
    }

    // The expected times follow from Song68 at 96 ticks per quarter note. A beat of 6/8 is an
    // eighth, 48 ticks, so tick 96 is two beats in, 1:3:0, and tick 144 is 1:4:0. By the clock the
    // first 96 ticks run at the default 500000 us per quarter, 0.5 s; the 48 after the tempo event
    // run at 250000 us, another 0.125 s, which gives 0:00.625.
    void timeUnits_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("times");
        QTest::newRow("bars of 6/8: beats are eighths")
            << "Bars:Beats:Ticks" << QStringList{"1:1:0", "1:1:0", "1:3:0", "1:4:0", "1:4:0"};
        QTest::newRow("clock, with the tempo change between two events")
            << "Minutes:Seconds" << QStringList{"0:00.000", "0:00.000", "0:00.500", "0:00.625", "0:00.625"};
        QTest::newRow("ticks again") << "Ticks" << QStringList{"0", "0", "96", "144", "144"};
    }
    void timeUnits()
    {
        QFETCH(QString, unit);
        QFETCH(QStringList, times);
        WindowFixture f;
        LoadTrack(f, Song68);
        f.Window->show();
        // Selected before the unit changes, so that the check further down shows the selection
        // surviving the rewrite of the time column.
        SelectLine(f, 3);
        // Ticks is what a new window shows, so choosing it straight away would change nothing.
        // Going through another unit first makes this row test the way back.
        if (unit == QLatin1String("Ticks"))
            Choose(Combo(f, "Combo2"), QStringLiteral("Minutes:Seconds"));
        Choose(Combo(f, "Combo2"), unit);
        QCOMPARE(FirstColumn(f), times);
        // Only the first column changes, and the selection stays.
        QCOMPARE(f.Lines()[3].section('\t', 1), QStringLiteral("Channel: 1; Note On: C-5; Velocity: 64"));
        QCOMPARE(f.Window->SelectedLine(), 3);
        QVERIFY(Enabled(f, QStringLiteral("Command11")));
    }

    // An SMPTE division has no quarter notes to count bars from, so the bars setting falls back to
    // clock time. The high byte E7 is -25 as a signed byte, 25 frames per second; at 40 ticks per
    // frame that is 1000 ticks per second. The delta time 85 6E is 5 * 128 + 110 = 750 ticks,
    // hence 0:00.750.
    void smpteShowsClockTimeForBars()
    {
        WindowFixture f;
        // 25 fps as files store it (E7), 40 ticks per frame: a note at 0.75 s.
        LoadTracks(f, 0, 0xE728, {QStringLiteral("85 6E 90 3C 40")});
        f.Window->show();
        Choose(Combo(f, "Combo2"), QStringLiteral("Bars:Beats:Ticks"));
        QCOMPARE(FirstColumn(f), (QStringList{"0:00.750", "0:00.750"}));
        // The header keeps its text.
        QCOMPARE(LabelText(f, QStringLiteral("Label5")), QStringLiteral("SMTPE: 103 fps, 40 ticks per frame"));
    }

    void encodings_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("value");
        const QString lyric = QStringLiteral("00 FF 05 04 89 CC 8E 8C");
        QTest::newRow("a Shift-JIS lyric in Shift-JIS") << lyric << "Shift-JIS" << QString::fromUtf8("歌詞");
        QTest::newRow("a Shift-JIS lyric under Automatic") << lyric << "Automatic" << QString::fromUtf8("歌詞");
        const QString name = QStringLiteral("00 FF 03 06 E3 82 BD E3 83 B3");
        QTest::newRow("a UTF-8 track name in UTF-8") << name << "UTF-8" << QString::fromUtf8("ソン");
        // These six bytes can also be read as Shift-JIS, so the row pins down that Automatic
        // prefers UTF-8 when both fit.
        QTest::newRow("a UTF-8 track name under Automatic") << name << "Automatic" << QString::fromUtf8("ソン");
        // The stray E9 sits in a second event, yet the reading of the first one changes: Automatic
        // settles on one encoding for the texts together, not text by text. E9 at the end of a
        // text is no complete character in Shift-JIS either, which leaves Latin-1.
        QTest::newRow("a Latin-1 byte invalid in UTF-8 keeps Automatic at Latin-1")
            << name + " 00 FF 01 01 E9" << "Automatic" << QString::fromLatin1("\xE3\x82\xBD\xE3\x83\xB3");
        QTest::newRow("Windows-1252") << QStringLiteral("00 FF 01 02 80 E9") << "Windows-1252" << QString::fromUtf8("€é");
        QTest::newRow("a byte Shift-JIS cannot read shows as U+FFFD")
            << QStringLiteral("00 FF 01 03 83 65 FF") << "Shift-JIS" << QString::fromUtf8("テ\uFFFD");
    }
    void encodings()
    {
        QFETCH(QString, body);
        QFETCH(QString, encoding);
        QFETCH(QString, value);
        WindowFixture f;
        LoadTrack(f, body);
        f.Window->show();
        Choose(Combo(f, "Combo3"), encoding);
        QCOMPARE(f.Lines()[0].section(QStringLiteral("Value: "), 1), value);
        // The tooltip reads the same (where it shows no control characters as blanks).
        const QString tip = f.ListModel()->index(0, 0).data(Qt::ToolTipRole).toString();
        // In the Latin-1 row the bytes 82 and 83 become control characters, which the tooltip
        // blanks out, so that row checks the list line alone.
        if (std::none_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            QVERIFY2(tip.contains(value), qPrintable(tip));
    }

    void choicesAreRemembered()
    {
        WindowFixture f;
        const QString path = LoadTrack(f, Song68);
        f.Window->show();
        Choose(Combo(f, "Combo2"), QStringLiteral("Bars:Beats:Ticks"));
        Choose(Combo(f, "Combo3"), QStringLiteral("Shift-JIS"));
        // These two are changed only to show that they are not kept: the second window must have
        // Option1_0 and Check1_8 checked again.
        f.Click(QStringLiteral("Option1_1"));
        f.Find<QAbstractButton>(QStringLiteral("Check1_8"))->click();
        // The run ends.
        QVERIFY(f.Window->close());
        // Kept where the settings of this platform go, which the tests point at a scratch folder.
        const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("brontavel"),
                                 QStringLiteral("brontavel"));
        QVERIFY2(!settings.fileName().startsWith(QDir::homePath()), qPrintable(settings.fileName()));
        // The settings hold short words of their own, not the captions of the drop-downs:
        // "Bars:Beats:Ticks" is kept as "bars".
        QCOMPARE(settings.value("view/time").toString(), QStringLiteral("bars"));
        QCOMPARE(settings.value("view/text").toString(), QStringLiteral("shift-jis"));

        // The next run: the two choices come back, nothing else does.
        FakePrompter prompter;
        // The prompter and the runner are declared before the window that is given them, so they
        // are destroyed after it.
        ScriptedDialogRunner runner;
        MainWindow next(prompter, runner);
        QVERIFY(next.Startup(path.toUtf8(), QStringLiteral(BRONTAVEL_BIN_DIR)));
        QCOMPARE(next.findChild<QComboBox*>("Combo2")->currentText(), QStringLiteral("Bars:Beats:Ticks"));
        QCOMPARE(next.findChild<QComboBox*>("Combo3")->currentText(), QStringLiteral("Shift-JIS"));
        auto* list = next.findChild<QListView*>("List1");
        QCOMPARE(list->model()->rowCount(), 5);
        // One line shows both choices at work without a click in this window: the time in bars,
        // and the lyric decoded as Shift-JIS.
        QCOMPARE(list->model()->index(1, 0).data().toString(),
                 QString::fromUtf8("1:1:0\tMeta Event: 5 (Lyrics); Value: 歌詞"));
        QVERIFY(next.findChild<QAbstractButton*>("Check1_8")->isChecked());
        QVERIFY(next.findChild<QAbstractButton*>("Option1_0")->isChecked());
    }

    void goTo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("ticks") << "100" << 3 << "";
        QTest::newRow("a tick of a line") << "96" << 2 << "";
        QTest::newRow("bars") << "1:3:0" << 2 << "";
        QTest::newRow("bars between lines") << "1:3:1" << 3 << "";
        QTest::newRow("clock") << "0:00.600" << 3 << "";
        QTest::newRow("a beat the bar does not have") << "1:7:0" << -1 << "There is no beat 7 in bar 1 (6/8).";
        QTest::newRow("past the last line") << "2:1:0" << -1 << "No line of the list is at or after tick 288.";
    }
    void goTo()
    {
        QFETCH(QString, typed);
        QFETCH(int, line);
        QFETCH(QString, message);
        WindowFixture f;
        LoadTrack(f, Song68);
        f.Window->show();
        f.Window->activateWindow();
        // Qt matches a window's shortcuts while that window is active, so a Ctrl+G sent too early
        // could be lost.
        QVERIFY(QTest::qWaitForWindowActive(f.Window.get()));
        f.Find<QListView>(QStringLiteral("List1"))->setFocus();
        QString title;
        f.Runner.Scripts.push_back([&](QDialog& dialog) {
            title = dialog.windowTitle();
            Typing("Text1", typed)(dialog);
        });
        QTest::keyClick(f.Find<QListView>(QStringLiteral("List1")), Qt::Key_G, Qt::ControlModifier);
        // For the rows that expect no line, this tells a refused time from a key that opened no
        // dialog at all.
        QCOMPARE(f.Runner.Runs, 1);
        QCOMPARE(title, QStringLiteral("Go To"));
        QCOMPARE(f.Window->SelectedLine(), line);
        QCOMPARE(Said(f), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void changeTimeTakesTheShownUnit_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("caption");   // what the frame adds while the time is typed
        QTest::addColumn<QList<std::int32_t>>("times");
        QTest::addColumn<QString>("message");
        QTest::newRow("bars") << "Bars:Beats:Ticks" << "1:2:0" << " = tick 48" << QList<std::int32_t>{0, 0, 48, 96, 144}
                              << "";
        QTest::newRow("ticks still") << "Bars:Beats:Ticks" << "50" << "" << QList<std::int32_t>{0, 0, 50, 96, 144} << "";
        // 0.5 s are tick 96; then a tick is 2.604 ms: 60 ms are 23.04 ticks.
        QTest::newRow("clock, to the nearest tick")
            << "Minutes:Seconds" << "0:00.560" << " = tick 119" << QList<std::int32_t>{0, 0, 96, 119, 144} << "";
        QTest::newRow("a beat 6/8 does not have") << "Bars:Beats:Ticks" << "1:7:0" << ""
                                                  << QList<std::int32_t>{0, 0, 96, 144, 144}
                                                  << "There is no beat 7 in bar 1 (6/8).";
        QTest::newRow("bars while the list shows ticks are no time")
            << "Ticks" << "1:2:0" << "" << QList<std::int32_t>{0, 0, 96, 144, 144} << "";
    }
    void changeTimeTakesTheShownUnit()
    {
        QFETCH(QString, unit);
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        QFETCH(QList<std::int32_t>, times);
        QFETCH(QString, message);
        WindowFixture f;
        LoadTrack(f, Song68);
        f.Window->show();
        if (unit != QLatin1String("Ticks"))
            Choose(Combo(f, "Combo2"), unit);
        SelectLine(f, 3);
        QString title;
        bool okEnabled = false;
        bool stayedOpen = false;
        f.Runner.Scripts.push_back([&](QDialog& dialog) {
            ControlOf<QLineEdit>(dialog, "Text1")->setText(typed);
            // Read after the text is set, because the frame's title follows what is typed.
            title = ControlOf<QGroupBox>(dialog, "Frame1")->title();
            okEnabled = ControlOf<QAbstractButton>(dialog, "Command1_0")->isEnabled();
            if (okEnabled)
                Press(dialog, "Command1_0");
            stayedOpen = dialog.isVisible();
            // Whether the time was refused by a message or by a disabled button, the dialog is
            // still open here and is ended without changing the event.
            if (stayedOpen)
                Press(dialog, "Command1_1");
        });
        f.Click(QStringLiteral("Command10"));
        QVERIFY2(title.startsWith(QStringLiteral("New Absolute Time of the Event (")), qPrintable(title));
        // Every string ends with an empty one, so a row without a caption asks for the closing
        // bracket instead, which shows that nothing was appended to the title.
        QVERIFY2(title.endsWith(caption.isEmpty() ? QStringLiteral(")") : caption), qPrintable(title));
        QCOMPARE(Times(f), times);
        QCOMPARE(Said(f), message.isEmpty() ? QStringList() : QStringList{message});
        // A refused time keeps the dialog open; bars while the list shows ticks are refused as today.
        QCOMPARE(stayedOpen, !message.isEmpty() || !okEnabled);
    }

    // Adding an event opens two dialogs in turn, and the scripts are queued in that order: the
    // first types the time and presses the button for the kind of event, the second confirms the
    // event's own dialog. At the default tempo 0.25 s is half of 96 ticks, so the new event lands
    // at 48, between the lyric and the tempo event.
    void addEventTakesClockTime()
    {
        WindowFixture f;
        LoadTrack(f, Song68);
        f.Window->show();
        Choose(Combo(f, "Combo2"), QStringLiteral("Minutes:Seconds"));
        QString title;
        f.Runner.Scripts.push_back([&](QDialog& dialog) {
            ControlOf<QLineEdit>(dialog, "Text1")->setText(QStringLiteral("0:00.250"));
            title = ControlOf<QGroupBox>(dialog, "Frame1")->title();
            Press(dialog, "Command2_9");
        });
        f.Runner.Scripts.push_back(Pressing("Command1_0"));
        f.Click(QStringLiteral("Command5"));
        QVERIFY2(title.endsWith(QStringLiteral(" = tick 48")), qPrintable(title));
        QCOMPARE(Times(f), (QList<std::int32_t>{0, 0, 48, 96, 144, 144}));
        QCOMPARE(FirstColumn(f)[2], QStringLiteral("0:00.250"));
    }

    void textDialogInTheChosenEncoding()
    {
        WindowFixture f;
        const QString path = LoadTrack(f, Song68);
        f.Window->show();
        Choose(Combo(f, "Combo3"), QStringLiteral("Shift-JIS"));
        SelectLine(f, 1);
        QString shown;
        f.Runner.Scripts.push_back([&](QDialog& dialog) {
            shown = ControlOf<QPlainTextEdit>(dialog, "Text1")->toPlainText();
            Typing("Text1", QString::fromUtf8("歌詞テ"))(dialog);
        });
        f.Click(QStringLiteral("Command11"));
        QCOMPARE(shown, QString::fromUtf8("歌詞"));
        QCOMPARE(DataOf(f, 2), QStringLiteral("89 CC 8E 8C 83 65"));
        QVERIFY(MarkedEdited(f, path));
        QCOMPARE(f.Lines()[1].section(QStringLiteral("Value: "), 1), QString::fromUtf8("歌詞テ"));
    }

    // The first character exists in Shift-JIS and the second does not. The text is refused as a
    // whole: the event keeps its four bytes, with nothing stored for the part that would have
    // fitted.
    void characterTheEncodingLacksIsRefused()
    {
        WindowFixture f;
        LoadTrack(f, Song68);
        f.Window->show();
        Choose(Combo(f, "Combo3"), QStringLiteral("Shift-JIS"));
        SelectLine(f, 1);
        bool stayedOpen = false;
        f.Runner.Scripts.push_back([&](QDialog& dialog) {
            Typing("Text1", QString::fromUtf8("歌é"))(dialog);
            stayedOpen = dialog.isVisible();
            Press(dialog, "Command1_1");
        });
        f.Click(QStringLiteral("Command11"));
        QVERIFY(stayedOpen);
        QCOMPARE(Said(f), QStringList{QString::fromUtf8("The character \"é\" (U+00E9) cannot be stored in Shift-JIS.")});
        QCOMPARE(DataOf(f, 2), QStringLiteral("89 CC 8E 8C"));
    }

    void dataViewerShowsCharactersInTheChosenEncoding_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Latin-1, byte 0 a blank") << "Latin-1" << QString::fromLatin1("\x89\xCC\x8E\x8C A");
        QTest::newRow("Shift-JIS, byte 0 a blank") << "Shift-JIS" << QString::fromUtf8("歌詞 A");
    }
    void dataViewerShowsCharactersInTheChosenEncoding()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, shown);
        WindowFixture f;
        // A system-exclusive event, which only the viewer shows.
        LoadTrack(f, QStringLiteral("00 F0 06 89 CC 8E 8C 00 41"));
        f.Window->show();
        Choose(Combo(f, "Combo3"), encoding);
        SelectLine(f, 0);
        // Opening this event asks a question first, and Yes leads on to the viewer. That question
        // is the first of the two texts checked below; the second is what the right click on the
        // label brings up, where byte 00 appears as a blank.
        f.Prompter.Answers = {PromptAnswer::Yes};
        f.Runner.Scripts.push_back([](QDialog& dialog) {
            QTest::mouseClick(ControlOf<QLabel>(dialog, "Label1"), Qt::RightButton);
            Press(dialog, "Command1");
        });
        f.Click(QStringLiteral("Command11"));
        const QStringList said = Said(f);
        // The count is checked before the second text is read, so a missing message fails here
        // instead of reading past the end of the list.
        QCOMPARE(said.size(), 2);
        QCOMPARE(said[1], shown);
    }

    void editOfTextWithInvalidBytesIsRefused()
    {
        WindowFixture f;
        // E9 alone is no UTF-8: shown as U+FFFD, which an edit would store in its place.
        LoadTrack(f, QStringLiteral("00 FF 01 03 41 E9 42"));
        f.Window->show();
        Choose(Combo(f, "Combo3"), QStringLiteral("UTF-8"));
        QCOMPARE(f.Lines()[0].section(QStringLiteral("Value: "), 1), QString::fromUtf8("A\uFFFDB"));
        SelectLine(f, 0);
        bool stayedOpen = false;
        f.Runner.Scripts.push_back([&](QDialog& dialog) {
            auto* box = ControlOf<QPlainTextEdit>(dialog, "Text1");
            // The shown text, U+FFFD included, goes back with one more character, so the text
            // counts as edited and the check for invalid bytes applies. Confirming a text without
            // editing it is accepted, as the next test shows.
            box->setPlainText(box->toPlainText() + "C");
            Press(dialog, "Command1_0");
            stayedOpen = dialog.isVisible();
            Press(dialog, "Command1_1");
        });
        f.Click(QStringLiteral("Command11"));
        QVERIFY(stayedOpen);
        QCOMPARE(Said(f), QStringList{"This text holds bytes that are not valid UTF-8, which an edit in UTF-8 would lose. "
                                      "Choose Latin-1 under Text to edit it byte by byte."});
        QCOMPARE(DataOf(f, 1), QStringLiteral("41 E9 42"));
    }

    void textsNotEditedKeepTheirBytes()
    {
        WindowFixture f;
        // Bytes that are no valid Shift-JIS: shown with a replacement, kept as they are.
        const QString path = LoadTrack(f, QStringLiteral("00 FF 01 03 83 FF 41 00 FF 05 02 82 A0"));
        f.Window->show();
        Choose(Combo(f, "Combo3"), QStringLiteral("Shift-JIS"));
        SelectLine(f, 0);
        // Confirmed with nothing typed. Encoding the shown text anew would lose the byte behind
        // the replacement character, so an unchanged text must leave the event's bytes alone.
        f.Runner.Scripts.push_back(Pressing("Command1_0"));
        f.Click(QStringLiteral("Command11"));
        QCOMPARE(DataOf(f, 1), QStringLiteral("83 FF 41"));
        // An edit of the other text, then a save: the first keeps its bytes.
        SelectLine(f, 1);
        f.Runner.Scripts.push_back(Typing("Text1", QString::fromUtf8("あい")));
        f.Click(QStringLiteral("Command11"));
        QCOMPARE(DataOf(f, 2), QStringLiteral("82 A0 82 A2"));
        f.Click(QStringLiteral("Command8"));
        const QByteArray saved = ReadBytes(path);
        // Each pattern is a whole event with its delta time, type and length. The first must be as
        // it was loaded; in the second the length has grown from 02 to 04 with the added
        // character.
        QVERIFY(saved.contains(QByteArray::fromHex("00FF010383FF41")));
        QVERIFY(saved.contains(QByteArray::fromHex("00FF050482A082A2")));
    }

    void filesDropped_data()
    {
        QTest::addColumn<int>("files");      // local files in the drop
        QTest::addColumn<bool>("folder");    // a folder instead
        QTest::addColumn<QString>("other");  // a URL that is no local file, or plain text
        QTest::addColumn<bool>("accepted");
        QTest::newRow("one file") << 1 << false << "" << true;
        QTest::newRow("two files") << 2 << false << "" << false;
        QTest::newRow("a folder") << 0 << true << "" << false;
        QTest::newRow("a web address") << 0 << false << "https://example.org/song.mid" << false;
        QTest::newRow("text") << 0 << false << "song.mid" << false;
    }
    void filesDropped()
    {
        QFETCH(int, files);
        QFETCH(bool, folder);
        QFETCH(QString, other);
        QFETCH(bool, accepted);
        WindowFixture f;
        QVERIFY(f.Start(QString()));
        f.Window->show();
        QList<QUrl> urls;
        // Written for every row, including those that drop something else, so that the file is
        // there to compare the caption with when a drop is accepted.
        const QString first = f.Write(QStringLiteral("dropped.mid"), Song0(1, 96, {Body("00 90 3C 40")}));
        for (int i = 0; i < files; ++i)
            urls << QUrl::fromLocalFile(i == 0 ? first : f.Write(QStringLiteral("more.mid"), Song0(1, 96, {Body("")})));
        if (folder)
            urls << QUrl::fromLocalFile(f.Folder.path());
        if (other.startsWith(QLatin1String("https")))
            urls << QUrl(other);
        bool entered = false;
        bool dropped = false;
        // A web address travels as a URL with no text, and any other string as plain text with no
        // URL. The refused rows must also be silent: no song is loaded and no message appears.
        Drop(*f.Window, urls, other.startsWith(QLatin1String("https")) ? QString() : other, &entered, &dropped);
        QCOMPARE(entered, accepted);
        QCOMPARE(dropped, accepted);
        QCOMPARE(f.Caption(), accepted ? Loaded(first) : NoSong);
        QCOMPARE(f.TakeTexts(), Texts());
    }

    void dropAsksBeforeUnsavedChangesGo()
    {
        const QStringList buttons{"Command9_0", "Command9_1", "Command10", "Command11", "Command12"};
        WindowFixture f;
        const QString path = LoadTrack(f, Song68);
        Show(f);
        ClickLine(f, 0);
        ClickLine(f, 2, Qt::ShiftModifier);
        // Sets the edited mark without changing the song, which is enough for the drop to ask
        // before replacing it.
        f.Window->MarkEdited();
        const QString other = f.Write(QStringLiteral("other.mid"), Song0(1, 96, {Body("00 90 3C 40")}));
        bool entered = false;
        bool dropped = false;
        f.Prompter.Answers = {PromptAnswer::No};
        Drop(*f.Window, {QUrl::fromLocalFile(other)}, QString(), &entered, &dropped);
        // Exactly one question. TakeTexts also empties the record, so the count after the second
        // drop starts from zero.
        QCOMPARE(f.TakeTexts().size(), std::size_t{1});
        QCOMPARE(f.Caption(), Loaded(path, true));
        // Kept: the song and its selection, as they were.
        QCOMPARE(Selected(f), Range(0, 2));
        // With three lines selected, the two move buttons, Command9_0 and Command9_1, are off
        // while the other three stay on.
        QCOMPARE(EnabledOf(f, buttons), (QStringList{"Command10", "Command11", "Command12"}));
        f.Prompter.Answers = {PromptAnswer::Yes};
        Drop(*f.Window, {QUrl::fromLocalFile(other)}, QString(), &entered, &dropped);
        QCOMPARE(f.TakeTexts().size(), std::size_t{1});
        QCOMPARE(f.Caption(), Loaded(other));
        // The other song with nothing selected, and nothing to act on.
        QCOMPARE(Selected(f), QList<int>{});
        QCOMPARE(EnabledOf(f, buttons), QStringList{});
        ListKey(f, Qt::CTRL | Qt::Key_C);
        QVERIFY(f.TakeTexts().empty());
    }

    void dropKeepsTheBytesOfTheName()
    {
        WindowFixture f;
        QVERIFY(f.Start(QString()));
        // E9 is é in Latin-1 and no valid UTF-8 when a dot follows. The name is kept as bytes
        // throughout, since passing it through a QString as UTF-8 would replace that byte and name
        // another file.
        const QByteArray name = QFile::encodeName(f.Folder.path()) + "/caf\xE9.mid";
        QFile file(QFile::decodeName(name));
        const ByteString bytes = Song0(1, 96, {Body("")});
        {
            // Written by its bytes: the name is Latin-1, no UTF-8.
            FILE* out = std::fopen(name.constData(), "wb");
            QVERIFY(out);
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        QUrl url;
        url.setScheme(QStringLiteral("file"));
        // QUrl::fromLocalFile takes a QString, which cannot carry the raw byte, so the path is
        // percent-encoded by hand: E9 becomes %E9 and the slashes stay. The window has to turn it
        // back into the same byte to find the file.
        url.setPath(QString::fromLatin1(name.toPercentEncoding("/")), QUrl::TolerantMode);
        bool entered = false;
        bool dropped = false;
        Drop(*f.Window, {url}, QString(), &entered, &dropped);
        QVERIFY(dropped);
        QCOMPARE(f.TakeTexts(), Texts());
        // The file holds one track, so this shows that the song was read under that name, beyond
        // the drop having been accepted.
        QCOMPARE(f.Window->CurrentSong().TrackCount(), 1);
    }
};

QTEST_MAIN(TestView)
#include "tst_view.moc"
