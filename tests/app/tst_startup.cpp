// The program's start-up: the batch commands run without the window's
// libraries, which come from a module opened only for the editor window.
#include "clirun.h"
#include "smfbuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A song that --check has to accept with status 0, so a failure in these tests points at the
// start-up and not at the file.
const ByteString Closed = Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 40 00 FF 2F 00")});
const QString WindowModule = QStringLiteral(BRONTAVEL_BIN_DIR "/brontavel_window.so");

// The libraries an ELF file names as needed, as readelf lists them.
QStringList NeededLibraries(const QString& file)
{
    // The status is not looked at: a readelf that cannot run leaves no output and so an empty
    // list, which is why the callers ask for a library that must be in it.
    const Result dynamic = Run("readelf", {"-d", file});
    QStringList needed;
    // Capture 1 is the name between the brackets: "(NEEDED) Shared library: [libQt6Core.so.6]"
    // gives "libQt6Core.so.6".
    const QRegularExpression entry(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    for (auto match = entry.globalMatch(dynamic.Out); match.hasNext();)
        needed << match.next().captured(1);
    return needed;
}

// The binary alone in a folder of its own, as if its module had not been installed.
QString LoneCopy(const QTemporaryDir& dir)
{
    // QFile::copy takes the permissions along, so the copy can be started; an empty string tells
    // the caller that copying failed.
    const QString copy = dir.filePath("brontavel");
    return QFile::copy(BrontavelBinary, copy) ? copy : QString();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void programLinksQtCoreOnly()
    {
        const QStringList program = NeededLibraries(BrontavelBinary);
        QVERIFY2(program.contains("libQt6Core.so.6"), qPrintable(program.join(' ')));
        // Libraries outside Qt pass, as libc.so.6 does; a libQt6Gui.so.6 would fail here. Only
        // direct needs are listed, not what those libraries need in turn.
        for (const QString& library : program)
            QVERIFY2(!library.startsWith("libQt6") || library == "libQt6Core.so.6", qPrintable(library));
        const QStringList module = NeededLibraries(WindowModule);
        QVERIFY2(module.contains("libQt6Widgets.so.6"), qPrintable(module.join(' ')));
    }

    void batchCommandsNeedNoModule()
    {
        const QTemporaryDir dir;
        const QString program = LoneCopy(dir);
        QVERIFY(!program.isEmpty());
        const QString song = Write(dir, "song.mid", Closed);
        QCOMPARE(Brontavel({"--check", song}, program).Status, 0);
        // The folder also holds the copied program, yet the count must be 1: only the song is
        // taken up.
        QCOMPARE(Brontavel({"--check", dir.path()}, program).Out, song + "\n1 files: 1 loaded, 0 refused\n");
        QVERIFY(Brontavel({"--version"}, program).Out.contains("0.3"));
    }

    // Qt's own window options still reach the window, before or after the file.
    void windowOpensThroughTheModule_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("the file alone") << QStringList{"song.mid"};
        QTest::newRow("-platform and its value") << QStringList{"-platform", "offscreen", "song.mid"};
        QTest::newRow("--style=") << QStringList{"song.mid", "--style=Fusion"};
        QTest::newRow("-reverse") << QStringList{"-reverse", "song.mid"};
        // After "--" a leading dash belongs to the file's name, so this must open -song.mid and
        // not end as an unknown option.
        QTest::newRow("a name with a dash after --") << QStringList{"--", "-song.mid"};
    }
    void windowOpensThroughTheModule()
    {
        QFETCH(QStringList, arguments);
        const QTemporaryDir dir;
        Write(dir, "song.mid", Closed);
        Write(dir, "-song.mid", Closed);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Lets the window process end by itself with "painted"; an editor left open would run into
        // the time limit below.
        environment.insert("BRONTAVEL_EXIT_AFTER_FIRST_PAINT", "1");
        environment.insert("XDG_RUNTIME_DIR", dir.path()); // a QTemporaryDir is private, as Qt wants it
        process.setProcessEnvironment(environment);
        // The rows give bare file names, which are found only from this folder.
        process.setWorkingDirectory(dir.path());
        process.start(BrontavelBinary, arguments);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        // The whole output is compared, so the window has to paint and nothing else may be
        // printed.
        QCOMPARE(process.readAllStandardOutput(), QByteArray("painted\n"));
    }

    // An option nobody knows is a usage error before any window exists: the
    // same with a display and without one.
    void unknownOptionIsAUsageError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display");
        QTest::newRow("--bogus, no display") << QStringList{"--bogus"} << false;
        QTest::newRow("--bogus, offscreen") << QStringList{"--bogus"} << true;
        QTest::newRow("-bogus before a file") << QStringList{"-bogus", "song.mid"} << true;
        QTest::newRow("after a window option") << QStringList{"-platform", "offscreen", "--bogus=1"} << true;
    }
    void unknownOptionIsAUsageError()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        const QTemporaryDir dir;
        Write(dir, "song.mid", Closed);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Taken out whatever session the test runs in, so that a row with display false really has
        // none.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        if (display)
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Should an option slip through and a window open, it closes after painting, and the
        // status and output checks fail without a long wait.
        environment.insert("BRONTAVEL_EXIT_AFTER_FIRST_PAINT", "1");
        environment.insert("XDG_RUNTIME_DIR", dir.path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(BrontavelBinary, arguments);
        QVERIFY(process.waitForFinished(60000));
        // Checked first, as an exit code means something only after a normal exit.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        // No "painted" here: the refusal has to come before a window shows.
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // Only the start and the end are fixed; the wording between them may differ from row to
        // row.
        QVERIFY2(err.startsWith("brontavel: Unknown option") && err.endsWith("Try 'brontavel --help' for more information.\n"),
                 qPrintable(err));
    }

    void missingModuleIsNamed()
    {
        const QTemporaryDir dir;
        const QString program = LoneCopy(dir);
        QVERIFY(!program.isEmpty());
        const Result window = Brontavel({}, program);
        // Status 1 sets a missing module apart from a usage error, which gives 2.
        QCOMPARE(window.Status, 1);
        QVERIFY2(window.Err.startsWith("brontavel: the editor window's module is missing; looked for:\n  "
                                       + dir.filePath("brontavel_window.so") + "\n"),
                 qPrintable(window.Err));
        // A file that is no module is refused with the loader's reason.
        QVERIFY(QFile::copy(QStringLiteral(BRONTAVEL_BIN_DIR "/NoteNames.txt"), dir.filePath("brontavel_window.so")));
        // The same copy runs again, now with a text file under the module's name beside it, so the
        // message must change from missing to cannot open.
        const Result broken = Brontavel({}, program);
        QCOMPARE(broken.Status, 1);
        QVERIFY2(broken.Err.startsWith("brontavel: cannot open the editor window's module " + dir.filePath("brontavel_window.so")),
                 qPrintable(broken.Err));
    }
};

// Guiless, as every window here belongs to a child process: the test itself needs no display.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
