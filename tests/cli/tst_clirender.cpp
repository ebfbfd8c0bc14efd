// --render as the real binary: the WAV file, its atomic replacement, the sound
// font search and the messages when something is missing.
#include "clirun.h"
#include "nativefile.h"
#include "smfbuilder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString SoundFont = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");

// One note on a dry channel at 0.25 s, the track's end at 0.5 s.
ByteString ShortSong()
{
    // Controllers 91 and 93 at 0 turn the reverb and chorus sends off. With 96 ticks a beat and
    // the default 0.5 s a beat, the note starts at tick 48 (0.25 s), ends at 72, and the track
    // ends at 96 (0.5 s).
    return Song0(1, 96, {Hex("00 B0 5B 00 00 B0 5D 00 30 90 3C 64 18 80 3C 00 18 FF 2F 00")});
}

// What ReadWav finds in a header. Valid stays false, and the rest zero, when the layout or the
// sizes do not fit; a format other than PCM fills the fields but leaves Valid false, so tests look
// at Valid first.
struct WavInfo {
    bool Valid = false;
    int Channels = 0;
    int Rate = 0;
    int Bits = 0;
    quint32 ByteRate = 0;
    int BlockAlign = 0;
    qint64 Frames = 0;
};

// Reads size bytes from at, the last one first, since WAV numbers put their lowest byte in front.
// 44 AC 00 00 gives 172 * 256 + 68 = 44100. The cast matters where char is signed: AC would count
// as -84. The caller makes sure the bytes exist and that size is at most 4.
quint32 Little(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
    return value;
}

WavInfo ReadWav(const QByteArray& bytes)
{
    WavInfo info;
    // Only the plain 44-byte header is taken, with the data chunk right behind the fmt chunk at
    // byte 36. The length is tested first, so the reads below stay inside the bytes.
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " || bytes.mid(36, 4) != "data")
        return info;
    // The RIFF size counts what follows its own 8 bytes, the data size what follows the header. A
    // header whose sizes were not filled in once the length was known fails here.
    if (Little(bytes, 4, 4) != quint32(bytes.size() - 8) || Little(bytes, 40, 4) != quint32(bytes.size() - 44))
        return info;
    info.Valid = Little(bytes, 20, 2) == 1;
    info.Channels = int(Little(bytes, 22, 2));
    info.Rate = int(Little(bytes, 24, 4));
    info.ByteRate = Little(bytes, 28, 4);
    info.BlockAlign = int(Little(bytes, 32, 2));
    info.Bits = int(Little(bytes, 34, 2));
    // Four bytes a frame is two channels of 16 bits, whatever the header says; rendersAWavFile
    // compares those fields by themselves.
    info.Frames = (bytes.size() - 44) / 4;
    return info;
}

