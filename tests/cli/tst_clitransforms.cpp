// The whole-song transforms of --write, run as the real binary: the bytes written,
// the messages printed, refusals and usage errors that leave OUT unwritten.
#include "clirun.h"
#include "smfbuilder.h"

#include <QFile>
#include <QtTest>

Q_DECLARE_METATYPE(ByteString)

namespace {

// Key 60 held for 96 ticks, which is one beat at division 96. It is kept as text so that each song
// can be built from it with its own format and division.
const char* const Notes = "00 90 3C 40 60 80 3C 40 00 FF 2F 00";

ByteString NotesSong(int format, int division)
{
    return Song0(format, division, {Hex(Notes)});
}

} // namespace

// Each transform is a row of input, options, expected bytes and expected messages. RunWrite does
// the run for both the transforms and the usage errors, and the callers judge the outcome.
class TestCliTransforms : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    int files = 0;

    // Runs --write on input into a fresh OUT; returns OUT's path.
    QString RunWrite(const ByteString& input, const QStringList& options, Result& result)
    {
        // One number names both files of a run, so an OUT found afterwards can only have been
        // written by that run. That is what lets the callers take its absence as proof of a
        // refusal.
        ++files;
        const QString in = Write(dir, QString("in%1.mid").arg(files), input);
        const QString out = dir.filePath(QString("out%1.mid").arg(files));
        result = Brontavel(QStringList{"--write", out} + options + QStringList{in});
        return out;
    }

