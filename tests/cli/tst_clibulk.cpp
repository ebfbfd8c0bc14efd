// The changes of many events on the command line, run as the real binary:
// --where choosing events for --write and --list, each change in the order
// given after the transforms, refusals that count the events out of range over
// every track and write nothing, and the usage errors of the grammar.
#include "clirun.h"
#include "smfbuilder.h"

#include <QFile>
#include <QtTest>

namespace {

// Track 1: a tempo and End Of Track. Track 2: two notes on channels 1 and 10,
// controller 11 on channel 1 and controller 7 on channel 3, End Of Track at 192.
const ByteString Fixture = Song0(1, 96, {Hex("00 FF 51 03 07 A1 20 00 FF 2F 00"),
                                         Hex("00 90 3C 40 00 99 24 64 00 B0 0B 64 60 80 3C 40 00 89 24 40 "
                                             "00 B2 07 50 60 FF 2F 00")});

// The last text a successful --write prints; rows that expect a note about a change put it in
// front.
const QString Saved = "The Midi file has been properly saved!\n\n";

// The event lines of track 2 as the fixture has them, and with some lines replaced.
const QStringList Track2 = {"0\tChannel: 1; Note On: C-5; Velocity: 64", "0\tChannel: 10; Note On: C-3; Velocity: 100",
                            "0\tChannel: 1; Controller: 11 (Expression Controller); Value: 100",
                            "96\tChannel: 1; Note Off: C-5; Velocity: 64",
                            "96\tChannel: 10; Note Off: C-3; Velocity: 64",
                            "96\tChannel: 3; Controller: 7 (Channel Volume); Value: 80",
                            "192\tMeta Event: 47 (End of Track)"};

// Overwrites the given places in a copy of Track2, so a row names just the lines that differ. An
// index must lie in 0 .. 6 and the count stays at seven lines; a row that expects fewer spells out
// its own list.
QStringList Track2With(std::initializer_list<std::pair<int, const char*>> lines)
{
    QStringList changed = Track2;
    for (const auto& [index, line] : lines)
        changed[index] = QString::fromUtf8(line);
    return changed;
}

// The event lines of a --list output, without the header and the track lines.
QStringList EventLines(const QString& listing)
{
    // An event line has a tab after its tick, while the header and the track lines have none, so
    // the tab alone tells them apart. Lines of several tracks follow each other without a mark
    // between them.
    QStringList lines;
    for (const QString& line : listing.split('\n', Qt::SkipEmptyParts))
        if (line.contains('\t'))
            lines << line;
    return lines;
}

} // namespace

// The commands under test work on fresh copies of the fixture from Input(), so no row sees what
// another has written. changes() judges a saved song by listing it with a second run, while
// deleteTakesEndOfTrackWhenNamed() compares the bytes of the file.
class TestCliBulk : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    // One counter serves the names in%1, out%1 and kept%1 and is never reset, so no two rows share
    // a file.
    int files = 0;

    QString Input()
    {
        return Write(dir, QString("in%1.mid").arg(++files), Fixture);
    }

