// The batch commands against what goes wrong around them: saves that cannot be
// written, odd paths, and name tables that are missing or strange.
#include "clirun.h"
#include "folderlisting.h"
#include "nativefile.h"
#include "smfbuilder.h"
#include "specialfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Starts the real binary on unwritable targets, unusual names, huge files and damaged name tables,
// and compares its exit status, its output and the files left behind. A typical test writes a
// small song with Write, runs a command through one of the Brontavel helpers and reads the target
// back with Read. The member dir is shared by the slots and keeps its files between them; some
// tests take a scratch folder or an Installation of their own. Tests that rely on missing
// permissions first make sure that the command runs as an unprivileged user, and skip otherwise.
// The declaration lets a test table hold a ByteString column.
Q_DECLARE_METATYPE(ByteString)

namespace {

const QString DiskError = "A disk error occurred while trying to save the Midi file.\n"
                          "Make sure that the disk isn't full and that you have the permission to write to it.\n\n";
// --check prints this on the standard output, --list on the error stream, where it stays apart
// from the listing.
const QString GeneralError = "An error occurred while trying to open this Midi file.\n"
                             "Make sure that the disk is ready and that you have the permission to read from it.\n"
                             "Also make sure that this is a valid Midi file.\n\n";
const QString Saved = "The Midi file has been properly saved!\n\n";
// A note-on, its note-off 0x60 = 96 ticks later, and the end of the track. Saved files are
// compared with these bytes, so the song must be one that a save writes back unchanged.
const ByteString Closed = Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 40 00 FF 2F 00")});
// Does not begin like a Midi file, so it cannot be taken for a saved song. NUL, CR LF and FF among
// the bytes make a text conversion show up in the comparison.
const ByteString OldBytes = Hex("4F 4C 44 00 0D 0A FF");
// Large enough to stand out in a memory measurement, yet within the 32 bits of a track's length
// field.
constexpr qint64 HugeFile = 1'500'000'000;

QStringList FilesIn(const QString& folder)
{
    // Hidden and System bring in dot files and special files such as pipes, so a leftover
    // temporary file is noticed. Folders are not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A folder holding a copy of the binary and of its four name tables.
struct Installation {
    // Removes the whole copy when the object goes, so the program can be run only while the
    // Installation lives.
    QTemporaryDir dir;
    QString program;

    Installation()
    {
        program = dir.filePath("brontavel");
        // QFile::copy carries the permissions over, which keeps the copy executable. It lies
        // beside its tables, so a test can damage them without touching the source's data folder.
        QFile::copy(BrontavelBinary, program);
        for (const char* table : {"NoteNames.txt", "InstrumentNames.txt", "ControllerNames.txt", "KeyNames.txt"})
            QFile::copy(QString(BRONTAVEL_SOURCE_DIR "/data/") + table, dir.filePath(table));
    }
    QString Table(const QString& name) const { return dir.filePath(name); }
    void Replace(const QString& name, const QByteArray& bytes) const
    {
        // The copied table has the permissions of its source and might be read-only; removing it
        // first makes a new file with ordinary ones.
        QFile::remove(Table(name));
        QFile file(Table(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

// The second line of a name table's error: how to put the tables back.
QString MendText(const Installation& installed)
{
    // Begins with the line break that ends the error's first line, and leaves the final one to the
    // caller.
    return "\nReinstall the package brontavel, or put the four name tables of the source's data folder in \""
           + installed.dir.path() + "\".";
}

// Each line gets the ending, the last one too; a caller that wants an unfinished last line cuts it
// off.
QByteArray Lines(const QByteArray& line, int count, const QByteArray& end = "\r\n")
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += line + end;
    return text;
}

} // namespace

class TestCliRobustness : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;

private slots:
    // Qt Test calls this once, before the tests. QTemporaryDir makes its folder for the owner
    // alone, so without the wider mode another user could not even pass through it.
    void initTestCase()
    {
        // Lets nobody reach the files when the tests run as root.
        SetMode(dir.path(), 0755);
    }

    // Each row leaves one way open that must not be taken. In a writable folder a read-only file
    // could still be replaced by renaming another over it; in a read-only folder a writable file
    // could still be overwritten in place. The save has to fail in both.
    void saveFailuresKeepTheOldFile_data()
    {
        QTest::addColumn<unsigned>("folderMode");
        QTest::addColumn<unsigned>("fileMode");
        QTest::newRow("no permission on the file") << 0777u << 0444u;
        QTest::newRow("no permission on the folder") << 0555u << 0666u;
    }
    void saveFailuresKeepTheOldFile()
    {
        QFETCH(unsigned, folderMode);
        QFETCH(unsigned, fileMode);
        const QString in = Write(dir, "closed.mid", Closed);
        if (!UnprivilegedCanLoad(in))
            QSKIP("cannot run the command as an unprivileged user");
        // The row's name serves as the folder, so the rows do not meet each other's files or
        // modes.
        const QString folder = dir.filePath(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder));
        const QString out = folder + "/old.mid";
        QVERIFY(ReplaceFile(out));
        // The modes come after ReplaceFile, which needs to write both the folder and the file.
        SetMode(out, fileMode);
        SetMode(folder, folderMode);
        const Result result = BrontavelUnprivileged({"--write", out, in});
        // Restored before the comparisons, because a failing one leaves the slot and the temporary
        // folder could then not be cleared away.
        SetMode(folder, 0755);
        SetMode(out, 0644);
        QCOMPARE(result.Status, 1);
        QCOMPARE(result.Out, DiskError);
        QCOMPARE(Read(out), ToQByteArray(OldBytes));
        // The old file alone: a failed save leaves no temporary file behind.
        QCOMPARE(FilesIn(folder), QStringList{"old.mid"});
    }

    // A user who may write the folder and the file but may not give a file away:
    // the save goes through, the file is then the saver's, its mode kept.
    void saveOfAnotherUsersFile()
    {
        if (!IsRoot())
            QSKIP("needs a file of another user, made as root");
        const QString in = Write(dir, "closed.mid", Closed);
        if (!UnprivilegedCanLoad(in))
            QSKIP("cannot run the command as an unprivileged user");
        const QString folder = dir.filePath("shared");
        QVERIFY(QDir().mkpath(folder));
        // Folder and file are open to everyone, so only the ownership stands between the saver and
        // a like-for-like replacement.
        SetMode(folder, 0777);
        const QString out = folder + "/roots.mid";
        QVERIFY(ReplaceFile(out));
        SetMode(out, 0666);
        const Result result = BrontavelUnprivileged({"--write", out, in});
        QCOMPARE(result.Status, 0);
        QCOMPARE(Read(out), ToQByteArray(Closed));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(out).constData(), &info), 0);
        // The user and group the unprivileged command runs as; had root's file been overwritten in
        // place, its owner would still be 0.
        QCOMPARE(info.st_uid, uid_t(65534));
        QCOMPARE(info.st_gid, gid_t(65534));
        // The mask drops the file type from st_mode and keeps the permission bits together with
        // setuid, setgid and sticky.
        QCOMPARE(info.st_mode & 07777, mode_t(0666));
        QCOMPARE(FilesIn(folder), QStringList{"roots.mid"});
    }

