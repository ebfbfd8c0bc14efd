// What the meta event dialogs show and the bytes they give back, without widgets.
#include "editfixtures.h"
#include "editmessages.h"
#include "eventedit.h"
#include "fakeprompter.h"
#include "metaedit.h"
#include "numbers.h"
#include "smfbuilder.h"

#include <QtTest>

Q_DECLARE_METATYPE(PromptAnswer)

class TestMetaEdit : public QObject {
    Q_OBJECT
private slots:
    // Control bytes are shown as the picture characters at U+2400 plus the byte, so a lone 0D
    // becomes U+240D and isn't lost on the way back. DEL has its own picture at U+2421, the tab
    // stays a tab, and bytes from 80 up become the Latin-1 character of the same number.
    void textRoundTrip_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("plain") << "48 69" << "Hi";
        QTest::newRow("trailing zero") << "48 69 00" << QString("Hi") + QChar(0x2400);
        // The pair CR LF turns into one line break. A CR or LF on its own gets a picture instead;
        // shown as a break it would come back as two bytes.
        QTest::newRow("CR LF is a line break") << "41 0D 0A 42" << "A\nB";
        QTest::newRow("lone CR and lone LF") << "0D 41 0A" << QString(QChar(0x240D)) + "A" + QChar(0x240A);
        QTest::newRow("CR CR LF") << "0D 0D 0A" << QString(QChar(0x240D)) + "\n";
        QTest::newRow("tab") << "09 41" << "\tA";
        QTest::newRow("DEL") << "7F" << QString(QChar(0x2421));
        QTest::newRow("Latin-1 and C1 bytes") << "E9 A0 85 FF" << QString::fromLatin1("\xE9\xA0\x85\xFF");
    }
    void textRoundTrip()
    {
        QFETCH(QString, hex);
        QFETCH(QString, shown);
        const ByteString data = H(hex);
        const std::u16string text = DataToEditText(data);
        QCOMPARE(QString::fromStdU16String(text), shown);
        QCOMPARE(HexText(EditTextToData(text)), hex);
        DataRecord record{1, data};
        // StoreData() reports whether the bytes differ, so closing the dialog with the text as it
        // was must give false.
        QVERIFY(!StoreData(record, EditTextToData(text)));
    }

    void everyByteSurvivesTheTextBox()
    {
        ByteString data = AllBytes();
        for (int i = 0; i < 256; ++i)
            data.push_back(static_cast<std::uint8_t>(255 - i));
        // The descending run has no CR directly before an LF, so the tail adds the hard cases: 13
        // 13 10 10 13 is a lone CR, a pair, a lone LF and a lone CR at the very end, where there
        // is no next byte to look at.
        data.insert(data.end(), {13, 13, 10, 10, 13});
        QVERIFY(EditTextToData(DataToEditText(data)) == data);
    }

    // The four sorts of line end in these rows, LF, CR LF, U+2028 and U+2029, are all stored as 0D
    // 0A. A character without a Latin-1 byte becomes 3F, a question mark.
    void typedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hex");
        QTest::newRow("two lines") << "la\nla" << "6C 61 0D 0A 6C 61";
        QTest::newRow("CR LF from a paste") << "a\r\nb" << "61 0D 0A 62";
        QTest::newRow("paragraph separator") << QString("a") + QChar(0x2029) + "b" << "61 0D 0A 62";
        QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b" << "61 0D 0A 62";
        QTest::newRow("zero sign") << QString(QChar(0x2400)) << "00";
        QTest::newRow("euro has no byte") << QString("1") + QChar(0x20AC) << "31 3F";
        // The emoji takes two UTF-16 units, which must be read as one character to give one 3F,
        // not two. The lone surrogate in the next row has no partner, so it gives 3F by itself and
        // the letter after it is kept.
        QTest::newRow("emoji is one character") << QString::fromUtf8("\xF0\x9F\x8E\xB5") << "3F";
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "a" << "3F 61";
    }
    void typedText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, hex);
        QCOMPARE(HexText(EditTextToData(typed.toStdU16String())), hex);
    }

    void textCaption_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("caption");
        QTest::newRow("1") << 1 << "Edit Text Meta Event";
        QTest::newRow("2") << 2 << "Edit Copyright Meta Event";
        QTest::newRow("3") << 3 << "Edit Track Name Meta Event";
        QTest::newRow("4") << 4 << "Edit Instrument Name Meta Event";
        QTest::newRow("5") << 5 << "Edit Lyrics Meta Event";
        QTest::newRow("6") << 6 << "Edit Marker Meta Event";
        QTest::newRow("7") << 7 << "Edit Cue Point Meta Event";
    }
    void textCaption()
    {
        QFETCH(int, type);
        QFETCH(QString, caption);
        QCOMPARE(Q(editmsg::TextEventCaption(static_cast<std::uint8_t>(type))), caption);
    }

    // Digits with blanks around them are accepted up to 65535, the most two bytes can hold. Signs
    // and letters are refused, and so is a text with no digits. The high byte comes first: 258 = 1
    // * 256 + 2 gives 01 02.
    void sequenceNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("65535") << "65535" << "FF FF";
        QTest::newRow("0") << "0" << "00 00";
        QTest::newRow("blanks around") << " 7 " << "00 07";
        QTest::newRow("258") << "258" << "01 02";
        QTest::newRow("65536") << "65536" << "nothing";
        QTest::newRow("empty") << "" << "nothing";
        QTest::newRow("blanks only") << "   " << "nothing";
        QTest::newRow("letter") << "12a" << "nothing";
        QTest::newRow("minus") << "-1" << "nothing";
        QTest::newRow("plus") << "+1" << "nothing";
        QTest::newRow("eleven nines") << "99999999999" << "nothing";
    }
    void sequenceNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const std::string text = typed.toStdString();
        // The check and the conversion have to agree: a text is valid exactly when it yields
        // bytes, and "nothing" in a row stands for no bytes.
        QCOMPARE(SequenceNumberTextValid(text), stored != "nothing");
        QCOMPARE(Shown(SequenceNumberData(text)), stored);
    }

    void sequenceNumberShown()
    {
        QCOMPARE(Q(SequenceNumberText(Hex("01 02"))), QString("258"));
        QCOMPARE(Q(SequenceNumberText(Hex("FF FF"))), QString("65535"));
        QCOMPARE(Q(SequenceNumberText(Hex("00 05"))), QString("5"));
    }

    // The label is 60000000 divided by the microseconds per beat, with at most 15 significant
    // digits: 60000000 / 500000 = 120. The largest tempo is 2^24 - 1 = 16777215, as the event has
    // three bytes.
    void tempoLabel_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("stored");
        QTest::newRow("500000") << "500000" << true << "120 BPM" << "07 A1 20";
        QTest::newRow("largest") << "16777215" << true << "3.57627889968627 BPM" << "FF FF FF";
        QTest::newRow("1") << "1" << true << "60000000 BPM" << "00 00 01";
        QTest::newRow("7") << "7" << true << "8571428.57142857 BPM" << "00 00 07";
        // Zero can't be divided by, so the label says Invalid, yet OK stays enabled and 00 00 00
        // can be stored. The question about it comes from AcceptTempo().
        QTest::newRow("0") << "0" << true << "Invalid" << "00 00 00";
        QTest::newRow("too large") << "16777216" << false << "Invalid or Out of Range" << "nothing";
        QTest::newRow("empty") << "" << false << "Invalid or Out of Range" << "nothing";
        QTest::newRow("decimal point") << "5.5" << false << "Invalid or Out of Range" << "nothing";
    }
    void tempoLabel()
    {
        QFETCH(QString, typed);
        QFETCH(bool, okEnabled);
        QFETCH(QString, label);
        QFETCH(QString, stored);
        const std::string text = typed.toStdString();
        const TempoTextCheck check = CheckTempoText(text);
        QCOMPARE(check.OkEnabled, okEnabled);
        QCOMPARE(Q(check.Label), label);
        QCOMPARE(Shown(TempoData(text)), stored);
    }

    void tempoShown()
    {
        QCOMPARE(Q(TempoText(Hex("07 A1 20"))), QString("500000"));
        QCOMPARE(Q(TempoText(Hex("FF FF FF"))), QString("16777215"));
    }

    // Of these values just the zero is asked about, and No leaves the dialog open. Blanks around
    // the 0 don't get it past the question.
    void acceptTempo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("asked");
        QTest::newRow("0, No stays open") << "0" << PromptAnswer::No << false << true;
        QTest::newRow("0, Yes") << "0" << PromptAnswer::Yes << true << true;
        QTest::newRow("0 with blanks, Yes") << " 0 " << PromptAnswer::Yes << true << true;
        QTest::newRow("500000 asks nothing") << "500000" << PromptAnswer::No << true << false;
    }
    void acceptTempo()
    {
        QFETCH(QString, typed);
        QFETCH(PromptAnswer, answer);
        QFETCH(bool, accepted);
        QFETCH(bool, asked);
        FakePrompter prompter;
        prompter.Answers = {answer};
        QCOMPARE(AcceptTempo(prompter, typed.toStdString()), accepted);
        QCOMPARE(prompter.Calls.size(), std::size_t{asked ? 1u : 0u});
        if (asked) {
            QCOMPARE(Q(prompter.Calls[0].Text),
                     QString("Warning: a Tempo of 0 Microseconds per Beat is invalid.\r\nDo you want to proceed anyway?"));
            QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Exclamation);
            QCOMPARE(prompter.Calls[0].Buttons, PromptButtons::YesNo);
        }
    }

    void tempoTypedBackStoresNothing()
    {
        DataRecord record{81, Hex("07 A1 20")};
        const auto data = TempoData(" 500000");
        // QVERIFY leaves the test function when it fails, so the optional isn't dereferenced
        // without a value below.
        QVERIFY(data);
        QVERIFY(!StoreData(record, *data));
        QVERIFY(StoreData(record, *TempoData("0")));
        QCOMPARE(HexText(record.Data), QString("00 00 00"));
    }

    // The position in the list is the byte itself. Bytes 0 to 15 name the channel counted from 1.
    // Higher ones are marked invalid but stay in the list, so that whatever byte a song holds has
    // an entry to be shown with.
    void channelPrefixItems_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("channelItem");
        QTest::newRow("0") << 0 << "0 (Channel 1)";
        QTest::newRow("9") << 9 << "9 (Channel 10)";
        QTest::newRow("15") << 15 << "15 (Channel 16)";
        QTest::newRow("16") << 16 << "16 (invalid)";
        QTest::newRow("255") << 255 << "255 (invalid)";
    }
    void channelPrefixItems()
    {
        QFETCH(int, position);
        QFETCH(QString, channelItem);
        const auto items = ChannelPrefixItems();
        QCOMPARE(items.size(), std::size_t{256});
        QCOMPARE(Q(items[static_cast<std::size_t>(position)]), channelItem);
        QCOMPARE(Q(ByteValueItems()[static_cast<std::size_t>(position)]), QString::number(position));
    }

    void channelPrefixPort()
    {
        QCOMPARE(Q(ChannelPrefixPortCaption(32)), QString("Edit Midi Channel Prefix Meta Event"));
        QCOMPARE(Q(ChannelPrefixPortCaption(33)), QString("Edit Midi Port Meta Event"));
        QVERIFY(ShowsChannelList(32));
        QVERIFY(!ShowsChannelList(33));
        QCOMPARE(ChannelPrefixPortPosition(Hex("09")), 9);
        QCOMPARE(ChannelPrefixPortPosition(Hex("FF")), 255);
        QCOMPARE(Shown(ChannelPrefixPortData(16)), QString("10"));
        // -1 is what a Qt list gives when nothing is selected, and 256 is one past the last byte;
        // both give no data instead of a value cut to 8 bits.
        QCOMPARE(Shown(ChannelPrefixPortData(-1)), QString("nothing"));
        QCOMPARE(Shown(ChannelPrefixPortData(256)), QString("nothing"));
    }

    // The byte is the exponent, so position 3 is 2^3 = 8. Up to 15 digits the number is written
    // out; 2^50 = 1125899906842624 has 16 and changes to the exponent form, rounded to 15 digits.
    void denominators_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("item");
        QTest::newRow("2^0") << 0 << "1";
        QTest::newRow("2^3") << 3 << "8";
        QTest::newRow("2^31") << 31 << "2147483648";
        QTest::newRow("2^49, 15 digits") << 49 << "562949953421312";
        QTest::newRow("2^50, exponent form") << 50 << "1.12589990684262E+15";
        QTest::newRow("2^53") << 53 << "9.00719925474099E+15";
        QTest::newRow("2^100") << 100 << "1.26765060022823E+30";
        QTest::newRow("2^255") << 255 << "5.78960446186581E+76";
    }
    void denominators()
    {
        QFETCH(int, position);
        QFETCH(QString, item);
        const auto items = DenominatorItems();
        QCOMPARE(items.size(), std::size_t{256});
        QCOMPARE(Q(items[static_cast<std::size_t>(position)]), item);
    }

    // At most 15 significant digits, no trailing zeros, and an exponent with its sign and at least
    // two digits: 0.00001 gives 1E-05.
    void generalNumberFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 120.0 << "120";
        QTest::newRow("fraction") << 0.5 << "0.5";
        QTest::newRow("rounded to 15 digits") << 60000000.0 / 16777215.0 << "3.57627889968627";
        QTest::newRow("tiny") << 0.00001 << "1E-05";
        QTest::newRow("three-digit exponent") << 1e300 << "1E+300";
    }
    void generalNumberFormat()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Q(GeneralNumberText(value)), text);
    }

    void timeSignature()
    {
        const TimeSignaturePositions positions = TimeSignatureDialogPositions(Hex("06 03 24 08"));
        // The extra parentheses keep the commas between the braces from splitting the macro's
        // arguments. The positions are the plain bytes: hex 24 is 36.
        QCOMPARE(positions, (TimeSignaturePositions{6, 3, 36, 8}));
        QCOMPARE(Q(DenominatorItems()[3]), QString("8"));
        QCOMPARE(Shown(TimeSignatureData({6, 2, 36, 8})), QString("06 02 24 08"));
        QCOMPARE(Shown(TimeSignatureData(TimeSignatureDialogPositions(Hex("00 02 18 08")))), QString("00 02 18 08"));
        // One list without a selection is enough to give no data at all, even with the other three
        // valid.
        QCOMPARE(Shown(TimeSignatureData({6, -1, 36, 8})), QString("nothing"));
    }

    // The accidentals byte is signed, and the position is its value plus 128: FD is -3, so 125.
    // The list thus runs from 128 flats at 0 over None at 128 to 127 sharps at 255. More than 7
    // either way is marked invalid but can still be shown and stored.
    void keySignature_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<int>("accidentals");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("accidentalsItem");
        QTest::addColumn<QString>("modeItem");
        QTest::newRow("3 flats minor") << "FD 01" << 125 << 1 << "3 flats" << "Minor";
        QTest::newRow("none major") << "00 00" << 128 << 0 << "None" << "Major";
        QTest::newRow("1 flat stays plural") << "FF 00" << 127 << 0 << "1 flats" << "Major";
        QTest::newRow("1 sharp stays plural") << "01 00" << 129 << 0 << "1 sharps" << "Major";
        QTest::newRow("7 flats") << "F9 00" << 121 << 0 << "7 flats" << "Major";
        QTest::newRow("8 flats invalid") << "F8 00" << 120 << 0 << "8 flats (invalid)" << "Major";
        QTest::newRow("7 sharps") << "07 00" << 135 << 0 << "7 sharps" << "Major";
        QTest::newRow("8 sharps invalid") << "08 00" << 136 << 0 << "8 sharps (invalid)" << "Major";
        QTest::newRow("128 flats invalid") << "80 00" << 0 << 0 << "128 flats (invalid)" << "Major";
        QTest::newRow("127 sharps, mode 5") << "7F 05" << 255 << 5 << "127 sharps (invalid)" << "Invalid";
        // The mode byte is unsigned, unlike the accidentals: FF is position 255, not -1. Modes 0
        // and 1 have names, while 5 and 255 read Invalid.
        QTest::newRow("mode 255") << "00 FF" << 128 << 255 << "None" << "Invalid";
    }
    void keySignature()
    {
        QFETCH(QString, hex);
        QFETCH(int, accidentals);
        QFETCH(int, mode);
        QFETCH(QString, accidentalsItem);
        QFETCH(QString, modeItem);
        const KeySignaturePositions positions = KeySignatureDialogPositions(H(hex));
        QCOMPARE(positions.Accidentals, accidentals);
        QCOMPARE(positions.Mode, mode);
        const auto items = AccidentalsItems();
        const auto modes = KeyModeItems();
        QCOMPARE(items.size(), std::size_t{256});
        QCOMPARE(modes.size(), std::size_t{256});
        QCOMPARE(Q(items[static_cast<std::size_t>(accidentals)]), accidentalsItem);
        QCOMPARE(Q(modes[static_cast<std::size_t>(mode)]), modeItem);
        QCOMPARE(Shown(KeySignatureData(positions)), hex);
    }

    void keySignatureChosen()
    {
        QCOMPARE(Shown(KeySignatureData({128, 0})), QString("00 00"));
        // The way back subtracts 128: 125 - 128 = -3, which is FD as a byte. In the next check a
        // mode of 256 fits no byte, and that voids the valid accidentals as well.
        QCOMPARE(Shown(KeySignatureData({125, 1})), QString("FD 01"));
        QCOMPARE(Shown(KeySignatureData({125, 256})), QString("nothing"));
    }
};

QTEST_GUILESS_MAIN(TestMetaEdit)
#include "tst_metaedit.moc"
