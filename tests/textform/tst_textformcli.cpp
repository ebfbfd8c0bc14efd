// --dump, --assemble and --diff as the real binary runs them, and the git
// settings the README gives.
#include "clirun.h"
#include "smfbuilder.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A song without running status and without End Of Track: the writer then
// decides both.
ByteString Plain()
{
    // The hex delta times 60 and 10 put the later events at ticks 96 and 112. The last message, 90
    // 3E 00, is a Note On with velocity 0 and so ends note 62. The body is 27 bytes long, and a
    // row below patches the track length, so a change here must keep that in step.
    return Song0(1, 96, {Hex("00 FF 03 02 41 42 00 90 3C 40 60 90 3E 40 00 80 3C 40 00 F0 02 01 F7 10 90 3E 00")});
}

// The binary with text on its standard input.
Result WithInput(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(BrontavelBinary, arguments);
    process.write(input);
    // Gives the binary its end of input once the text is sent; a read to the end would otherwise
    // wait until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // A crash becomes -1, so it can't pass for one of the statuses 0, 1 and 2 the tests expect.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

const QString EndOfTrackWarning =
    "Warning: track 1 isn't closed with an \"End Of Track\" Meta Event.\nDo you want to proceed anyway?\n\n";

} // namespace

class TestTextFormCli : public QObject {
    Q_OBJECT
private:
    // Shared by the tests and by the rows of one test, so a file name used twice is overwritten.
    // Tests that look at left-over files use their own scratch directory.
    QTemporaryDir dir;

private slots:
    void dumpAnswersWarningsAsListDoes()
    {
        const QString song = Write(dir, "plain.mid", Plain());
        // Without --yes the question counts as answered No: status 1 and an empty standard output.
        // The question goes to standard error in both runs, which keeps it out of the dump's text.
        const Result no = Brontavel({"--dump", song});
        QCOMPARE(no.Status, 1);
        QCOMPARE(no.Out, QString());
        QCOMPARE(no.Err, EndOfTrackWarning);
        const Result yes = Brontavel({"--dump", "--yes", song});
        QCOMPARE(yes.Status, 0);
        QCOMPARE(yes.Err, EndOfTrackWarning);
        // Times are absolute: 0x60 gives 96, and 0x10 more gives 112. NoteOff* stands for the Note
        // On with velocity 0, which tells it from the true Note Off (80 3C 40), so the assembler
        // can write the same kind of message back.
        QCOMPARE(yes.Out, QString("Header format=1 tracks=1 division=96\nTrack 1\n0 TrackName \"AB\"\n"
                                  "0 NoteOn channel=1 note=60 velocity=64\n96 NoteOn channel=1 note=62 velocity=64\n"
                                  "96 NoteOff channel=1 note=60 velocity=64\n96 SysEx F0 01 F7\n"
                                  "112 NoteOff* channel=1 note=62\n"));
    }

