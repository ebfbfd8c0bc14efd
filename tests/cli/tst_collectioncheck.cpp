// --check of many files and folders, run as the real binary: the search, the
// blocks and the summary, the exit status, --jobs, --json and the files that
// cannot be read at all.
#include "clirun.h"
#include "smfbuilder.h"
#include "specialfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const ByteString Closed = Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 40 00 FF 2F 00")});
// Two faults in one song: the format is none of 0, 1 and 2, and the track has no End Of Track.
// With the questions answered no only the first is reached; with --yes both are reported, in the
// order of Format3Warnings.
const ByteString Format3 = Song0(3, 96, {Hex("00 90 3C 40")});
const ByteString NotMidi = BytesOf("RIFF");
const QString Format3Warnings = "Warning: this Midi file is in an invalid format.\nDo you want to proceed anyway?\n\n"
                                "Warning: track 1 isn't closed with an \"End Of Track\" Meta Event.\n"
                                "Do you want to proceed anyway?\n\n";

// A file whose name is the given bytes, which need not be UTF-8.
bool WriteNative(const QByteArray& path, const ByteString& bytes)
{
    // Opened through POSIX because QFile takes a QString, which cannot carry every byte sequence a
    // file name may have.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // close comes first in the condition so that the descriptor is closed even when the write fell
    // short.
    return ::close(fd) == 0 && ok;
}

// The name may hold folders, as in "a/y.mid"; they are created first. An empty result means the
// file was not written, and callers that depend on the file test for that.
QString Put(const QString& folder, const QString& name, const ByteString& bytes)
{
    const QString path = folder + "/" + name;
    QDir().mkpath(QFileInfo(path).path());
    return WriteNative(QFile::encodeName(path), bytes) ? path : QString();
}