// Every entry but the folder and its parent, hidden ones included.
QStringList AllFilesIn(const QString& folder)
{
    // Hidden files are listed so that a temporary file left behind shows up, and the order by name
    // lets tests compare the result with a written-out list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The first frame that is not silent; -1 when there is none.
qint64 FirstSound(const QByteArray& wav)
{
    // Goes through the samples two bytes at a time, either channel counting, and divides by 4 for
    // the frame: a right-channel sample at byte 46 is still frame 0. A file with no samples, or
    // too short for a header, ends at -1.
    for (qsizetype at = 44; at + 1 < wav.size(); at += 2)
        if (wav[at] != 0 || wav[at + 1] != 0)
            return (at - 44) / 4;
    return -1;
}

// Runs the program with one variable added to the environment or replaced there. The copy of the
// test's own environment comes first because the child gets exactly what is set here; with name
// alone it would lose the rest, PATH and HOME included.
Result RunWithEnvironment(const QStringList& arguments, const QString& name, const QString& value,
                          const QString& program = BrontavelBinary)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(60000);
    // A crash gives -1, which no test expects as a status, so it cannot pass for an ordinary
    // failure.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// The render with a limit on the size of the files it writes, the signal for
// crossing it ignored: each write past it fails with EFBIG, as on a full disk,
// and nothing outside the scratch folder is touched.
Result RunWithFileLimit(const QStringList& arguments, rlim_t bytes)
{
    QProcess process;
    // The modifier runs in the child between fork and exec. Limit and ignored signal both last
    // through exec, while the test's own process stays free of them. Without SIG_IGN the write
    // past the limit would kill the program by SIGXFSZ and it could print no message.
    process.setChildProcessModifier([bytes] {
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    });
    process.start(BrontavelBinary, arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// A file that begins as a SoundFont 2 file does and holds nothing more.
ByteString HollowSoundFont()
{
    // This is enough to pass a look at the header, so the failure comes from loading the font; the
    // size 4 counts just the sfbk tag.
    return Hex("52 49 46 46 04 00 00 00 73 66 62 6B"); // RIFF, 4 bytes, sfbk
}

// Format 2: track 1 a note at 0.25 s, track 2 a note at once.
ByteString TwoSongs()
{
    // Both tracks are dry like ShortSong's, so the first sounding frame tells which one was
    // rendered: near 11025 for track 1, near 0 for track 2.
    return Song0(2, 96, {Hex("00 B0 5B 00 00 B0 5D 00 30 90 3C 64 18 80 3C 00 18 FF 2F 00"),
                         Hex("00 B0 5B 00 00 B0 5D 00 00 90 3C 64 18 80 3C 00 18 FF 2F 00")});
}

} // namespace

class TestCliRender : public QObject {
    Q_OBJECT
private:
    // Shared by the tests of the class, so each gives its files names of its own. Tests that
    // compare a whole folder listing make a scratch folder instead.
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(SoundFont), "the render tests need Debian's timgm6mb-soundfont (tools/deps installs it)");
    }

    void rendersAWavFile()
    {
        const QString song = Write(dir, "short.mid", ShortSong());
        const QString out = dir.filePath("short.wav");
        const Result result = Brontavel({"--render", out, "--soundfont", SoundFont, song});
        QCOMPARE(result.Status, 0);
        QCOMPARE(result.Out + result.Err, QString());
        const WavInfo wav = ReadWav(Read(out));
        QVERIFY(wav.Valid);
        QCOMPARE(wav.Channels, 2);
        QCOMPARE(wav.Rate, 44100);
        QCOMPARE(wav.Bits, 16);
        QCOMPARE(wav.ByteRate, quint32(176400));
        QCOMPARE(wav.BlockAlign, 4);
        // Until the End Of Track at 0.5 s, then the release tail, at most 10 s more.
        QVERIFY(wav.Frames >= 22050);
        QVERIFY(wav.Frames <= 22050 + 10 * 44100);
    }

    void fromTickStartsLater()
    {
        const QString song = Write(dir, "from.mid", ShortSong());
        const QString whole = dir.filePath("whole.wav");
        const QString later = dir.filePath("later.wav");
        QCOMPARE(Brontavel({"--render", whole, "--soundfont", SoundFont, song}).Status, 0);
        QCOMPARE(Brontavel({"--render", later, "--from", "48", "--soundfont", SoundFont, song}).Status, 0);
        // The note at tick 48 (0.25 s) sounds at once, within a synth block.
        const qint64 first = FirstSound(Read(whole));
        // Two renders are compared, so a silent start of the instrument's own sample falls out of
        // the difference: what is left is the 48 ticks skipped, 0.25 * 44100 = 11025 frames.
        const qint64 second = FirstSound(Read(later));
        QVERIFY(first > 0 && second >= 0);
        QVERIFY2(std::abs(first - second - 11025) <= 32, qPrintable(QString::number(first - second)));
        QVERIFY(second < 64);
    }

    void soundFontFromTheEnvironment()
    {
        const QString song = Write(dir, "env.mid", ShortSong());
        const QString out = dir.filePath("env.wav");
        QCOMPARE(RunWithEnvironment({"--render", out, song}, "BRONTAVEL_SOUNDFONT", SoundFont).Status, 0);
        QVERIFY(ReadWav(Read(out)).Valid);
        const Result missing = RunWithEnvironment({"--render", out, song}, "BRONTAVEL_SOUNDFONT", dir.filePath("none.sf2"));
        QCOMPARE(missing.Status, 1);
        QCOMPARE(missing.Err, "The sound font " + dir.filePath("none.sf2") + " does not exist or is no regular file.\n");
        // --soundfont wins over the variable, whichever of the two is missing.
        QFile::remove(out);
        // The earlier render is gone by now, so a valid file can only come from this run.
        QCOMPARE(RunWithEnvironment({"--render", out, "--soundfont", SoundFont, song}, "BRONTAVEL_SOUNDFONT",
                                    dir.filePath("none.sf2")).Status, 0);
        QVERIFY(ReadWav(Read(out)).Valid);
        // A font named on the command line and missing is an error of its own; the working one in
        // the variable is not taken instead.
        const Result named = RunWithEnvironment({"--render", out, "--soundfont", dir.filePath("named.sf2"), song},
                                                "BRONTAVEL_SOUNDFONT", SoundFont);
        QCOMPARE(named.Status, 1);
        QCOMPARE(named.Err, "The sound font " + dir.filePath("named.sf2") + " does not exist or is no regular file.\n");
    }

    void failureLeavesTheOldFile_data()
    {
        QTest::addColumn<QByteArray>("song");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("a song that is refused") << ToQByteArray(Song0(3, 96, {Hex("00 FF 2F 00")}))
                                                << QStringList{} << "invalid format";
        QTest::newRow("a file that is no sound font")
            << ToQByteArray(ShortSong()) << QStringList{"--soundfont", BRONTAVEL_CORPUS_DIR "/test-c-major-scale.mid"}
            << "test-c-major-scale.mid is no sound font: a SoundFont 2 file begins with a RIFF \"sfbk\" header.";
        // hollow.sf2 stands for a file in the temporary folder; the test writes it and puts its
        // full path here. The message stops at the bracket because what follows is FluidSynth's
        // own text.
        QTest::newRow("a sound font that does not load")
            << ToQByteArray(ShortSong()) << QStringList{"--soundfont", "hollow.sf2"}
            << "hollow.sf2 could not be loaded (FluidSynth: ";
        // ShortSong's End Of Track is at 48 + 24 + 24 = 96, and a start at that very tick already
        // leaves nothing.
        QTest::newRow("--from at the end") << ToQByteArray(ShortSong()) << QStringList{"--from", "96"}
                                           << "Nothing is left to play from tick 96: the song ends at tick 96.";
        QTest::newRow("--from beyond the end") << ToQByteArray(ShortSong()) << QStringList{"--from", "100000"}
                                               << "Nothing is left to play from tick 100000: the song ends at tick 96.";
        QTest::newRow("a missing sound font") << ToQByteArray(ShortSong()) << QStringList{"--soundfont", "/nonexistent.sf2"}
                                              << "does not exist";
        QTest::newRow("a division of 0") << ToQByteArray(Song0(1, 0, {Hex("00 90 3C 64 00 FF 2F 00")}))
                                         << QStringList{"--yes"} << "no length";
    }

    void failureLeavesTheOldFile()
    {
        QFETCH(QByteArray, song);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        const QString path = Write(dir, "bad.mid", ByteString(song.begin(), song.end()));
        const QString out = Write(dir, "keep.wav", BytesOf("old contents"));
        const QString hollow = Write(dir, "hollow.sf2", HollowSoundFont());
        // The anchors make the pattern match the whole option only, so the corpus path and the
        // other options stay untouched.
        options.replaceInStrings(QRegularExpression("^hollow\\.sf2$"), hollow);
        QStringList arguments{"--render", out};
        // Rows that are not about the font get a working one, so their failure cannot come from
        // the search for a font.
        if (!options.contains("--soundfont"))
            arguments << "--soundfont" << SoundFont;
        const Result result = Brontavel(arguments + options + QStringList{path});
        QCOMPARE(result.Status, 1);
        QVERIFY2((result.Out + result.Err).contains(message), qPrintable(result.Out + result.Err));
        // A font the user named has its own fault: no hint to install another.
        QVERIFY2(!result.Err.contains("timgm6mb-soundfont"), qPrintable(result.Err));
        // FluidSynth is never given a file that is no sound font.
        QVERIFY2(!result.Err.contains("CRITICAL") || message.contains("could not be loaded"), qPrintable(result.Err));
        QCOMPARE(Read(out), QByteArray("old contents"));
        QCOMPARE(QDir(dir.path()).entryList({"keep.wav*"}, QDir::Files | QDir::Hidden), QStringList{"keep.wav"});
    }

    void outputThatIsNoFileIsRefused()
    {
        const QString song = Write(dir, "tofolder.mid", ShortSong());
        const Result folder = Brontavel({"--render", dir.path(), "--soundfont", SoundFont, song});
        QCOMPARE(folder.Status, 1);
        QCOMPARE(folder.Err, "Not a regular file: " + dir.path() + "\n");
    }

    // A font that cannot be read is not taken for a file of another kind.
    void unreadableSoundFontIsNamed()
    {
        QTemporaryDir scratch;
        // QTemporaryDir makes its folder for the owner alone; another user has to be let in to
        // reach the song and the font.
        SetMode(scratch.path(), 0755);
        const QString song = Write(scratch, "u.mid", ShortSong());
        const QString font = Write(scratch, "locked.sf2", HollowSoundFont());
        // Mode 0 does not stop root, which is why the command runs as an unprivileged user below.
        SetMode(font, 0);
        if (!UnprivilegedCanLoad(song))
            QSKIP("cannot run the command as an unprivileged user");
        const Result result =
            BrontavelUnprivileged({"--render", scratch.filePath("u.wav"), "--soundfont", font, song});
        QCOMPARE(result.Status, 1);
        QCOMPARE(result.Err, "The sound font " + font + " could not be read.\n");
        QVERIFY(!QFile::exists(scratch.filePath("u.wav")));
    }

    // --render song.mid song.mid would put sound where the song was: the same
    // file is refused by what it is, whatever name leads to it.
    void outputThatIsTheSongIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the same name") << "same.mid";
        QTest::newRow("another spelling") << "./sub/../same.mid";
        QTest::newRow("a hard link") << "hard.wav";
        QTest::newRow("a symbolic link") << "soft.wav";
    }
    void outputThatIsTheSongIsRefused()
    {
        QFETCH(QString, name);
        const QTemporaryDir scratch;
        const QString song = Write(scratch, "same.mid", ShortSong());
        // The system resolves sub/.. step by step, so the folder has to be there for the second
        // spelling to reach the song.
        QVERIFY(QDir(scratch.path()).mkdir("sub"));
        // A hard link is a second name of the same inode. Nothing in the path gives it away, so
        // the match must come from the file itself.
        QCOMPARE(::link(QFile::encodeName(song).constData(), QFile::encodeName(scratch.filePath("hard.wav")).constData()), 0);
        QVERIFY(QFile::link("same.mid", scratch.filePath("soft.wav")));
        const QString out = scratch.filePath(name);
        const Result result = Brontavel({"--render", out, "--soundfont", SoundFont, song});
        QCOMPARE(result.Status, 1);
        QCOMPARE(result.Err, "The output " + out + " is the song itself; give the WAV file another name.\n");
        QCOMPARE(Read(song), ToQByteArray(ShortSong()));
        QCOMPARE(AllFilesIn(scratch.path()), (QStringList{"hard.wav", "same.mid", "soft.wav", "sub"}));
    }

    // A format 2 song's tracks are songs of their own: the first is rendered,
    // which is said, and --track chooses another.
    void format2RendersTheTrackChosen_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("said");
        QTest::addColumn<qint64>("firstSound"); // in frames, -1: the note at 0.25 s
        QTest::newRow("no track named") << QStringList{}
                                        << "This song is of format 2, whose tracks are songs of their own: track 1 of "
                                           "2 is rendered (another with --track N).\n\n"
                                        << qint64(-1);
        // Naming track 1 gives the same sound as naming none, but without the notice, which is
        // only for a choice the program made.
        QTest::newRow("--track 1") << QStringList{"--track", "1"} << QString() << qint64(-1);
        QTest::newRow("--track 2") << QStringList{"--track", "2"} << QString() << qint64(0);
    }
    void format2RendersTheTrackChosen()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, said);
        QFETCH(qint64, firstSound);
        const QString song = Write(dir, "two.mid", TwoSongs());
        const QString out = dir.filePath("two.wav");
        const Result result = Brontavel(QStringList{"--render", out, "--soundfont", SoundFont} + options + QStringList{song});
        QCOMPARE(result.Status, 0);
        QCOMPARE(result.Out, said);
        QCOMPARE(result.Err, QString());
        const qint64 first = FirstSound(Read(out));
        // Below 0 is only the table's mark for the later note: 0.25 * 44100 = 11025 frames, with
        // 64 to either side for the synth's block.
        if (firstSound < 0)
            QVERIFY2(std::abs(first - 11025) <= 64, qPrintable(QString::number(first)));
        else
            QVERIFY2(first < 64, qPrintable(QString::number(first)));
    }

    void trackTheSongCannotGive_data()
    {
        QTest::addColumn<QByteArray>("song");
        QTest::addColumn<QString>("track");
        QTest::addColumn<QString>("message");
        QTest::newRow("a track past the last") << ToQByteArray(TwoSongs()) << "3" << "the song has no track 3; it has 2.";
        // Track 2 exists here and has a note; it is the format that makes --track a usage error.
        QTest::newRow("a format 1 song")
            << ToQByteArray(Song0(1, 96, {Hex("00 FF 2F 00"), Hex("00 90 3C 64 10 80 3C 00 00 FF 2F 00")})) << "2"
            << "--track with --render chooses the track of a format 2 song; the tracks of this format 1 song sound "
               "together.";
    }
    void trackTheSongCannotGive()
    {
        QFETCH(QByteArray, song);
        QFETCH(QString, track);
        QFETCH(QString, message);
        const QString path = Write(dir, "tracks.mid", ByteString(song.begin(), song.end()));
        const QString out = dir.filePath("tracks.wav");
        const Result result = Brontavel({"--render", out, "--track", track, "--soundfont", SoundFont, path});
        QCOMPARE(result.Status, 2);
        QVERIFY2(result.Err.startsWith("brontavel: " + message + "\n"), qPrintable(result.Err));
        QVERIFY(!QFile::exists(out));
    }

    // Nothing to play is no WAV file: not even an empty one is written.
    void fromAtTheEndWritesNothing()
    {
        const QTemporaryDir scratch;
        const QString song = Write(scratch, "end.mid", ShortSong());
        const Result result = Brontavel({"--render", scratch.filePath("end.wav"), "--from", "96", "--soundfont", SoundFont, song});
        QCOMPARE(result.Status, 1);
        QCOMPARE(AllFilesIn(scratch.path()), QStringList{"end.mid"});
        // The last tick that still has an event to play is rendered.
        QCOMPARE(Brontavel({"--render", scratch.filePath("end.wav"), "--from", "95", "--soundfont", SoundFont, song}).Status, 0);
    }

    // A full disk (here a limit on the file size: EFBIG) is told in the
    // system's words; the old file stays and no temporary file is left.
    void fullDiskGivesTheSystemsText()
    {
        const QTemporaryDir scratch;
        const QString song = Write(scratch, "full.mid", ShortSong());
        const QString out = Write(scratch, "full.wav", BytesOf("old contents"));
        // The song needs at least 22050 * 4 = 88200 bytes of sound, so the limit of 16384 is
        // crossed in the middle of the data.
        const Result result = RunWithFileLimit({"--render", out, "--soundfont", SoundFont, song}, 16384);
        QCOMPARE(result.Status, 1);
        QCOMPARE(result.Err, "Cannot write " + out + ": " + qt_error_string(EFBIG) + "\n");
        QCOMPARE(Read(out), QByteArray("old contents"));
        QCOMPARE(AllFilesIn(scratch.path()), (QStringList{"full.mid", "full.wav"}));
    }

    // The render replaces its file as a save does: under a temporary name that
    // fits beside the longest names, keeping the old file's owner and mode.
    void replacesAsASaveDoes()
    {
        const QTemporaryDir scratch;
        const QString song = Write(scratch, "s.mid", ShortSong());
        // A file name may have 255 bytes on the usual Linux file systems. At 249 a suffix of
        // seven, as in .XXXXXX, would make 256 and fail; 255 leaves no room at all.
        for (int length = 249; length <= 255; ++length) {
            const QString out = Write(scratch, QString(length - 4, 'w') + ".wav", BytesOf("old"));
            const Result result = Brontavel({"--render", out, "--soundfont", SoundFont, song});
            QVERIFY2(result.Status == 0, qPrintable(QString::number(length) + ": " + result.Err));
            QVERIFY(ReadWav(Read(out)).Valid);
            // Removing each output leaves the song as the folder's only entry, so the listing
            // below shows any temporary file left by the seven runs.
            QVERIFY(QFile::remove(out));
        }
        QCOMPARE(AllFilesIn(scratch.path()), QStringList{"s.mid"});
        // Giving a file to another owner takes root; without it the test ends here as passed, with
        // the name lengths checked.
        if (!IsRoot())
            return;
        const QString out = Write(scratch, "theirs.wav", BytesOf("old"));
        const QByteArray native = QFile::encodeName(out);
        QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
        // Owner and mode both differ from what a file newly made by root would usually have, so a
        // replacement that did not carry them over would show.
        QCOMPARE(::chmod(native.constData(), 0640), 0);
        QCOMPARE(Brontavel({"--render", out, "--soundfont", SoundFont, song}).Status, 0);
        struct stat info {};
        QCOMPARE(::stat(native.constData(), &info), 0);
        QCOMPARE(uint(info.st_uid), 65534u);
        QCOMPARE(uint(info.st_gid), 65534u);
        QCOMPARE(uint(info.st_mode & 07777), 0640u);
        QVERIFY(ReadWav(Read(out)).Valid);
    }

    // The song is read and the WAV file written by the bytes of their names; the
    // file the WAV name would become as text stays as it was.
    void namesThatAreNotText()
    {
        const QByteArray folder = QFile::encodeName(dir.path());
        // A lone E9 is no valid UTF-8. The escape ends before the dot, which is no hex digit.
        const NativeFile song(folder, "song\xe9.mid");
        QVERIFY(song.Write(ShortSong()));
        const NativeFile out(folder, "out\xe9.wav");
        // Decoding turns E9 into U+FFFD, which is written back as EF BF BD, another name. This
        // twin is the file that would be overwritten if the path went through text on its way.
        const QString twin = Write(dir, QString::fromUtf8(out.Path.mid(folder.size() + 1)), Hex("01 02"));
        const QByteArray font = QFile::encodeName(SoundFont);
        // The first render has only the song's name in raw bytes, the second both names, so a
        // failure tells reading from writing.
        Result result = BrontavelWithBytes({"--render", folder + "/song.wav", "--soundfont", font, song.Path});
        QCOMPARE(result.Status, 0);
        QVERIFY(ReadWav(Read(dir.filePath("song.wav"))).Valid);
        result = BrontavelWithBytes({"--render", out.Path, "--soundfont", font, song.Path});
        QCOMPARE(result.Status, 0);
        QVERIFY(ReadWav(out.Read()).Valid);
        QCOMPARE(Read(twin), QByteArray("\x01\x02"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--from without a number") << QStringList{"--render", "x.wav", "--from", "soon", "a.mid"};
        QTest::newRow("--from below 0") << QStringList{"--render", "x.wav", "--from", "-5", "a.mid"};
        QTest::newRow("--soundfont without --render") << QStringList{"--check", "--soundfont", "a.sf2", "a.mid"};
        QTest::newRow("--from without --render") << QStringList{"--list", "--from", "3", "a.mid"};
        QTest::newRow("two commands") << QStringList{"--render", "x.wav", "--check", "a.mid"};
        QTest::newRow("--track 0") << QStringList{"--render", "x.wav", "--track", "0", "a.mid"};
        QTest::newRow("--flats with --render") << QStringList{"--render", "x.wav", "--flats", "a.mid"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        // x.wav is relative and the child inherits the working folder, so a file made by mistake
        // would land in the temporary folder, where the check looks.
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const Result result = Brontavel(arguments);
        // The old folder comes back before the first check, because a failing QCOMPARE leaves the
        // function at once.
        QDir::setCurrent(cwd);
        QCOMPARE(result.Status, 2);
        QVERIFY(!QFile::exists(dir.filePath("x.wav")));
    }

    void missingModuleIsNamed_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QString>("message");
        QTest::newRow("no module beside the program") << QByteArray() << "brontavel_audio.so, which was not found";
        QTest::newRow("a module that does not open") << QByteArray("not a shared object") << "libfluidsynth3";
    }

    void missingModuleIsNamed()
    {
        QFETCH(QByteArray, module);
        QFETCH(QString, message);
        // A copy of the program in a folder of its own, without the real module.
        QTemporaryDir alone;
        const QString program = alone.filePath("brontavel");
        QVERIFY(QFile::copy(BrontavelBinary, program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        // The file has the module's name but is no shared library, so it is found and then fails
        // to open, a different message from a missing one.
        if (!module.isEmpty())
            QVERIFY(!Write(alone, "brontavel_audio.so", ByteString(module.begin(), module.end())).isEmpty());
        const QString song = Write(dir, "module.mid", ShortSong());
        const QString out = dir.filePath("module.wav");
        const Result result = Brontavel({"--render", out, "--soundfont", SoundFont, song}, program);
        QCOMPARE(result.Status, 1);
        QVERIFY2(result.Err.contains(message), qPrintable(result.Err));
        QVERIFY(!QFile::exists(out));
    }
};

// The main function makes an application without a GUI, so the tests need no display. The class
// stands in a .cpp file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestCliRender)
#include "tst_clirender.moc"
