// --repair run as the real binary: the report it prints (as lines and as JSON
// Lines), the file it writes, its exit status, the damaged file left alone, and
// --check --json telling which refused files can be repaired.
#include "clirun.h"
#include "smfbuilder.h"

#include <QFile>
#include <QtTest>

// Lets a ByteString travel in a test-data column, from nothingToRepair_data to nothingToRepair.
Q_DECLARE_METATYPE(ByteString)

namespace {

// Twelve bytes: Note On at tick 0, Note Off 96 ticks later (0x60), End Of Track. After the 14-byte
// file header and the 8-byte track header these bytes start at offset 22, so Good is 34 bytes
// long; the offsets expected below rest on that.
const ByteString Notes = Hex("00 90 3C 40 60 80 3C 40 00 FF 2F 00");
const ByteString Good = Song0(1, 96, {Notes});
// The second event cut short by the end of the file.
const ByteString CutShort(Good.begin(), Good.end() - 6);
const QString Saved = "The Midi file has been properly saved!\n\n";
// Offset 14 is the track's chunk header, which still declares 12 bytes although 6 are left. The
// cut event starts at 22 + 4 = 26, and its delta time (0x60) and status byte (0x80) are the 2
// bytes dropped. Its 96 ticks go with it, so the End Of Track lands at tick 0, not 96.
const QString CutReport =
    "offset 14, track 1: the track's declared length (12 bytes) runs past the end of the file; the track was read to "
    "the end of the file\n"
    "offset 26, track 1: the track's last 2 bytes are an incomplete event; they were dropped\n"
    "offset 26, track 1, tick 0: the track is not closed with an End Of Track; an End Of Track was added at tick 0\n";

} // namespace

// QtTest runs every slot on one object, so dir and files are shared by all the tests and hold the
// files of earlier ones. A test that checks a whole folder therefore needs a folder of its own, as
// checkTellsRepairable has.
class TestCliRepair : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    int files = 0;

    // Input and Output draw on the same counter, so no number is used twice: a first Input is
    // in1.mid and the Output after it out2.mid. Output only makes up a name, and the file does not
    // exist until the command writes it.
    QString Input(const ByteString& bytes) { return Write(dir, QString("in%1.mid").arg(++files), bytes); }
    QString Output() { return dir.filePath(QString("out%1.mid").arg(++files)); }

