// The pieces of a check of many files, below the binary: the search between
// listing a folder and reading its files, the shown paths, and the ordered work.
#include "checkmessages.h"
#include "checkreport.h"
#include "filecheck.h"
#include "folderwalk.h"
#include "orderedwork.h"
#include "smfbuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

namespace {

// Calls the walk, the single-file check, the path display and the ordered work directly, without
// starting the program. The two folder tests build a temporary tree with Put, start a FolderWalk
// and only then delete part of the tree, so the order of those steps is what is tested. Slots
// ending in _data fill a table, and Qt Test runs the slot of the same name once for each row. The
// last test runs numbered items of uneven cost and watches, from inside the callbacks, both their
// order and how many are open at once.
const ByteString Closed = Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 00")});

QString Put(const QString& folder, const QString& name, const ByteString& bytes)
{
    const QString path = folder + "/" + name;
    // Opening a file for writing creates no folders, so the parents come first: "a/x.mid" needs
    // the folder "a".
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(ToQByteArray(bytes));
    return path;
}

QString Text(const CheckedFile& checked)
{
    return QString::fromStdString(TextBlock(checked));
}

} // namespace

class TestFileCheck : public QObject {
    Q_OBJECT
private slots:
    void fileGoneBetweenSearchAndRead()
    {
        // The walk lists a folder when it enters it; a file deleted after that
        // is still given, and the check says what happened.
        const QTemporaryDir dir;
        const QString first = Put(dir.path(), "a.mid", Closed);
        const QString second = Put(dir.path(), "b.mid", Closed);
        // Built before the removal, so that its listing still holds b.mid; the other way round
        // only one entry would come.
        FolderWalk walk(QFile::encodeName(dir.path()));
        QVERIFY(QFile::remove(second));
        std::vector<CheckedFile> checked;
        while (const auto entry = walk.Next())
            checked.push_back(CheckFile({entry->Path, true, entry->Folder, entry->Error}, false));
        // A failed QCOMPARE leaves the slot, so the indexing below never reaches past the end.
        QCOMPARE(checked.size(), std::size_t(2));
        QCOMPARE(checked[0].Outcome, CheckOutcome::Loaded);
        QCOMPARE(checked[1].Outcome, CheckOutcome::Unreadable);
        QCOMPARE(Text(checked[1]), second + "\n" + QString::fromLatin1(checkmsg::Vanished.data()) + "\n\n");
    }

    void folderGoneBetweenSearchAndDescent()
    {
        const QTemporaryDir dir;
        const QString first = Put(dir.path(), "a/x.mid", Closed);
        Put(dir.path(), "b/y.mid", Closed);
        const QString last = Put(dir.path(), "c.mid", Closed);
        FolderWalk walk(QFile::encodeName(dir.path()));
        // Taking x.mid puts the walk inside "a", with "b" already listed but not yet entered.
        QCOMPARE(walk.Next()->Path, QFile::encodeName(first));
        QVERIFY(QDir(dir.filePath("b")).removeRecursively());
        const auto gone = walk.Next();
        QVERIFY(gone);
        // The lost folder gives one entry under its own path, marked as a folder with its error;
        // y.mid is never given.
        QCOMPARE(gone->Path, QFile::encodeName(dir.filePath("b")));
        QVERIFY(gone->Folder);
        QCOMPARE(gone->Error, ENOENT);
        // One unreadable folder does not end the walk: the rest of the top folder still follows.
        QCOMPARE(walk.Next()->Path, QFile::encodeName(last));
        QVERIFY(!walk.Next());
    }

