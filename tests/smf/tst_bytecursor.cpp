// The reader's cursor: every read stops at the end of the image, wherever the
// cursor starts, and a refused read leaves the position where a reader expects it.
#include "bytecursor.h"
#include "smfbuilder.h"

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
        const ByteString bytes = Behind(hex);
        ByteCursor in(bytes, 2);
        const auto read = in.VarLen();
        QCOMPARE(!read.has_value(), ranOut);
        if (read)
            QCOMPARE(*read, value);
        QCOMPARE(in.Position(), std::size_t(2 + passed));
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
        const ByteString bytes = Behind(hex);
        ByteCursor in(bytes, 2);
        const auto read = in.BigEndian(static_cast<std::size_t>(count));
        QCOMPARE(read ? qint64(*read) : qint64(-1), value);
    }

    void readsAtTheEnd()
    {
        const ByteString bytes = Behind("90");
        ByteCursor in(bytes, 2);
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
        const ByteString bytes = Behind(hex);
        ByteCursor in(bytes, 2);
        QCOMPARE(in.Tag("MTrk"), same);
        QCOMPARE(in.Position(), std::size_t(2 + passed));
    }
};

QTEST_GUILESS_MAIN(TestByteCursor)
#include "tst_bytecursor.moc"
