// The Data Viewer: caption and hex text for each kind of event, the read-only
// text box, and the ASCII view behind a right click on its label.
#include "dataviewer.h"
#include "dialogdriver.h"
#include "fakeprompter.h"
#include "smfbuilder.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

// Prepares a DataViewer with an event name and raw bytes, then compares the caption, the hex text
// and the bytes handed back by Data. Clicks on the label go through a FakePrompter, which supplies
// scripted answers and records each prompt with its text, icon and buttons, so no message box has
// to be operated. The answers must be set before the click. Several tests call Prepare twice, so
// that anything left from the first event would show.
const QString AsciiQuestion = "Do you want to display this data in ASCII format?\r\n"
                              "Beware: there is no guarantee that it will result into readable text.\r\n"
                              "It will probably end up being weird symbols, or unreadable at all.";

// Latin-1 maps each byte to one character, and passing the size keeps a zero byte from cutting the
// text short.
QString CallText(const PromptCall& call) { return QString::fromLatin1(call.Text.data(), qsizetype(call.Text.size())); }

}  // namespace

class TestDataViewer : public QObject {
    Q_OBJECT
private slots:
    void label()
    {
        FakePrompter prompter;
        DataViewer viewer(prompter);
        auto* label = Find<QLabel>(viewer, "Label1");
        QCOMPARE(label->text(),
                 QString("You can't edit this Event, but you can see its data below, in Hexadecimal format."));
        QCOMPARE(label->toolTip(), QString("Right click to display the data in ASCII format instead"));
        QCOMPARE(label->cursor().shape(), Qt::WhatsThisCursor);
        auto* text = Find<QPlainTextEdit>(viewer, "Text1");
        QVERIFY(text->isReadOnly());
        // family() gives the name that was asked for, not the font the system found, so this holds
        // on machines without Courier.
        QCOMPARE(text->font().family(), QString("Courier"));
        QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }

    void captionAndText_data()
    {
        QTest::addColumn<QString>("eventName");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("sequencer specific") << "Meta Event" << "41 42" << "Display Meta Event data" << "41 42";
        // Without bytes the box holds a sentence instead of hex, and the event name passed to
        // Prepare appears in it as well as in the caption.
        QTest::newRow("sysex without data")
            << "SysEx Event" << "" << "Display SysEx Event data" << "This SysEx Event contains no data!";
        QTest::newRow("meta without data")
            << "Meta Event" << "" << "Display Meta Event data" << "This Meta Event contains no data!";
        QTest::newRow("status F1") << "Unrecognized Event" << "F8"
                                   << "Display Unrecognized Event data" << "F8";
        QTest::newRow("eight bytes") << "SysEx Event" << "43 10 4C 00 00 7E 00 F7"
                                     << "Display SysEx Event data" << "43 10 4C 00 00 7E 00 F7";
        // Each byte takes two digits, so the leading zero must stay: 0A and not A.
        QTest::newRow("one byte below 16") << "Meta Event" << "0A" << "Display Meta Event data" << "0A";
    }
    void captionAndText()
    {
        QFETCH(QString, eventName);
        QFETCH(QString, data);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        FakePrompter prompter;
        DataViewer viewer(prompter);
        // Three other bytes go in first, so a Prepare that appended or kept old data would fail
        // the checks on text and Data().
        viewer.Prepare("SysEx Event", H("01 02 03"));
        viewer.Prepare(eventName.toStdString(), H(data));
        QCOMPARE(viewer.windowTitle(), caption);
        QCOMPARE(Find<QPlainTextEdit>(viewer, "Text1")->toPlainText(), text);
        // For the rows without data this expects an empty string: the sentence in the box is
        // display only and must not get into the bytes.
        QCOMPARE(HexText(viewer.Data()), data);
    }

    void longDataWrapsWithoutLineBreaks()
    {
        FakePrompter prompter;
        DataViewer viewer(prompter);
        viewer.Prepare("SysEx Event", ByteString(400, 0x7F));
        const QString text = Find<QPlainTextEdit>(viewer, "Text1")->toPlainText();
        // 400 bytes give 800 digits and 399 separating blanks, 1199 characters in all. The lines
        // seen on screen come from the wrap mode of the widget, so the text itself holds no
        // breaks.
        QCOMPARE(text.size(), 3 * 400 - 1);
        QVERIFY(!text.contains('\n'));
        QVERIFY(!text.endsWith(' '));
    }

