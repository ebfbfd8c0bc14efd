// The reader's cursor, over an image in memory and over a source read a window at
// a time: every read stops at the end of the file, wherever the cursor starts,
// and a refused read leaves the position where a reader expects it.
#include "bytecursor.h"
#include "smfbuilder.h"
#include "testsources.h"

#include <QtTest>

#include <cstdint>
#include <limits>

namespace {

// The case's bytes behind two bytes the cursor starts after, so that a read
// which counts from the start of the image instead of its position shows.
ByteString Behind(const QString& hex)
{
    ByteString bytes = Hex("AA BB");
    const ByteString tail = H(hex);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// Runs check on a cursor over the image from position 2, and on one over the
// same bytes given one at a time by a source, so that every read of the second
// refills its window.
template <typename Check>
void OnEveryCursor(const ByteString& bytes, Check check)
{
    ByteCursor memory(bytes, 2);
    check(memory);
    const MemorySource source(bytes, 1);
    SourceCursor piecemeal(source, 2, bytes.size(), 4);
    check(piecemeal);
}

} // namespace

class TestByteCursor : public QObject {
    Q_OBJECT
private slots:
    void varLen_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<int>("value");     // -1: longer than four bytes
        QTest::addColumn<bool>("ranOut");
        QTest::addColumn<int>("passed");    // bytes the cursor moved on
        QTest::newRow("one byte") << "40 99" << 64 << false << 1;
        QTest::newRow("two bytes") << "81 00 99" << 128 << false << 2;
        QTest::newRow("two bytes, largest") << "FF 7F" << 16383 << false << 2;
        QTest::newRow("three bytes") << "81 80 00" << 16384 << false << 3;
        QTest::newRow("four bytes, largest") << "FF FF FF 7F" << 268435455 << false << 4;
        QTest::newRow("fourth byte continued") << "81 80 80 80 00" << -1 << false << 4;
        QTest::newRow("nothing left") << "" << 0 << true << 0;
        QTest::newRow("ends after a continued byte") << "81" << 0 << true << 1;
        QTest::newRow("ends after three continued bytes") << "81 80 80" << 0 << true << 3;
    }
    void varLen()
    {
        QFETCH(QString, hex);
        QFETCH(int, value);
        QFETCH(bool, ranOut);
        QFETCH(int, passed);
        OnEveryCursor(Behind(hex), [&](auto& in) {
            const auto read = in.VarLen();
            QCOMPARE(!read.has_value(), ranOut);
            if (read)
                QCOMPARE(*read, value);
            QCOMPARE(in.Position(), std::size_t(2 + passed));
        });
    }

    void bigEndian_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("value");   // -1: nothing
        QTest::newRow("two bytes") << "01 E0" << 2 << qint64(480);
        QTest::newRow("four bytes") << "00 00 00 06" << 4 << qint64(6);
        QTest::newRow("four bytes past the signed range") << "80 00 00 00" << 4 << qint64(-1);
        QTest::newRow("one byte short") << "00 00 06" << 4 << qint64(-1);
    }
    void bigEndian()
    {
        QFETCH(QString, hex);
        QFETCH(int, count);
        QFETCH(qint64, value);
        OnEveryCursor(Behind(hex), [&](auto& in) {
            const auto read = in.BigEndian(static_cast<std::size_t>(count));
            QCOMPARE(read ? qint64(*read) : qint64(-1), value);
        });
    }

    void readsAtTheEnd()
    {
        const ByteString bytes = Behind("90");
        OnEveryCursor(bytes, [&](auto& in) {
            std::uint8_t first = 0;
            std::uint8_t second = 0;
            QVERIFY(!in.TwoBytes(first, second));
            QCOMPARE(in.Position(), std::size_t(2));
            // A length from the file may be any size: no wrap-around past the end.
            QVERIFY(!in.Take(std::numeric_limits<std::size_t>::max()).has_value());
            QVERIFY(!in.Has(std::numeric_limits<std::size_t>::max()));
            QVERIFY(in.Byte(first));
            QCOMPARE(first, std::uint8_t(0x90));
            QVERIFY(!in.Byte(first));
            QVERIFY(!in.Peek(first));
            in.Skip();
            QCOMPARE(in.Position(), bytes.size());
            QVERIFY(in.Take(0).has_value());
            in.MoveTo(bytes.size() + 5);
            QCOMPARE(in.Position(), bytes.size());
            QVERIFY(!in.ReadFailed());
        });
    }

    // A source is read a window at a time up to where the reading should end,
    // past it only as far as a read needs; a read longer than the rest of the
    // file reads nothing.
    void readsASourceOnlyAsFarAsNeeded()
    {
        const MemorySource file(ByteString(1000, 0x11));
        const CountingSource counted(file);
        SourceCursor in(counted, 10, 20, 4096);
        std::uint8_t byte = 0;
        QVERIFY(in.Byte(byte));
        QCOMPARE(counted.BytesRead(), std::size_t(10));
        in.MoveTo(20);
        QVERIFY(in.Byte(byte));
        QCOMPARE(counted.BytesRead(), std::size_t(11));
        QVERIFY(!in.Take(980).has_value());
        QCOMPARE(counted.BytesRead(), std::size_t(11));
        QCOMPARE(in.Take(979)->size(), std::size_t(979));
        QVERIFY(!in.Byte(byte));
        QVERIFY(!in.ReadFailed());
        // Going back to where the window no longer reaches reads those bytes again.
        in.MoveTo(0);
        QVERIFY(in.Byte(byte));
        QCOMPARE(in.Position(), std::size_t(1));
    }

    // A source that cannot give the bytes it holds is a failed read, not the
    // end of the file; what came before it still reads.
    void readFailureIsNoEnd()
    {
        const MemorySource file(Hex("01 02 03 04 05 06"), 1, 4);
        SourceCursor in(file, 0, 6, 4096);
        const auto first = in.Take(4);
        QVERIFY(first.has_value());
        QCOMPARE(ByteString(first->begin(), first->end()), Hex("01 02 03 04"));
        QVERIFY(!in.ReadFailed());
        std::uint8_t byte = 0;
        QVERIFY(!in.Byte(byte));
        QVERIFY(in.ReadFailed());
        QVERIFY(!in.Byte(byte));
    }

    void tags_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<bool>("same");
        QTest::addColumn<int>("passed");
        QTest::newRow("the tag") << "4D 54 72 6B 00" << true << 4;
        QTest::newRow("another tag") << "4D 54 72 4B" << false << 4;
        QTest::newRow("three bytes left") << "4D 54 72" << false << 0;
    }
    void tags()
    {
        QFETCH(QString, hex);
        QFETCH(bool, same);
        QFETCH(int, passed);
        OnEveryCursor(Behind(hex), [&](auto& in) {
            QCOMPARE(in.Tag("MTrk"), same);
            QCOMPARE(in.Position(), std::size_t(2 + passed));
        });
    }
};

QTEST_GUILESS_MAIN(TestByteCursor)
#include "tst_bytecursor.moc"
