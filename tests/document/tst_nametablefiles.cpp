// The name tables as the window and the batch commands get them: found beside
// the program or in its shared folder, read, and the first file that is missing
// or short named.
#include "nametablefiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Loads the name tables from the source's data folder and then from scratch folders that lack a
// file, hold one that is too short or hold a folder in a file's place. LoadNameTables gives either
// tables or an error text, and the tests compare that text because it tells the user which file to
// restore and where. Each failing case builds its own temporary folder, so an installed copy of
// the tables cannot affect the result.
class TestNameTableFiles : public QObject {
    Q_OBJECT
private slots:
    void tablesComeFromTheProgramFolder()
    {
        const NameTablesResult result = LoadNameTables(BRONTAVEL_SOURCE_DIR "/data");
        // The error text is shown when the load fails, and the lines below may use the tables only
        // after this check.
        QVERIFY2(result.Tables, result.Error.c_str());
        QCOMPARE(result.Tables->NoteNames[60][0], std::string("C-5"));
        QCOMPARE(result.Tables->InstrumentNames[0].empty(), false);
    }

    void firstUnusableFileIsNamed_data()
    {
        QTest::addColumn<QStringList>("copied"); // files taken from data/
        QTest::addColumn<QString>("shortFile");  // written with two lines, if any
        QTest::addColumn<QString>("error");     // BIN: PREFIX/bin, SHARED: PREFIX/share/brontavel
        // Three files are absent here, yet only the instruments are named: the error stops at the
        // first one.
        QTest::newRow("only notes") << QStringList{"NoteNames.txt"} << ""
                                    << "\"BIN/InstrumentNames.txt\" is missing or cannot be read.";
        // With none beside the program its shared folder is the last place tried.
        QTest::newRow("none") << QStringList{} << ""
                              << "\"SHARED/NoteNames.txt\" is missing or cannot be read.";
        QTest::newRow("keys missing") << QStringList{"NoteNames.txt", "InstrumentNames.txt", "ControllerNames.txt"}
                                      << "" << "\"BIN/KeyNames.txt\" is missing or cannot be read.";
        QTest::newRow("controllers short") << QStringList{"NoteNames.txt", "InstrumentNames.txt", "KeyNames.txt"}
                                           << "ControllerNames.txt"
                                           << "\"BIN/ControllerNames.txt\" has 2 lines, but 128 are needed.";
    }
    void firstUnusableFileIsNamed()
    {
        QFETCH(QStringList, copied);
        QFETCH(QString, shortFile);
        QFETCH(QString, error);
        QTemporaryDir prefix;
        // The program folder is a bin inside the temporary prefix, so the shared folder belonging
        // to it lies in the prefix too. That folder is never created.
        QVERIFY(QDir(prefix.path()).mkdir("bin"));
        const QDir dir(prefix.filePath("bin"));
        for (const QString& name : copied)
            QVERIFY(QFile::copy(BRONTAVEL_SOURCE_DIR "/data/" + name, dir.filePath(name)));
        if (!shortFile.isEmpty()) {
            QFile file(dir.filePath(shortFile));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Two lines with CR LF ends. The last line end does not start a third line, so the
            // error counts 2.
            file.write("a\r\nb\r\n");
        }
        const NameTablesResult result = LoadNameTables(dir.path().toStdString());
        QVERIFY(!result.Tables);
        // Must be found before the replacement, which removes the word it looks for. The folder
        // named in the advice depends on it as well.
        const bool shared = error.contains("SHARED");
        error.replace(shared ? "SHARED" : "BIN", shared ? prefix.filePath("share/brontavel") : dir.path());
        const QString folder = shared ? prefix.filePath("share/brontavel") : dir.path();
        QCOMPARE(QString::fromStdString(result.Error),
                 "The name table file " + error
                     + "\nReinstall the package brontavel, or put the four name tables of the source's data folder in \""
                     + folder + "\".");
    }

    void aFolderNamedLikeATableIsNoTable()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(BRONTAVEL_SOURCE_DIR "/data/NoteNames.txt", dir.filePath("NoteNames.txt")));
        // The name exists but cannot be read as a file, so a mere test for existence would not be
        // enough.
        QVERIFY(QDir(dir.path()).mkdir("InstrumentNames.txt"));
        const NameTablesResult result = LoadNameTables(dir.path().toStdString());
        QVERIFY(!result.Tables);
        QVERIFY(QString::fromStdString(result.Error).contains("InstrumentNames.txt\" is missing or cannot be read.\n"));
    }
};

QTEST_GUILESS_MAIN(TestNameTableFiles)
#include "tst_nametablefiles.moc"