    // The questions are answered as --write answers them: the reader's by the
    // dump, the writer's about End Of Track by the assembler.
    void assembleWritesWhatWriteWrites_data()
    {
        QTest::addColumn<ByteString>("file");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("added");
        ByteString closed = Plain();
        closed.insert(closed.end(), {0x00, 0xFF, 0x2F, 0x00});
        // Byte 21 is the low byte of the track length, after 14 bytes of header chunk, 4 of MTrk
        // and 3 higher length bytes. It goes from 27 to 31 for the 4 bytes just added, with no
        // carry.
        closed[21] += 4;
        // The added line takes the time of the last event, 112. This file has no row answered No,
        // since --dump would then end with status 1 and leave no text to assemble.
        QTest::newRow("no End Of Track, Yes") << Plain() << true << "112 EndOfTrack\n";
        QTest::newRow("closed, Yes") << closed << true << "";
        QTest::newRow("closed, No") << closed << false << "";
    }
    void assembleWritesWhatWriteWrites()
    {
        QFETCH(ByteString, file);
        QFETCH(bool, yes);
        QFETCH(QString, added);
        const QString song = Write(dir, "song.mid", file);
        const QStringList answer = yes ? QStringList{"--yes"} : QStringList{};
        const Result written = Brontavel(QStringList{"--write", dir.filePath("written.mid")} + answer + QStringList{song});
        QCOMPARE(written.Status, 0);
        const Result dump = Brontavel(QStringList{"--dump"} + answer + QStringList{song});
        QCOMPARE(dump.Status, 0);
        const QString text = Write(dir, "song.txt", BytesOf(dump.Out.toStdString()));
        const Result assembled = Brontavel(QStringList{"--assemble"} + answer + QStringList{text, dir.filePath("a.mid")});
        QCOMPARE(assembled.Status, 0);
        // --write both reads and writes, so the reader's messages come before the writer's.
        // --assemble has the writer's alone, which makes its output the tail of the other.
        QVERIFY(written.Out.endsWith(assembled.Out));
        QCOMPARE(Read(dir.filePath("a.mid")), Read(dir.filePath("written.mid")));
        // The writer changed the bytes even in the closed rows, so the equality above can't come
        // from two plain copies of the input.
        QVERIFY(Read(dir.filePath("a.mid")) != Read(song));
        const Result piped = WithInput(QStringList{"--assemble"} + answer + QStringList{"-", dir.filePath("b.mid")},
                                       dump.Out.toUtf8());
        QCOMPARE(piped.Status, 0);
        QCOMPARE(Read(dir.filePath("b.mid")), Read(dir.filePath("written.mid")));
        // The dump of the result is the first dump and what the writer added.
        const Result again = Brontavel({"--dump", dir.filePath("a.mid")});
        // No --yes is needed here: the writer has closed the track, so reading it back asks
        // nothing even in the row that began without End Of Track.
        QCOMPARE(again.Status, 0);
        QCOMPARE(again.Out, dump.Out + added);
    }

    // Every public test file: --dump then --assemble writes what --write
    // writes, or fails where --write fails.
    void corpusRoundTrip_data()
    {
        QTest::addColumn<QString>("path");
        const QDir corpus(BRONTAVEL_CORPUS_DIR);
        for (const QString& name : corpus.entryList({"*.mid"}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << corpus.filePath(name);
    }
    void corpusRoundTrip()
    {
        QFETCH(QString, path);
        QTemporaryDir scratch;
        for (const QStringList& answer : {QStringList{"--yes"}, QStringList{}}) {
            // An old file from the pass before could make a command that wrote nothing look as if
            // it had written the right bytes.
            QFile::remove(scratch.filePath("w.mid"));
            QFile::remove(scratch.filePath("a.mid"));
            const Result dump = Brontavel(QStringList{"--dump"} + answer + QStringList{path});
            const Result written = Brontavel(QStringList{"--write", scratch.filePath("w.mid")} + answer + QStringList{path});
            // --write reads the same file with the same answer, so where the dump is refused it
            // has to fail as well. There is then no text to assemble.
            if (dump.Status != 0) {
                QCOMPARE(written.Status, 1);
                continue;
            }
            const Result assembled = WithInput(QStringList{"--assemble"} + answer + QStringList{"-", scratch.filePath("a.mid")},
                                               dump.Out.toUtf8());
            QCOMPARE(assembled.Status, written.Status);
            QVERIFY(written.Out.endsWith(assembled.Out));
            QCOMPARE(Read(scratch.filePath("a.mid")), Read(scratch.filePath("w.mid")));
            // Equal bytes from both commands don't show that the song survived; --diff against the
            // source does. It gets --yes even in the No pass, because a warning it refuses gives
            // status 2.
            if (written.Status == 0)
                QCOMPARE(Brontavel({"--diff", "--yes", path, scratch.filePath("a.mid")}).Status, 0);
        }
    }

    // A failed --assemble must leave an existing OUT as it was, so out.mid is filled first and
    // compared again after a bad value, a bad track number and a text that can't be read.
    void assembleFaultWritesNothing()
    {
        QTemporaryDir scratch;
        const QString out = Write(scratch, "out.mid", Plain());
        const QString text = Write(scratch, "bad.txt",
                                   BytesOf("Header format=1 tracks=1 division=96\nTrack 1\n"
                                           "0 NoteOn channel=1 note=128 velocity=1\n0 EndOfTrack\n"));
        const Result result = Brontavel({"--assemble", "--yes", text, out});
        QCOMPARE(result.Status, 1);
        // Columns count from 1: "0 NoteOn channel=1 note=" takes 24 characters, so the value
        // begins in column 25.
        QCOMPARE(result.Out, QString("line 3, column 25: a note number from 0 to 127, found 128\n\n"));
        QCOMPARE(Read(out), ToQByteArray(Plain()));
        // QDir::Hidden lists dot files too, so a temporary file left beside the output fails the
        // test.
        QCOMPARE(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"bad.txt", "out.mid"}));

        const Result piped = WithInput({"--assemble", "-", out}, "Header format=1 tracks=1 division=96\nTrack 2\n");
        QCOMPARE(piped.Status, 1);
        QCOMPARE(piped.Out, QString("line 2, column 7: the line Track 1, found 2\n\n"));
        const Result missing = Brontavel({"--assemble", scratch.filePath("none.txt"), out});
        QCOMPARE(missing.Status, 1);
        QCOMPARE(missing.Out, "The text could not be read from " + scratch.filePath("none.txt") + ".\n\n");
        QCOMPARE(Read(out), ToQByteArray(Plain()));
    }

