// The song model's shared routines and its record pool.
#include "fakeprompter.h"
#include "numbers.h"
#include "smfbuilder.h"
#include "eventtypes.h"
#include "song.h"

#include <QtTest>

// Checks the song model's small conversions, its record pool and the meta type table with fixed
// inputs and exact results. Table tests come in pairs: the slot ending in _data fills named
// columns, and Qt Test then runs its partner once per row, which fetches those columns by name and
// type. A column renamed or retyped on one side must change on the other as well. The slots share
// no state, since the ones that need a Song, a prompter or an event build their own.
class TestModel : public QObject {
    Q_OBJECT
private slots:
    void bytesToNumber_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("overflow");
        QTest::newRow("two bytes") << "01 E0" << 480 << false;
        // Big-endian: 7 * 65536 + 161 * 256 + 32 = 500000.
        QTest::newRow("three bytes") << "07 A1 20" << 500000 << false;
        QTest::newRow("four bytes") << "00 00 00 06" << 6 << false;
        QTest::newRow("largest four bytes") << "7F FF FF FF" << 2147483647 << false;
        // A length outside two to four bytes yields the value -1, which is distinct from the empty
        // result for a number that does not fit.
        QTest::newRow("one byte") << "05" << -1 << false;
        QTest::newRow("no bytes") << "" << -1 << false;
        QTest::newRow("five bytes") << "00 00 00 00 01" << -1 << false;
        // 0x80000000 is 2147483648, one past the largest int32. The 0 in this row is a filler,
        // because an empty result is not compared.
        QTest::newRow("four bytes past int32") << "80 00 00 00" << 0 << true;
    }
    void bytesToNumber()
    {
        QFETCH(QString, hex);
        QFETCH(int, expected);
        QFETCH(bool, overflow);
        const auto value = BytesToNumber(Hex(hex.toLatin1().constData()));
        // Checked first, so that an unexpectedly empty result fails here instead of skipping the
        // comparison below.
        QCOMPARE(!value.has_value(), overflow);
        if (value)
            QCOMPARE(*value, expected);
    }

    void numberToBytes_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("hex");
        QTest::newRow("6 in 4") << qint64(6) << 4 << "00 00 00 06";
        QTest::newRow("65535 in 2") << qint64(65535) << 2 << "FF FF";
        // Two bytes hold at most 255 * 256 + 255 = 65535, so 65536 would need a third.
        QTest::newRow("65536 in 2 does not fit") << qint64(65536) << 2 << "";
        QTest::newRow("16777215 in 3") << qint64(16777215) << 3 << "FF FF FF";
        QTest::newRow("16777216 in 3 does not fit") << qint64(16777216) << 3 << "";
        QTest::newRow("size 1") << qint64(1) << 1 << "";
        QTest::newRow("size 5") << qint64(1) << 5 << "";
    }
    void numberToBytes()
    {
        QFETCH(qint64, n);
        QFETCH(int, size);
        QFETCH(QString, hex);
        QCOMPARE(HexText(NumberToBytes(n, size)), hex);
    }

    void numberToText()
    {
        QCOMPARE(NumberToText(-5), std::string("-5"));
        QCOMPARE(NumberToText(0), std::string("0"));
        QCOMPARE(NumberToText(2147483647), std::string("2147483647"));
        // Written as a subtraction because 2147483648 does not fit an int, so negating that
        // literal would not give an int argument.
        QCOMPARE(NumberToText(-2147483647 - 1), std::string("-2147483648"));
    }

    void validateNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<int>("result");
        // The result is 0 for an accepted text and 1 for a refused one. Note that the maximum
        // comes before the minimum.
        QTest::newRow("blanks around") << " 42 " << qint64(100) << qint64(0) << 0;
        QTest::newRow("empty") << "" << qint64(100) << qint64(0) << 1;
        QTest::newRow("only blanks") << "   " << qint64(100) << qint64(0) << 1;
        QTest::newRow("sign") << "-1" << qint64(100) << qint64(0) << 1;
        // 1 lies within 0 to 100, so this row shows that the sign itself is refused; -1 would also
        // fail the minimum.
        QTest::newRow("plus sign") << "+1" << qint64(100) << qint64(0) << 1;
        QTest::newRow("inner blank") << "4 2" << qint64(100) << qint64(0) << 1;
        QTest::newRow("decimal point") << "4.2" << qint64(100) << qint64(0) << 1;
        // The number is beyond int32 but fits the 64-bit limits, so it has to be refused rather
        // than wrapped into range.
        QTest::newRow("eleven nines") << "99999999999" << qint64(2147483647) << qint64(0) << 1;
        QTest::newRow("largest int32") << "2147483647" << qint64(2147483647) << qint64(0) << 0;
        QTest::newRow("above maximum") << "101" << qint64(100) << qint64(0) << 1;
        // The one row with a minimum of 1: 0 is well formed and below the maximum, so the lower
        // bound alone decides.
        QTest::newRow("below minimum") << "0" << qint64(100) << qint64(1) << 1;
        QTest::newRow("leading zeros") << "007" << qint64(100) << qint64(0) << 0;
        QTest::newRow("tab is no blank") << "\t5" << qint64(100) << qint64(0) << 1;
    }
    void validateNumber()
    {
        QFETCH(QString, text);
        QFETCH(qint64, maximum);
        QFETCH(qint64, minimum);
        QFETCH(int, result);
        QCOMPARE(ValidateNumber(text.toStdString(), maximum, minimum), result);
    }

    void confirmWarningShowsOneSentence()
    {
        FakePrompter prompter;
        // One scripted answer per question below: Yes must come back as true and No as false.
        prompter.Answers = {PromptAnswer::Yes, PromptAnswer::No};
        QVERIFY(ConfirmWarning(prompter, "this Midi file is in an invalid format."));
        QVERIFY(!ConfirmWarning(prompter, "x"));
        QCOMPARE(prompter.Calls.size(), size_t(2));
        // The caller passes just the middle sentence; the "Warning: " prefix and the question on a
        // second line are added by ConfirmWarning.
        QCOMPARE(prompter.Calls[0].Text,
                 std::string("Warning: this Midi file is in an invalid format.\r\nDo you want to proceed anyway?"));
        QVERIFY(prompter.Calls[0].Icon == PromptIcon::Exclamation);
        QVERIFY(prompter.Calls[0].Buttons == PromptButtons::YesNo);
    }

    void recordPoolStopsAt32767()
    {
        Song song;
        // Record numbers start at 1 and rise by one, so the last equals the pool's size. A refused
        // append becomes -1, which matches no number.
        for (int i = 1; i <= MaxDataRecords; ++i)
            QCOMPARE(song.AppendRecord().value_or(-1), i);
        QVERIFY(!song.AppendRecord());
        // The refused append must leave the count where it was.
        QCOMPARE(song.DataCount(), MaxDataRecords);
    }

    void dataIndexSplitsIntoTwoBytes()
    {
        TrackEvent event;
        // 32767 = 127 * 256 + 255, so Data1 carries the high byte and Data2 the low one.
        event.SetDataIndex(32767);
        QCOMPARE(int(event.Data1), 127);
        QCOMPARE(int(event.Data2), 255);
        QCOMPARE(event.DataIndex(), 32767);
    }

    void clearLeavesNoSong()
    {
        Song song;
        // Fills the format, a slot with two elements and an event, and the record pool, so that
        // Clear has something to undo in each.
        song.Format = 1;
        song.Slots[1].resize(2);
        song.Slots[1][0].Events.push_back({});
        QVERIFY(song.AppendRecord());
        song.Clear();
        QVERIFY(song.IsEmpty());
        QCOMPARE(song.DataCount(), 0);
        QVERIFY(song.Slots[1].empty());
    }

    void metaTypeLookUp_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");    // empty: the format does not name the type
        QTest::addColumn<int>("required");    // -1: any length
        QTest::newRow("first entry") << 0 << "Sequence Number" << 2;
        QTest::newRow("last text type") << 7 << "Cue Point" << -1;
        QTest::newRow("between the text types and the channel prefix") << 8 << "" << -1;
        QTest::newRow("channel prefix") << 32 << "Midi Channel Prefix" << 1;
        // A required length of 0 is a real rule, unlike -1, which stands for no rule.
        QTest::newRow("end of track takes no data") << 47 << "End of Track" << 0;
        QTest::newRow("tempo") << 81 << "Set Tempo" << 3;
        QTest::newRow("smpte offset has any length") << 84 << "SMPTE Offset" << -1;
        QTest::newRow("key signature") << 89 << "Key Signature" << 2;
        QTest::newRow("last entry") << 127 << "Sequencer Specific" << -1;
        QTest::newRow("highest byte") << 255 << "" << -1;
    }
    void metaTypeLookUp()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(int, required);
        const MetaTypeInfo* info = FindMetaType(static_cast<std::uint8_t>(type));
        // An empty name in the row means that the look-up must return null; the row's length is
        // then not looked at.
        QCOMPARE(info != nullptr, !name.isEmpty());
        if (!info)
            return;
        QCOMPARE(NumberOf(info->Type), type);
        // The length is passed along, so the name need not end in a zero byte.
        QCOMPARE(QString::fromLatin1(info->Name.data(), static_cast<int>(info->Name.size())), name);
        QCOMPARE(info->RequiredLength ? static_cast<int>(*info->RequiredLength) : -1, required);
    }

    // Compares addresses rather than contents, so even two identical entries would be told apart.
    // The loop variable must stay a reference: the address of a copy would never match.
    void everyMetaTypeFindsItsOwnEntry()
    {
        // A type listed twice would hide one of its entries.
        for (const MetaTypeInfo& info : MetaTypes)
            QCOMPARE(FindMetaType(NumberOf(info.Type)), &info);
    }
};

// Supplies a main without a GUI application. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"