    // The ending after the last dot decides, whatever its case, and the stem may be empty.
    void midiNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("midi");
        QTest::newRow("mid") << QByteArray("a.mid") << true;
        QTest::newRow("upper case") << QByteArray("A.MIDI") << true;
        QTest::newRow("mixed case kar") << QByteArray("a.kAr") << true;
        QTest::newRow("rmi") << QByteArray("a.rmi") << true;
        QTest::newRow("hidden, no stem") << QByteArray(".mid") << true;
        QTest::newRow("no dot") << QByteArray("mid") << false;
        QTest::newRow("other ending after") << QByteArray("a.mid.txt") << false;
        QTest::newRow("longer ending") << QByteArray("a.midx") << false;
        QTest::newRow("ending without dot") << QByteArray("amid") << false;
        // E9 FF is not valid UTF-8, so the name has to be judged as bytes, without decoding it
        // first.
        QTest::newRow("high bytes before") << QByteArray("\xE9\xFF.MID") << true;
    }
    void midiNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, midi);
        QCOMPARE(HasMidiName(name), midi);
    }

    // Valid, harmless UTF-8 stays as it is. Control, line-breaking and direction-changing
    // characters, and bytes that are no valid UTF-8, are shown byte by byte as \xHH with
    // upper-case digits.
    void shownPaths_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("/a b/c.mid") << "/a b/c.mid";
        QTest::newRow("utf-8 kept") << QByteArray("/\xC3\xA9\xE6\x9B\xB2\xF0\x9F\x8E\xB5") << QString::fromUtf8("/\xC3\xA9\xE6\x9B\xB2\xF0\x9F\x8E\xB5");
        QTest::newRow("latin-1 byte") << QByteArray("caf\xE9.mid") << "caf\\xE9.mid";
        QTest::newRow("cut sequence at the end") << QByteArray("a\xE6\x9B") << "a\\xE6\\x9B";
        QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF") << "a\\xC0\\xAF";
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << "\\xED\\xA0\\x80";
        QTest::newRow("line break and escape") << QByteArray("a\nb\x1B[31m") << "a\\x0Ab\\x1B[31m";
        QTest::newRow("tab, delete") << QByteArray("\t\x7F") << "\\x09\\x7F";
        // The literal is split because a hex escape takes in every hex digit after it: "\x9B2J"
        // would be read as \x9B2.
        QTest::newRow("c1 control") << QByteArray("a\xC2\x9B" "2J") << "a\\xC2\\x9B2J";
        QTest::newRow("first c1 control") << QByteArray("\xC2\x80") << "\\xC2\\x80";
        QTest::newRow("next line, c1") << QByteArray("a\xC2\x85" "b") << "a\\xC2\\x85b";
        QTest::newRow("last c1 control") << QByteArray("\xC2\x9F") << "\\xC2\\x9F";
        // U+00A0 follows directly on the last C1 control, U+009F, so these two rows fix the upper
        // edge of the range.
        QTest::newRow("no-break space after c1 kept") << QByteArray("\xC2\xA0") << QString(QChar(0xA0));
        QTest::newRow("right-to-left override") << QByteArray("evil\xE2\x80\xAE" "dim.mid") << "evil\\xE2\\x80\\xAEdim.mid";
        QTest::newRow("left-to-right embedding") << QByteArray("\xE2\x80\xAA") << "\\xE2\\x80\\xAA";
        QTest::newRow("line separator") << QByteArray("a\xE2\x80\xA8" "b") << "a\\xE2\\x80\\xA8b";
        QTest::newRow("paragraph separator") << QByteArray("\xE2\x80\xA9") << "\\xE2\\x80\\xA9";
        QTest::newRow("right-to-left mark") << QByteArray("\xE2\x80\x8F") << "\\xE2\\x80\\x8F";
        QTest::newRow("arabic letter mark") << QByteArray("\xD8\x9C") << "\\xD8\\x9C";
        QTest::newRow("isolates") << QByteArray("\xE2\x81\xA6\xE2\x81\xA9") << "\\xE2\\x81\\xA6\\xE2\\x81\\xA9";
        // Shares its first two bytes, E2 80, with the separators above; the whole character
        // decides, not how it begins.
        QTest::newRow("dash beside the separators kept") << QByteArray("\xE2\x80\x94") << QString(QChar(0x2014));
        // Doubling keeps the display unambiguous: a real backslash before x41 cannot pass for an
        // escaped byte.
        QTest::newRow("backslash doubled") << QByteArray("a\\x41") << "a\\\\x41";
    }
    void shownPaths()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(ShownPath(path)), shown);
    }

    void orderedWorkKeepsOrderAndFewItemsInFlight_data()
    {
        QTest::addColumn<int>("jobs");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("nine") << 9;
    }
    void orderedWorkKeepsOrderAndFewItemsInFlight()
    {
        QFETCH(int, jobs);
        constexpr int Count = 500;
        // next() and done() may run beside each other: what both read is atomic.
        int given = 0;
        std::atomic<int> handed = 0;
        int mostInFlight = 0;
        std::atomic<bool> inDone = false;
        std::vector<int> results;
        RunInOrder<int, int>(
            jobs,
            [&]() -> std::optional<int> {
                if (given == Count)
                    return std::nullopt;
                // The item about to be given counts too: with 5 given and 3 handed on, items 3 and
                // 4 are open and this one makes 3.
                mostInFlight = std::max(mostInFlight, given - handed + 1);
                return given++;
            },
            [](int& item) {
                // Items of very different cost, so that they finish out of order.
                std::atomic<long> spin = 0;
                // Item 6 adds 120000 times and item 7 not at all, so with several jobs item 7 can
                // be ready first.
                for (long i = 0; i < (item % 7) * 20000L; ++i)
                    spin.fetch_add(1, std::memory_order_relaxed);
                return item * 3;
            },
            [&](int& result) {
                // One at a time, though any thread may be the one handing on.
                QVERIFY(!inDone.exchange(true));
                results.push_back(result);
                ++handed;
                // Cleared last, when the result is stored and counted.
                inDone = false;
            });
        QCOMPARE(int(results.size()), Count);
        for (int i = 0; i < Count; ++i)
            QCOMPARE(results[std::size_t(i)], i * 3);
        // The limit grows with the number of jobs but is never below one, as some item must be
        // open for work to go on.
        QVERIFY(mostInFlight <= std::max(1, int(OrderedBacklog) * jobs));
    }
};

QTEST_GUILESS_MAIN(TestFileCheck)
#include "tst_filecheck.moc"
