// The inputs that once made a fuzz target fail (tests/data/fuzz for the reader,
// tests/data/fuzz/edits for the editing commands), the fuzz seeds and the public
// test files, through the fuzz targets' own checks; the reader's inputs are
// also read piecemeal from the disk.
#include "editcheck.h"
#include "fakeprompter.h"
#include "fileio.h"
#include "filesource.h"
#include "inputcheck.h"
#include "reader.h"
#include "testsources.h"

#include <QDir>
#include <QtTest>

class TestFuzzCases : public QObject {
    Q_OBJECT
private slots:
    void inputs_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("edits"); // a song and a script for the editing target
        const std::pair<const char*, bool> folders[] = {
            {BRONTAVEL_SOURCE_DIR "/tests/data/fuzz", false},   {BRONTAVEL_CORPUS_DIR, false},
            {BRONTAVEL_SOURCE_DIR "/fuzz/seeds/reader", false}, {BRONTAVEL_SOURCE_DIR "/tests/data/fuzz/edits", true},
            {BRONTAVEL_SOURCE_DIR "/fuzz/seeds/edits", true}};
        for (const auto& [folder, edits] : folders) {
            const QDir dir(QString::fromUtf8(folder));
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                if (name != "LICENSE.md" && name != "README.md")
                    QTest::newRow(qPrintable(dir.dirName() + "/" + name)) << dir.filePath(name) << edits;
        }
    }
    void inputs()
    {
        QFETCH(QString, path);
        QFETCH(bool, edits);
        const auto bytes = ReadWholeFile(path);
        QVERIFY(bytes);
        if (edits) {
            QCOMPARE(QString::fromStdString(CheckEditScript(*bytes)), QString());
            return;
        }
        QCOMPARE(QString::fromStdString(CheckInput(*bytes)), QString());
        // The program reads from the disk as the chunks are reached: that, and a
        // source of one byte a read, answer as the image in memory does.
        const std::unique_ptr<FileSource> file = FileSource::Open(path);
        QVERIFY(file);
        const MemorySource piecemeal(*bytes, 1);
        for (const bool yes : {false, true}) {
            FakePrompter fromMemory;
            fromMemory.DefaultYes = yes;
            const std::optional<Song> expected = ReadSong(*bytes, fromMemory);
            for (const ByteSource* source : std::initializer_list<const ByteSource*>{file.get(), &piecemeal}) {
                FakePrompter prompter;
                prompter.DefaultYes = yes;
                const std::optional<Song> song = ReadSong(*source, prompter);
                QCOMPARE(prompter.Texts(), fromMemory.Texts());
                QVERIFY(song == expected);
            }
        }
    }
};

int RunFuzzCaseTests(int argc, char** argv)
{
    TestFuzzCases cases;
    return QTest::qExec(&cases, argc, argv);
}
#include "tst_fuzzcases.moc"
