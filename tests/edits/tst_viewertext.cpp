// The data viewer's texts: hex digits, the hex form and the ASCII view.
#include "editfixtures.h"
#include "fakeprompter.h"
#include "smfbuilder.h"
#include "viewertext.h"

#include <QtTest>

// QTest keeps the cells of its data tables as QVariant, so PromptAnswer must be a known metatype
// before it can be a column. The macro has to stand at global scope.
Q_DECLARE_METATYPE(PromptAnswer)

class TestViewerText : public QObject {
    Q_OBJECT
private slots:
    void byteToHex_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("hex");
        QTest::newRow("0") << 0 << "00";
        QTest::newRow("10") << 10 << "0A";
        QTest::newRow("15") << 15 << "0F";
        QTest::newRow("16") << 16 << "10";
        QTest::newRow("171") << 171 << "AB";
        QTest::newRow("255") << 255 << "FF";
    }
    void byteToHex()
    {
        QFETCH(int, value);
        QFETCH(QString, hex);
        QCOMPARE(Q(ByteToHex(value)), hex);
    }

    void hexFormLength()
    {
        // The empty input has its own check: the length rule 3 * n - 1 below does not hold for n =
        // 0, where size_t would wrap.
        QCOMPARE(HexForm({}).size(), std::size_t{0});
        ByteString all(256);
        for (int i = 0; i < 256; ++i)
            all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        const std::string text = HexForm(all);
        // Two digits for each of 256 bytes and a blank between neighbours: 512 + 255 = 767
        // characters, with no blank at the end.
        QCOMPARE(text.size(), std::size_t{3 * 256 - 1});
        QCOMPARE(Q(text.substr(0, 12)), QString("00 01 02 03 "));
        QCOMPARE(Q(text.substr(text.size() - 5)), QString("FE FF"));
    }

    void asciiView_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QStringList>("texts");
        const QString question = "Do you want to display this data in ASCII format?\r\n"
                                 "Beware: there is no guarantee that it will result into readable text.\r\n"
                                 "It will probably end up being weird symbols, or unreadable at all.";
        // With no data the question is not asked at all, so the Yes in this row goes unused and
        // one message is expected.
        QTest::newRow("no data") << "" << PromptAnswer::Yes << QStringList{"There is no data to display!"};
        QTest::newRow("No") << "41 00 42" << PromptAnswer::No << QStringList{question};
        QTest::newRow("zero is a blank") << "41 00 42" << PromptAnswer::Yes << QStringList{question, "A B"};
        QTest::newRow("Latin-1 byte") << "E9 00" << PromptAnswer::Yes << QStringList{question, QString::fromLatin1("\xE9 ")};
        // C3 A9 would be a single é if the data were read as UTF-8. The row expects two
        // characters, one for each byte.
        QTest::newRow("bytes from 128 up") << "41 E9 00 F7 C3 A9 80 FF" << PromptAnswer::Yes
                                           << QStringList{question, QString::fromLatin1("A\xE9 \xF7\xC3\xA9\x80\xFF")};
    }
    void asciiView()
    {
        QFETCH(QString, hex);
        QFETCH(PromptAnswer, answer);
        QFETCH(QStringList, texts);
        FakePrompter prompter;
        prompter.Answers = {answer};
        ShowAsciiView(prompter, Hex(hex.toLatin1().constData()));
        // The count is compared first because a failed QCOMPARE leaves the function, so the
        // indexing below stays within Calls.
        QCOMPARE(prompter.Calls.size(), static_cast<std::size_t>(texts.size()));
        // Messages are UTF-8.
        for (qsizetype i = 0; i < texts.size(); ++i)
            QCOMPARE(QString::fromStdString(prompter.Calls[static_cast<std::size_t>(i)].Text), texts[i]);
        QCOMPARE(prompter.Calls[0].Icon, hex.isEmpty() ? PromptIcon::Information : PromptIcon::Question);
        // Two texts mean that data was present and the answer was Yes; the second call is then the
        // view itself, with no icon and just an OK button.
        if (texts.size() == 2) {
            QCOMPARE(prompter.Calls[1].Icon, PromptIcon::None);
            QCOMPARE(prompter.Calls[1].Buttons, PromptButtons::Ok);
        }
    }
};

QTEST_GUILESS_MAIN(TestViewerText)
#include "tst_viewertext.moc"
