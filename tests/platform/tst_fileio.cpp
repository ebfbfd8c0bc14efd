// Reading whole files and replacing them atomically, with the targets that must
// be refused untouched; a streamed write takes the same steps as a whole one.
#include "atomicfile.h"
#include "fileio.h"
#include "smfbuilder.h"
#include "specialfiles.h"
#include "systemcalls.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

#include <sys/stat.h>

namespace {

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every entry but the folder and its parent, hidden ones included.
QStringList AllFilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestFileIo : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;

private slots:
    void replacesAndShortens()
    {
        const QString path = dir.filePath("song.mid");
        QVERIFY(ReplaceFileAtomically(path, Hex("01 02 03 04 05")));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QVERIFY(ReplaceFileAtomically(path, Hex("09")));
        QCOMPARE(Contents(path), QByteArray("\x09"));
        // The User bits say what this process may do; only the file's own bits matter.
        QCOMPARE(QFile::permissions(path) & QFileDevice::Permissions(0x7077),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"song.mid"});
    }

    // The temporary name must fit beside any name the file system allows: a new
    // file and a save over an existing one, up to 255 bytes, and no leftovers.
    void savesNamesOfEveryLength_data()
    {
        QTest::addColumn<QString>("unit"); // repeated to make the name
        QTest::addColumn<int>("shortest"); // in bytes
        QTest::newRow("one-byte characters") << QString("a") << 1;
        // The limit counts bytes, not characters.
        QTest::newRow("three-byte characters") << QString::fromUtf8("\xe6\x9b\xb2") << 240;
    }
    void savesNamesOfEveryLength()
    {
        QFETCH(QString, unit);
        QFETCH(int, shortest);
        const int unitBytes = static_cast<int>(unit.toUtf8().size());
        const QTemporaryDir scratch;
        for (int length = shortest; length <= 255; length += unitBytes) {
            const QString name = unit.repeated(length / unitBytes);
            const QString path = scratch.filePath(name);
            QVERIFY2(ReplaceFileAtomically(path, Hex("01")), qPrintable(QString::number(length)));
            QVERIFY2(ReplaceFileAtomically(path, Hex("02 03")), qPrintable(QString::number(length)));
            QCOMPARE(Contents(path), QByteArray("\x02\x03"));
            QCOMPARE(AllFilesIn(scratch.path()), QStringList{name});
            QVERIFY(QFile::remove(path));
        }
        // A name one unit too long is refused, and nothing is left behind.
        QString error;
        const QString tooLong = unit.repeated(255 / unitBytes + 1);
        QVERIFY(!ReplaceFileAtomically(scratch.filePath(tooLong), Hex("01"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(AllFilesIn(scratch.path()), QStringList());
    }

    // A save through a link replaces the file it names and keeps the link.
    void followsLinks()
    {
        const QTemporaryDir scratch;
        const QString real = scratch.filePath("real.mid");
        QVERIFY(ReplaceFileAtomically(real, Hex("01")));
        QVERIFY(QDir(scratch.path()).mkdir("sub"));
        QVERIFY(QFile::link("../real.mid", scratch.filePath("sub/link.mid")));
        QVERIFY(ReplaceFileAtomically(scratch.filePath("sub/link.mid"), Hex("02")));
        QCOMPARE(Contents(real), QByteArray("\x02"));
        QVERIFY(QFileInfo(scratch.filePath("sub/link.mid")).isSymLink());

        QVERIFY(QFile::link("new.mid", scratch.filePath("dangling.mid")));
        QVERIFY(ReplaceFileAtomically(scratch.filePath("dangling.mid"), Hex("03")));
        QCOMPARE(Contents(scratch.filePath("new.mid")), QByteArray("\x03"));
        QVERIFY(QFileInfo(scratch.filePath("dangling.mid")).isSymLink());

        // A loop names no file: refused, the links left as they were.
        QVERIFY(QFile::link("loop2", scratch.filePath("loop1")) && QFile::link("loop1", scratch.filePath("loop2")));
        QVERIFY(!ReplaceFileAtomically(scratch.filePath("loop1"), Hex("04")));
        QVERIFY(QFileInfo(scratch.filePath("loop1")).isSymLink());
        QCOMPARE(AllFilesIn(scratch.path()),
                 (QStringList{"dangling.mid", "loop1", "loop2", "new.mid", "real.mid", "sub"}));
    }

    // Root saving another user's file must not take it over.
    void keepsTheOwnerAndGroup_data()
    {
        QTest::addColumn<uint>("owner");
        QTest::addColumn<uint>("group");
        QTest::addColumn<uint>("mode");
        QTest::newRow("nobody:nogroup 0640") << 65534u << 65534u << 0640u;
        QTest::newRow("root:nogroup 0660") << 0u << 65534u << 0660u;
        QTest::newRow("nobody:root 0604") << 65534u << 0u << 0604u;
    }
    void keepsTheOwnerAndGroup()
    {
        QFETCH(uint, owner);
        QFETCH(uint, group);
        QFETCH(uint, mode);
        if (::geteuid() != 0)
            QSKIP("only root may give a file to another user");
        const QTemporaryDir scratch;
        const QString path = scratch.filePath("theirs.mid");
        QVERIFY(ReplaceFileAtomically(path, Hex("01")));
        const QByteArray native = QFile::encodeName(path);
        QCOMPARE(::chown(native.constData(), owner, group), 0);
        QCOMPARE(::chmod(native.constData(), mode), 0);
        QVERIFY(ReplaceFileAtomically(path, Hex("02 03")));
        struct stat info {};
        QCOMPARE(::stat(native.constData(), &info), 0);
        QCOMPARE(uint(info.st_uid), owner);
        QCOMPARE(uint(info.st_gid), group);
        QCOMPARE(uint(info.st_mode & 07777), mode);
        QCOMPARE(Contents(path), QByteArray("\x02\x03"));
        QCOMPARE(AllFilesIn(scratch.path()), QStringList{"theirs.mid"});
    }

    // The new contents reach the disk before the rename, and the rename itself
    // after it, so that a power loss leaves the old file or the new one.
    void flushesTheFileThenTheFolder()
    {
        const QTemporaryDir scratch;
        const QString path = scratch.filePath("song.mid");
        QVERIFY(ReplaceFileAtomically(path, Hex("01")));
        systemcalls::Reset();
        QVERIFY(ReplaceFileAtomically(path, Hex("02")));
        QCOMPARE(systemcalls::Calls(), (QStringList{"fsync file", "rename", "fsync folder"}));
    }

    // The new contents wait under a short hidden name beside the file, so that
    // a crash leaves nothing a listing or a Midi search would show.
    void temporaryFileIsHidden_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("a new file") << false;
        QTest::newRow("replacing a file") << true;
    }
    void temporaryFileIsHidden()
    {
        QFETCH(bool, exists);
        const QTemporaryDir scratch;
        const QString path = scratch.filePath("song.mid");
        if (exists)
            QVERIFY(ReplaceFileAtomically(path, Hex("01")));
        systemcalls::Reset();
        QVERIFY(ReplaceFileAtomically(path, Hex("02")));
        const QStringList from = systemcalls::RenamedFrom();
        QCOMPARE(from.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\.brontavel-[A-Za-z0-9]{8}$")).match(from.front()).hasMatch(),
                 qPrintable(from.front()));
        QCOMPARE(AllFilesIn(scratch.path()), QStringList{"song.mid"});
    }

    void failingLastSteps_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("the file's flush fails") << "fsync file" << EIO << false << QByteArray("\x01");
        QTest::newRow("the rename fails") << "rename" << EIO << false << QByteArray("\x01");
        QTest::newRow("the folder's flush fails") << "fsync folder" << EIO << false << QByteArray("\x02");
        QTest::newRow("no flush of folders here") << "fsync folder" << EINVAL << true << QByteArray("\x02");
    }
    void failingLastSteps()
    {
        QFETCH(QString, call);
        QFETCH(int, error);
        QFETCH(bool, saved);
        QFETCH(QByteArray, contents);
        const QTemporaryDir scratch;
        const QString path = scratch.filePath("song.mid");
        QVERIFY(ReplaceFileAtomically(path, Hex("01")));
        systemcalls::Reset();
        systemcalls::FailNext(call, error);
        QString reason;
        QCOMPARE(ReplaceFileAtomically(path, Hex("02"), &reason), saved);
        systemcalls::Reset();
        QCOMPARE(reason.isEmpty(), saved);
        QCOMPARE(Contents(path), contents);
        QCOMPARE(AllFilesIn(scratch.path()), QStringList{"song.mid"});
    }

    // A render streams many small pieces and fills in its header last: the
    // target keeps its old contents until the commit, and then the same steps
    // as a save follow.
    void streamsThroughTheSameSteps()
    {
        const QTemporaryDir scratch;
        const QString path = scratch.filePath("render.wav");
        QVERIFY(ReplaceFileAtomically(path, Hex("01")));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        AtomicFileWriter file(FilePath::FromText(path));
        QVERIFY(file.Open());
        QByteArray expected;
        const QByteArray piece(1000, 'x');
        QVERIFY(file.Write("HEAD", 4));
        expected += "head";
        for (int i = 0; i < 3000; ++i) { // three times what is gathered before a write
            QVERIFY(file.Write(piece.constData(), piece.size()));
            expected += piece;
        }
        QVERIFY(file.WriteAt(0, "head", 4));
        QCOMPARE(Contents(path), QByteArray("\x01"));
        const QStringList during = AllFilesIn(scratch.path());
        QCOMPARE(during.size(), 2);
        QVERIFY2(QRegularExpression("^\\.brontavel-[A-Za-z0-9]{8}$").match(during.front()).hasMatch(),
                 qPrintable(during.front()));
        systemcalls::Reset();
        QVERIFY2(file.Commit(), qPrintable(file.ErrorText()));
        QCOMPARE(systemcalls::Calls(), (QStringList{"fsync file", "rename", "fsync folder"}));
        QCOMPARE(Contents(path), expected);
        QCOMPARE(QFile::permissions(path) & QFileDevice::Permissions(0x7077),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(AllFilesIn(scratch.path()), QStringList{"render.wav"});
    }

    void abandonedWriterLeavesTheOldFile()
    {
        const QTemporaryDir scratch;
        const QString path = scratch.filePath("song.mid");
        QVERIFY(ReplaceFileAtomically(path, Hex("01")));
        {
            AtomicFileWriter file(FilePath::FromText(path));
            QVERIFY(file.Open());
            QVERIFY(file.Write("abc", 3));
        }
        QCOMPARE(Contents(path), QByteArray("\x01"));
        QCOMPARE(AllFilesIn(scratch.path()), QStringList{"song.mid"});
    }

    // A full disk is named in the system's words, wherever the write fails.
    void fullDiskGivesTheSystemsText_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<int>("pieceSize");
        QTest::newRow("a save") << "write" << false << 0;
        QTest::newRow("a large streamed piece") << "write" << true << (3 << 20);
        QTest::newRow("small pieces gathered") << "write" << true << 300;
        QTest::newRow("a header written last") << "pwrite" << true << (3 << 20);
    }
    void fullDiskGivesTheSystemsText()
    {
        QFETCH(QString, call);
        QFETCH(bool, streamed);
        QFETCH(int, pieceSize);
        const QTemporaryDir scratch;
        const QString path = scratch.filePath("full.wav");
        QVERIFY(ReplaceFileAtomically(path, Hex("01")));
        systemcalls::Reset();
        systemcalls::FailNext(call, ENOSPC);
        QString error;
        if (streamed) {
            AtomicFileWriter file(FilePath::FromText(path));
            const QByteArray piece(pieceSize, 'x');
            bool done = file.Open();
            for (int i = 0; done && i < 10; ++i)
                done = file.Write(piece.constData(), piece.size());
            done = done && file.WriteAt(0, "head", 4) && file.Commit();
            QVERIFY(!done);
            error = file.ErrorText();
        } else {
            QVERIFY(!ReplaceFileAtomically(path, Hex("02 03"), &error));
        }
        systemcalls::Reset();
        QCOMPARE(error, "Cannot write " + path + ": " + qt_error_string(ENOSPC));
        QCOMPARE(Contents(path), QByteArray("\x01"));
        QCOMPARE(AllFilesIn(scratch.path()), QStringList{"full.wav"});
    }

    void refusesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty path") << QString();
        QTest::newRow("a folder") << dir.path();
    }
    void refusesWhatIsNoRegularFile()
    {
        QFETCH(QString, path);
        QString error;
        QVERIFY(!ReplaceFileAtomically(path, Hex("4D 54 68 64"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!ReadWholeFile(path));
        if (!path.isEmpty())
            QVERIFY(QFileInfo(path).isDir());
    }

    // Renaming a plain file over a device would break it for the whole machine
    // (as root even its null device), and reading one would never end.
    void refusesSpecialFiles_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : SpecialKinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void refusesSpecialFiles()
    {
        QFETCH(QString, kind);
        const QTemporaryDir scratch;
        const SpecialFile special = MakeSpecialFile(scratch.path(), kind);
        if (special.Path.isEmpty())
            QSKIP(qPrintable(special.Failure));
        QString error;
        QVERIFY(!ReplaceFileAtomically(special.Path, Hex("4D 54 68 64"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!ReadWholeFile(special.Path)); // a pipe without a writer does not block it
        QVERIFY(IsSpecialFile(special.Path, kind));
        QCOMPARE(AllFilesIn(scratch.path()), QStringList{kind});
    }

    void readsOnlyRegularFiles()
    {
        const QString path = dir.filePath("bytes.bin");
        QVERIFY(ReplaceFileAtomically(path, Hex("00 FF 0D 0A")));
        QCOMPARE(*ReadWholeFile(path), Hex("00 FF 0D 0A"));
        QVERIFY(ReadWholeFile(dir.filePath("empty.bin")) == std::nullopt);
        QVERIFY(ReplaceFileAtomically(dir.filePath("empty.bin"), {}));
        QCOMPARE(ReadWholeFile(dir.filePath("empty.bin"))->size(), std::size_t(0));
        QVERIFY(!ReadWholeFile(dir.path()));
        QVERIFY(!ReadWholeFile(QString()));
    }

    void refusesFilesBeyondTwoGigabytes()
    {
        // Sparse files: they take no room on the disk.
        QFile file(dir.filePath("huge.mid"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("MThd") == 4);
        QVERIFY(file.resize(MaxFileSize + 1));
        file.close();
        QVERIFY(!ReadWholeFile(file.fileName()));
        QVERIFY(file.resize(4096));
        QCOMPARE(ReadWholeFile(file.fileName())->size(), std::size_t(4096));
    }
};

QTEST_GUILESS_MAIN(TestFileIo)
#include "tst_fileio.moc"
