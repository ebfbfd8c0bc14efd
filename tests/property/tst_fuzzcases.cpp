// The inputs that once made a fuzz target fail (tests/data/fuzz for the reader,
// tests/data/fuzz/edits for the editing commands), the fuzz seeds and the public
// test files, through the fuzz targets' own checks.
#include "editcheck.h"
#include "fileio.h"
#include "inputcheck.h"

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
        QCOMPARE(QString::fromStdString(edits ? CheckEditScript(*bytes) : CheckInput(*bytes)), QString());
    }
};

int RunFuzzCaseTests(int argc, char** argv)
{
    TestFuzzCases cases;
    return QTest::qExec(&cases, argc, argv);
}
#include "tst_fuzzcases.moc"
