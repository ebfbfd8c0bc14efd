// The round trip through the text form of every song the strict reader loads
// among the public test files, the fuzz inputs and the generated songs of the
// benchmarks, with every warning answered Yes and with every one answered No.
#include "fakeprompter.h"
#include "fileio.h"
#include "reader.h"
#include "songgen.h"
#include "textcheck.h"

#include <QDir>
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
};

int RunTextRoundTripTests(int argc, char** argv)
{
    TestTextRoundTrip roundTrip;
    return QTest::qExec(&roundTrip, argc, argv);
}
#include "tst_textroundtrip.moc"
