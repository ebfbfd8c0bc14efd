// Songs read from their files as the reader reaches each chunk: huge files whose
// song is small, or whose lengths claim more than is there, answer after reading
// only what they need; the bytes read are counted through a source in between.
#include "fakeprompter.h"
#include "filesource.h"
#include "fileio.h"
#include "messages.h"
#include "reader.h"
#include "smfbuilder.h"
#include "testsources.h"

#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(ByteString)

namespace {

using Texts = std::vector<std::string>;

constexpr qint64 Huge = 1'500'000'000;
constexpr std::size_t FewMegabytes = 4 << 20;

// The song followed by zeros up to size, without the zeros taking room on the disk.
QString WriteSparse(const QTemporaryDir& dir, const QString& name, const ByteString& song, qint64 size)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(ToQByteArray(song)) != qint64(song.size()) || !file.resize(size))
        return {};
    return file.fileName();
}

} // namespace

class TestFileSource : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;

private slots:
    void readsOnlyWhatTheSongNeeds_data()
    {
        QTest::addColumn<ByteString>("song");
        QTest::addColumn<Texts>("texts");
        QTest::addColumn<int>("events"); // of track 1, -1 when the load stops
        QTest::newRow("a 26-byte song, then zeros") << Song0(0, 96, {Hex("00 FF 2F 00")}) << Texts{} << 1;
        // Zeros read as Note On events under running status, until there are too many.
        QTest::newRow("a track that claims the whole file")
            << smf({"MThd", u32(6), u16(0), u16(1), u16(96), "MTrk", u32(Huge - 22), {0x00, 0x90, 0x3C, 0x40}})
            << Texts{smfmsg::TooManyEvents(1)} << -1;
        QTest::newRow("a track of zeros from its first byte")
            << smf({"MThd", u32(6), u16(0), u16(1), u16(96), "MTrk", u32(Huge - 22)}) << Texts{smfmsg::FirstEventData(1)}
            << -1;
        QTest::newRow("a header that claims the whole file")
            << smf({"MThd", u32(Huge - 8), u16(0), u16(1), u16(96)})
            << Texts{WarningText(smfmsg::HeaderTooLong), std::string(smfmsg::GeneralReadError)} << -1;
    }
    void readsOnlyWhatTheSongNeeds()
    {
        QFETCH(ByteString, song);
        QFETCH(Texts, texts);
        QFETCH(int, events);
        const QString path = WriteSparse(dir, "huge.mid", song, Huge);
        QVERIFY(!path.isEmpty());
        const std::unique_ptr<FileSource> file = FileSource::Open(path);
        QVERIFY(file);
        QCOMPARE(file->Size(), std::size_t(Huge));
        const CountingSource counted(*file);
        FakePrompter prompter;
        prompter.DefaultYes = true;
        const std::optional<Song> loaded = ReadSong(counted, prompter);
        QCOMPARE(prompter.Texts(), texts);
        QCOMPARE(loaded ? loaded->EventCount(1) : -1, events);
        QVERIFY2(counted.BytesRead() < FewMegabytes, qPrintable(QString::number(counted.BytesRead())));
    }

    // A file that shrinks while it is read is a read error, not a shorter song.
    void aFileThatShrinks()
    {
        const ByteString song = Song0(1, 96, {Hex("00 FF 2F 00"), Hex("00 90 3C 40 00 FF 2F 00")});
        QFile file(dir.filePath("shrinks.mid"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(ToQByteArray(song)), qint64(song.size()));
        file.close();
        const std::unique_ptr<FileSource> source = FileSource::Open(file.fileName());
        QVERIFY(source);
        QVERIFY(file.resize(10));
        FakePrompter prompter;
        QVERIFY(!ReadSong(*source, prompter));
        QCOMPARE(prompter.Texts(), Texts{std::string(smfmsg::GeneralReadError)});
    }

    void opensOnlyRegularFiles()
    {
        QVERIFY(!FileSource::Open(QString()));
        QVERIFY(!FileSource::Open(dir.path()));
        QVERIFY(!FileSource::Open(dir.filePath("missing.mid")));
        QVERIFY(!FileSource::Open(WriteSparse(dir, "beyond.mid", BytesOf("MThd"), MaxFileSize + 1)));
        const std::unique_ptr<FileSource> largest = FileSource::Open(WriteSparse(dir, "largest.mid", BytesOf("MThd"), MaxFileSize));
        QVERIFY(largest);
        std::uint8_t last[2] = {1, 1};
        QCOMPARE(largest->ReadAt(MaxFileSize - 1, last), std::size_t(1));
        QCOMPARE(last[0], std::uint8_t(0));
        QCOMPARE(largest->ReadAt(MaxFileSize, last), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(TestFileSource)
#include "tst_filesource.moc"
