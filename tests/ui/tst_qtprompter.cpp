// The Qt prompter as the user meets it: the real message box, its title, icon,
// buttons and text, the answer a click or a dismissal gives, and the Data
// Viewer's ASCII view shown through it.
#include "dataviewer.h"
#include "messageboxdriver.h"
#include "qtprompter.h"
#include "smfbuilder.h"

#include <QLabel>
#include <QtTest>

// Drives real QMessageBox windows from table rows and checks both directions: what the box showed
// and what Show returned. MessageBoxDriver holds answers queued in advance, gives them to the
// boxes as they come up, and records each box in Seen, which the tests read once the box has gone.
// Queueing has to come before the call that opens a box, since that call returns only after the
// box is answered. The row values travel through QtTest's columns as variants, which is what the
// metatype declarations here are for.
Q_DECLARE_METATYPE(PromptIcon)
Q_DECLARE_METATYPE(PromptButtons)
Q_DECLARE_METATYPE(PromptAnswer)
Q_DECLARE_METATYPE(MessageBoxDriver::Answer)

using Box = QMessageBox;
using Dismissal = MessageBoxDriver::Dismissal;

class TestQtPrompter : public QObject {
    Q_OBJECT

private slots:
    void boxShowsTheMessage_data()
    {
        QTest::addColumn<PromptIcon>("icon");
        QTest::addColumn<PromptButtons>("buttons");
        // The last two columns are plain ints, because Box::Yes | Box::No is a flag set rather
        // than a single button; the test casts the driver's record the same way before comparing.
        QTest::addColumn<int>("boxIcon");
        QTest::addColumn<int>("boxButtons");
        QTest::newRow("critical, OK") << PromptIcon::Critical << PromptButtons::Ok << int(Box::Critical) << int(Box::Ok);
        QTest::newRow("exclamation, Yes/No") << PromptIcon::Exclamation << PromptButtons::YesNo << int(Box::Warning)
                                             << int(Box::Yes | Box::No);
        QTest::newRow("question, Yes/No") << PromptIcon::Question << PromptButtons::YesNo << int(Box::Question)
                                          << int(Box::Yes | Box::No);
        QTest::newRow("information, Retry/Cancel") << PromptIcon::Information << PromptButtons::RetryCancel
                                                   << int(Box::Information) << int(Box::Retry | Box::Cancel);
        QTest::newRow("none, OK") << PromptIcon::None << PromptButtons::Ok << int(Box::NoIcon) << int(Box::Ok);
    }
    void boxShowsTheMessage()
    {
        QFETCH(PromptIcon, icon);
        QFETCH(PromptButtons, buttons);
        QFETCH(int, boxIcon);
        QFETCH(int, boxButtons);
        QWidget owner;
        owner.show();
        QtPrompter prompter(&owner);
        MessageBoxDriver driver(&owner);
        driver.Queue(Dismissal::Escape);
        prompter.Show("First line.\r\nSecond line.\r\n", icon, buttons);
        QCOMPARE(driver.Seen.size(), std::size_t(1));
        const MessageBoxDriver::SeenBox& box = driver.Seen.front();
        QCOMPARE(box.Title, QStringLiteral("Brontavel v0.3"));
        // Each CR LF comes out as a single LF and the final line break is kept: 27 bytes go in, 25
        // characters are shown.
        QCOMPARE(box.Text, QStringLiteral("First line.\nSecond line.\n"));
        QCOMPARE(int(box.Icon), boxIcon);
        QCOMPARE(int(box.Buttons), boxButtons);
        QCOMPARE(box.Format, Qt::PlainText);
        QVERIFY(box.ShownOverOwner);
    }

    void answers_data()
    {
        QTest::addColumn<PromptButtons>("buttons");
        QTest::addColumn<MessageBoxDriver::Answer>("action");
        QTest::addColumn<PromptAnswer>("answer");
        using A = MessageBoxDriver::Answer;
        QTest::newRow("OK clicked") << PromptButtons::Ok << A(Box::Ok) << PromptAnswer::Ok;
        QTest::newRow("Yes clicked") << PromptButtons::YesNo << A(Box::Yes) << PromptAnswer::Yes;
        QTest::newRow("No clicked") << PromptButtons::YesNo << A(Box::No) << PromptAnswer::No;
        QTest::newRow("Retry clicked") << PromptButtons::RetryCancel << A(Box::Retry) << PromptAnswer::Retry;
        QTest::newRow("Cancel clicked") << PromptButtons::RetryCancel << A(Box::Cancel) << PromptAnswer::Cancel;
        // A dismissed box counts as its declining button: No for Yes/No, Cancel for Retry/Cancel.
        // An OK box has just the one button, so Escape gives Ok.
        QTest::newRow("OK box, Escape") << PromptButtons::Ok << A(Dismissal::Escape) << PromptAnswer::Ok;
        QTest::newRow("Yes/No box, Escape") << PromptButtons::YesNo << A(Dismissal::Escape) << PromptAnswer::No;
        QTest::newRow("Retry/Cancel box, Escape") << PromptButtons::RetryCancel << A(Dismissal::Escape)
                                                  << PromptAnswer::Cancel;
        QTest::newRow("OK box closed") << PromptButtons::Ok << A(Dismissal::Close) << PromptAnswer::Ok;
        QTest::newRow("Yes/No box closed") << PromptButtons::YesNo << A(Dismissal::Close) << PromptAnswer::No;
        QTest::newRow("Retry/Cancel box closed") << PromptButtons::RetryCancel << A(Dismissal::Close)
                                                 << PromptAnswer::Cancel;
    }
    void answers()
    {
        QFETCH(PromptButtons, buttons);
        QFETCH(MessageBoxDriver::Answer, action);
        QFETCH(PromptAnswer, answer);
        QtPrompter prompter;
        MessageBoxDriver driver;
        driver.Queue(action);
        QCOMPARE(prompter.Show("Sure?", PromptIcon::Question, buttons), answer);
        QCOMPARE(driver.Seen.size(), std::size_t(1));
        QCOMPARE(driver.Pending(), std::size_t(0));
    }

