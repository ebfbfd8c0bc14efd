// The folder search on file systems that give no entry types: the test links
// the library with readdir wrapped, so that the walk's own calls arrive here
// and can be told that no entry has a type, as some file systems tell it.
#include "folderwalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool unknownTypes = false;
// An entry of this name is deleted once it has been read, before the walk looks at it.
constexpr const char* VanishingName = "gone.txt";

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QStringList Walked(const QString& root, bool readAhead = false)
{
    QStringList found;
    FolderWalk walk(QFile::encodeName(root), readAhead);
    while (const auto entry = walk.Next())
        found << QFile::decodeName(entry->Path).mid(root.size() + 1) + (entry->Folder ? " (folder error)" : "");
    return found;
}

// The rows of a test run with the folders' entry types given and without them.
void EntryTypeRows()
{
        QTest::addColumn<bool>("unknown");
        QTest::newRow("types given") << false;
        QTest::newRow("no types") << true;
}

} // namespace

extern "C" {

dirent* __real_readdir(DIR* folder);

dirent* __wrap_readdir(DIR* folder)
{
    dirent* entry = __real_readdir(folder);
    if (entry && unknownTypes) {
        entry->d_type = DT_UNKNOWN;
        if (std::strcmp(entry->d_name, VanishingName) == 0)
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    return entry;
}

} // extern "C"

class TestFolderWalk : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { unknownTypes = false; }

    void linksWithAndWithoutEntryTypes_data() { EntryTypeRows(); }
    void linksWithAndWithoutEntryTypes()
    {
        // A link to a folder is never followed, even under a Midi name; a link
        // to a file, or to nothing, is given for the reading to judge.
        QFETCH(bool, unknown);
        const QTemporaryDir dir;
        Touch(dir.filePath("a.mid"));
        Touch(dir.filePath("real/x.mid"));
        Touch(dir.filePath("sub/y.mid"));
        QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("linked.mid")));
        QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("linked")));
        QVERIFY(QFile::link(dir.filePath("a.mid"), dir.filePath("b.mid")));
        QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling.mid")));
        unknownTypes = unknown;
        QCOMPARE(Walked(dir.path()), (QStringList{"a.mid", "b.mid", "dangling.mid", "real/x.mid", "sub/y.mid"}));
    }

    void readAheadWalksInTheSameOrder_data() { EntryTypeRows(); }
    void readAheadWalksInTheSameOrder()
    {
        // Folders between files, names that sort differently with and without
        // the '/' after a folder's, deep and empty folders, more folders and
        // files than the read-ahead keeps ready: the same paths in the same order.
        QFETCH(bool, unknown);
        const QTemporaryDir dir;
        const QStringList files{"a.mid", "a-b/c.mid", "a/b.mid", "a/x/y/z/deep.MID", "b.kar", "c/d/e.rmi"};
        for (const QString& file : files)
            Touch(dir.filePath(file));
        QVERIFY(QDir().mkpath(dir.filePath("empty/inner")));
        QStringList many;
        for (int i = 0; i < 40; ++i) {
            const QString file = QStringLiteral("m/%1/s.mid").arg(i, 2, 10, QLatin1Char('0'));
            Touch(dir.filePath(file));
            many << file;
        }
        for (int i = 0; i < 700; ++i) {
            const QString file = QStringLiteral("n/%1.mid").arg(i, 3, 10, QLatin1Char('0'));
            Touch(dir.filePath(file));
            many << file;
        }
        QVERIFY(QFile::link(dir.filePath("a"), dir.filePath("z.mid")));
        unknownTypes = unknown;
        const QStringList expected = QStringList{"a-b/c.mid", "a.mid", "a/b.mid", "a/x/y/z/deep.MID", "b.kar",
                                                 "c/d/e.rmi"}
            + many;
        QCOMPARE(Walked(dir.path(), false), expected);
        QCOMPARE(Walked(dir.path(), true), expected);
        // A walk left early, at its start or in the middle, stops its read-ahead.
        for (const int taken : {1, 100}) {
            FolderWalk early(QFile::encodeName(dir.path()), true);
            for (int i = 0; i < taken; ++i)
                QCOMPARE(QFile::decodeName(early.Next()->Path).mid(dir.path().size() + 1), expected[i]);
        }
    }

    void entryGoneBeforeItIsLookedAt()
    {
        // Without entry types every entry is looked at after the folder gave it;
        // one deleted in between is no fault of the folder's.
        const QTemporaryDir dir;
        Touch(dir.filePath("a.mid"));
        Touch(dir.filePath(QStringLiteral("sub/") + VanishingName));
        Touch(dir.filePath("z.mid"));
        unknownTypes = true;
        QCOMPARE(Walked(dir.path()), (QStringList{"a.mid", "z.mid"}));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("sub/") + VanishingName)));
    }
};

QTEST_GUILESS_MAIN(TestFolderWalk)
#include "tst_folderwalk.moc"
