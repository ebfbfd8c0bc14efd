// The batch commands, run as the real binary.
#include "clirun.h"
#include "smfbuilder.h"
#include "specialfiles.h"

#include <QTemporaryDir>
#include <QtTest>

// The exit codes these tests hold to are 0 when the command went through, 1 when the work failed
// or a question was answered No, and 2 when the arguments can't be carried out. A slot with a
// _data() partner runs once for each row of it.
class TestCli : public QObject {
    Q_OBJECT
private:
    // Shared by the tests of this object and removed with it, so the tests must not reuse each
    // other's file names. The rows of nameTablesBesideOrShared do write t.mid again, but with the
    // same bytes.
    QTemporaryDir dir;

private slots:
    void checkPrintsMessagesInBlocks()
    {
        // Format 3 and the missing End Of Track raise two separate warnings. Without --yes the
        // first question counts as No, so the check stops there with exit 1 and never reaches the
        // second; with --yes both are printed and the exit code is 0.
        const QString path = Write(dir, "fmt3.mid", Song0(3, 96, {Hex("00 90 3C 40")}));
        Result no = Brontavel({"--check", path});
        QCOMPARE(no.Status, 1);
        QCOMPARE(no.Out, QString("Warning: this Midi file is in an invalid format.\nDo you want to proceed anyway?\n\n"));
        Result yes = Brontavel({"--check", "--yes", path});
        QCOMPARE(yes.Status, 0);
        QCOMPARE(yes.Out, QString("Warning: this Midi file is in an invalid format.\nDo you want to proceed anyway?\n\n"
                                  "Warning: track 1 isn't closed with an \"End Of Track\" Meta Event.\n"
                                  "Do you want to proceed anyway?\n\n"));
    }

    void checkGeneralErrorDropsTheFinalBreak()
    {
        Result missing = Brontavel({"--check", dir.filePath("none.mid")});
        QCOMPARE(missing.Status, 1);
        QCOMPARE(missing.Out, QString("An error occurred while trying to open this Midi file.\n"
                                      "Make sure that the disk is ready and that you have the permission to read from it.\n"
                                      "Also make sure that this is a valid Midi file.\n\n"));
        QCOMPARE(Brontavel({"--check", dir.path()}).Status, 1);
        const QTemporaryDir scratch;
        // The null device can be opened but holds no bytes, and it must end in the same message as
        // a file that doesn't exist. If it can't be made the rest is skipped, after the checks
        // above have already counted.
        const SpecialFile null = MakeSpecialFile(scratch.path(), "null device");
        if (null.Path.isEmpty())
            QSKIP(qPrintable(null.Failure));
        QCOMPARE(Brontavel({"--check", null.Path}).Out, missing.Out);
    }

    void checkAcceptsOddPaths()
    {
        // QProcess passes the path as one argument without a shell, so the quotes and spaces need
        // no escaping here. A song with nothing to warn about makes --check print nothing at all.
        const QString path = Write(dir, "name with \"quotes\" and ünïcode.mid", Song0(1, 96, {Hex("00 FF 2F 00")}));
        QVERIFY(!path.isEmpty());
        const Result result = Brontavel({"--check", path});
        QCOMPARE(result.Status, 0);
        QCOMPARE(result.Out, QString());
    }

    void listPrintsHeaderAndLines()
    {
        // The text byte E9 is é in Latin-1 and is listed as UTF-8. Status 91 carries channel
        // nibble 1, shown as channel 2, and key 3D is 61 = 5 * 12 + 1, shown as C#-5.
        const QString path = Write(dir, "two.mid", Song0(1, 96, {Hex("00 FF 03 01 E9 00 FF 2F 00"), Hex("00 91 3D 40 00 FF 2F 00")}));
        Result all = Brontavel({"--list", path});
        QCOMPARE(all.Status, 0);
        QCOMPARE(all.Out, QString("Midi Format: 1\nNumber of Tracks: 2\nTime Division: Standard: 96 ticks per beat\n"
                                  "Track 1\n0\tMeta Event: 3 (Track Name); Value: \u00e9\n0\tMeta Event: 47 (End of Track)\n"
                                  "Track 2\n0\tChannel: 2; Note On: C#-5; Velocity: 64\n0\tMeta Event: 47 (End of Track)\n"));
        Result flats = Brontavel({"--list", "--flats", "--track", "2", path});
        QCOMPARE(flats.Status, 0);
        QVERIFY(flats.Out.contains("Track 2\n0\tChannel: 2; Note On: Db-5; Velocity: 64\n"));
        QVERIFY(!flats.Out.contains("Track 1"));
        // The song has two tracks, so track 3 counts as a usage error (2), not as a failed load
        // (1).
        QCOMPARE(Brontavel({"--list", "--track", "3", path}).Status, 2);
    }

