// Reading whole files and replacing them atomically, with the targets that must
// be refused untouched.
#include "fileio.h"
#include "smfbuilder.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

bool IsCharacterDevice(const char* path)
{
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISCHR(info.st_mode);
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestFileIo : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;

private slots:
    void nameTableFolders_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("shared");
        QTest::newRow("installed") << "/usr/bin" << QByteArray("/usr/share/brontavel");
        QTest::newRow("own prefix") << "/opt/Brontavel 0.3/bin" << QByteArray("/opt/Brontavel 0.3/share/brontavel");
        QTest::newRow("non-ASCII folder, UTF-8 bytes") << QString::fromUtf8("/home/m\u00fc/bin")
                                                       << QByteArray("/home/m\xc3\xbc/share/brontavel");
    }
    void nameTableFolders()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, shared);
        const std::vector<std::filesystem::path> folders = NameTableFolders(program);
        QCOMPARE(folders.size(), std::size_t(2));
        QCOMPARE(QByteArray::fromStdString(folders[0].string()), program.toUtf8());
        QCOMPARE(QByteArray::fromStdString(folders[1].string()), shared);
    }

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

    void refusesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty path") << QString();
        QTest::newRow("a folder") << dir.path();
        QTest::newRow("/dev/null") << QString("/dev/null");
        QTest::newRow("/dev/full") << QString("/dev/full");
        QTest::newRow("/dev/zero") << QString("/dev/zero");
    }
    void refusesWhatIsNoRegularFile()
    {
        QFETCH(QString, path);
        QString error;
        QVERIFY(!ReplaceFileAtomically(path, Hex("4D 54 68 64"), &error));
        QVERIFY(!error.isEmpty());
        if (path.startsWith("/dev/"))
            QVERIFY(IsCharacterDevice(qPrintable(path)));
        else if (!path.isEmpty())
            QVERIFY(QFileInfo(path).isDir());
    }

    void refusesAPipe()
    {
        const QString fifo = dir.filePath("pipe");
        QCOMPARE(::mkfifo(qPrintable(fifo), 0600), 0);
        QVERIFY(!ReplaceFileAtomically(fifo, Hex("00")));
        QVERIFY(!ReadWholeFile(fifo)); // and does not block waiting for a writer
        struct stat info {};
        QVERIFY(::stat(qPrintable(fifo), &info) == 0 && S_ISFIFO(info.st_mode));
    }

    void readsOnlyRegularFiles()
    {
        const QString path = dir.filePath("bytes.bin");
        QVERIFY(ReplaceFileAtomically(path, Hex("00 FF 0D 0A")));
        QCOMPARE(*ReadWholeFile(path), Hex("00 FF 0D 0A"));
        QVERIFY(ReadWholeFile(dir.filePath("empty.bin")) == std::nullopt);
        QVERIFY(ReplaceFileAtomically(dir.filePath("empty.bin"), {}));
        QCOMPARE(ReadWholeFile(dir.filePath("empty.bin"))->size(), std::size_t(0));
        for (const char* device : {"/dev/zero", "/dev/null"})
            QVERIFY2(!ReadWholeFile(device), device);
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
