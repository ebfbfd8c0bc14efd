// The dialogs with text fields: Text Event (bytes kept exactly), Sequence Number
// and Set Tempo (validation while typing, the BPM figure, the zero-tempo warning).
#include "dialogdriver.h"
#include "fakeprompter.h"
#include "sequencenumberdialog.h"
#include "settempodialog.h"
#include "smfbuilder.h"
#include "texteventdialog.h"

#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextDocument>

// Feeds the bytes of meta events to three dialogs through Prepare, edits them through the controls
// and reads the resulting bytes back with NewData. The text dialog has to carry any byte through
// its text box and back, while the number dialogs enable "O&k" according to what is typed. The
// tempo dialog also takes a FakePrompter in its constructor, so the prompter is declared first and
// outlives it. The metatype declaration lets ByteString values travel through test data columns.
Q_DECLARE_METATYPE(ByteString)

class TestTextDialogs : public QObject {
    Q_OBJECT
private slots:
    void textCaptionByType_data()
    {
        QTest::addColumn<int>("metaType");
        QTest::addColumn<QString>("caption");
        QTest::newRow("1") << 1 << "Edit Text Meta Event";
        QTest::newRow("2") << 2 << "Edit Copyright Meta Event";
        QTest::newRow("3") << 3 << "Edit Track Name Meta Event";
        QTest::newRow("4") << 4 << "Edit Instrument Name Meta Event";
        QTest::newRow("5") << 5 << "Edit Lyrics Meta Event";
        QTest::newRow("6") << 6 << "Edit Marker Meta Event";
        QTest::newRow("7") << 7 << "Edit Cue Point Meta Event";
    }
    void textCaptionByType()
    {
        QFETCH(int, metaType);
        QFETCH(QString, caption);
        TextEventDialog dialog;
        // The column holds an int so that the rows can stream plain literals; 1 to 7 fit the byte
        // that Prepare takes.
        dialog.Prepare(static_cast<std::uint8_t>(metaType), BytesOf("x"));
        QCOMPARE(dialog.windowTitle(), caption);
    }

    // What the text box shows, and that accepting it untouched gives back every byte.
    void textUntouchedKeepsBytes_data()
    {
        QTest::addColumn<ByteString>("data");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ByteString{} << "";
        QTest::newRow("plain") << BytesOf("Hello") << "Hello";
        // A control byte is shown as the control picture at 0x2400 plus its value, so a zero byte
        // becomes U+2400. It stays visible and does not cut the text short.
        QTest::newRow("trailing zero byte") << H("48 69 00") << QString("Hi") + QChar(0x2400);
        QTest::newRow("zero bytes only") << H("00 00") << QString(2, QChar(0x2400));
        // Only the pair 0D 0A turns into a line break. That keeps the way back unambiguous: a line
        // break is written as CR LF, and a lone CR or LF is told apart by its picture.
        QTest::newRow("CR LF is a line break") << H("41 0D 0A 42") << "A\nB";
        // No 0D stands directly before an 0A here, so all five bytes remain single characters; the
        // closing 0A 0D is two pictures and not a line break.
        QTest::newRow("lone CR, lone LF, LF CR") << H("0D 41 0A 0A 0D")
                                                 << QString(QChar(0x240D)) + "A" + QChar(0x240A) + QChar(0x240A) +
                                                        QChar(0x240D);
        // The break at the end leaves an empty last line in the box, which must still give its CR
        // LF back.
        QTest::newRow("CR LF at the end") << H("41 0D 0A") << "A\n";
        QTest::newRow("tab") << H("41 09 42") << "A\tB";
        // A0 must not come back as the blank 20, and AD must not be dropped although a soft hyphen
        // is usually invisible.
        QTest::newRow("no-break space and soft hyphen") << H("A0 41 AD") << QString(QChar(0xA0)) + "A" + QChar(0xAD);
        QTest::newRow("Latin-1 letters") << H("E9 FC DF") << QString::fromUtf8("éüß");
        QString all;
        // Builds the expected text: 1B becomes U+241B, the tab stays a tab, 7F has its picture at
        // U+2421 outside the run, and the other bytes equal their Latin-1 code point. In ascending
        // order 0D is followed by 0E, so no line break arises.
        for (int b = 0; b < 256; ++b)
            all += b < 32 && b != 9 ? QChar(0x2400 + b) : b == 127 ? QChar(0x2421) : QChar(b);
        QTest::newRow("every byte") << AllBytes() << all;
        ByteString twice = AllBytes();
        twice.insert(twice.end(), twice.begin(), twice.end());
        QTest::newRow("every byte twice") << twice << all + all;
    }
    void textUntouchedKeepsBytes()
    {
        QFETCH(ByteString, data);
        QFETCH(QString, shown);
        TextEventDialog dialog;
        // The second Prepare must replace this text completely; a remainder would show up in both
        // comparisons below.
        dialog.Prepare(1, BytesOf("a previous text"));
        dialog.Prepare(1, data);
        dialog.show();
        // The raw text, since toPlainText reports a no-break space as a blank; its
        // paragraph separators are the line breaks.
        QString raw = Find<QPlainTextEdit>(dialog, "Text1")->document()->toRawText();
        QCOMPARE(raw.replace(QChar::ParagraphSeparator, u'\n'), shown);
        Click(dialog, "Command1_0");
        QVERIFY(dialog.Accepted());
        QCOMPARE(HexText(dialog.NewData()), HexText(data));
    }