    void textIsShownAsItIs_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("markup") << QByteArray("<b>x</b> &amp; <img src=\"y\">") << "<b>x</b> &amp; <img src=\"y\">";
        QTest::newRow("UTF-8 letters") << QByteArray("caf\xc3\xa9") << QString::fromUtf8("caf\xc3\xa9");
        // The limit is inclusive: ShownLength letters pass untouched, while one more is cut back
        // to ShownLength and an ellipsis follows, so the shown text is then ShownLength + 1
        // characters long.
        QTest::newRow("exactly the most a box shows")
            << QByteArray(QtPrompter::ShownLength, 'a') << QString(QtPrompter::ShownLength, QLatin1Char('a'));
        QTest::newRow("one past it") << QByteArray(QtPrompter::ShownLength + 1, 'a')
                                     << QString(QtPrompter::ShownLength, QLatin1Char('a')) + QChar(u'\u2026');
        // 1 << 19 copies of a two-byte letter are 1,048,576 bytes but 524,288 characters. The
        // expected text has ShownLength whole letters, so the limit counts characters; counted in
        // bytes, it would leave half as many.
        QTest::newRow("a megabyte of two-byte letters")
            << QByteArray("\xc3\xa9").repeated(1 << 19)
            << QString(QtPrompter::ShownLength, QChar(u'\u00e9')) + QChar(u'\u2026');
    }
    void textIsShownAsItIs()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, shown);
        QtPrompter prompter;
        MessageBoxDriver driver;
        driver.Queue(Box::Ok);
        prompter.Show(std::string_view(text.constData(), std::size_t(text.size())), PromptIcon::None, PromptButtons::Ok);
        QCOMPARE(driver.Seen.size(), std::size_t(1));
        QCOMPARE(driver.Seen.front().Text, shown);
        QCOMPARE(driver.Seen.front().Format, Qt::PlainText);
    }

    void asciiViewShowsEachByteAsItsCharacter_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("shown");
        // A zero byte is shown as a space, so 41 00 42 gives three characters and the text does
        // not end at the zero.
        QTest::newRow("ASCII with a zero") << "41 00 42" << "A B";
        QTest::newRow("system exclusive ending in F7") << "41 E9 00 F7" << QString::fromLatin1("A\xe9 \xf7");
        // Read as UTF-8, C3 A9 would be one letter; the view has to give two characters, one for
        // each byte.
        QTest::newRow("two bytes that are UTF-8 for one letter") << "C3 A9" << QString::fromLatin1("\xc3\xa9");
        QTest::newRow("the highest bytes") << "80 9F A0 FF" << QString::fromLatin1("\x80\x9f\xa0\xff");
    }
    void asciiViewShowsEachByteAsItsCharacter()
    {
        QFETCH(QString, data);
        QFETCH(QString, shown);
        QtPrompter prompter;
        DataViewer viewer(prompter);
        // The viewer takes the prompter when it is built, so the prompter has to exist first and
        // learns its owner afterwards.
        prompter.SetOwner(&viewer);
        viewer.Prepare("SysEx Event", H(data));
        viewer.show();
        MessageBoxDriver driver(&viewer);
        // One right click brings two boxes: the question, answered Yes, then the view itself,
        // closed with OK. Both answers have to be queued before the click, in that order.
        driver.Queue(Box::Yes);
        driver.Queue(Box::Ok);
        QTest::mouseClick(viewer.findChild<QLabel*>(QStringLiteral("Label1")), Qt::RightButton);
        QCOMPARE(driver.Seen.size(), std::size_t(2));
        QCOMPARE(driver.Seen[0].Icon, Box::Question);
        QCOMPARE(driver.Seen[1].Text, shown);
        QCOMPARE(driver.Seen[1].Icon, Box::NoIcon);
        QCOMPARE(int(driver.Seen[1].Buttons), int(Box::Ok));
        QCOMPARE(driver.Seen[1].Title, QStringLiteral("Brontavel v0.3"));
        QVERIFY(driver.Seen[1].ShownOverOwner);
        QVERIFY(viewer.isVisible());
    }
};

// The class with Q_OBJECT is declared in a .cpp, so moc's output for it is included below; without
// it the class's meta-object would have no definition.
QTEST_MAIN(TestQtPrompter)
#include "tst_qtprompter.moc"