    // Status 0 means no difference, 1 a difference and 2 that the comparison failed, so a script
    // can tell a changed song from a failed run.
    void diffExitStatus()
    {
        QTemporaryDir scratch;
        const QString song = Write(scratch, "a.mid", Plain());
        const QString copy = scratch.filePath("copy.mid");
        QCOMPARE(Brontavel({"--write", copy, "--yes", song}).Status, 0);
        // The writer has added an End Of Track to the copy, so the bytes differ, and yet --diff
        // must report nothing.
        QVERIFY(Read(copy) != Read(song));
        const Result same = Brontavel({"--diff", "--yes", song, copy});
        QCOMPARE(same.Status, 0);
        QCOMPARE(same.Out, QString());

        const Result dump = Brontavel({"--dump", copy});
        QString changedText = dump.Out;
        // Matches a single line: the other velocities belong to note 60, and the NoteOff* of note
        // 62 shows none.
        changedText.replace("note=62 velocity=64", "note=63 velocity=64");
        const QString text = Write(scratch, "changed.txt", BytesOf(changedText.toStdString()));
        const QString changed = scratch.filePath("changed.mid");
        QCOMPARE(Brontavel({"--assemble", text, changed}).Status, 0);
        const Result differ = Brontavel({"--diff", copy, changed});
        QCOMPARE(differ.Status, 1);
        // Laid out like a unified diff, but the hunk is placed by its track and the ticks of its
        // events instead of by line numbers.
        QCOMPARE(differ.Out, "--- " + copy + "\n+++ " + changed
                                 + "\n@@ track 1, ticks 0..112 @@\n 0 TrackName \"AB\"\n"
                                   " 0 NoteOn channel=1 note=60 velocity=64\n-96 NoteOn channel=1 note=62 velocity=64\n"
                                   "+96 NoteOn channel=1 note=63 velocity=64\n 96 NoteOff channel=1 note=60 velocity=64\n"
                                   " 96 SysEx F0 01 F7\n 112 NoteOff* channel=1 note=62\n");

        // The refused question gives 2 here and not the 1 of --dump, because 1 already means that
        // the songs differ.
        const Result refused = Brontavel({"--diff", song, copy});
        QCOMPARE(refused.Status, 2);
        QCOMPARE(refused.Err, EndOfTrackWarning);
        QCOMPARE(Brontavel({"--diff", copy, scratch.filePath("none.mid")}).Status, 2);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--dump of two files") << QStringList{"--dump", "a.mid", "b.mid"};
        QTest::newRow("--dump of none") << QStringList{"--dump"};
        QTest::newRow("--assemble without OUT") << QStringList{"--assemble", "a.txt"};
        QTest::newRow("--diff of one file") << QStringList{"--diff", "a.mid"};
        QTest::newRow("two commands") << QStringList{"--dump", "--list", "a.mid"};
        QTest::newRow("an option of another command") << QStringList{"--diff", "--flats", "a.mid", "b.mid"};
        QTest::newRow("a transform") << QStringList{"--assemble", "--format", "0", "a.txt", "b.mid"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const Result result = Brontavel(arguments);
        QCOMPARE(result.Status, 2);
        // An unreadable file also gives 2 under --diff, so the status alone doesn't prove a usage
        // error; the hint does.
        QVERIFY(result.Err.contains("Try 'brontavel --help'"));
        QCOMPARE(result.Out, QString());
    }

    // The README's settings: git shows a MIDI file's changes as text, through
    // the dump and through the diff as external driver.
    void gitShowsChangesAsText()
    {
        const QString git = QStandardPaths::findExecutable("git");
        if (git.isEmpty())
            QSKIP("git is not installed");
        QTemporaryDir repository;
        QProcess process;
        process.setWorkingDirectory(repository.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A HOME without a .gitconfig and no system settings keep the machine's own git
        // configuration out of the test.
        environment.insert("HOME", repository.path());
        environment.insert("GIT_CONFIG_NOSYSTEM", "1");
        // Put first so that the bare name brontavel in the git settings below finds this binary
        // before an installed one.
        environment.insert("PATH", QString(BRONTAVEL_BIN_DIR) + ":" + environment.value("PATH"));
        process.setProcessEnvironment(environment);
        // One QProcess serves the calls in turn, so process.exitCode() afterwards belongs to the
        // latest command.
        const auto run = [&](const QStringList& arguments) {
            process.start(git, arguments);
            process.waitForFinished(60000);
            return QString::fromUtf8(process.readAllStandardOutput());
        };
        run({"init", "-q"});
        run({"config", "user.email", "test@example.org"});
        run({"config", "user.name", "Test"});
        QFile attributes(repository.filePath(".gitattributes"));
        QVERIFY(attributes.open(QIODevice::WriteOnly));
        attributes.write("*.mid diff=midi\n");
        attributes.close();
        const QString song = repository.filePath("song.mid");
        // Committed as the writer makes it, End Of Track included, so the later --dump and
        // --assemble need no --yes.
        QCOMPARE(Brontavel({"--write", song, "--yes", Write(dir, "git.mid", Plain())}).Status, 0);
        run({"add", "."});
        run({"commit", "-q", "-m", "first"});
        QString text = Brontavel({"--dump", song}).Out;
        text.replace("program=", "program=").replace("note=62 velocity=64", "note=63 velocity=64");
        // Overwrites the committed file and stages nothing; this is the change that git diff
        // shows.
        QCOMPARE(Brontavel({"--assemble", Write(dir, "git.txt", BytesOf(text.toStdString())), song}).Status, 0);

        // Git runs this on the old and the new version with a file path appended, and compares the
        // two texts itself.
        run({"config", "diff.midi.textconv", "brontavel --dump --yes"});
        const QString textconv = run({"diff"});
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(textconv.contains("\n-96 NoteOn channel=1 note=62 velocity=64\n+96 NoteOn channel=1 note=63 velocity=64\n"),
                 qPrintable(textconv));

        run({"config", "--unset", "diff.midi.textconv"});
        // Git appends path, old file, old hash, old mode, new file, new hash and new mode, so $2
        // and $5 are the two songs, and the function picks them out. Git takes a driver's nonzero
        // status for a failure, but --diff ends with 1 on a difference; the bracket turns 0 and 1
        // into success and leaves 2 a failure.
        run({"config", "diff.midi.command", "f() { brontavel --diff --yes \"$2\" \"$5\"; [ $? -le 1 ]; }; f"});
        const QString external = run({"diff"});
        QCOMPARE(process.exitCode(), 0);
        // This heading comes from --diff and not from git, so it shows that the external driver
        // ran.
        QVERIFY2(external.contains("@@ track 1, ticks 0..112 @@\n"), qPrintable(external));
        QVERIFY(external.contains("\n+96 NoteOn channel=1 note=63 velocity=64\n"));
    }
};

QTEST_GUILESS_MAIN(TestTextFormCli)
#include "tst_textformcli.moc"