// The expected text is taken from the system at run time, since the wording of an error differs
// between C libraries and locales.
QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class TestCollectionCheck : public QObject {
    Q_OBJECT
private slots:
    // The accepted endings ignore case, and a name that is nothing but the ending (".mid") counts,
    // while "midi" without a dot and "f.mid.bak" do not. Hidden folders are searched too.
    void searchTakesMidiNamesInPathOrder()
    {
        const QTemporaryDir dir;
        const QString top = dir.path();
        for (const char* name : {"b.MID", "a.midi", "c.Kar", "d.rmi", ".mid", ".hidden/x.mid", "a/y.mid", "a-b/z.mid",
                                 "ab.mid", "e.txt", "midi", "f.mid.bak"})
            QVERIFY(!Put(top, name, Closed).isEmpty());
        QVERIFY(QFile::link(top + "/a.midi", top + "/l.mid"));
        // A link to a folder is not followed, whatever its name: this one would loop.
        QVERIFY(QFile::link(top, top + "/a/loop.mid"));
        // Once with a Midi name and once without, so neither the search for folders nor the search
        // for files may follow it.
        QVERIFY(QFile::link(top, top + "/a/loop"));
        QString expected;
        // The order is by the bytes of the whole path, not folder by folder: '-' (2D), '.' (2E)
        // and '/' (2F) come in that order, so a-b/z.mid, a.midi and a/y.mid stand before ab.mid.
        // The link l.mid to a file counts as a file.
        for (const char* name : {".hidden/x.mid", ".mid", "a-b/z.mid", "a.midi", "a/y.mid", "ab.mid", "b.MID", "c.Kar",
                                 "d.rmi", "l.mid"})
            expected += top + "/" + name + "\n";
        const Result result = Brontavel({"--check", top});
        QCOMPARE(result.Out, expected + "10 files: 10 loaded, 0 refused\n");
        QCOMPARE(result.Status, 0);
        // A file named on the command line is checked whatever its name, in the
        // order of the arguments.
        const Result named = Brontavel({"--check", top + "/e.txt", top + "/a", top + "/midi"});
        QCOMPARE(named.Out, top + "/e.txt\n" + top + "/a/y.mid\n" + top + "/midi\n3 files: 3 loaded, 0 refused\n");
    }

    // Each message as a single check prints it, then its place in the file and,
    // for the general read error, what the reader met.
    void blocksHoldTheMessagesOfASingleCheck_data()
    {
        // Each row gives one place for each message expected, so the length of places is also the
        // number of messages.
        QTest::addColumn<ByteString>("song");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("places");
        QTest::newRow("loads quietly") << Closed << false << 0 << QStringList();
        // Byte 8 is the format field, after "MThd" and the 4-byte length. Answering no ends the
        // check there, so the missing End Of Track is not reached.
        QTest::newRow("warnings answered no") << Format3 << false << 1 << QStringList{"at byte 8 (header)"};
        QTest::newRow("warnings answered yes") << Format3 << true << 0
                                               << QStringList{"at byte 8 (header)", "at byte 22 (track 1, tick 0)"};
        QTest::newRow("error") << NotMidi << false << 1 << QStringList{"at byte 0 (header)"};
        QTest::newRow("general read error")
            << Song0(1, 96, {Hex("00 90 3C")}) << true << 1
            << QStringList{"at byte 22 (track 1, tick 0): an event of track 1 runs past its chunk's end and then past the "
                           "end of the file"};
        // The place is the start of the broken event, 22 + 4 = 26, but its tick already includes
        // the event's own delta: DA 16 is 90 * 128 + 22 = 11,542.
        QTest::newRow("file cut short")
            << smf({"MThd", u32(6), u16(1), u16(1), u16(96), "MTrk", u32(10516), Hex("00 90 3C 40 DA 16 80 3C")}) << true << 1
            << QStringList{"at byte 26 (track 1, tick 11,542): the file ends inside track 1, which declares 10,516 bytes"};
        // B9 10 is 57 * 128 + 16 = 7312 bytes of text, so the last event starts at 22 + 5 + 7312 =
        // 7,339. The place is not that start but the byte at fault, the 80 four bytes on, which
        // has its top bit set and so cannot be a velocity. The large numbers also show the
        // grouping by commas.
        QTest::newRow("error in a long track")
            << smf({"MThd", u32(6), u16(1), u16(1), u16(96), "MTrk", u32(7322), Hex("00 FF 01 B9 10"), ByteString(7312, 'a'),
                    Hex("83 60 90 3C 80")}) << true << 1
            << QStringList{"at byte 7,343 (track 1, tick 480)"};
    }
    void blocksHoldTheMessagesOfASingleCheck()
    {
        QFETCH(ByteString, song);
        QFETCH(bool, yes);
        QFETCH(int, status);
        QFETCH(QStringList, places);
        const QTemporaryDir dir;
        const QString path = Put(dir.path(), "song.mid", song);
        const QStringList options = yes ? QStringList{"--check", "--yes"} : QStringList{"--check"};
        // A single named file prints its messages alone, without path, places or summary. The
        // expected blocks are built from this output, so the two forms cannot drift apart
        // unnoticed.
        const Result single = Brontavel(options + QStringList{path});
        QCOMPARE(single.Status, status);
        // Naming the file twice asks for the report of many files, and also shows that a repeated
        // path is checked and counted each time.
        const Result twice = Brontavel(options + QStringList{path, path});
        QStringList messages = single.Out.split("\n\n");
        // Each message ends with an empty line, so the last piece of the split is empty. A quiet
        // load prints nothing, which splits into that one piece and leaves no messages: its block
        // is the path alone.
        QCOMPARE(messages.takeLast(), QString());
        QCOMPARE(messages.size(), places.size());
        QString block = path + "\n";
        for (qsizetype m = 0; m < messages.size(); ++m)
            block += messages[m] + "\n" + places[m] + "\n\n";
        const QString summary = status == 0 ? "2 files: 2 loaded, 0 refused\n" : "2 files: 0 loaded, 2 refused\n";
        QCOMPARE(twice.Out, block + block + summary);
        QCOMPARE(twice.Status, status);
        // One folder is no single file: it gets a block and a summary.
        const Result folder = Brontavel(options + QStringList{dir.path()});
        QCOMPARE(folder.Out, block + (status == 0 ? "1 files: 1 loaded, 0 refused\n" : "1 files: 0 loaded, 1 refused\n"));
        // Neither does one file with --json: see jsonLinesParse.
    }

    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("names"); // files to make: songs by their first letter
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("status");
        QTest::newRow("all loaded") << QStringList{"c1.mid", "c2.mid"} << "2 files: 2 loaded, 0 refused\n" << 0;
        QTest::newRow("one refused") << QStringList{"c1.mid", "n.mid"} << "2 files: 1 loaded, 1 refused\n" << 1;
        QTest::newRow("one unreadable") << QStringList{"c1.mid", "p.mid"} << "2 files: 1 loaded, 0 refused, 1 unreadable\n" << 1;
        // This file is a sound song, but the search does not take its name, so there is nothing to
        // check: a usage error (2), as for the empty folder.
        QTest::newRow("no midi file") << QStringList{"c.txt"} << QString() << 2;
        QTest::newRow("empty folder") << QStringList{} << QString() << 2;
    }
    void exitStatus()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, summary);
        QFETCH(int, status);
        const QTemporaryDir dir;
        for (const QString& name : names) {
            // 'p' makes a named pipe, 'c' a song that loads, and any other letter a file that is
            // refused.
            if (name.startsWith('p'))
                QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(name)).constData(), 0644), 0);
            else
                QVERIFY(!Put(dir.path(), name, name.startsWith('c') ? Closed : NotMidi).isEmpty());
        }
        const Result result = Brontavel({"--check", dir.path()});
        QCOMPARE(result.Status, status);
        QVERIFY(result.Out.endsWith(summary));
        // Only status 2 writes to the error stream; refused and unreadable files belong to the
        // report on the standard output.
        QCOMPARE(result.Err.isEmpty(), status != 2);
    }

    void sameOutputForAnyNumberOfJobs()
    {
        // Files that take very different times, so that with several jobs they
        // finish out of order.
        const QTemporaryDir dir;
        // 30,000 Note Ons and an End Of Track make 120,004 bytes, against the 12 bytes of track
        // data in Closed.
        ByteString big;
        for (int i = 0; i < 30000; ++i)
            big.insert(big.end(), {0x00, 0x90, 0x3C, 0x40});
        big.insert(big.end(), {0x00, 0xFF, 0x2F, 0x00});
        const ByteString songs[] = {Song0(1, 96, {big, big}), Closed, Format3, NotMidi, Song0(1, 0, {big})};
        // Seven folders and five songs have no common divisor, so quick and slow files, loaded and
        // refused, are mixed within each folder.
        for (int i = 0; i < 60; ++i)
            QVERIFY(!Put(dir.path(), QString("f%1/%2.mid").arg(i % 7).arg(i), songs[i % 5]).isEmpty());
        for (const QStringList& mode : {QStringList{"--check"}, QStringList{"--check", "--yes", "--json"}}) {
            const Result one = Brontavel(mode + QStringList{"--jobs", "1", dir.path()});
            QCOMPARE(one.Status, 1);
            // At least one line for each of the 60 files and the summary, so that the comparisons
            // below cannot pass on output that is nearly empty.
            QVERIFY(one.Out.count('\n') > 60);
            for (const char* jobs : {"2", "5", "16"}) {
                const Result many = Brontavel(mode + QStringList{"--jobs", jobs, dir.path()});
                QCOMPARE(many.Status, one.Status);
                QCOMPARE(many.Out, one.Out);
            }
            QCOMPARE(Brontavel(mode + QStringList{dir.path()}).Out, one.Out);
        }
    }

    void jsonLinesParse()
    {
        const QTemporaryDir dir;
        const QString warned = Put(dir.path(), "a.mid", Format3);
        // The first track takes bytes 14 to 25, so the second one's data starts at 34. The bad
        // velocity 80 is its eighth byte, at 41, and its tick is the delta 10, which is 16.
        Put(dir.path(), "b.mid", Song0(1, 96, {Hex("00 FF 2F 00"), Hex("00 90 3C 40 10 90 3C 80")}));
        // 0xE728 has the SMPTE bit set; the other seven bits of E7 are 103 and 28 is 40, the
        // frames and ticks in the expected line.
        Put(dir.path(), "c.mid", Song0(1, 0xE728, {Hex("00 90 3C 40 00 FF 2F 00")}));
        Put(dir.path(), "d.mid", Song0(1, 96, {Hex("00 90 3C")}));
        // The pipe's message has no offset at all, while f.mid's has offset 0. The script prints
        // "-" only for a missing field, so an offset of 0 that was left out would show.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("e.mid")).constData(), 0644), 0);
        Put(dir.path(), "f.mid", NotMidi); // a message about byte 0
        const Result result = Brontavel({"--check", "--yes", "--json", dir.path()});
        QCOMPARE(result.Status, 1);
        // One file with --json is a report of one file too.
        const Result single = Brontavel({"--check", "--yes", "--json", warned});
        // a.mid sorts first, so its line heads the folder's report, and the line must be the same
        // when the file is checked alone.
        QCOMPARE(single.Out, result.Out.section('\n', 0, 0) + "\n{\"files\":1,\"loaded\":1,\"refused\":0,\"unreadable\":0}\n");

        const QString report = dir.filePath("report.jsonl");
        QFile file(report);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(result.Out.toUtf8());
        file.close();
        // Python's own parser reads every line; the script prints what it read
        // in a fixed form, and fails on any field of the wrong type.
        const QString script = R"(
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
assert lines[-1] == ""
objects = [json.loads(line) for line in lines[:-1]]
for o in objects[:-1]:
    assert isinstance(o["path"], str) and isinstance(o["loaded"], bool)
    shown = [o["path"].rsplit("/", 1)[1], str(o["loaded"])]
    for m in o["messages"]:
        assert m["kind"] in ("error", "warning", "note") and isinstance(m["text"], str) and "\r" not in m["text"]
        assert not m["text"].endswith("\n"), m["text"]
        shown.append(m["kind"] + "@" + ",".join(str(m.get(k, "-")) for k in ("offset", "track", "tick"))
                     + ("/" + m["cause"] if "cause" in m else ""))
    if o["loaded"]:
        assert all(isinstance(o[k], int) for k in ("format", "tracks", "events"))
        shown += [str(o["format"]), str(o["tracks"]), o["division"], str(o["events"])]
    else:
        assert not any(k in o for k in ("format", "tracks", "division", "events"))
    print(" ".join(shown))
print(json.dumps(objects[-1], sort_keys=True))
print(objects[0]["messages"][0]["text"])
)";
        // The script fails through its assertions, which show up in Err. The keys of the summary
        // are sorted so that their order in the report does not matter. The last lines are the
        // first message after unescaping: its inner line break is kept and no empty line follows.
        const Result parsed = Run("python3", {"-c", script, report});
        QCOMPARE(parsed.Err, QString());
        QCOMPARE(parsed.Out, QString("a.mid True warning@8,-,- warning@22,1,0 3 1 Standard: 96 ticks per beat 1\n"
                                     "b.mid False error@41,2,16\n"
                                     "c.mid True 1 1 SMTPE: 103 fps, 40 ticks per frame 2\n"
                                     "d.mid False error@22,1,0/an event of track 1 runs past its chunk's end and then past the end of the file\n"
                                     "e.mid False error@-,-,-\n"
                                     "f.mid False error@0,-,-\n"
                                     "{\"files\": 6, \"loaded\": 2, \"refused\": 3, \"unreadable\": 1}\n"
                                     "Warning: this Midi file is in an invalid format.\nDo you want to proceed anyway?\n"));
    }

    void specialFilesAreNeverRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("pipe") << "pipe" << "a named pipe";
        QTest::newRow("null device") << "null device" << "a character device";
        QTest::newRow("zero device") << "zero device" << "a character device";
    }
    void specialFilesAreNeverRead()
    {
        // Named on the command line and, under a Midi name, found by the search;
        // a blocking read of the pipe would hang the run until the timeout.
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        const QTemporaryDir dir;
        // Making a device can be denied to the user who runs the tests, so a failure skips the row
        // and gives the reason.
        const SpecialFile made = MakeSpecialFile(dir.path(), kind);
        if (made.Path.isEmpty())
            QSKIP(qPrintable(made.Failure));
        const QString folder = dir.filePath("songs");
        const QString song = Put(folder, "a.mid", Closed);
        // Moved under a Midi name into a folder of its own, so that the search is sure to meet it.
        QVERIFY(QFile::rename(made.Path, folder + "/b.mid"));
        const QString text = "This is " + shown + ", not a regular file: it was not read.\n\n";
        // b.mid is reached twice, by the search and by name, so it is reported twice and the count
        // is 3.
        const Result result = Brontavel({"--check", folder, folder + "/b.mid"});
        QCOMPARE(result.Out, song + "\n" + folder + "/b.mid\n" + text + folder + "/b.mid\n" + text
                     + "3 files: 1 loaded, 0 refused, 2 unreadable\n");
        QCOMPARE(result.Status, 1);
        // The file must still be the same pipe or device after the run, not a regular file put in
        // its place.
        QVERIFY(IsSpecialFile(folder + "/b.mid", kind));
    }

    void missingAndUnreadableFiles()
    {
        const QTemporaryDir dir;
        // QTemporaryDir makes its folder for the owner alone; the unprivileged user must be able
        // to enter it.
        SetMode(dir.path(), 0755);
        const QString song = Put(dir.path(), "a.mid", Closed);
        const QString locked = Put(dir.path(), "b.mid", Closed);
        // A mode of 0 does not stop root from reading, hence the run as an unprivileged user.
        SetMode(locked, 0);
        const QString missing = dir.filePath("gone.mid");
        const Result result = BrontavelUnprivileged({"--check", song, missing, locked});
        SetMode(locked, 0644);
        // If that user cannot load even the readable song, the result says nothing about
        // permissions, so the test is skipped before anything is compared.
        if (!UnprivilegedCanLoad(song))
            QSKIP("cannot run the command as an unprivileged user");
        QCOMPARE(result.Out, song + "\n" + missing + "\nThere is no file or folder by this name.\n\n" + locked
                     + "\nThis file could not be read: " + SystemText(EACCES) + ".\n\n"
                     + "3 files: 1 loaded, 0 refused, 2 unreadable\n");
        QCOMPARE(result.Status, 1);
    }

    // Names that lead to no file, named on the command line or found by the
    // search: each says why, and a link to nothing is no file that vanished.
    void pathsThatLeadNowhere()
    {
        const QTemporaryDir dir;
        const QString song = Put(dir.path(), "a.mid", Closed);
        const QString folder = dir.filePath("songs");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(dir.filePath("nowhere.mid"), folder + "/dangling.mid"));
        const QString missing = dir.filePath("gone.mid");
        const QString insideAFile = song + "/x.mid"; // the folder part is a regular file
        // The dangling link is given by name and then found again in its folder, hence 4 files
        // from three bad names.
        const Result result = Brontavel({"--check", missing, insideAFile, folder + "/dangling.mid", folder});
        const QString none = "There is no file or folder by this name.\n\n";
        const QString dangling = "This is a symbolic link that points at nothing.\n\n";
        QCOMPARE(result.Out, missing + "\n" + none + insideAFile + "\n" + none + folder + "/dangling.mid\n" + dangling
                     + folder + "/dangling.mid\n" + dangling + "4 files: 0 loaded, 0 refused, 4 unreadable\n");
        QCOMPARE(result.Status, 1);
    }

    // 2 GiB is one byte more than a Midi file can address; sparse files cost
    // no disk.
    void sizesAroundTwoGiB()
    {
        const QTemporaryDir dir;
        const QString largest = Put(dir.path(), "largest.mid", {});
        const QString tooLarge = Put(dir.path(), "too-large.mid", {});
        // 0x7FFFFFFF is 2,147,483,647 bytes, the largest size that is read; one byte more is
        // turned away by its size. The first holds only zeros, so it is refused for its missing
        // header, while the second counts as unreadable.
        if (!QFile::resize(largest, 0x7FFFFFFF) || !QFile::resize(tooLarge, 0x80000000LL))
            QSKIP("the scratch folder cannot hold sparse files of 2 GiB");
        const Result result = Brontavel({"--check", dir.path()});
        QCOMPARE(result.Out, largest + "\nNot a Midi file (MThd chunk not found).\nat byte 0 (header)\n\n" + tooLarge
                     + "\nThis file is 2 GiB or larger, more than a Midi file can hold.\n\n"
                     + "2 files: 0 loaded, 1 refused, 1 unreadable\n");
    }

    void folderWithoutPermission()
    {
        const QTemporaryDir dir;
        SetMode(dir.path(), 0755);
        const QString first = Put(dir.path(), "a.mid", Closed);
        const QString inside = Put(dir.path(), "b/x.mid", Closed);
        const QString last = Put(dir.path(), "c.mid", Closed);
        // Asked before the folder is locked, so that a skip leaves nothing behind that cannot be
        // removed.
        if (!UnprivilegedCanLoad(first))
            QSKIP("cannot run the command as an unprivileged user");
        SetMode(dir.filePath("b"), 0);
        const Result result = BrontavelUnprivileged({"--check", dir.path()});
        const Result named = BrontavelUnprivileged({"--check", "--json", dir.filePath("b")});
        // Restored before the first comparison: a failed QCOMPARE returns at once, and the scratch
        // folder could then not be emptied.
        SetMode(dir.filePath("b"), 0755);
        const QString text = "This folder could not be searched: " + SystemText(EACCES) + ".";
        // The locked folder gets a block in path order, between a.mid and c.mid, and counts as one
        // unreadable file; the search goes on after it.
        QCOMPARE(result.Out, first + "\n" + dir.filePath("b") + "\n" + text + "\n\n" + last
                     + "\n3 files: 2 loaded, 0 refused, 1 unreadable\n");
        QCOMPARE(result.Status, 1);
        QCOMPARE(named.Out, "{\"path\":\"" + dir.filePath("b") + "\",\"loaded\":false,\"messages\":[{\"kind\":\"error\","
                     "\"text\":\"" + text + "\"}]}\n{\"files\":1,\"loaded\":0,\"refused\":0,\"unreadable\":1}\n");
        QCOMPARE(named.Status, 1);
    }

    void pathsThatAreNotText()
    {
        // Read by their exact bytes, shown with every byte that is no text, or
        // would act on a terminal, written out.
        const QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        // E9 followed by a dot is not valid UTF-8, so the name cannot be shown as it is and must
        // appear as \xE9.
        const QByteArray latin1 = folder + "/caf\xE9.mid";
        QVERIFY(WriteNative(latin1, Closed));
        // A line break, an escape sequence and a backslash. The backslash is shown doubled, so
        // that a name that really contains "\x0A" cannot be mistaken for an escaped line break.
        QVERIFY(WriteNative(folder + "/x\n\x1B[2Jy\\.mid", NotMidi));
        QVERIFY(WriteNative(folder + "/\xC3\xA9t\xC3\xA9.mid", Closed));
        const Result result = Brontavel({"--check", dir.path()});
        QCOMPARE(result.Out, dir.path() + "/caf\\xE9.mid\n" + dir.path() + "/x\\x0A\\x1B[2Jy\\\\.mid\n"
                     + "Not a Midi file (MThd chunk not found).\nat byte 0 (header)\n\n" + dir.path() + QString::fromUtf8("/\xC3\xA9t\xC3\xA9.mid\n")
                     + "3 files: 2 loaded, 1 refused\n");
        const Result json = Brontavel({"--check", "--json", dir.path()});
        // JSON escapes the backslash once more, so a parser gets back the same caf\xE9.mid that
        // the plain report shows.
        QVERIFY(json.Out.startsWith("{\"path\":\"" + dir.path() + "/caf\\\\xE9.mid\",\"loaded\":true,"));
        // QDir decodes names, so it cannot remove this one.
        QCOMPARE(::unlink(latin1.constData()), 0);
    }

    void singleFolderArgumentOfOtherCommands()
    {
        // --list and --write read one file: a folder is no song for them.
        const QTemporaryDir dir;
        Put(dir.path(), "a.mid", Closed);
        // The folder holds a good song, so a command that searched it would succeed; status 1
        // shows that the folder itself was opened as a song.
        const Result list = Brontavel({"--list", dir.path()});
        QCOMPARE(list.Status, 1);
        QVERIFY(list.Err.startsWith("An error occurred while trying to open this Midi file."));
        QCOMPARE(Brontavel({"--write", dir.filePath("out.mid"), dir.path()}).Status, 1);
    }
};

QTEST_GUILESS_MAIN(TestCollectionCheck)
#include "tst_collectioncheck.moc"
