// The round trip through the text form of every song the strict reader loads
// among the public test files, the fuzz inputs and the generated songs of the
// benchmarks, with every warning answered Yes and with every one answered No.
#include "assembler.h"
#include "dump.h"
#include "fakeprompter.h"
#include "fileio.h"
#include "reader.h"
#include "songgen.h"
#include "textcheck.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestTextRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void files_data()
    {
        QTest::addColumn<ByteString>("file");
        const char* const folders[] = {BRONTAVEL_CORPUS_DIR, BRONTAVEL_SOURCE_DIR "/tests/data/fuzz",
                                       BRONTAVEL_SOURCE_DIR "/fuzz/seeds/reader"};
        for (const char* folder : folders) {
            const QDir dir(QString::fromUtf8(folder));
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
                const auto bytes = ReadWholeFile(dir.filePath(name));
                if (bytes && name != "LICENSE.md" && name != "README.md")
                    QTest::newRow(qPrintable(dir.dirName() + "/" + name)) << *bytes;
            }
        }
        QTest::newRow("generated, format 1, 8 tracks") << GenerateSmf(1, 8, 5000, 50, 3);
        QTest::newRow("generated, format 0, a full track") << GenerateSmf(0, 1, 32767, 20, 4);
        QTest::newRow("generated, mostly meta and sysex") << GenerateSmf(2, 3, 4000, 2, 5);
        QTest::newRow("generated, a long text") << GenerateTextSmf(200000, 500);
    }
    void files()
    {
        QFETCH(ByteString, file);
        int loaded = 0;
        for (const bool yes : {true, false}) {
            FakePrompter prompter;
            prompter.DefaultYes = yes;
            const std::optional<Song> song = ReadSong(file, prompter);
            if (!song)
                continue;
            ++loaded;
            QCOMPARE(QString::fromStdString(CheckTextRoundTrip(*song)), QString());
        }
        if (loaded == 0)
            QSKIP("the reader refuses this file");
    }

    // The assembler's fuzz inputs that once failed and its seeds, through the
    // fuzz target's own checks.
    void assembleInputs_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* folder : {BRONTAVEL_SOURCE_DIR "/tests/data/fuzz/assemble", BRONTAVEL_SOURCE_DIR "/fuzz/seeds/assemble"}) {
            const QDir dir(QString::fromUtf8(folder));
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(dir.dirName() + "/" + name)) << dir.filePath(name);
        }
    }
    void assembleInputs()
    {
        QFETCH(QString, path);
        const auto bytes = ReadWholeFile(path);
        QVERIFY(bytes);
        const std::string text(bytes->begin(), bytes->end());
        QCOMPARE(QString::fromStdString(CheckAssembleInput(text)), QString());
    }

    // The example of the README is a text the assembler takes as it stands.
    void readmeExample()
    {
        QFile readme(BRONTAVEL_SOURCE_DIR "/README.md");
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString all = QString::fromUtf8(readme.readAll());
        const qsizetype start = all.indexOf("```text\nHeader ");
        QVERIFY(start >= 0);
        const qsizetype from = start + qsizetype(sizeof("```text\n") - 1);
        const std::string example = all.mid(from, all.indexOf("```", from) - from).toStdString();
        const textform::AssembleResult assembled = textform::AssembleSong(example);
        QVERIFY2(assembled.Assembled, assembled.Fault.Text().c_str());
        QCOMPARE(QString::fromStdString(textform::DumpText(*assembled.Assembled)), QString::fromStdString(example));
    }
};

int RunTextRoundTripTests(int argc, char** argv)
{
    TestTextRoundTrip roundTrip;
    return QTest::qExec(&roundTrip, argc, argv);
}
#include "tst_textroundtrip.moc"
