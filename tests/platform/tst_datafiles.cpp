// Where the program's data files are looked for and which folder is read.
#include "datafiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <array>

// Checks which folders are searched for data files and which one is then read. The first test
// compares the folder list with fixed paths and touches no disk. The second builds a small
// installation under a temporary prefix, runs ReadDataFiles on it, and compares the chosen folder
// and the texts read. The texts carry the name of their place, so a file taken from the wrong
// folder shows up.
class TestDataFiles : public QObject {
    Q_OBJECT
private slots:
    void foldersBesideThenShared_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QByteArray>("shared");
        // The shared folder hangs off the parent of the program's folder: /usr/bin leads to /usr,
        // and from there to /usr/share/brontavel.
        QTest::newRow("installed") << QByteArray("/usr/bin") << QByteArray("/usr/share/brontavel");
        QTest::newRow("own prefix, blanks") << QByteArray("/opt/Brontavel 0.3/bin")
                                            << QByteArray("/opt/Brontavel 0.3/share/brontavel");
        // The byte FC cannot occur in UTF-8. The columns are byte arrays because a detour through
        // QString would replace it.
        QTest::newRow("bytes that are no UTF-8 stay") << QByteArray("/home/m\xfc/bin") << QByteArray("/home/m\xfc/share/brontavel");
        // The root has no parent to step up to, so the shared folder lies directly beneath it.
        QTest::newRow("program at the root") << QByteArray("/") << QByteArray("/share/brontavel");
    }
    void foldersBesideThenShared()
    {
        QFETCH(QByteArray, program);
        QFETCH(QByteArray, shared);
        const std::vector<std::filesystem::path> folders = DataFolders(program.toStdString());
        // A mismatch ends the test here, before the two elements are accessed.
        QCOMPARE(folders.size(), std::size_t(2));
        QCOMPARE(QByteArray::fromStdString(folders[0].string()), program);
        QCOMPARE(QByteArray::fromStdString(folders[1].string()), shared);
    }

    void firstFolderWithAnyFileIsRead_data()
    {
        // What PREFIX/bin and PREFIX/share/brontavel hold: "both" files, "first" alone,
        // "a folder" under the first name, "second" alone, or "none".
        QTest::addColumn<QString>("beside");
        QTest::addColumn<QString>("shared");
        QTest::addColumn<QString>("folder"); // the folder read, under PREFIX
        QTest::addColumn<QStringList>("contents"); // what was read of the two files, "-" for nothing
        QTest::newRow("beside only") << "both" << "none" << "bin" << QStringList{"bin 1", "bin 2"};
        QTest::newRow("shared only") << "none" << "both" << "share/brontavel" << QStringList{"share 1", "share 2"};
        QTest::newRow("both: beside wins") << "both" << "both" << "bin" << QStringList{"bin 1", "bin 2"};
        // The folders are not mixed: two.txt is missing in bin and stays missing, although the
        // shared folder has one.
        QTest::newRow("part beside is read, not hidden") << "first" << "both" << "bin" << QStringList{"bin 1", "-"};
        QTest::newRow("second file alone beside counts") << "second" << "both" << "bin" << QStringList{"-", "-"};
        // A folder named one.txt yields no text, but its name exists, and that is enough to choose
        // bin over the complete shared folder.
        QTest::newRow("a folder under the name counts") << "a folder" << "both" << "bin" << QStringList{"-", "-"};
        QTest::newRow("none: the shared folder, tried last") << "none" << "none" << "share/brontavel"
                                                             << QStringList{"-", "-"};
    }
    void firstFolderWithAnyFileIsRead()
    {
        QFETCH(QString, beside);
        QFETCH(QString, shared);
        QFETCH(QString, folder);
        QFETCH(QStringList, contents);
        QTemporaryDir prefix;
        const auto fill = [&](const QString& place, const QString& what, const QString& tag) {
            // The folder is made even for "none", so that case tests an existing empty folder
            // rather than a missing one.
            QVERIFY(QDir(prefix.path()).mkpath(place));
            const QString first = prefix.filePath(place + "/one.txt");
            const QString second = prefix.filePath(place + "/two.txt");
            if (what == "a folder")
                QVERIFY(QDir().mkdir(first));
            // Pairs each path with its number and whether this case wants it. For "first" in bin,
            // one.txt is written with "bin 1" and two.txt is skipped.
            for (const auto& [path, index, wanted] : {std::tuple{first, 1, what == "both" || what == "first"},
                                                      std::tuple{second, 2, what == "both" || what == "second"}}) {
                if (!wanted)
                    continue;
                // Local to the loop body, so the file is closed and its text flushed before
                // ReadDataFiles runs.
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(QStringLiteral("%1 %2").arg(tag).arg(index).toUtf8());
            }
        };
        fill("bin", beside, "bin");
        fill("share/brontavel", shared, "share");
        // The order matters: Contents is compared by position, with one.txt at 0 and two.txt at 1.
        constexpr std::array<std::string_view, 2> names = {"one.txt", "two.txt"};
        const DataFiles files = ReadDataFiles(prefix.filePath("bin").toStdString(), names);
        // Checked even when nothing was found, since the folder tried last is still reported.
        QCOMPARE(QString::fromStdString(files.Folder.string()), prefix.filePath(folder));
        QCOMPARE(files.Contents.size(), std::size_t(2));
        for (std::size_t i = 0; i < 2; ++i)
            QCOMPARE(QString::fromStdString(files.Contents[i].value_or("-")), contents[int(i)]);
    }
};

QTEST_GUILESS_MAIN(TestDataFiles)
#include "tst_datafiles.moc"