    void rightClickAsksAndShowsCharacters()
    {
        FakePrompter prompter;
        prompter.Answers = {PromptAnswer::Yes};
        DataViewer viewer(prompter);
        // The zero byte in the middle is the point of this data: the second prompt must show it as
        // a blank, giving "A B".
        viewer.Prepare("Meta Event", H("41 00 42"));
        viewer.show();
        QTest::mouseClick(Find<QLabel>(viewer, "Label1"), Qt::RightButton);
        // The question comes first, and only its Yes leads to the second prompt with the
        // characters.
        QCOMPARE(prompter.Calls.size(), std::size_t(2));
        QCOMPARE(CallText(prompter.Calls[0]), AsciiQuestion);
        QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Question);
        QCOMPARE(prompter.Calls[0].Buttons, PromptButtons::YesNo);
        QCOMPARE(CallText(prompter.Calls[1]), QString("A B"));
        QCOMPARE(prompter.Calls[1].Icon, PromptIcon::None);
        QCOMPARE(prompter.Calls[1].Buttons, PromptButtons::Ok);
        QVERIFY(viewer.isVisible());
    }

    void rightClickAnsweredNo()
    {
        FakePrompter prompter;
        prompter.Answers = {PromptAnswer::No};
        DataViewer viewer(prompter);
        viewer.Prepare("SysEx Event", H("41"));
        viewer.show();
        QTest::mouseClick(Find<QLabel>(viewer, "Label1"), Qt::RightButton);
        // The question is the only prompt, so No ends the matter without showing anything.
        QCOMPARE(prompter.Texts(), std::vector<std::string>{AsciiQuestion.toStdString()});
    }

    void rightClickWithoutData()
    {
        FakePrompter prompter;
        DataViewer viewer(prompter);
        viewer.Prepare("SysEx Event", H("41 42"));
        // Replaces the earlier two bytes with nothing. If they were kept, the click would ask the
        // ASCII question instead of reporting that there is no data.
        viewer.Prepare("SysEx Event", {});
        viewer.show();
        QTest::mouseClick(Find<QLabel>(viewer, "Label1"), Qt::RightButton);
        QCOMPARE(prompter.Calls.size(), std::size_t(1));
        QCOMPARE(CallText(prompter.Calls[0]), QString("There is no data to display!"));
        QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Information);
        QCOMPARE(prompter.Calls[0].Buttons, PromptButtons::Ok);
    }

    void leftClickDoesNothing()
    {
        FakePrompter prompter;
        DataViewer viewer(prompter);
        viewer.Prepare("Meta Event", H("41"));
        viewer.show();
        QTest::mouseClick(Find<QLabel>(viewer, "Label1"), Qt::LeftButton);
        // The middle button is tried as well, so a handler that reacts to everything but the left
        // button fails.
        QTest::mouseClick(Find<QLabel>(viewer, "Label1"), Qt::MiddleButton);
        QVERIFY(prompter.Calls.empty());
        Click(viewer, "Command1");
        QVERIFY(viewer.isHidden());
        // Closing only hides the viewer, and the bytes stay readable for the caller afterwards.
        QCOMPARE(HexText(viewer.Data()), QString("41"));
    }

    void textCannotBeTypedOver()
    {
        FakePrompter prompter;
        DataViewer viewer(prompter);
        viewer.Prepare("Meta Event", H("41 42"));
        viewer.show();
        auto* text = Find<QPlainTextEdit>(viewer, "Text1");
        // Covers both inserting and deleting, since either would make the shown text differ from
        // the data.
        QTest::keyClicks(text, "zz");
        QTest::keyClick(text, Qt::Key_Backspace);
        QCOMPARE(text->toPlainText(), QString("41 42"));
    }
};

QTEST_MAIN(TestDataViewer)
#include "tst_dataviewer.moc"