    void listLongTrackWhole()
    {
        // Far more output than one buffer holds, with two-byte characters on
        // many lines, so some of them meet the point where the buffer goes out.
        ByteString body;
        QString expected = "Midi Format: 1\nNumber of Tracks: 1\nTime Division: Standard: 96 ticks per beat\nTrack 1\n";
        for (int e = 0; e < 20000; ++e) {
            if (e % 7 == 3) {
                body.insert(body.end(), {0x00, 0xFF, 0x01, 0x02, 0xE9, 0x41});
                expected += "0\tMeta Event: 1 (Text); Value: \u00e9A\n";
            } else {
                body.insert(body.end(), {0x00, 0x90, 0x3C, 0x40});
                expected += "0\tChannel: 1; Note On: C-5; Velocity: 64\n";
            }
        }
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        expected += "0\tMeta Event: 47 (End of Track)\n";
        const QString path = Write(dir, "long.mid", Song0(1, 96, {body}));
        const Result result = Brontavel({"--list", path});
        QCOMPARE(result.Status, 0);
        // Guards the test itself: the output is about 800000 bytes against the 262144 asked for,
        // and a loop cut too short fails here instead of passing with little output.
        QVERIFY(result.Out.toUtf8().size() > 4 * 65536);
        QCOMPARE(result.Out, expected);
    }

    void listMessagesGoToStandardError()
    {
        // Format 0 allows one track, so the second one raises a warning, which --yes accepts.
        // Unlike --check, --list sends it to Err, which leaves nothing but the listing in Out.
        const QString path = Write(dir, "fmt0.mid", Song0(0, 96, {Hex("00 FF 2F 00"), Hex("00 FF 2F 00")}));
        Result result = Brontavel({"--list", "--yes", path});
        QCOMPARE(result.Status, 0);
        QVERIFY(result.Out.startsWith("Midi Format: 0\nNumber of Tracks: 2 (invalid)\n"));
        QCOMPARE(result.Err, QString("Warning: this Midi file is format 0 but it is reported to have more than one track.\n"
                                     "Do you want to proceed anyway?\n\n"));
    }

    void nameTablesBesideOrShared_data()
    {
        QTest::addColumn<QString>("place"); // where the tables go in a copy of PREFIX/bin/brontavel
        QTest::addColumn<int>("status");
        QTest::newRow("beside the binary") << "bin" << 0;
        QTest::newRow("in ../share/brontavel") << "share/brontavel" << 0;
        QTest::newRow("nowhere") << "" << 1;
    }
    void nameTablesBesideOrShared()
    {
        QFETCH(QString, place);
        QFETCH(int, status);
        QTemporaryDir prefix;
        QVERIFY(QDir(prefix.path()).mkpath("bin"));
        // The tables are looked for relative to the folder of the binary, so the test moves a copy
        // of it. The prefix is new for each row, so tables copied for one row can't help the next.
        const QString program = prefix.filePath("bin/brontavel");
        QVERIFY(QFile::copy(BrontavelBinary, program));
        QFile::setPermissions(program, QFile::ExeOwner | QFile::ReadOwner);
        if (!place.isEmpty()) {
            QVERIFY(QDir(prefix.path()).mkpath(place));
            for (const char* table : {"NoteNames.txt", "InstrumentNames.txt", "ControllerNames.txt", "KeyNames.txt"})
                QVERIFY(QFile::copy(BRONTAVEL_SOURCE_DIR "/data/" + QString(table), prefix.filePath(place + "/" + table)));
        }
        const QString path = Write(dir, "t.mid", Song0(1, 96, {Hex("00 90 3D 40 00 FF 2F 00")}));
        const Result list = Brontavel({"--list", path}, program);
        QCOMPARE(list.Status, status);
        // The name C#-5 for key 3D shows that the tables were found and read.
        if (status == 0) {
            QVERIFY2(list.Out.contains("C#-5"), qPrintable(list.Out));
        } else {
            // The message names the place tried last.
            QCOMPARE(list.Err, "The name table file \"" + prefix.filePath("share/brontavel/NoteNames.txt")
                                   + "\" is missing or cannot be read.\nReinstall the package brontavel, or put the "
                                     "four name tables of the source's data folder in \""
                                   + prefix.filePath("share/brontavel") + "\".\n");
        }
        // Only --list needs the tables.
        QCOMPARE(Brontavel({"--check", path}, program).Status, 0);
    }