private slots:
    // A row's options go between the output path and the input. The printed text is compared
    // whole, so a row with Saved alone also demands that no note about the change appears.
    void changes_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("track2"); // its event lines once written
        QTest::addColumn<QString>("printed");

        // Without --where the change meets the notes of all channels, Note Offs included, or a
        // moved note would never end. Key 3C is 60 and becomes 72 (C-6); key 24 is 36 and becomes
        // 48 (C-4).
        QTest::newRow("transpose every note")
            << QStringList{"--transpose", "12"}
            << Track2With({{0, "0\tChannel: 1; Note On: C-6; Velocity: 64"},
                           {1, "0\tChannel: 10; Note On: C-4; Velocity: 100"},
                           {3, "96\tChannel: 1; Note Off: C-6; Velocity: 64"},
                           {4, "96\tChannel: 10; Note Off: C-4; Velocity: 64"}})
            << Saved;
        // The fixture's status bytes 99 and 89 hold channel nibble 9, which --where counts as 10.
        // Key 36 goes down to 24, C-2, and the notes on channel 1 stay.
        QTest::newRow("where channel 10, counted from 1")
            << QStringList{"--where", "channel=10", "--transpose", "-12"}
            << Track2With({{1, "0\tChannel: 10; Note On: C-2; Velocity: 100"},
                           {4, "96\tChannel: 10; Note Off: C-2; Velocity: 64"}})
            << Saved;
        // 64 - 200 and 100 - 200 both fall below 1 and are held there. In Midi a Note On with
        // velocity 0 means a Note Off, so going down to 0 would turn the notes into something
        // else. The Note Offs keep their own velocity of 64.
        QTest::newRow("velocity held at 1, never a Note Off*")
            << QStringList{"--velocity", "-200"}
            << Track2With({{0, "0\tChannel: 1; Note On: C-5; Velocity: 1"},
                           {1, "0\tChannel: 10; Note On: C-3; Velocity: 1"}})
            << "2 Note On velocities were held within 1 .. 127.\n\n" + Saved;
        // Both notes are set to 100 and then raised to 110. In the other order, as in the next
        // row, the raise would leave no trace.
        QTest::newRow("changes in the order given: set, then raise")
            << QStringList{"--where", "kind=note-on", "--velocity", "=100", "--velocity", "+10"}
            << Track2With({{0, "0\tChannel: 1; Note On: C-5; Velocity: 110"},
                           {1, "0\tChannel: 10; Note On: C-3; Velocity: 110"}})
            << Saved;
        QTest::newRow("changes in the order given: raise, then set")
            << QStringList{"--where", "kind=note-on", "--velocity", "+10", "--velocity", "=100"}
            << Track2With({{0, "0\tChannel: 1; Note On: C-5; Velocity: 100"}})
            << Saved;
        // After --channel 5 the two notes no longer match channel=1. That the transpose still
        // reaches them shows that --where is worked out once, before the first change, and not
        // again for each one. Controller 11 on channel 1 stays, since its kind isn't named.
        QTest::newRow("the chosen events stay chosen through a change of channel")
            << QStringList{"--where", "channel=1 kind=note-on,note-off", "--channel", "5", "--transpose", "1"}
            << Track2With({{0, "0\tChannel: 5; Note On: C#-5; Velocity: 64"},
                           {3, "96\tChannel: 5; Note Off: C#-5; Velocity: 64"}})
            << Saved;
        QTest::newRow("controller A into B")
            << QStringList{"--controller", "11:7"}
            << Track2With({{2, "0\tChannel: 1; Controller: 7 (Channel Volume); Value: 100"}})
            << Saved;
        // The two Note Offs go from 96 to 296, past the End Of Track at 192, which must follow to
        // 296 because nothing may come after it. The controller at 96 isn't chosen, so it now
        // stands ahead of them at index 3.
        QTest::newRow("shift past the end takes End Of Track along")
            << QStringList{"--where", "tick=96 kind=note-off", "--shift", "200"}
            << Track2With({{3, "96\tChannel: 3; Controller: 7 (Channel Volume); Value: 80"},
                           {4, "296\tChannel: 1; Note Off: C-5; Velocity: 64"},
                           {5, "296\tChannel: 10; Note Off: C-3; Velocity: 64"},
                           {6, "296\tMeta Event: 47 (End of Track)"}})
            << "The End Of Track of track 2 was moved to tick 296, so that it stays the track's last event.\n\n"
                   + Saved;
        // Times go to the nearest multiple of 100: 0 stays, 96 becomes 100 and 192 becomes 200.
        // End Of Track is rounded like the other events, and no note about moving it is printed.
        QTest::newRow("quantise every event")
            << QStringList{"--quantise", "100"}
            << Track2With({{3, "100\tChannel: 1; Note Off: C-5; Velocity: 64"},
                           {4, "100\tChannel: 10; Note Off: C-3; Velocity: 64"},
                           {5, "100\tChannel: 3; Controller: 7 (Channel Volume); Value: 80"},
                           {6, "200\tMeta Event: 47 (End of Track)"}})
            << Saved;
        // track=2 matches End Of Track as well, yet it survives the delete with its time of 192,
        // so the track keeps its length. It goes only when a meta term names it, as in
        // deleteTakesEndOfTrackWhenNamed().
        QTest::newRow("delete leaves End Of Track")
            << QStringList{"--where", "track=2", "--delete"} << QStringList{"192\tMeta Event: 47 (End of Track)"}
            << Saved;
        // Although --delete stands before --note-offs, the transform runs first and turns both
        // Note Offs into Note Off* events. kind=note-off is matched after that and finds nothing,
        // so all seven events remain.
        QTest::newRow("after the transforms: no Note Off is left to delete")
            << QStringList{"--where", "kind=note-off", "--delete", "--note-offs", "star"}
            << Track2With({{3, "96\tChannel: 1; Note Off*: C-5"},
                           {4, "96\tChannel: 10; Note Off*: C-3"}})
            << Saved;
    }
    void changes()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, track2);
        QFETCH(QString, printed);

        const QString out = dir.filePath(QString("out%1.mid").arg(++files));
        const Result result = Brontavel(QStringList{"--write", out} + options + QStringList{Input()});
        // Err is compared before the exit code, so a refused command fails with its own message in
        // the test log and not with a bare number.
        QCOMPARE(result.Err, QString());
        QCOMPARE(result.Out, printed);
        QCOMPARE(result.Status, 0);
        const Result listed = Brontavel({"--list", "--track", "2", out});
        QCOMPARE(listed.Status, 0);
        QCOMPARE(EventLines(listed.Out), track2);
    }

    void deleteTakesEndOfTrackWhenNamed()
    {
        const QString out = dir.filePath("noend.mid");
        // meta=47 is the type byte 2F of End Of Track. Naming it lifts the protection that a plain
        // track=2 leaves in place, so track 1 is saved with its tempo event alone, and the exit
        // code is still 0.
        const Result result = Brontavel({"--write", out, "--where", "track=1 meta=47", "--delete", Input()});
        QCOMPARE(result.Status, 0);
        // The save's question to close the track again is answered No.
        const QByteArray expected = ToQByteArray(Song0(
            1, 96, {Hex("00 FF 51 03 07 A1 20"), Hex("00 90 3C 40 00 99 24 64 00 B0 0B 64 60 80 3C 40 00 89 24 40 "
                                                     "00 B2 07 50 60 FF 2F 00")}));
        QCOMPARE(Read(out), expected);
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("printed");
        // 60 + 100 = 160 and 36 + 100 = 136 are both past 127, and the Note Offs count as well as
        // the Note Ons, which makes 4.
        QTest::newRow("keys past 127")
            << QStringList{"--transpose", "100"}
            << "This change can't be made, because 4 events would get a key outside 0 .. 127.\n\n";
        // Five events stand at tick 0: the tempo and End Of Track of track 1, and two notes and a
        // controller of track 2.
        QTest::newRow("times below 0 counted over every track")
            << QStringList{"--shift", "-1"}
            << "This change can't be made, because 5 events would get a time outside 0 .. 2147483647.\n\n";
        // The two controllers are chosen. 7:8 renames one of them, and the velocity change finds
        // no Note On and prints nothing. Then the shift would take the one at tick 0 to -1, while
        // the one at 96 could go to 95, so the count is 1.
        QTest::newRow("a refusal after changes that went through")
            << QStringList{"--where", "kind=controller", "--controller", "7:8", "--velocity", "=5", "--shift", "-1"}
            << "This change can't be made, because 1 event would get a time outside 0 .. 2147483647.\n\n";
        // 64 + 100 and 100 + 100 are held at 127, which gives the note. Then 60 - 100 and 36 - 100
        // fall below 0 for all four note events. The note stays in the output although nothing is
        // saved.
        QTest::newRow("a refusal after a note")
            << QStringList{"--velocity", "+100", "--transpose", "-100"}
            << "2 Note On velocities were held within 1 .. 127.\n\n"
               "This change can't be made, because 4 events would get a key outside 0 .. 127.\n\n";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, printed);
        // The target exists beforehand with known contents, so the comparison at the end catches a
        // file that was emptied, replaced or removed by a refused change.
        const QString out = Write(dir, QString("kept%1.mid").arg(++files), BytesOf("old contents"));
        const Result result = Brontavel(QStringList{"--write", out} + options + QStringList{Input()});
        QCOMPARE(result.Out, printed);
        QCOMPARE(result.Status, 1);
        QCOMPARE(Read(out), QByteArray("old contents"));
    }

    void listWhere_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("controllers")
            << "kind=controller"
            << QStringList{"0\tChannel: 1; Controller: 11 (Expression Controller); Value: 100",
                           "96\tChannel: 3; Controller: 7 (Channel Volume); Value: 80"};
        // Type 81 is the byte 51 of the fixture. Its value 07 A1 20 is 500000 microseconds per
        // beat, and 60000000 / 500000 gives the 120 BPM.
        QTest::newRow("meta type on one track") << "track=1 meta=81"
                                                << QStringList{"0\tMeta Event: 81 (Set Tempo); Value: 500000 "
                                                               "Microseconds per Beat (120 BPM)"};
        // Terms are joined by "and", and both ends of a range belong to it: key 60 and controller
        // 11 sit on the ends of the first, 64 and 100 on those of the second. Controller 7 has a
        // fitting value of 80 but falls out by its number.
        QTest::newRow("number and value ranges")
            << "number=11..60 value=64..100"
            << QStringList{"0\tChannel: 1; Note On: C-5; Velocity: 64", "0\tChannel: 10; Note On: C-3; Velocity: 100",
                           "0\tChannel: 1; Controller: 11 (Expression Controller); Value: 100",
                           "96\tChannel: 1; Note Off: C-5; Velocity: 64",
                           "96\tChannel: 10; Note Off: C-3; Velocity: 64"};
        // One line comes from each track: tick 0 from track 1 and tick 192 from track 2.
        QTest::newRow("End Of Track by its meta type") << "meta=47"
                                                       << QStringList{"0\tMeta Event: 47 (End of Track)",
                                                                      "192\tMeta Event: 47 (End of Track)"};
        // A filter that matches nothing isn't an error; the exit code is still 0.
        QTest::newRow("nothing matches") << "kind=sysex" << QStringList{};
    }
    void listWhere()
    {
        QFETCH(QString, where);
        QFETCH(QStringList, lines);
        const Result result = Brontavel({"--list", "--where", where, Input()});
        QCOMPARE(result.Status, 0);
        QCOMPARE(EventLines(result.Out), lines);
        // The header and every track line stay.
        QVERIFY(result.Out.startsWith("Midi Format: 1\nNumber of Tracks: 2\n"));
        QVERIFY(result.Out.contains("Track 1\n") && result.Out.contains("Track 2\n"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        // The rows that use --write share this one target, which must never come into being.
        // usageErrors() looks for it after each row.
        const QString never = dir.filePath("never.mid");
        const QStringList write = {"--write", never};
        QTest::newRow("unknown kind")
            << write + QStringList{"--where", "kind=note", "--delete"}
            << "--where: 'kind=note' names no kind; the kinds are note-on, note-off, note-off-star, note-aftertouch, "
               "controller, program, channel-aftertouch, pitch-bend, meta, sysex.";
        // The empty name between the two commas is enough to refuse the whole term, even though
        // meta and sysex are both kinds.
        QTest::newRow("one bad kind of a list") << write + QStringList{"--where", "kind=meta,,sysex"}
                                                << "--where: 'kind=meta,,sysex' names no kind; the kinds are note-on, "
                                                   "note-off, note-off-star, note-aftertouch, controller, program, "
                                                   "channel-aftertouch, pitch-bend, meta, sysex.";
        QTest::newRow("channel 0") << write + QStringList{"--where", "channel=0"}
                                   << "--where: 'channel=0' needs a number or a range A..B of numbers from 1 to 16.";
        QTest::newRow("channel 17") << write + QStringList{"--where", "channel=1..17"}
                                    << "--where: 'channel=1..17' needs a number or a range A..B of numbers from 1 to "
                                       "16.";
        QTest::newRow("range from high to low") << write + QStringList{"--where", "tick=10..5"}
                                                << "--where: 'tick=10..5' is a range from high to low.";
        QTest::newRow("number past 127") << write + QStringList{"--where", "number=128"}
                                         << "--where: 'number=128' needs a number or a range A..B of numbers from 0 "
                                            "to 127.";
        QTest::newRow("negative tick") << write + QStringList{"--where", "tick=-1"}
                                       << "--where: 'tick=-1' needs a number or a range A..B of numbers from 0 to "
                                          "2147483647.";
        QTest::newRow("three ends") << write + QStringList{"--where", "value=1..2..3"}
                                    << "--where: 'value=1..2..3' needs a number or a range A..B of numbers from 0 to "
                                       "127.";
        QTest::newRow("meta type past 255") << write + QStringList{"--where", "meta=256"}
                                            << "--where: 'meta=256' needs a meta type from 0 to 255.";
        QTest::newRow("track 0") << write + QStringList{"--where", "track=0"}
                                 << "--where: 'track=0' needs a track number from 1 to 32767.";
        QTest::newRow("unknown term") << write + QStringList{"--where", "velocity=3"}
                                      << "--where: 'velocity=3' is no term; the terms are track, kind, channel, "
                                         "number, value, tick and meta.";
        QTest::newRow("no equals sign") << write + QStringList{"--where", "kind"}
                                        << "--where: 'kind' is not a term NAME=VALUE.";
        QTest::newRow("a term twice") << write + QStringList{"--where", "kind=meta kind=sysex"}
                                      << "--where: 'kind' is given twice.";
        QTest::newRow("empty expression") << write + QStringList{"--where", " "}
                                          << "--where needs at least one term, such as kind=note-on.";
        QTest::newRow("where twice") << write + QStringList{"--where", "kind=meta", "--where", "track=1"}
                                     << "--where may be given once; join its terms with spaces.";
        // This refusal depends on the song and not on the grammar: track=3 is well formed, but the
        // fixture has 2 tracks. It still ends as a usage error with exit 2.
        QTest::newRow("a track the song lacks") << write + QStringList{"--where", "track=3", "--delete"}
                                                << "the song has no track 3; it has 2.";
        QTest::newRow("where with check") << QStringList{"--check", "--where", "kind=meta"}
                                          << "--where only goes with --write and --list.";
        // The message lists all the options that change events, whichever was given, so a new one
        // has to be added to this text too.
        QTest::newRow("a change with list")
            << QStringList{"--list", "--delete"}
            << "--transpose, --velocity, --channel, --controller, --shift, --quantise and --delete only go with "
               "--write.";
        // Keys run from 0 to 127, so no note can move by more than 127 semitones and stay in
        // range.
        QTest::newRow("transpose too far") << write + QStringList{"--transpose", "128"}
                                           << "--transpose takes a number of semitones from -127 to 127.";
        // The four velocity rows below expect this same text, whatever is wrong with the value.
        const QString velocity = "--velocity takes =V (0 to 127), +V, -V or *F (a factor from 0 to 127, such as 0.8).";
        QTest::newRow("velocity without a sign") << write + QStringList{"--velocity", "5"} << velocity;
        QTest::newRow("velocity set past 127") << write + QStringList{"--velocity", "=128"} << velocity;
        QTest::newRow("velocity factor not a number") << write + QStringList{"--velocity", "*x"} << velocity;
        QTest::newRow("velocity factor with an exponent") << write + QStringList{"--velocity", "*1e3"} << velocity;
        QTest::newRow("channel 0 to set") << write + QStringList{"--channel", "0"}
                                          << "--channel takes a channel from 1 to 16.";
        QTest::newRow("controller without B") << write + QStringList{"--controller", "7"}
                                              << "--controller takes A:B, two controller numbers from 0 to 127.";
        QTest::newRow("controller past 127") << write + QStringList{"--controller", "7:128"}
                                             << "--controller takes A:B, two controller numbers from 0 to 127.";
        QTest::newRow("shift not a number") << write + QStringList{"--shift", "1.5"}
                                            << "--shift takes a number of ticks, - before it for earlier.";
        QTest::newRow("quantise to 0") << write + QStringList{"--quantise", "0"}
                                       << "--quantise takes a grid of 1 to 268435455 ticks.";
    }
    void usageErrors()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        // The input is a valid song, so an error can come only from the options in front of it.
        const Result result = Brontavel(options + QStringList{Input()});
        // The whole text is compared, including the program name in front and the hint behind, so
        // any change of wording in the program has to be made here too.
        QCOMPARE(result.Err, "brontavel: " + message + "\nTry 'brontavel --help' for more information.\n");
        QCOMPARE(result.Status, 2);
        QVERIFY(!QFile::exists(dir.filePath("never.mid")));
    }
};

// Gives the test a QCoreApplication and no window system, so it also runs without a display.
QTEST_GUILESS_MAIN(TestCliBulk)
#include "tst_clibulk.moc"