    // A saver who may not give a file away but belongs to its group keeps the
    // group: the file is then the saver's, in the group it had.
    void saveOfAGroupsFile()
    {
        if (!IsRoot())
            QSKIP("needs a file of another user, made as root");
        const QString in = Write(dir, "closed.mid", Closed);
        if (!UnprivilegedCanLoad(in))
            QSKIP("cannot run the command as an unprivileged user");
        const QString folder = dir.filePath("group");
        QVERIFY(QDir().mkpath(folder));
        SetMode(folder, 0777);
        const QString out = folder + "/theirs.mid";
        QVERIFY(ReplaceFile(out));
        // Must be the number given to --groups below. It needs no entry in the system's group
        // list, as chown and setpriv take plain numbers.
        constexpr gid_t Group = 4321;
        QCOMPARE(::chown(QFile::encodeName(out).constData(), 0, Group), 0);
        // Others may only read, so the saver's right to write comes from the group alone.
        SetMode(out, 0664);
        // Run through setpriv directly, to add the extra group. The main group stays 65534, which
        // a newly made file would get, so finding 4321 afterwards shows that the save kept the
        // group.
        const Result result = Run("setpriv", {"--reuid=65534", "--regid=65534", "--groups=4321", BrontavelBinary,
                                              "--write", out, in});
        QCOMPARE(result.Status, 0);
        QCOMPARE(Read(out), ToQByteArray(Closed));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(out).constData(), &info), 0);
        QCOMPARE(info.st_uid, uid_t(65534));
        QCOMPARE(info.st_gid, Group);
        QCOMPARE(info.st_mode & 07777, mode_t(0664));
        QCOMPARE(FilesIn(folder), QStringList{"theirs.mid"});
    }

    // A folder that may be written but not listed is saved to all the same.
    void saveIntoAFolderThatCannotBeRead()
    {
        const QString in = Write(dir, "closed.mid", Closed);
        if (!UnprivilegedCanLoad(in))
            QSKIP("cannot run the command as an unprivileged user");
        const QString folder = dir.filePath("drop box");
        QVERIFY(QDir().mkpath(folder));
        const QString out = folder + "/song.mid";
        QVERIFY(ReplaceFile(out));
        SetMode(out, 0666);
        // Write and search without read: a known name can be opened or created, but the folder
        // cannot be listed.
        SetMode(folder, 0333);
        const Result result = BrontavelUnprivileged({"--write", out, in});
        // FilesIn below has to list the folder, which the mode above would prevent for anyone but
        // root.
        SetMode(folder, 0755);
        QCOMPARE(result.Status, 0);
        QCOMPARE(Read(out), ToQByteArray(Closed));
        QCOMPARE(FilesIn(folder), QStringList{"song.mid"});
    }

    // Rows for special files leave the target empty, since the file is made only when the test
    // runs; the row with both columns empty really passes an empty argument.
    void saveToWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("special"); // the kind of special file made as the target
        QTest::newRow("a missing folder") << dir.filePath("missing/old.mid") << QString();
        QTest::newRow("a folder") << dir.path() << QString();
        QTest::newRow("an empty argument") << QString() << QString();
        for (const QString& kind : SpecialKinds())
            QTest::newRow(qPrintable(kind)) << QString() << kind;
    }
    void saveToWhatIsNoFile()
    {
        QFETCH(QString, target);
        QFETCH(QString, special);
        const QTemporaryDir scratch;
        if (!special.isEmpty()) {
            const SpecialFile made = MakeSpecialFile(scratch.path(), special);
            // Some kinds cannot be made everywhere, and then the row is skipped with the reason
            // given.
            if (made.Path.isEmpty())
                QSKIP(qPrintable(made.Failure));
            target = made.Path;
        }
        const QString in = Write(dir, "closed.mid", Closed);
        // Both listings are taken once the song and the special file exist, so any difference
        // later comes from the save.
        const QStringList before = FilesIn(dir.path());
        const QStringList scratchBefore = FilesIn(scratch.path());
        const Result result = Brontavel({"--write", target, in});
        QCOMPARE(result.Status, 1);
        QCOMPARE(result.Out, DiskError);
        QCOMPARE(FilesIn(dir.path()), before);
        QCOMPARE(FilesIn(scratch.path()), scratchBefore);
        // The target must still be of its kind: a save that renamed a regular file over it would
        // fail here.
        if (!special.isEmpty())
            QVERIFY(IsSpecialFile(target, special));
    }

    // A tiny tmpfs in a mount namespace of its own, filled up before the save.
    void saveToAFullDisk()
    {
        const QString mountPoint = dir.filePath("tiny");
        const QString results = dir.filePath("full-disk");
        QVERIFY(QDir().mkpath(mountPoint) && QDir().mkpath(results));
        // The old file is prepared outside the tmpfs, and the script copies it in before filling
        // the rest.
        QVERIFY(ReplaceFile(results + "/old.mid"));
        const QString in = Write(dir, "closed.mid", Closed);
        // $1 is the mount point, $2 the results folder, $3 the binary and $4 the song. Exit 42
        // means that the mount was refused, 43 that space was left after filling. The save's own
        // status goes to a file, because the script runs on after it. All findings are copied to
        // $2, since the mount disappears with its namespace when the script ends.
        const char* script = R"sh(m=$1 r=$2
mount -t tmpfs -o size=64k tmpfs "$m" 2>"$r/mount.txt" || exit 42
cp "$r/old.mid" "$m/old.mid"
yes | head -c 1048576 > "$m/fill" 2>"$r/fill.txt"
[ "$(df --output=avail "$m" | tail -1 | tr -d ' ')" = 0 ] || exit 43
"$3" --write "$m/old.mid" "$4" > "$r/out.txt"
echo $? > "$r/status.txt"
cp "$m/old.mid" "$r/after.mid"
ls -A "$m" > "$r/files.txt")sh";
        // --map-root-user makes the caller root inside a new user namespace, which is what may
        // allow the mount without real root. The "sh" after the script becomes $0, so the paths
        // begin at $1.
        const Result run = Run("unshare", {"--mount", "--map-root-user", "sh", "-c", script, "sh", mountPoint, results,
                                           BrontavelBinary, in});
        // Only a refused namespace or mount skips the test; a disk that did not fill up, status
        // 43, fails it below.
        if (run.Status == 42 || (run.Status != 0 && run.Err.contains("unshare")))
            QSKIP("cannot mount a tmpfs here");
        QCOMPARE(run.Status, 0);
        QCOMPARE(Read(results + "/status.txt"), QByteArray("1\n"));
        QCOMPARE(QString::fromUtf8(Read(results + "/out.txt")), DiskError);
        QCOMPARE(Read(results + "/after.mid"), ToQByteArray(OldBytes));
        // ls sorts the names, and -A would also show a hidden temporary file.
        QCOMPARE(Read(results + "/files.txt"), QByteArray("fill\nold.mid\n"));
    }

    // The paths that exist are absolute, so the leading blank and dash belong to the file's name
    // and never begin the argument.
    void oddInputPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("exists");
        QTest::newRow("spaces") << dir.filePath("a song  with spaces .mid") << true;
        QTest::newRow("quotes, apostrophe, backslash") << dir.filePath("it's \"a\" \\ song;.mid") << true;
        // Each e is followed by the combining accent U+0301; a program that composed the two would
        // look for another name.
        QTest::newRow("decomposed accents") << dir.filePath(QString::fromUtf8("e\xcc\x81te\xcc\x81.mid")) << true;
        QTest::newRow("CJK and emoji") << dir.filePath(QString::fromUtf8("\xe6\x9b\xb2 \xf0\x9f\x8e\xb5.mid")) << true;
        QTest::newRow("leading blank and dash") << dir.filePath(" -x.mid") << true;
        QTest::newRow("an empty argument") << QString() << false;
        QTest::newRow("a missing file") << dir.filePath("none.mid") << false;
        // A special file of the kind the path names, made in a scratch folder.
        for (const QString& kind : SpecialKinds())
            QTest::newRow(qPrintable(kind)) << kind << false;
    }
    void oddInputPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, exists);
        const QTemporaryDir scratch;
        // Here the path is only the name of a kind and is exchanged for the file made from it.
        if (SpecialKinds().contains(path)) {
            const SpecialFile made = MakeSpecialFile(scratch.path(), path);
            if (made.Path.isEmpty())
                QSKIP(qPrintable(made.Failure));
            path = made.Path;
        }
        // Written only for rows that exist; the others must reach the command with nothing at that
        // path.
        if (exists)
            QVERIFY(!Write(dir, QFileInfo(path).fileName(), Closed).isEmpty());
        const Result check = Brontavel({"--check", path});
        QCOMPARE(check.Status, exists ? 0 : 1);
        QCOMPARE(check.Out, exists ? QString() : GeneralError);
        const Result list = Brontavel({"--list", path});
        QCOMPARE(list.Status, exists ? 0 : 1);
        QCOMPARE(list.Err, exists ? QString() : GeneralError);
        if (!exists)
            return;
        // The same odd name as the target of a save.
        const QString out = path + ".out.mid";
        const Result write = Brontavel({"--write", out, path});
        QCOMPARE(write.Status, 0);
        QCOMPARE(Read(out), ToQByteArray(Closed));
    }

    // A file far larger than its song, or with a length that claims far more
    // than it holds, is answered after reading what the song needs: the memory
    // follows what is read, not the file's size.
    void hugeFilesTakeLittleMemory_data()
    {
        QTest::addColumn<ByteString>("song");
        QTest::addColumn<QStringList>("options"); // --json: the check of a collection
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // all of it, or for --json a part
        const ByteString small = Song0(0, 96, {Hex("00 FF 2F 00")});
        // The header takes 14 bytes and the track's own header 8, so a length of HugeFile - 22
        // ends the track exactly at the end of the file. After the one note-on come zeros, and by
        // running status each three of them are another note-on: the limit of 32767 events is
        // passed after about 98 KB.
        const ByteString claiming =
            smf({"MThd", u32(6), u16(0), u16(1), u16(96), "MTrk", u32(HugeFile - 22), {0x00, 0x90, 0x3C, 0x40}});
        const QString tooMany = "Track 1 contains more than 32767 events.";
        QTest::newRow("a 26-byte song, then zeros") << small << QStringList() << 0 << QString();
        QTest::newRow("a track that claims the whole file") << claiming << QStringList() << 1 << tooMany + "\n\n";
        QTest::newRow("in a collection, a 26-byte song") << small << QStringList{"--json"} << 0
                                                          << QString("\"loaded\":true");
        QTest::newRow("in a collection, a claiming track") << claiming << QStringList{"--json"} << 1 << tooMany;
    }
    void hugeFilesTakeLittleMemory()
    {
        QFETCH(ByteString, song);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, out);
        const QTemporaryDir scratch;
        QFile file(scratch.filePath("huge.mid"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(ToQByteArray(song)), qint64(song.size()));
        QVERIFY(file.resize(HugeFile)); // sparse: the zeros take no room on the disk
        // Closed before the run, so that the command finds the song and the full length on the
        // disk.
        file.close();
        const Peak run = RunForPeakMemory(BrontavelBinary, QStringList{"--check"} + options + QStringList{file.fileName()},
                                          scratch.filePath("out.txt"));
        QCOMPARE(run.Status, status);
        const QString printed = QString::fromUtf8(Read(scratch.filePath("out.txt")));
        // A plain check is compared whole. The JSON holds more than this test is about, so only
        // the part in question is looked for.
        if (options.isEmpty())
            QCOMPARE(printed, out);
        else
            QVERIFY2(printed.contains(out), qPrintable(printed));
        // Far below the file's 1.5 GB, and well above what the program needs
        // even under the sanitizers.
        QVERIFY2(run.Kilobytes > 0 && run.Kilobytes < 300 * 1024, qPrintable(QString::number(run.Kilobytes)));
    }

    void inputThatCannotBeReadWhole()
    {
        const QString fifo = dir.filePath("pipe.mid");
        // Nothing ever writes to this pipe, so an ordinary open for reading would wait without
        // end.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        // A pipe would block a whole-file read; it is refused at once.
        Result result = Brontavel({"--check", fifo});
        QCOMPARE(result.Status, 1);
        QCOMPARE(result.Out, GeneralError);

        const QString locked = Write(dir, "locked.mid", Closed);
        // The pipe comes first because it needs no second user; a skip here leaves that part
        // already tested.
        if (!UnprivilegedCanLoad(locked))
            QSKIP("cannot run the command as an unprivileged user");
        // Mode 0 does not stop root, hence the unprivileged run below.
        SetMode(locked, 0);
        result = BrontavelUnprivileged({"--check", locked});
        SetMode(locked, 0644);
        QCOMPARE(result.Status, 1);
        QCOMPARE(result.Out, GeneralError);
    }

    // A name reaches the disk as the bytes given, valid UTF-8 or not: --write
    // makes exactly that file (never the name with U+FFFD, which here is an
    // unrelated file that must stay), and --check and --list read it.
    void namesAreTheBytesGiven_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("joined"); // --write=OUT rather than --write OUT
        QTest::newRow("latin-1 e acute") << QByteArray("out\xe9.mid") << false;
        QTest::newRow("latin-1, joined option") << QByteArray("out\xe9.mid") << true;
        QTest::newRow("ff fe") << QByteArray("\xff\xfe.mid") << false;
        // C3 begins a sequence of two bytes, but a dot follows instead of the second.
        QTest::newRow("cut short") << QByteArray("a\xc3.mid") << true;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80.mid") << false;
        QTest::newRow("overlong") << QByteArray("\xc0\xae.mid") << false;
        // The counterpart to the broken names: it survives decoding, so no second file is made
        // beside it.
        QTest::newRow("valid utf-8") << QByteArray("caf\xc3\xa9.mid") << false;
    }
    void namesAreTheBytesGiven()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, joined);
        QTemporaryDir scratch;
        // Paths stay byte arrays from here on, since a QString cannot carry the invalid bytes back
        // unchanged.
        const QByteArray folder = QFile::encodeName(scratch.path()) + '/';
        const NativeFile made(QFile::encodeName(scratch.path()), name);
        const QByteArray& out = made.Path;
        const QString in = Write(scratch, "in.mid", Closed);
        const QString replaced = QString::fromUtf8(name);
        // Decoding puts U+FFFD in place of invalid bytes, so the way back gives other bytes:
        // out\xE9.mid returns as out\xEF\xBF\xBD.mid. Only then is there a second name to protect.
        const bool lossy = replaced.toUtf8() != name;
        if (lossy)
            QVERIFY(!Write(scratch, replaced, OldBytes).isEmpty());

        const QList<QByteArray> write = joined ? QList<QByteArray>{"--write=" + out, QFile::encodeName(in)}
                                               : QList<QByteArray>{"--write", out, QFile::encodeName(in)};
        Result result = BrontavelWithBytes(write);
        QCOMPARE(result.Status, 0);
        QCOMPARE(result.Out, Saved);
        QCOMPARE(made.Read(), ToQByteArray(Closed));
        if (lossy)
            QCOMPARE(Read(scratch.filePath(replaced)), ToQByteArray(OldBytes));
        // Counted by the bytes of the names, which QDir cannot tell apart.
        QCOMPARE(ListFolder(FilePath::FromNative(folder))->Files.size(), std::size_t(lossy ? 3 : 2));

        result = BrontavelWithBytes({"--check", out});
        QCOMPARE(result.Status, 0);
        QCOMPARE(result.Out, QString());
        result = BrontavelWithBytes({"--list", out});
        QCOMPARE(result.Status, 0);
        QVERIFY2(result.Out.startsWith("Midi Format: "), qPrintable(result.Out));
        QCOMPARE(result.Err, QString());
        // The argument as given is the file read: not the name with U+FFFD.
        if (lossy) {
            // Run after the count above, which it would change. Had the program opened the name
            // with U+FFFD, it would have met OldBytes, which is no song.
            result = BrontavelWithBytes({"--write", folder + "copy.mid", out});
            QCOMPARE(result.Status, 0);
            QCOMPARE(result.Out, Saved);
            QCOMPARE(Read(scratch.filePath("copy.mid")), ToQByteArray(Closed));
        }
    }

    // An empty name names no file: the save is refused with the disk message
    // and nothing is written.
    void emptyOutputNameIsRefused()
    {
        QTemporaryDir scratch;
        const QString in = Write(scratch, "in.mid", Closed);
        const Result result = BrontavelWithBytes({"--write", "", QFile::encodeName(in)});
        QCOMPARE(result.Status, 1);
        QCOMPARE(result.Out, DiskError);
        // The input alone: no file under a made-up name either.
        QCOMPARE(FilesIn(scratch.path()), QStringList({"in.mid"}));
    }

    // A table with too few lines is refused with both numbers, while unusual bytes in its lines
    // are accepted and listed.
    void nameTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("contents"); // "<folder>" makes a folder of that name, "<none>" removes it
        QTest::addColumn<QString>("error");       // after the quoted path; empty when --list works
        QTest::addColumn<QByteArray>("line");     // an event line that must be listed
        QTest::newRow("missing") << "ControllerNames.txt" << QByteArray("<none>") << "is missing or cannot be read."
                                 << QByteArray();
        QTest::newRow("a folder") << "KeyNames.txt" << QByteArray("<folder>") << "is missing or cannot be read."
                                  << QByteArray();
        QTest::newRow("empty") << "NoteNames.txt" << QByteArray() << "has 0 lines, but 24 are needed." << QByteArray();
        QTest::newRow("short") << "KeyNames.txt" << Lines("C", 29) << "has 29 lines, but 30 are needed."
                               << QByteArray();
        // A CR by itself ends no line, so 24 names separated by it count as one.
        QTest::newRow("CR only") << "NoteNames.txt" << Lines("C", 24, "\r") << "has 1 line, but 24 are needed."
                                 << QByteArray();
        // Bytes that are not UTF-8 are taken as Latin-1: E9 is listed as C3 A9 and FF as C3 BF.
        QTest::newRow("Latin-1 bytes") << "InstrumentNames.txt" << Lines("Pi\xe9no \xff", 128) << ""
                                       << QByteArray("0\tChannel: 1; Instrument: 0 (Pi\xc3\xa9no \xc3\xbf)");
        // The lengths are given because a plain C string would end at the NUL; Mod, NUL and Wheel
        // make 9 bytes.
        QTest::newRow("NUL bytes") << "ControllerNames.txt" << Lines(QByteArray("Mod\0Wheel", 9), 128) << ""
                                   << QByteArray("0\tChannel: 1; Controller: 1 (Mod\0Wheel); Value: 64", 47);
        // Without its last line feed the thirtieth name has no ending, yet it counts towards the
        // 30 needed.
        QTest::newRow("LF only, no final break") << "KeyNames.txt" << Lines("K", 30, "\n").chopped(1) << ""
                                                 << QByteArray("Values: 0, 1 (no accidentals: K minor)");
    }
    void nameTables()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, contents);
        QFETCH(QString, error);
        QFETCH(QByteArray, line);
        // A new copy for each row, so one row's damage does not reach the next.
        const Installation installed;
        if (contents == "<none>") {
            QFile::remove(installed.Table(table));
        } else if (contents == "<folder>") {
            QFile::remove(installed.Table(table));
            QVERIFY(QDir().mkdir(installed.Table(table)));
        } else {
            installed.Replace(table, contents);
        }
        // A program change to 0, controller 1 set to 64 and a key signature of 0 and 1, all at
        // time 0: one event for each table whose listed line the rows look for.
        const QString song = Write(dir, "names.mid", Song0(1, 96, {Hex("00 C0 00 00 B0 01 40 00 FF 59 02 00 01 00 FF 2F 00")}));
        QProcess process;
        process.start(installed.program, {"--list", song});
        QVERIFY(process.waitForFinished(60000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // Kept as bytes, so that the NUL and the UTF-8 bytes can be searched for exactly.
        const QByteArray out = process.readAllStandardOutput();
        const QString err = QString::fromUtf8(process.readAllStandardError());
        if (error.isEmpty()) {
            QCOMPARE(process.exitCode(), 0);
            QCOMPARE(err, QString());
            QVERIFY2(out.contains(line), out.constData());
        } else {
            QCOMPARE(process.exitCode(), 1);
            // The tables are found wanting before anything is listed, so no partial listing
            // appears.
            QCOMPARE(out, QByteArray());
            QCOMPARE(err, "The name table file \"" + installed.Table(table) + "\" " + error + MendText(installed) + "\n");
        }
        // --check and --write never need the tables.
        QCOMPARE(Brontavel({"--check", song}, installed.program).Status, 0);
    }

    void unreadableNameTable()
    {
        const Installation installed;
        // The other user has to reach the program in this folder, which starts out closed to all
        // but its owner.
        SetMode(installed.dir.path(), 0755);
        SetMode(installed.Table("InstrumentNames.txt"), 0);
        const QString song = Write(dir, "names.mid", Closed);
        // Tried with the copied program, so that a copy that cannot be run is not mistaken for the
        // table's error.
        if (!UnprivilegedCanLoad(song, installed.program))
            QSKIP("cannot run the command as an unprivileged user");
        const Result result = BrontavelUnprivileged({"--list", song}, installed.program);
        QCOMPARE(result.Status, 1);
        QCOMPARE(result.Out, QString());
        QCOMPARE(result.Err,
                 "The name table file \"" + installed.Table("InstrumentNames.txt") + "\" is missing or cannot be read."
                     + MendText(installed) + "\n");
    }

private:
    // Puts OldBytes at the path, making the file if needed, and returns true only if it opened and
    // took all the bytes. It is not a slot, so Qt Test does not run it as a test.
    bool ReplaceFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(ToQByteArray(OldBytes)) == qint64(OldBytes.size());
    }
};

// An ordinary function in place of a main, so a caller can run these tests with its own arguments;
// the result is 0 when all of them pass.
int RunRobustnessTests(int argc, char** argv)
{
    TestCliRobustness robustness;
    return QTest::qExec(&robustness, argc, argv);
}
#include "tst_robustness.moc"
