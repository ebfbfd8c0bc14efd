// The Note Off Converter dialog: its captions and layout, the question before
// either conversion, and the index of the button that closed it.
#include "dialogdriver.h"
#include "fakeprompter.h"
#include "noteoffconverterdialog.h"

#include <QPushButton>
#include <QtTest>

// Clicks the buttons of a NoteOffConverterDialog while a FakePrompter hands out prepared answers
// and records each question. A conversion button asks first: on Yes the dialog hides and
// Direction() names the conversion, on No it stays open without a direction. Cancel hides it
// without a question. Direction() holds until the next Prepare, which empties it, so a caller has
// to read it before then. The metatype declaration lets the optional direction travel through a
// test data column.
Q_DECLARE_METATYPE(std::optional<NoteOffDirection>)

namespace {

const QString ToStarQuestion = "This will convert all the Note Off events to Note Off* events.\r\n"
                               "Warning: this will destroy the Note Off velocities.\r\n"
                               "Do you want to proceed?";
// No velocity warning in this direction: a Note Off* is a Note On with velocity 0, so there is no
// release velocity to lose.
const QString ToNoteOffQuestion = "This will convert all the Note Off* events to Note Off events.\r\n"
                                  "Do you want to proceed?";

// Builds the object name from the index, so 2 finds Command1_2, and the data rows can name a
// button by its number.
QPushButton* Button(const QWidget& dialog, int index)
{
    return Find<QPushButton>(dialog, QString("Command1_%1").arg(index));
}

} // namespace

class TestNoteOffConverterDialog : public QObject {
    Q_OBJECT
private slots:
    void captionsAndLayout_data()
    {
        // The columns come from a shared helper, so each row has to stream its values in this
        // order: object name, caption, rectangle.
        AddControlColumns();
        QTest::newRow("to Note Off*") << "Command1_0" << "Note Off to Note Off&*" << QRect(4, 4, 153, 33);
        QTest::newRow("to Note Off") << "Command1_1" << "Note Off* t&o Note Off" << QRect(4, 44, 153, 33);
        QTest::newRow("cancel") << "Command1_2" << "&Cancel" << QRect(4, 84, 153, 33);
        QTest::newRow("trivia")
            << "Label1"
            << "Trivia: Note Off* events are actually Note On events with a velocity of 0. They can reduce the file "
               "size because they allow for better data optimisation, especially in Format 1 Midi files."
            << QRect(4, 124, 153, 85);
    }
    void captionsAndLayout()
    {
        FakePrompter prompts;
        NoteOffConverterDialog dialog(prompts);
        QCOMPARE(dialog.objectName(), QString("Form8"));
        // The size follows from the rows: 4 + 153 + 4 gives the width 161, and the label's 124 +
        // 85 plus a margin of 4 gives the height 213.
        CheckControlRow(dialog, "Note Off Converter", QSize(161, 213));
    }

    void buttonsCloseWithTheirIndex_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("question");
        QTest::addColumn<std::optional<NoteOffDirection>>("direction");
        QTest::newRow("to Note Off*") << 0 << ToStarQuestion << std::optional(NoteOffDirection::ToNoteOffStar);
        QTest::newRow("to Note Off") << 1 << ToNoteOffQuestion << std::optional(NoteOffDirection::ToNoteOff);
        // The empty question marks a row in which the prompter must not be called; the test
        // branches on it.
        QTest::newRow("cancel asks nothing") << 2 << QString() << std::optional<NoteOffDirection>();
    }
    void buttonsCloseWithTheirIndex()
    {
        QFETCH(int, button);
        QFETCH(QString, question);
        QFETCH(std::optional<NoteOffDirection>, direction);
        FakePrompter prompts;
        // The Yes is queued for the Cancel row too, where it stays unused.
        prompts.Answers = {PromptAnswer::Yes};
        NoteOffConverterDialog dialog(prompts);
        dialog.Prepare();
        dialog.show();
        QTest::mouseClick(Button(dialog, button), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.Direction(), direction);
        if (question.isEmpty()) {
            QVERIFY(prompts.Calls.empty());
        } else {
            QCOMPARE(prompts.Calls.size(), std::size_t(1));
            QCOMPARE(ToQString(prompts.Calls[0].Text), question);
            QCOMPARE(prompts.Calls[0].Icon, PromptIcon::Question);
            QCOMPARE(prompts.Calls[0].Buttons, PromptButtons::YesNo);
        }
    }

    void answeringNoKeepsItOpen()
    {
        FakePrompter prompts;
        // One answer is enough for both clicks, because Cancel does not ask; the final count of
        // one call confirms it.
        prompts.Answers = {PromptAnswer::No};
        NoteOffConverterDialog dialog(prompts);
        dialog.Prepare();
        dialog.show();
        QTest::mouseClick(Button(dialog, 0), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // A refused conversion must leave no direction behind, or the caller would convert
        // although the user said No.
        QCOMPARE(dialog.Direction(), std::optional<NoteOffDirection>());
        QTest::mouseClick(Button(dialog, 2), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.Direction(), std::optional<NoteOffDirection>());
        QCOMPARE(prompts.Calls.size(), std::size_t(1));
    }

    void closesOnlyThroughItsButtons()
    {
        FakePrompter prompts;
        NoteOffConverterDialog dialog(prompts);
        dialog.Prepare();
        dialog.show();
        // A plain QDialog rejects itself on Escape, which would hide it without a choice of
        // button.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        // close() returns false when the close event is ignored, so this covers the window
        // system's way of closing as well as the key.
        QVERIFY(!dialog.close());
        QVERIFY(dialog.isVisible());
        QVERIFY(prompts.Calls.empty());
    }

    void preparingForgetsTheLastChoice()
    {
        FakePrompter prompts;
        // Answers stays empty here, so the Yes comes from this default.
        prompts.DefaultYes = true;
        NoteOffConverterDialog dialog(prompts);
        dialog.show();
        QTest::mouseClick(Button(dialog, 1), Qt::LeftButton);
        QCOMPARE(dialog.Direction(), std::optional(NoteOffDirection::ToNoteOff));
        // The dialog object can be used again, so without this reset a later Cancel could still
        // report ToNoteOff from the earlier use.
        dialog.Prepare();
        QCOMPARE(dialog.Direction(), std::optional<NoteOffDirection>());
    }
};

QTEST_MAIN(TestNoteOffConverterDialog)
#include "tst_noteoffconverterdialog.moc"