    void writeSavesAtomically()
    {
        // Two questions come up, one on loading and one on saving, and --yes accepts both. The
        // second adds 00 FF 2F 00 to the track, so the saved bytes are those of the input with
        // these four at the end.
        const QString in = Write(dir, "in.mid", Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 40")}));
        const QString out = dir.filePath("out.mid");
        Result yes = Brontavel({"--write", out, "--yes", in});
        QCOMPARE(yes.Status, 0);
        QCOMPARE(yes.Out, QString("Warning: track 1 isn't closed with an \"End Of Track\" Meta Event.\nDo you want to proceed anyway?\n\n"
                                  "Track 1 isn't closed with an \"End Of Track\" Meta Event.\nDo you want to add it?\n\n"
                                  "The Midi file has been properly saved!\n\n"));
        QCOMPARE(Read(out), ToQByteArray(Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 40 00 FF 2F 00")})));

        // A target in a missing folder: the disk error, exit 1.
        Result failed = Brontavel({"--write", dir.filePath("missing/out.mid"), "--yes", in});
        QCOMPARE(failed.Status, 1);
        QVERIFY(failed.Out.endsWith("A disk error occurred while trying to save the Midi file.\n"
                                    "Make sure that the disk isn't full and that you have the permission to write to it.\n\n"));
        // A refused load leaves the target as it was.
        const QByteArray before = Read(out);
        // Without --yes the warning about the open track is answered No, so the run ends before
        // the save and out keeps the bytes of the first one.
        QCOMPARE(Brontavel({"--write", out, in}).Status, 1);
        QCOMPARE(Read(out), before);
    }

    // None of these tests creates a.mid or b.mid. Trying to load a missing file ends in exit 1, as
    // with none.mid above, so the 2 expected here shows that the arguments were refused first.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("two commands") << QStringList{"--check", "--list", "a.mid"};
        QTest::newRow("no file") << QStringList{"--check"};
        QTest::newRow("list of two files") << QStringList{"--list", "a.mid", "b.mid"};
        QTest::newRow("write of two files") << QStringList{"--write", "out.mid", "a.mid", "b.mid"};
        QTest::newRow("jobs without check") << QStringList{"--list", "--jobs", "2", "a.mid"};
        QTest::newRow("json without check") << QStringList{"--write", "out.mid", "--json", "a.mid"};
        QTest::newRow("no jobs") << QStringList{"--check", "--jobs", "0", "a.mid", "b.mid"};
        QTest::newRow("jobs not a number") << QStringList{"--check", "--jobs", "many", "a.mid"};
        QTest::newRow("transform with check") << QStringList{"--check", "--format", "0", "a.mid", "b.mid"};
        QTest::newRow("unknown option") << QStringList{"--check", "--frobnicate", "a.mid"};
        QTest::newRow("track without list") << QStringList{"--check", "--track", "1", "a.mid"};
        QTest::newRow("track not a number") << QStringList{"--list", "--track", "x", "a.mid"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const Result result = Brontavel(arguments);
        QCOMPARE(result.Status, 2);
        QVERIFY(!result.Err.isEmpty());
    }

    void helpAndVersion()
    {
        const Result help = Brontavel({"--help"});
        QCOMPARE(help.Status, 0);
        QVERIFY(help.Out.contains("--check"));
        // A change of version away from 0.3 has to be followed here.
        QVERIFY(Brontavel({"--version"}).Out.contains("0.3"));
    }
};

int RunRobustnessTests(int argc, char** argv);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestCli cli;
    int status = QTest::qExec(&cli, argc, argv);
    // qExec returns 0 when its tests pass. Joining the results with | keeps a failure of either
    // run: 2 | 0 is still 2, where an assignment would lose the first result.
    status |= RunRobustnessTests(argc, argv);
    return status;
}
#include "tst_cli.moc"
