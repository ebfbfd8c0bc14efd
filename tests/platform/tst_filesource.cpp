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

void Append(ByteString& out, const ByteString& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A system-exclusive event at delta 0 with length data bytes.
void AppendSysex(ByteString& out, std::size_t length, std::uint8_t fill)
{
    out.push_back(0x00);
    out.push_back(0xF0);
    ByteString quantity{static_cast<std::uint8_t>(length & 127)};
    for (std::size_t rest = length >> 7; rest > 0; rest >>= 7)
        quantity.insert(quantity.begin(), static_cast<std::uint8_t>(0x80 | (rest & 127)));
    Append(out, quantity);
    out.insert(out.end(), length, fill);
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

    // A track longer than what is read at once goes through a window of 1 MiB
    // that moves on; the event at the window's end is read whole, wherever the
    // end falls in it, and the song is the one read from memory.
    void longTrackThroughTheMovingWindow_data()
    {
        QTest::addColumn<int>("before");     // bytes of the straddling event before the window's end
        QTest::addColumn<int>("length");     // of its data
        QTest::newRow("its delta time last in the window") << 1 << 1000;
        QTest::newRow("its status last") << 2 << 1000;
        QTest::newRow("its length split") << 4 << 300;
        QTest::newRow("its data begins at the end") << 5 << 1000;
        QTest::newRow("one data byte before the end") << 6 << 1000;
        QTest::newRow("within the head's reach") << 15 << 1000;
        QTest::newRow("just beyond the head's reach") << 17 << 1000;
        QTest::newRow("its data far across") << 500 << 70000;
        QTest::newRow("data longer than the window") << 100 << (3 << 20) / 2;
    }
    void longTrackThroughTheMovingWindow()
    {
        QFETCH(int, before);
        QFETCH(int, length);
        constexpr std::size_t TrackStart = 22; // the first event's offset in the file
        constexpr std::size_t WindowEnd = TrackStart + (std::size_t(1) << 20);
        ByteString body;
        // A note, then a first event that ends where the straddling one begins.
        Append(body, Hex("00 90 3C 40"));
        const std::size_t start = WindowEnd - std::size_t(before) - TrackStart;
        AppendSysex(body, start - body.size() - 5, 0x11); // 5: delta, status and a 3-byte length
        QCOMPARE(body.size(), start);
        AppendSysex(body, std::size_t(length), 0x22);
        Append(body, Hex("10 80 3C 40 00 FF 01 03 61 62 63"));
        // More than the 4 MiB read at once, in events of every size.
        for (int i = 0; body.size() < (std::size_t(9) << 19); ++i) {
            AppendSysex(body, std::size_t(1) + std::size_t(i) * 7919 % 400000, std::uint8_t(i));
            Append(body, Hex("05 90 3C 40 00 3D 41"));
        }
        Append(body, Hex("00 FF 2F 00"));
        const ByteString song = Song0(1, 96, {body});
        FakePrompter fromMemory;
        const std::optional<Song> expected = ReadSong(song, fromMemory);
        QCOMPARE(fromMemory.Texts(), Texts{});
        QVERIFY(expected);

        QFile file(dir.filePath("long.mid"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(ToQByteArray(song)), qint64(song.size()));
        file.close();
        const std::unique_ptr<FileSource> source = FileSource::Open(file.fileName());
        QVERIFY(source);
        for (const std::size_t piece : {Never, std::size_t(4093)}) {
            // A source that gives fewer bytes a read ends its windows elsewhere.
            const MemorySource pieces(song, piece);
            const ByteSource& from = piece == Never ? static_cast<const ByteSource&>(*source) : pieces;
            FakePrompter prompter;
            const std::optional<Song> loaded = ReadSong(from, prompter);
            QCOMPARE(prompter.Texts(), Texts{});
            QVERIFY(loaded);
            QCOMPARE(loaded->EventCount(1), expected->EventCount(1));
            QVERIFY(*loaded == *expected);
        }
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
