// Standard output that cannot take what a command prints: closed, cut off by a
// full file, or a pipe whose reader went away. Each is said on standard error
// with exit status 2, and a closed output never becomes the song's file.
#include "clirun.h"
#include "smfbuilder.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Loads with a warning, which --check and --write print, and --list to standard error.
const ByteString Unclosed = Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 40")});

// Loads without a word.
const ByteString Closed = Song0(1, 96, {Hex("00 FF 2F 00")});

// A track whose list is larger than a pipe holds.
ByteString LongSong()
{
    const ByteString note = Hex("00 90 3C 40 10 80 3C 40");
    ByteString track;
    for (int i = 0; i < 8000; ++i)
        track.insert(track.end(), note.begin(), note.end());
    const ByteString end = Hex("00 FF 2F 00");
    track.insert(track.end(), end.begin(), end.end());
    return Song0(1, 96, {track});
}

enum class Output { Closed, Full };

// Runs the binary with standard output closed, or sent to a file of the scratch
// folder that may grow by only a few bytes (the writes past them fail with
// EFBIG, as on a full disk they fail with ENOSPC).
Result RunWithOutput(Output output, const QStringList& arguments, const QString& outputFile)
{
    QProcess process;
    if (output == Output::Full)
        process.setStandardOutputFile(outputFile);
    process.setChildProcessModifier([output] {
        if (output == Output::Closed) {
            ::close(STDOUT_FILENO);
            return;
        }
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit {8, 8};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(BrontavelBinary, arguments);
    if (!process.waitForFinished(60000))
        process.kill();
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString(),
            QString::fromUtf8(process.readAllStandardError())};
}

QString Failure(const char* reason)
{
    return QStringLiteral("brontavel: the output could not be written: %1.\n").arg(QLatin1StringView(reason));
}

} // namespace

class TestCliOutput : public QObject {
    Q_OBJECT
private slots:
    void outputThatCannotBeWritten_data()
    {
        QTest::addColumn<QStringList>("arguments"); // with {song}, {long}, {closed}, {dir} and {out}
        QTest::addColumn<int>("output");
        const QList<std::pair<const char*, QStringList>> commands{
            {"check", {"--check", "--yes", "{song}"}},
            {"check of a folder", {"--check", "{dir}"}},
            {"check, JSON", {"--check", "--json", "{dir}"}},
            {"list", {"--list", "{long}"}},
            {"dump", {"--dump", "{long}"}},
            {"diff", {"--diff", "{long}", "{closed}"}},
            {"help", {"--help"}},
            {"version", {"--version"}},
        };
        for (const auto& [name, arguments] : commands) {
            QTest::addRow("%s, closed", name) << arguments << int(Output::Closed);
            QTest::addRow("%s, full", name) << arguments << int(Output::Full);
        }
        // A full disk would refuse the repaired song as well; closed, only the report is lost.
        QTest::addRow("repair, closed") << QStringList{"--repair", "{out}", "{song}"} << int(Output::Closed);
    }
    void outputThatCannotBeWritten()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, output);
        const QTemporaryDir dir;
        const QString song = Write(dir, "song.mid", Unclosed);
        const QString longSong = Write(dir, "long.mid", LongSong());
        const QString closedSong = Write(dir, "closed.mid", Closed);
        for (QString& argument : arguments)
            argument = argument == "{song}"     ? song
                       : argument == "{long}"   ? longSong
                       : argument == "{closed}" ? closedSong
                       : argument == "{dir}"    ? dir.path()
                       : argument == "{out}"    ? dir.filePath("repaired.mid")
                                                : argument;
        const Result result = RunWithOutput(Output(output), arguments, dir.filePath("out.txt"));
        QCOMPARE(result.Status, 2);
        QCOMPARE(result.Err, Failure(Output(output) == Output::Closed ? "Bad file descriptor" : "File too large"));
    }

    // Standard output closed at the start must not be the next file opened: the
    // save's temporary file would take what is printed.
    void closedOutputNeverReachesTheSong()
    {
        const QTemporaryDir dir;
        const QString in = Write(dir, "in.mid", Unclosed);
        const QString expected = dir.filePath("expected.mid");
        QCOMPARE(Brontavel({"--write", expected, "--yes", in}).Status, 0);
        const QString out = dir.filePath("out.mid");
        const Result result = RunWithOutput(Output::Closed, {"--write", out, "--yes", in}, QString());
        QCOMPARE(result.Status, 2);
        QCOMPARE(result.Err, Failure("Bad file descriptor"));
        QCOMPARE(Read(out), Read(expected));
        QCOMPARE(Read(in), ToQByteArray(Unclosed));
    }

    // A reader that stops early (| head) ends the program quietly through
    // SIGPIPE; where SIGPIPE is ignored the broken pipe is a failed output.
    void pipeClosedByItsReader_data()
    {
        QTest::addColumn<bool>("ignoreSigpipe");
        QTest::newRow("SIGPIPE") << false;
        QTest::newRow("SIGPIPE ignored") << true;
    }
    void pipeClosedByItsReader()
    {
        QFETCH(bool, ignoreSigpipe);
        const QTemporaryDir dir;
        const QString song = Write(dir, "long.mid", LongSong());
        // The pipe's reader is gone before the program starts.
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        ::close(ends[0]);
        const int writeEnd = ends[1];
        QProcess process;
        process.setChildProcessModifier([ignoreSigpipe, writeEnd] {
            std::signal(SIGPIPE, ignoreSigpipe ? SIG_IGN : SIG_DFL);
            ::dup2(writeEnd, STDOUT_FILENO);
            ::close(writeEnd);
        });
        process.start(BrontavelBinary, {"--list", song});
        ::close(writeEnd);
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        if (ignoreSigpipe) {
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 2);
            QCOMPARE(err, Failure("Broken pipe"));
        } else {
            QCOMPARE(process.exitStatus(), QProcess::CrashExit);
            QCOMPARE(process.exitCode(), SIGPIPE);
            QCOMPARE(err, QString());
        }
    }
};

QTEST_GUILESS_MAIN(TestCliOutput)
#include "tst_clioutput.moc"