private slots:
    // An empty output column marks a refusal: transforms then expects status 1 and no OUT. The
    // printed column is the whole standard output, including the questions, which are printed even
    // when --yes answers them.
    void transforms_data()
    {
        QTest::addColumn<ByteString>("input");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<ByteString>("output");
        QTest::addColumn<QString>("printed");
        const QString saved = "The Midi file has been properly saved!\n\n";
        // The tempo goes to a track of its own, then one track follows for each channel in order
        // of first appearance: channel byte 02 before 00. Each starts with a channel prefix (FF 20
        // 01). The second channel's notes fall at 10 and 10 + 90 + 10 = 110, hence deltas 0A and
        // 64. The 90 ticks before the old End Of Track are not kept.
        QTest::newRow("format 1 splits by channel")
            << Song0(0, 96, {Hex("00 FF 51 03 07 A1 20 00 92 3C 40 0A 90 3C 40 5A 82 3C 40 0A 80 3C 40 5A FF 2F 00")})
            << QStringList{"--format", "1"}
            << Song0(1, 96, {Hex("00 FF 51 03 07 A1 20 00 FF 2F 00"), Hex("00 FF 20 01 02 00 92 3C 40 64 82 3C 40 00 FF 2F 00"),
                             Hex("00 FF 20 01 00 0A 90 3C 40 64 80 3C 40 00 FF 2F 00")})
            << saved;
        // The first track ends at 480 (83 60) and the second at 240 + 720 = 960, so the merged End
        // Of Track stands at 960, 480 ticks after the last Note Off. The empty track name (FF 03
        // 00) is dropped.
        QTest::newRow("format 0 merges by time")
            << Song0(1, 96, {Hex("00 FF 03 00 00 90 3C 40 83 60 80 3C 40 00 FF 2F 00"),
                             Hex("00 91 3C 40 81 70 81 3C 40 85 50 FF 2F 00")})
            << QStringList{"--format", "0"}
            << Song0(0, 96, {Hex("00 90 3C 40 00 91 3C 40 81 70 81 3C 40 81 70 80 3C 40 83 60 FF 2F 00")}) << saved;
        // A Note Off becomes a Note On of velocity 0, which can then share the status byte before
        // it: 80 3C 40 shrinks to 3C 00, and the release velocity 40 is lost.
        QTest::newRow("note-offs star") << NotesSong(1, 96) << QStringList{"--note-offs", "star"}
                                        << Song0(1, 96, {Hex("00 90 3C 40 60 3C 00 00 FF 2F 00")}) << saved;
        // The way back cannot restore a release velocity, so it is 0 here.
        QTest::newRow("note-offs plain")
            << Song0(1, 96, {Hex("00 90 3C 40 60 3C 00 00 FF 2F 00")}) << QStringList{"--note-offs", "plain"}
            << Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 00 00 FF 2F 00")}) << saved;
        // The factor is 480 / 96 = 5, so the delta of 96 becomes 480, written as 83 60. The next
        // row changes the header alone and leaves the delta as it is.
        QTest::newRow("division with rescale") << NotesSong(1, 96) << QStringList{"--division", "480", "--rescale"}
                                               << Song0(1, 480, {Hex("00 90 3C 40 83 60 80 3C 40 00 FF 2F 00")}) << saved;
        QTest::newRow("division without rescale") << NotesSong(1, 96) << QStringList{"--division", "480"}
                                                  << NotesSong(1, 480) << saved;
        // 39208 is 32768 + 25 * 256 + 40: the top bit marks SMPTE, the rest of the high byte holds
        // the frames and the low byte the ticks.
        QTest::newRow("smpte") << NotesSong(1, 96) << QStringList{"--smpte", "25,40"} << NotesSong(1, 39208) << saved;
        // The deltas 120, 240 and 120 and the division 480 share the divisor 120, which leaves 1,
        // 2, 1 and division 4.
        QTest::newRow("minimise")
            << Song0(1, 480, {Hex("00 90 3C 40 78 80 3C 40 81 70 90 3C 40 78 80 3C 40 00 FF 2F 00")})
            << QStringList{"--minimise"}
            << Song0(1, 4, {Hex("00 90 3C 40 01 80 3C 40 02 90 3C 40 01 80 3C 40 00 FF 2F 00")}) << saved;
        // The options are given in another order than the row's name. The Note Offs at 48 and 96
        // halve to 24 and 48, so both deltas are 18; the first needs no status byte because it
        // follows 91, the second needs 90 again.
        QTest::newRow("note-offs, then format, then division")
            << Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 40 00 FF 2F 00"), Hex("00 91 3E 40 30 81 3E 40 00 FF 2F 00")})
            << QStringList{"--division", "48", "--rescale", "--format", "0", "--note-offs", "star"}
            << Song0(0, 48, {Hex("00 90 3C 40 00 91 3E 40 18 3E 00 18 90 3C 00 00 FF 2F 00")}) << saved;
        QTest::newRow("same format is no change") << NotesSong(1, 96) << QStringList{"--format", "1"} << NotesSong(1, 96)
                                                  << saved;
        // Asking for the format the song already has converts nothing, so the two tracks pass once
        // the warning is answered. The same song is refused below when format 1 is asked for.
        QTest::newRow("format 0 kept even with two tracks")
            << Song0(0, 96, {Hex(Notes), Hex(Notes)}) << QStringList{"--format", "0", "--yes"}
            << Song0(0, 96, {Hex(Notes), Hex(Notes)})
            << "Warning: this Midi file is format 0 but it is reported to have more than one track.\n"
               "Do you want to proceed anyway?\n\n" + saved;
        QTest::newRow("same division is no change") << NotesSong(1, 96) << QStringList{"--division", "96", "--rescale"}
                                                    << NotesSong(1, 96) << saved;
        // Scaling to 0 sends every event to tick 0, so the delta 60 becomes 00.
        QTest::newRow("division 0 with rescale, answered yes")
            << NotesSong(1, 96) << QStringList{"--division", "0", "--rescale", "--yes"}
            << Song0(1, 0, {Hex("00 90 3C 40 00 80 3C 40 00 FF 2F 00")})
            << "Warning: a time division of 0 ticks per beat is invalid.\n"
               "Also, since the \"Rescale\" option is enabled, all the timings will be lost.\n"
               "Do you want to proceed anyway?\n\n" + saved;
        QTest::newRow("0 ticks per frame, answered yes")
            << NotesSong(1, 96) << QStringList{"--smpte", "30,0", "--yes"} << NotesSong(1, 32768 + 30 * 256)
            << "Warning: a time division of 0 ticks per frame is invalid.\nDo you want to proceed anyway?\n\n" + saved;

        // Refusals: exit 1 and OUT is not written.
        QTest::newRow("format 2 refused") << NotesSong(2, 96) << QStringList{"--format", "0"} << ByteString()
                                          << "A Midi in format 2 can't be converted to other formats.\n\n";
        // --yes answers the warning but does not force the conversion, so both the question and
        // the refusal are printed.
        QTest::newRow("format 7 refused") << NotesSong(7, 96) << QStringList{"--format", "1", "--yes"} << ByteString()
                                          << "Warning: this Midi file is in an invalid format.\n"
                                             "Do you want to proceed anyway?\n\n"
                                             "This Midi uses an invalid format so it can't be converted to other formats.\n\n";
        QTest::newRow("two format-0 tracks refused")
            << Song0(0, 96, {Hex(Notes), Hex(Notes)}) << QStringList{"--format", "1", "--yes"} << ByteString()
            << "Warning: this Midi file is format 0 but it is reported to have more than one track.\n"
               "Do you want to proceed anyway?\n\n"
               "This Midi uses an invalid track setup so it can't be converted to other formats.\n\n";
        QTest::newRow("empty song refused") << Song0(0, 96, {Hex("00 FF 2F 00")}) << QStringList{"--format", "1"}
                                            << ByteString() << "This Midi is empty, so it can't be converted.\n\n";
        // A delta of 1 has no divisor but 1, so no smaller division can hold this song.
        QTest::newRow("Auto Detect finds nothing")
            << Song0(1, 96, {Hex("00 90 3C 40 01 80 3C 40 00 FF 2F 00")}) << QStringList{"--minimise"} << ByteString()
            << "Unable to Auto Detect a minimal rescale factor\n\n";
        // Without --yes the question counts as answered no. The line about lost timings is missing
        // because --rescale was not given.
        QTest::newRow("division 0 answered no") << NotesSong(1, 96) << QStringList{"--division", "0"} << ByteString()
                                                << "Warning: a time division of 0 ticks per beat is invalid.\n"
                                                   "Do you want to proceed anyway?\n\n";
        QTest::newRow("0 ticks per frame answered no")
            << NotesSong(1, 96) << QStringList{"--smpte", "30,0"} << ByteString()
            << "Warning: a time division of 0 ticks per frame is invalid.\nDo you want to proceed anyway?\n\n";
        // 86 8D 20 is 6 * 16384 + 13 * 128 + 32 = 100,000 ticks, and times 32767 that is
        // 3,276,700,000, past the limit of 2147483647.
        QTest::newRow("rescale past the largest time")
            << Song0(1, 1, {Hex("00 90 3C 40 86 8D 20 80 3C 40 00 FF 2F 00")}) << QStringList{"--division", "32767", "--rescale"}
            << ByteString()
            << "Rescaling the events to this time division would put an event later than 2147483647 ticks, "
               "so the time division can't be changed.\n\n";
    }
    void transforms()
    {
        QFETCH(ByteString, input);
        QFETCH(QStringList, options);
        QFETCH(ByteString, output);
        QFETCH(QString, printed);
        Result result;
        const QString out = RunWrite(input, options, result);
        QCOMPARE(result.Out, printed);
        QCOMPARE(result.Err, QString());
        QCOMPARE(result.Status, output.empty() ? 1 : 0);
        QCOMPARE(QFile::exists(out), !output.empty());
        // Compared as hex text so that a failure shows the differing bytes in readable form.
        if (!output.empty())
            QCOMPARE(HexText(BytesOf(Read(out).toStdString())), HexText(output));
    }

    void usageErrors_data()
    {
        QTest::addColumn<ByteString>("input");
        QTest::addColumn<QStringList>("options");
        const ByteString notes = NotesSong(1, 96);
        QTest::newRow("format 2") << notes << QStringList{"--format", "2"};
        QTest::newRow("note-offs neither star nor plain") << notes << QStringList{"--note-offs", "up"};
        // One more than the largest division, 32767; from 32768 on, the top bit would mark the
        // value as SMPTE.
        QTest::newRow("division too large") << notes << QStringList{"--division", "32768"};
        QTest::newRow("division not a number") << notes << QStringList{"--division", "-5"};
        QTest::newRow("smpte without ticks") << notes << QStringList{"--smpte", "25"};
        // 128 does not fit in the seven bits left beside the SMPTE mark.
        QTest::newRow("smpte frames too many") << notes << QStringList{"--smpte", "128,1"};
        QTest::newRow("division and smpte") << notes << QStringList{"--division", "96", "--smpte", "25,40"};
        QTest::newRow("minimise and division") << notes << QStringList{"--minimise", "--division", "48"};
        QTest::newRow("rescale alone") << notes << QStringList{"--rescale"};
        QTest::newRow("rescale with smpte") << notes << QStringList{"--smpte", "25,40", "--rescale"};
        // From here on the options are well formed and it is the song that rules them out: the
        // command has to read its division first, and still ends with 2, not with the 1 of a
        // refused conversion.
        QTest::newRow("rescale of an SMPTE song") << NotesSong(1, 39208) << QStringList{"--division", "96", "--rescale"};
        QTest::newRow("minimise of an SMPTE song") << NotesSong(1, 39208) << QStringList{"--minimise"};
        // Division 0 gives no factor to scale by, and --yes does not get past that.
        QTest::newRow("rescale of a song of division 0")
            << NotesSong(1, 0) << QStringList{"--yes", "--division", "0", "--rescale"};
    }
    void usageErrors()
    {
        QFETCH(ByteString, input);
        QFETCH(QStringList, options);
        Result result;
        const QString out = RunWrite(input, options, result);
        QCOMPARE(result.Status, 2);
        QVERIFY(result.Err.startsWith("brontavel: "));
        QVERIFY(!result.Err.section('\n', 0, 0).isEmpty());
        QVERIFY(!QFile::exists(out));
    }

    void transformsOnlyWithWrite()
    {
        const QString in = Write(dir, "only.mid", NotesSong(1, 96));
        // --format 0 is valid with --write, so only the command it is paired with can cause the
        // refusal.
        for (const char* command : {"--check", "--list"}) {
            const Result result = Brontavel({command, "--format", "0", in});
            QCOMPARE(result.Status, 2);
            QVERIFY(result.Out.isEmpty());
        }
    }

    void helpListsTheTransforms()
    {
        const Result help = Brontavel({"--help"});
        QCOMPARE(help.Status, 0);
        for (const char* option : {"--note-offs <star|plain>", "--format <0|1>", "--division <N>",
                                   "--smpte <FPS,TICKS>", "--rescale", "--minimise"})
            QVERIFY2(help.Out.contains(option), option);
    }
};

QTEST_GUILESS_MAIN(TestCliTransforms)
#include "tst_clitransforms.moc"