private slots:
    void repairs()
    {
        const QString in = Input(CutShort);
        const QString out = Output();
        const Result result = Brontavel({"--repair", out, in});
        QCOMPARE(result.Status, 0);
        QCOMPARE(result.Out, CutReport + Saved);
        QCOMPARE(result.Err, QString());
        QCOMPARE(Read(out), ToQByteArray(Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 00")})));
        QCOMPARE(Read(in), ToQByteArray(CutShort));
    }

    void json()
    {
        // The meta event (FF 01) ends running status, so the 3C at offset 32 (22 + 4 + 5 + 1 for
        // the delta time) has no status to lean on. Continuing 90 makes it a second Note On of key
        // 60, and neither is released: with --close-notes that gives one line with "more":1, not
        // two lines.
        const QString in = Input(Song0(1, 96, {Hex("00 90 3C 40 00 FF 01 01 41 00 3C 40 00 FF 2F 00")}));
        const Result result = Brontavel({"--repair", Output(), "--json", "--close-notes", in});
        QCOMPARE(result.Status, 0);
        QCOMPARE(result.Out,
                 QString("{\"offset\":32,\"track\":1,\"tick\":0,\"fault\":\"a data byte stands where a status byte "
                         "belongs, after a meta or system-exclusive event\",\"action\":\"the previous channel status "
                         "(90) was continued\"}\n"
                         "{\"track\":1,\"tick\":0,\"fault\":\"note 60 on channel 1 is still on at the track's end\","
                         "\"action\":\"a Note Off was added at tick 0\",\"more\":1}\n"
                         "{\"message\":\"The Midi file has been properly saved!\"}\n"));
    }

    // A file the strict reader takes: "Nothing to repair." and the bytes --write writes.
    void nothingToRepair_data()
    {
        QTest::addColumn<ByteString>("input");
        QTest::newRow("plain") << Good;
        QTest::newRow("running status") << Song0(1, 96, {Hex("00 90 3C 40 60 3C 00 00 FF 2F 00")});
        QTest::newRow("division 0, kept") << Song0(1, 0, {Notes});
    }

    void nothingToRepair()
    {
        QFETCH(ByteString, input);
        const QString in = Input(input);
        const QString repaired = Output();
        const QString written = Output();
        // No --yes here, even for division 0: a song that needs no repair must be saved without a
        // question. Only the --write run below is given it.
        const Result result = Brontavel({"--repair", repaired, in});
        QCOMPARE(result.Status, 0);
        QCOMPARE(result.Out, "Nothing to repair.\n" + Saved);
        QCOMPARE(Brontavel({"--write", written, "--yes", in}).Status, 0);
        QCOMPARE(Read(repaired), Read(written));
    }

    void cannotRepair()
    {
        const QString in = Input(BytesOf("no header here"));
        const QString out = Output();
        const Result result = Brontavel({"--repair", out, in});
        QCOMPARE(result.Status, 1);
        QCOMPARE(result.Out, QString("No \"MThd\" header was found anywhere in this file: it is not a Midi file, and it "
                                     "cannot be repaired.\n\n"));
        // A failed repair must not leave an empty or partial OUT behind.
        QVERIFY(!QFile::exists(out));
    }

    void overwriteNeedsYes()
    {
        const QString in = Input(CutShort);
        // Without --yes the refusal is a usage error (2), told on the error stream only. The order
        // of the runs matters: the damaged file must survive both refusals for the last run to
        // have something to repair.
        const Result refused = Brontavel({"--repair", in, in});
        QCOMPARE(refused.Status, 2);
        QVERIFY(refused.Err.contains("give --yes"));
        QCOMPARE(refused.Out, QString());
        QCOMPARE(Read(in), ToQByteArray(CutShort));
        // The same file by another name is the same file.
        const QString link = dir.filePath("link.mid");
        QVERIFY(QFile::link(in, link));
        QCOMPARE(Brontavel({"--repair", link, in}).Status, 2);

        const Result replaced = Brontavel({"--repair", in, "--yes", in});
        QCOMPARE(replaced.Status, 0);
        QCOMPARE(Read(in), ToQByteArray(Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 00")})));
    }

    void usageAndDiskErrors_data()
    {
        // The words in capitals are placeholders that usageAndDiskErrors turns into paths. MISSING
        // and NOFOLDER are never created in dir, so those two rows fail on the disk, not on the
        // options.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--close-notes without --repair") << QStringList{"--check", "--close-notes", "FILE"};
        QTest::newRow("--repair with --write") << QStringList{"--repair", "OUT", "--write", "OUT2", "FILE"};
        QTest::newRow("--jobs with --repair") << QStringList{"--repair", "OUT", "--jobs", "2", "FILE"};
        QTest::newRow("two files") << QStringList{"--repair", "OUT", "FILE", "FILE"};
        QTest::newRow("missing file") << QStringList{"--repair", "OUT", "MISSING"};
        QTest::newRow("OUT in a missing folder") << QStringList{"--repair", "NOFOLDER/out.mid", "FILE"};
    }

    void usageAndDiskErrors()
    {
        QFETCH(QStringList, arguments);
        const QString in = Input(CutShort);
        for (QString& argument : arguments) {
            // FILE must match exactly, while OUT and NOFOLDER match as prefixes so that OUT2 and
            // NOFOLDER/out.mid are caught too. Options and the "2" of --jobs pass through
            // unchanged.
            if (argument == "FILE")
                argument = in;
            else if (argument.startsWith("OUT") || argument == "MISSING" || argument.startsWith("NOFOLDER"))
                argument = dir.filePath(argument);
        }
        const Result result = Brontavel(arguments);
        // A file that cannot be opened or written gives 2, as a usage error does; 1 is kept for a
        // file that was read but cannot be repaired, as in cannotRepair.
        QCOMPARE(result.Status, 2);
        QVERIFY(!QFile::exists(dir.filePath("OUT")));
        QCOMPARE(Read(in), ToQByteArray(CutShort));
    }

    void checkTellsRepairable()
    {
        // The letters that start the names fix the order of the report, so each line can be
        // checked by its index.
        QTemporaryDir folder;
        Write(folder, "a-good.mid", Good);
        Write(folder, "b-cut.mid", CutShort);
        Write(folder, "c-text.mid", BytesOf("no header here"));
        const Result result = Brontavel({"--check", "--json", folder.path()});
        QCOMPARE(result.Status, 1);
        const QStringList lines = result.Out.split('\n', Qt::SkipEmptyParts);
        // Three files and the summary line. The loaded file has no "repairable" field at all; in a
        // refused one it is the last field, after the messages.
        QCOMPARE(lines.size(), 4);
        QVERIFY2(!lines[0].contains("repairable"), qPrintable(lines[0]));
        QVERIFY2(lines[1].endsWith("],\"repairable\":true}"), qPrintable(lines[1]));
        QVERIFY2(lines[2].endsWith("],\"repairable\":false}"), qPrintable(lines[2]));
        // Without --json the report is as before.
        QVERIFY(!Brontavel({"--check", folder.path()}).Out.contains("repairable"));
    }

    // A file far too large to be read whole for its repair (sparse: the zeros
    // take no room on the disk) is read where the repair reaches it: the song,
    // the zeros after it dropped and reported, and memory far below its size.
    void largeFileIsReadWhereTheRepairReachesIt()
    {
        constexpr qint64 size = 800'000'000;
        const QString in = Input(Good);
        QFile file(in);
        // Growing the file fills it with zeros after the song's 34 bytes, so 800,000,000 - 34 =
        // 799,999,966 bytes are reported as dropped.
        QVERIFY(file.resize(size));
        const QString out = Output();
        const QString printed = dir.filePath("printed.txt");
        const Peak run = RunForPeakMemory(BrontavelBinary, {"--repair", out, in}, printed);
        QCOMPARE(run.Status, 0);
        QCOMPARE(QString::fromUtf8(Read(printed)),
                 "offset 34: 799,999,966 bytes follow the last track; they were dropped\n" + Saved);
        QCOMPARE(Read(out), ToQByteArray(Good));
        // Well above what the program needs even under the sanitizers.
        QVERIFY2(run.Kilobytes > 0 && run.Kilobytes < 300 * 1024, qPrintable(QString::number(run.Kilobytes)));
    }
};

QTEST_GUILESS_MAIN(TestCliRepair)
#include "tst_clirepair.moc"