    void textTypedByUser_data()
    {
        QTest::addColumn<ByteString>("data");
        QTest::addColumn<QString>("typed");   // "|" stands for the Return key
        QTest::addColumn<ByteString>("expected");
        // Return produces the two bytes 0D 0A, the same pair that is read as a line break.
        QTest::newRow("lyric over two lines") << ByteString{} << "la|la" << BytesOf("la\r\nla");
        QTest::newRow("appended after a zero byte") << H("41 00") << "B" << H("41 00 42");
        QTest::newRow("Latin-1 letter") << ByteString{} << QString::fromUtf8("é") << H("E9");
        // The euro sign is U+20AC, beyond the 256 Latin-1 characters, so a question mark takes its
        // place and the letters around it are kept.
        QTest::newRow("no single byte for it") << ByteString{} << QString::fromUtf8("a€b") << BytesOf("a?b");
        // The picture is converted by its character alone, so one typed by the user becomes the
        // zero byte just as one that came from the data does.
        QTest::newRow("control picture typed") << ByteString{} << QString(QChar(0x2400)) << H("00");
    }
    void textTypedByUser()
    {
        QFETCH(ByteString, data);
        QFETCH(QString, typed);
        QFETCH(ByteString, expected);
        TextEventDialog dialog;
        dialog.Prepare(5, data);
        dialog.show();
        auto* text = Find<QPlainTextEdit>(dialog, "Text1");
        // Typing has to continue after the prepared bytes: 41 00 followed by "B" gives 41 00 42.
        text->moveCursor(QTextCursor::End);
        // A text without "|" gives a single piece, and the Return key is then not pressed at all.
        const QStringList pieces = typed.split('|');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                QTest::keyClick(text, Qt::Key_Return);
            TypeText(text, pieces[i]);
        }
        Click(dialog, "Command1_0");
        QCOMPARE(HexText(dialog.NewData()), HexText(expected));
    }

    void textEmptiedGivesEmptyData()
    {
        TextEventDialog dialog;
        dialog.Prepare(3, H("41 00 42"));
        auto* text = Find<QPlainTextEdit>(dialog, "Text1");
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Delete);
        // NewData follows the text box at once; neither show() nor a click on "O&k" is needed
        // before reading it.
        QVERIFY(dialog.NewData().empty());
    }

    void sequenceNumberPrepared()
    {
        SequenceNumberDialog dialog;
        dialog.Prepare(H("01 02"));
        // The first byte is the high one: 1 * 256 + 2 = 258. FF FF gives 65535, the largest number
        // two bytes can hold.
        QCOMPARE(Find<QLineEdit>(dialog, "Text1")->text(), QString("258"));
        QVERIFY(Button(dialog, "Command1_0")->isEnabled());
        QCOMPARE(Shown(dialog.NewData()), QString("01 02"));
        dialog.Prepare(H("FF FF"));
        QCOMPARE(Find<QLineEdit>(dialog, "Text1")->text(), QString("65535"));
    }

    void sequenceNumberTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("okEnabled");
        // "nothing" is what Shown gives when the text is no valid number and NewData therefore has
        // no bytes to offer.
        QTest::addColumn<QString>("stored");
        QTest::newRow("largest") << "65535" << true << "FF FF";
        QTest::newRow("zero") << "0" << true << "00 00";
        QTest::newRow("blanks around") << " 7 " << true << "00 07";
        // The text is read as a decimal number despite the zeros in front, and 258 is stored as 01
        // 02.
        QTest::newRow("leading zeros") << "00258" << true << "01 02";
        // 65536 would need a third byte, so it is refused and not wrapped round to 0.
        QTest::newRow("too large") << "65536" << false << "nothing";
        QTest::newRow("empty") << "" << false << "nothing";
        QTest::newRow("blanks only") << "   " << false << "nothing";
        QTest::newRow("letter") << "12a" << false << "nothing";
        QTest::newRow("minus") << "-1" << false << "nothing";
        // The range starts at 0, and a sign is refused even where the value itself would fit.
        QTest::newRow("plus") << "+1" << false << "nothing";
        QTest::newRow("decimal point") << "1.5" << false << "nothing";
    }
    void sequenceNumberTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, okEnabled);
        QFETCH(QString, stored);
        SequenceNumberDialog dialog;
        dialog.Prepare(H("01 02"));
        dialog.show();
        Retype(Find<QLineEdit>(dialog, "Text1"), typed);
        QCOMPARE(Button(dialog, "Command1_0")->isEnabled(), okEnabled);
        // The click is made in the invalid rows too: Qt ignores it on a disabled button, so the
        // dialog stays visible and not accepted.
        Click(dialog, "Command1_0");
        QCOMPARE(dialog.Accepted(), okEnabled);
        QCOMPARE(dialog.isVisible(), !okEnabled);
        QCOMPARE(Shown(dialog.NewData()), stored);
    }

    void sequenceNumberOkEnabledWhileTyping()
    {
        SequenceNumberDialog dialog;
        dialog.Prepare(H("00 05"));
        auto* text = Find<QLineEdit>(dialog, "Text1");
        QPushButton* ok = Button(dialog, "Command1_0");
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Backspace);
        QVERIFY(!ok->isEnabled());
        // The check runs on every change of the text: 6553 fits, a further 6 makes 65536 and
        // disables "O&k", and deleting that digit enables it again.
        QTest::keyClicks(text, "6553");
        QVERIFY(ok->isEnabled());
        QTest::keyClicks(text, "6");
        QVERIFY(!ok->isEnabled());
        QTest::keyClick(text, Qt::Key_Backspace);
        QVERIFY(ok->isEnabled());
        // Preparing again after an invalid text leaves "O&k" usable.
        QTest::keyClicks(text, "x");
        dialog.Prepare(H("00 05"));
        QVERIFY(ok->isEnabled());
    }

    void tempoPrepared_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        // The three bytes are read high byte first: 7 * 65536 + 161 * 256 + 32 = 500000
        // microseconds per beat, and 60000000 / 500000 = 120.
        QTest::newRow("default tempo") << "07 A1 20" << "500000" << "120 BPM";
        // 60000000 / 16777215 is shown with 15 significant digits, whereas 120 appears without any
        // decimals.
        QTest::newRow("slowest") << "FF FF FF" << "16777215" << "3.57627889968627 BPM";
        // Zero has no BPM figure, as the division is impossible, but it fits the three bytes, so
        // "O&k" stays enabled and the question comes at the click.
        QTest::newRow("zero") << "00 00 00" << "0" << "Invalid";
        QTest::newRow("one microsecond") << "00 00 01" << "1" << "60000000 BPM";
    }
    void tempoPrepared()
    {
        QFETCH(QString, data);
        QFETCH(QString, text);
        QFETCH(QString, label);
        FakePrompter prompter;
        SetTempoDialog dialog(prompter);
        // Before the first Prepare there is no tempo, and the label is blank instead of showing a
        // figure for 0.
        QVERIFY(Find<QLabel>(dialog, "Label1")->text().isEmpty());
        dialog.Prepare(H(data));
        QCOMPARE(Find<QLineEdit>(dialog, "Text1")->text(), text);
        QCOMPARE(Find<QLabel>(dialog, "Label1")->text(), label);
        QVERIFY(Button(dialog, "Command1_0")->isEnabled());
    }

    void tempoTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("okEnabled");
        QTest::newRow("largest") << "16777215" << "3.57627889968627 BPM" << true;
        // 16777216 is 2 to the power of 24, one more than three bytes can hold.
        QTest::newRow("too large") << "16777216" << "Invalid or Out of Range" << false;
        QTest::newRow("zero") << "0" << "Invalid" << true;
        QTest::newRow("empty") << "" << "Invalid or Out of Range" << false;
        // The text must be plain digits; exponent notation is refused although 5e5 would mean the
        // default 500000.
        QTest::newRow("letters") << "5e5" << "Invalid or Out of Range" << false;
        QTest::newRow("negative") << "-500000" << "Invalid or Out of Range" << false;
        // 60000000 / 7 again comes out at 15 significant digits, seven before the full stop and
        // eight after it.
        QTest::newRow("fraction") << "7" << "8571428.57142857 BPM" << true;
        QTest::newRow("blanks around") << " 600000 " << "100 BPM" << true;
        // The value exceeds 4294967295, so the reading has to notice the overflow and not go on
        // with a truncated number.
        QTest::newRow("beyond 32 bits") << "99999999999" << "Invalid or Out of Range" << false;
    }
    void tempoTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, label);
        QFETCH(bool, okEnabled);
        FakePrompter prompter;
        SetTempoDialog dialog(prompter);
        dialog.Prepare(H("07 A1 20"));
        Retype(Find<QLineEdit>(dialog, "Text1"), typed);
        QCOMPARE(Find<QLabel>(dialog, "Label1")->text(), label);
        QCOMPARE(Button(dialog, "Command1_0")->isEnabled(), okEnabled);
    }

    void tempoFigureUsesFullStopInAnyLocale()
    {
        const QLocale saved;
        // German writes a decimal comma, so a figure formatted by the default locale would read
        // 3,57 and so on.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        FakePrompter prompter;
        SetTempoDialog dialog(prompter);
        dialog.Prepare(H("FF FF FF"));
        // The locale is restored before the comparison, because a failing QCOMPARE returns at once
        // and would leave German set for the tests that follow.
        QLocale::setDefault(saved);
        QCOMPARE(Find<QLabel>(dialog, "Label1")->text(), QString("3.57627889968627 BPM"));
    }

    void zeroTempoAsksFirst()
    {
        FakePrompter prompter;
        SetTempoDialog dialog(prompter);
        dialog.Prepare(H("07 A1 20"));
        dialog.show();
        Retype(Find<QLineEdit>(dialog, "Text1"), "0");
        // The answers are used up in order: No for the first click, Yes for the second.
        prompter.Answers = {PromptAnswer::No, PromptAnswer::Yes};
        Click(dialog, "Command1_0");
        QCOMPARE(prompter.Calls.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(prompter.Calls[0].Text),
                 QString("Warning: a Tempo of 0 Microseconds per Beat is invalid.\r\nDo you want to proceed anyway?"));
        QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Exclamation);
        QCOMPARE(prompter.Calls[0].Buttons, PromptButtons::YesNo);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.Accepted());
        // After No the typed 0 is still there to be corrected, and a second click asks the
        // question anew.
        QCOMPARE(Find<QLineEdit>(dialog, "Text1")->text(), QString("0"));
        Click(dialog, "Command1_0");
        QCOMPARE(prompter.Calls.size(), std::size_t(2));
        QVERIFY(dialog.isHidden());
        QVERIFY(dialog.Accepted());
        QCOMPARE(Shown(dialog.NewData()), QString("00 00 00"));
    }

    void zeroTempoCancelAsksNothing()
    {
        FakePrompter prompter;
        SetTempoDialog dialog(prompter);
        // The data is zero from the start, yet Cancel stores nothing and so has nothing to warn
        // about.
        dialog.Prepare(H("00 00 00"));
        dialog.show();
        Click(dialog, "Command1_1");
        QVERIFY(prompter.Calls.empty());
        QVERIFY(dialog.isHidden());
        QVERIFY(!dialog.Accepted());
    }

    void tempoAcceptedWithoutQuestion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // 600000 = 9 * 65536 + 39 * 256 + 192, which gives the bytes 09 27 C0.
        QTest::newRow("new tempo") << "600000" << "09 27 C0";
        QTest::newRow("changed back to the old value") << "500000" << "07 A1 20";
        QTest::newRow("largest") << "16777215" << "FF FF FF";
    }
    void tempoAcceptedWithoutQuestion()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        FakePrompter prompter;
        SetTempoDialog dialog(prompter);
        dialog.Prepare(H("07 A1 20"));
        dialog.show();
        auto* text = Find<QLineEdit>(dialog, "Text1");
        // The detour over 123 makes sure the text has really changed, so the row that returns to
        // 500000 shows that accepting the old value still counts as accepted.
        Retype(text, "123");
        Retype(text, typed);
        Click(dialog, "Command1_0");
        QVERIFY(prompter.Calls.empty());
        QVERIFY(dialog.Accepted());
        QCOMPARE(Shown(dialog.NewData()), stored);
    }
};

QTEST_MAIN(TestTextDialogs)
#include "tst_textdialogs.moc"
