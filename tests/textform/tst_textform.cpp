// The text form in the library: the line of every kind of event and of the
// header, the assembler's reading and its faults, the song's limits, and the
// diff of two songs with the edit script beneath it.
#include "assembler.h"
#include "dump.h"
#include "fakeprompter.h"
#include "reader.h"
#include "sequencediff.h"
#include "smfbuilder.h"
#include "songdiff.h"
#include "textcheck.h"
#include "textformmessages.h"

#include <QtTest>

#include <random>

namespace {

const std::string Head = "Header format=1 tracks=1 division=96\nTrack 1\n";

Song Read(const ByteString& file)
{
    // Questions asked during reading are answered by the prompter, so no test waits for input. A
    // file that gives no song becomes an empty Song, which fails the caller's check instead of
    // dereferencing an empty optional.
    FakePrompter prompter;
    prompter.DefaultYes = true;
    std::optional<Song> song = ReadSong(file, prompter);
    return song ? std::move(*song) : Song();
}

QString Q(const std::string& text)
{
    // Decodes UTF-8. The dump writes bytes such as E9 as escapes, so they reach the comparison as
    // plain ASCII instead of being replaced as malformed UTF-8.
    return QString::fromStdString(text);
}

// The fault's text, or the dump of what the text assembled to.
QString Outcome(const std::string& text)
{
    // Because both results share one string, a row that expects a fault but is accepted shows the
    // dump in the failure message, and a row that expects a dump shows the fault.
    const textform::AssembleResult result = textform::AssembleSong(text);
    if (!result.Assembled)
        return Q(result.Fault.Text());
    return Q(textform::DumpText(*result.Assembled));
}

// A song of notes on channel 1, one every 10 ticks, and an End Of Track.
Song Notes(int count, int changed = -1)
{
    // The track holds count + 1 events with its End Of Track, so count may be at most MaxEvents -
    // 1. The note at index changed becomes 99, which makes a difference only where changed % 100
    // is not 99 already: index 20000 has note 0 and changes, index 99 would not. The default of -1
    // matches no index.
    std::string text = Head;
    for (int i = 0; i < count; ++i)
        text += std::to_string(i * 10) + " NoteOn channel=1 note=" + std::to_string(i == changed ? 99 : i % 100)
            + " velocity=64\n";
    text += std::to_string(count * 10) + " EndOfTrack\n";
    return *textform::AssembleSong(text).Assembled;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and the ending _data. A
// failed comparison leaves only the current call, so the remaining rows still run.
class TestTextForm : public QObject {
    Q_OBJECT
private slots:
    void eventLines_data()
    {
        // A body is the content of one track chunk, starting with a delta time. The expected lines
        // leave out the header and the last line break, which eventLines adds. Most bodies have no
        // End Of Track, and the dump must not invent one.
        QTest::addColumn<ByteString>("body");
        QTest::addColumn<QString>("lines");
        // Byte by byte: 00 is the delta time, 80 is Note Off on the first channel, 3C is note 60
        // and 40 is velocity 64. The low four bits of the status count channels from 0, the text
        // from 1, so 9F below is channel 16.
        QTest::newRow("Note Off") << Hex("00 80 3C 40") << "0 NoteOff channel=1 note=60 velocity=64";
        QTest::newRow("Note Off of velocity 0 stays a Note Off")
            << Hex("00 80 3C 00") << "0 NoteOff channel=1 note=60 velocity=0";
        QTest::newRow("Note On on channel 16") << Hex("00 9F 3C 64") << "0 NoteOn channel=16 note=60 velocity=100";
        // The star keeps the two ways of releasing a note apart. Status 90 with velocity 0 is
        // written NoteOff* and has no velocity field, while status 80 keeps its velocity even when
        // that is 0, so the stored status can be restored from the text.
        QTest::newRow("Note On of velocity 0 is a Note Off*") << Hex("00 90 3C 00") << "0 NoteOff* channel=1 note=60";
        // The second event has no status byte: 60 is a delta time of 96, and 3C 00 takes over
        // status 90, which makes it a Note On of velocity 0.
        QTest::newRow("running status")
            << Hex("00 90 3C 40 60 3C 00") << "0 NoteOn channel=1 note=60 velocity=64\n96 NoteOff* channel=1 note=60";
        QTest::newRow("Note Aftertouch") << Hex("00 A2 3C 7F") << "0 NoteAftertouch channel=3 note=60 amount=127";
        QTest::newRow("Controller") << Hex("00 B0 07 64") << "0 Controller channel=1 controller=7 value=100";
        QTest::newRow("Instrument") << Hex("00 C0 05") << "0 Instrument channel=1 program=5";
        QTest::newRow("Channel Aftertouch") << Hex("00 D9 10") << "0 ChannelAftertouch channel=10 amount=16";
        // The low seven bits come first: 00 40 is 0 + 64 * 128 = 8192, and 7F 7F is 127 + 127 *
        // 128 = 16383.
        QTest::newRow("Pitch Bend centre and top")
            << Hex("00 E0 00 40 00 E0 7F 7F") << "0 PitchBend channel=1 bend=8192\n0 PitchBend channel=1 bend=16383";
        // The quote and the backslash get a backslash, and 0A, E9, 7F and 00 become hex escapes.
        // The space, byte 20, stays as it is.
        QTest::newRow("text with every escape")
            << Hex("00 FF 01 08 41 22 5C 0A E9 7F 20 00") << "0 Text \"A\\\"\\\\\\x0A\\xE9\\x7F \\x00\"";
        QTest::newRow("empty track name") << Hex("00 FF 03 00") << "0 TrackName \"\"";
        QTest::newRow("every text type")
            << Hex("00 FF 02 01 61 00 FF 04 01 62 00 FF 05 01 63 00 FF 06 01 64 00 FF 07 01 65")
            << "0 Copyright \"a\"\n0 InstrumentName \"b\"\n0 Lyrics \"c\"\n0 Marker \"d\"\n0 CuePoint \"e\"";
        QTest::newRow("tempo in hex") << Hex("00 FF 51 03 07 A1 20") << "0 SetTempo 07 A1 20";
        // The data is kept at the length the file gives, so the fourth byte neither gets lost nor
        // makes the event invalid.
        QTest::newRow("tempo of a length other than the standard's")
            << Hex("00 FF 51 04 07 A1 20 00") << "0 SetTempo 07 A1 20 00";
        QTest::newRow("named non-text types")
            << Hex("00 FF 00 02 00 01 00 FF 20 01 00 00 FF 21 01 02 00 FF 54 05 60 00 00 00 00 00 FF 58 04 04 02 18 08 "
                   "00 FF 59 02 FF 01 00 FF 7F 03 00 00 41")
            << "0 SequenceNumber 00 01\n0 ChannelPrefix 00\n0 Port 02\n0 SmpteOffset 60 00 00 00 00\n"
               "0 TimeSignature 04 02 18 08\n0 KeySignature FF 01\n0 SequencerSpecific 00 00 41";
        QTest::newRow("End Of Track with data") << Hex("00 FF 2F 01 00") << "0 EndOfTrack 00";
        QTest::newRow("meta type without a name") << Hex("00 FF 60 02 01 02") << "0 Meta type=96 01 02";
        QTest::newRow("meta type without a name, no data") << Hex("00 FF 7E 00") << "0 Meta type=126";
        // The stored length 05 does not appear in the line, since the number of bytes after the
        // status already gives it. The closing F7 is part of the data and is shown.
        QTest::newRow("system exclusive") << Hex("00 F0 05 7E 7F 09 01 F7") << "0 SysEx F0 7E 7F 09 01 F7";
        QTest::newRow("empty system exclusive") << Hex("00 F0 00") << "0 SysEx F0";
        QTest::newRow("escape") << Hex("00 F7 02 F8 00") << "0 SysEx F7 F8 00";
        // Such a status is read with a length, as a system exclusive is: F3 has length 01 and the
        // data byte 05, and FE has length 00 and no data.
        QTest::newRow("other status") << Hex("00 F3 01 05 00 FE 00") << "0 Unrecognized F3 05\n0 Unrecognized FE";
        // A data byte after a meta event repeats the meta status: it is read as the type.
        QTest::newRow("running status after a meta event")
            << Hex("00 FF 01 01 41 01 01 01 42") << "0 Text \"A\"\n1 Text \"B\"";
        // The text gives times from the start of the track, the file gives steps. 81 00 is 1 * 128
        // + 0 = 128, FF FF FF 7F is the largest step, 268435455, and together they make 268435583.
        QTest::newRow("times add up") << Hex("81 00 C0 01 FF FF FF 7F C0 02")
                                      << "128 Instrument channel=1 program=1\n268435583 Instrument channel=1 program=2";
    }
    void eventLines()
    {
        QFETCH(ByteString, body);
        QFETCH(QString, lines);
        // The arguments are format 1, division 96 and a single track, which is the header that
        // Head spells out.
        const Song song = Read(Song0(1, 96, {body}));
        QVERIFY(!song.IsEmpty());
        QCOMPARE(Q(textform::DumpText(song)), Q(Head) + lines + "\n");
        QCOMPARE(Q(CheckTextRoundTrip(song)), QString());
    }

    void headerLines_data()
    {
        QTest::addColumn<ByteString>("file");
        QTest::addColumn<QString>("dump");
        QTest::newRow("ticks per beat") << Song0(1, 480, {Hex("00 FF 2F 00")})
                                        << "Header format=1 tracks=1 division=480\nTrack 1\n0 EndOfTrack\n";
        QTest::newRow("division 0") << Song0(1, 0, {Hex("00 FF 2F 00")})
                                    << "Header format=1 tracks=1 division=0\nTrack 1\n0 EndOfTrack\n";
        // The high byte E7 is 231, and without its top bit 103; the low byte 28 is 40. The text
        // shows these stored bits and not the 25 frames that E7 means as a negative number.
        QTest::newRow("SMPTE as stored") << Song0(1, 0xE728, {Hex("00 FF 2F 00")})
                                         << "Header format=1 tracks=1 division=smpte:103,40\nTrack 1\n0 EndOfTrack\n";
        // Only the top bit is set. Written as smpte:0,0 it stays distinct from the plain division
        // 0 above.
        QTest::newRow("SMPTE of 0 ticks") << Song0(1, 0x8000, {Hex("00 FF 2F 00")})
                                          << "Header format=1 tracks=1 division=smpte:0,0\nTrack 1\n0 EndOfTrack\n";
        QTest::newRow("format 3") << Song0(3, 96, {Hex("00 FF 2F 00")})
                                  << "Header format=3 tracks=1 division=96\nTrack 1\n0 EndOfTrack\n";
        QTest::newRow("format 0 of two tracks")
            << Song0(0, 96, {Hex("00 FF 2F 00"), Hex("00 FF 2F 00")})
            << "Header format=0 tracks=2 division=96\nTrack 1\n0 EndOfTrack\nTrack 2\n0 EndOfTrack\n";
        // The first chunk holds no bytes at all, not even an End Of Track, so its Track line is
        // followed directly by the next one.
        QTest::newRow("empty track") << Song0(2, 96, {ByteString{}, Hex("00 FF 2F 00")})
                                     << "Header format=2 tracks=2 division=96\nTrack 1\nTrack 2\n0 EndOfTrack\n";
        // The header chunk declares 8 bytes instead of 6. The two extra ones must be skipped for
        // the track to be found, and they leave no trace in the dump.
        QTest::newRow("longer header") << smf({"MThd", u32(8), u16(1), u16(1), u16(96), u16(0), "MTrk", u32(4),
                                               Hex("00 FF 2F 00")})
                                       << "Header format=1 tracks=1 division=96\nTrack 1\n0 EndOfTrack\n";
    }
    void headerLines()
    {
        QFETCH(ByteString, file);
        QFETCH(QString, dump);
        const Song song = Read(file);
        QCOMPARE(Q(textform::DumpText(song)), dump);
        QCOMPARE(Q(CheckTextRoundTrip(song)), QString());
    }

    void accepts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dump");
        const QString head = Q(Head);
        // The dump is the normal form: whatever spacing, line ends or number spelling the input
        // uses, it comes out with single blanks and LF. These rows therefore compare with the
        // dump, not with their own text.
        QTest::newRow("blanks, tabs, CR LF and no last line break")
            << "  Header\tformat=1  tracks=1 division=96 \r\n\tTrack 1\r\n 0   NoteOn channel=1\tnote=60 velocity=1  "
            << head + "0 NoteOn channel=1 note=60 velocity=1\n";
        QTest::newRow("comments and empty lines")
            << "# a song\n\nHeader format=1 tracks=1 division=96\n  # the first track\nTrack 1\n#\n0 Text \"a\"\n"
            << head + "0 Text \"a\"\n";
        QTest::newRow("leading zeros") << head + "007 Instrument channel=01 program=005\n"
                                       << head + "7 Instrument channel=1 program=5\n";
        QTest::newRow("lower-case hex") << head + "0 SetTempo 07 a1 2f\n" << head + "0 SetTempo 07 A1 2F\n";
        // Data may be given as hex or as quoted text whatever the type is. The dump then chooses
        // by type: text types are quoted and the others are hex, as the next row shows the other
        // way round.
        QTest::newRow("a text type in hex") << head + "0 Text 41 42\n" << head + "0 Text \"AB\"\n";
        QTest::newRow("a hex type as text") << head + "0 SetTempo \"abc\"\n" << head + "0 SetTempo 61 62 63\n";
        // Type 3 has a name, so the dump does not repeat the number. Meta type= is left for types
        // without a name, such as 96 in eventLines.
        QTest::newRow("a named type by number") << head + "0 Meta type=3 \"x\"\n" << head + "0 TrackName \"x\"\n";
        // The literal is one character in the QString and becomes the two bytes C3 A9 again in
        // toStdString. The assembler takes them as they are, and the dump escapes each by itself.
        QTest::newRow("bytes of UTF-8 as they stand") << head + "0 Lyrics \"\xC3\xA9\"\n"
                                                      << head + "0 Lyrics \"\\xC3\\xA9\"\n";
        QTest::newRow("lower-case escapes") << head + "0 Text \"\\x0a\"\n" << head + "0 Text \"\\x0A\"\n";
        QTest::newRow("equal times keep the order of the lines")
            << head + "5 Text \"b\"\n5 Text \"a\"\n5 NoteOn channel=2 note=1 velocity=1\n5 Text \"c\"\n"
            << head + "5 Text \"b\"\n5 Text \"a\"\n5 NoteOn channel=2 note=1 velocity=1\n5 Text \"c\"\n";
        // 268435455 is the largest delta time that four bytes of seven bits can hold. The limit
        // applies to the step from the event before and not to the time itself, so twice that
        // value is accepted as the second time. Text without data means an empty text.
        QTest::newRow("the largest steps of time")
            << head + "268435455 Text\n536870910 Text\n"
            << head + "268435455 Text \"\"\n536870910 Text \"\"\n";
        QTest::newRow("a track without events")
            << "Header format=1 tracks=2 division=96\nTrack 1\nTrack 2\n0 EndOfTrack\n"
            << "Header format=1 tracks=2 division=96\nTrack 1\nTrack 2\n0 EndOfTrack\n";
        QTest::newRow("SMPTE") << "Header format=0 tracks=1 division=smpte:25,40\nTrack 1\n"
                               << "Header format=0 tracks=1 division=smpte:25,40\nTrack 1\n";
    }
    void accepts()
    {
        QFETCH(QString, text);
        QFETCH(QString, dump);
        QCOMPARE(Outcome(text.toStdString()), dump);
        // Runs on accepted texts here and on refused ones in faults, so the check has to cope with
        // both.
        QCOMPARE(Q(CheckAssembleInput(text.toStdString())), QString());
    }

    void faults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fault");
        const QString head = Q(Head);
        // Lines and columns count from 1, and the column is that of the value, not of its field:
        // in this line note= starts at column 20 and 128 at column 25.
        QTest::newRow("note too high") << head + "0 NoteOn channel=1 note=128 velocity=1"
                                       << "line 3, column 25: a note number from 0 to 127, found 128";
        // The dump writes this event as NoteOff*. Refusing it here leaves one spelling for it, and
        // the message names that spelling.
        QTest::newRow("Note On of velocity 0")
            << head + "0 NoteOn channel=1 note=60 velocity=0"
            << "line 3, column 37: a velocity from 1 to 127 (a Note On of velocity 0 is written NoteOff*), found 0";
        QTest::newRow("channel 0") << head + "0 Instrument channel=0 program=1"
                                   << "line 3, column 22: a channel from 1 to 16, found 0";
        QTest::newRow("channel 00, as written") << head + "0 Instrument channel=00 program=1"
                                                << "line 3, column 22: a channel from 1 to 16, found 00";
        QTest::newRow("channel 17") << head + "0 Instrument channel=17 program=1"
                                    << "line 3, column 22: a channel from 1 to 16, found 17";
        // With a wrong name the column is that of the whole field, and the message asks for the
        // name as well as the value.
        QTest::newRow("a field of another name")
            << head + "0 NoteOn channel=1 key=60 velocity=1"
            << "line 3, column 20: note= and a note number from 0 to 127, found key=60";
        // When the line ends too early, the column is the one just past its last character: the 27
        // characters here give column 28.
        QTest::newRow("a missing field")
            << head + "0 NoteOff channel=1 note=60"
            << "line 3, column 28: velocity= and a velocity from 0 to 127, found the end of the line";
        QTest::newRow("a field glued to the one before")
            << head + "0 Instrument channel=1program=1"
            << "line 3, column 22: a channel from 1 to 16, found 1program=1";
        QTest::newRow("more after the last field") << head + "0 Instrument channel=1 program=5 x"
                                                   << "line 3, column 34: the end of the line, found x";
        QTest::newRow("Note Off* with a velocity")
            << head + "0 NoteOff* channel=1 note=60 velocity=0"
            << "line 3, column 30: the end of the line, found velocity=0";
        QTest::newRow("a kind nobody knows")
            << head + "0 NoteOnn channel=1"
            << "line 3, column 3: " + Q(std::string(tfmsg::Kind)) + ", found NoteOnn";
        QTest::newRow("a pitch bend too large") << head + "0 PitchBend channel=1 bend=16384"
                                                << "line 3, column 28: " + Q(std::string(tfmsg::Bend)) + ", found 16384";
        // Equal times are accepted, as the rows of accepts show, but a smaller one would need a
        // negative delta time, which the file format cannot store.
        QTest::newRow("time going back") << head + "10 Text \"a\"\n5 Text \"b\""
                                         << "line 4, column 1: a time of at least 10, the time of the event before, "
                                            "found 5";
        // The message gives the largest time allowed at this point: 1 + 268435455 = 268435456, so
        // 268435457 is one too many. For the first event the step counts from 0, which makes the
        // limit 268435455 in the next row.
        QTest::newRow("a step of time too large")
            << head + "1 Text\n268435457 Text"
            << "line 4, column 1: a time at most 268435455 ticks after the event before (at most 268435456), found "
               "268435457";
        QTest::newRow("a first time too large")
            << head + "268435456 Text"
            << "line 3, column 1: a time at most 268435455 ticks after the event before (at most 268435455), found "
               "268435456";
        // The range of the number is checked before the step, so this value gets the message about
        // the range although the step would be too large as well.
        QTest::newRow("a time past 32 bits") << head + "99999999999 Text"
                                             << "line 3, column 1: a time in ticks from 0 to 2147483647, found 99999999999";
        QTest::newRow("a time that is no number") << head + "-1 Text"
                                                  << "line 3, column 1: a time in ticks from 0 to 2147483647, found -1";
        QTest::newRow("no kind") << head + "10" << "line 3, column 3: " + Q(std::string(tfmsg::Kind)) + ", found the end of the line";
        QTest::newRow("half a hex byte") << head + "0 SetTempo 07 A1 2"
                                         << "line 3, column 18: a byte as two hex digits, found 2";
        QTest::newRow("three hex digits") << head + "0 SetTempo 07A"
                                          << "line 3, column 12: a byte as two hex digits, found 07A";
        QTest::newRow("not hex") << head + "0 SequencerSpecific 0G"
                                 << "line 3, column 21: a byte as two hex digits, found 0G";
        QTest::newRow("a system exclusive of another status")
            << head + "0 SysEx F3 01" << "line 3, column 9: a status byte F0 or F7, found F3";
        QTest::newRow("a system exclusive without its status")
            << head + "0 SysEx" << "line 3, column 8: a status byte F0 or F7, found the end of the line";
        // F0 belongs to SysEx and FF to the meta events, both of which have lines of their own, so
        // Unrecognized takes neither.
        QTest::newRow("an unrecognized event of status F0")
            << head + "0 Unrecognized F0" << "line 3, column 16: " + Q(std::string(tfmsg::UnrecognizedStatus)) + ", found F0";
        QTest::newRow("an unrecognized event of status FF")
            << head + "0 Unrecognized FF 00" << "line 3, column 16: " + Q(std::string(tfmsg::UnrecognizedStatus)) + ", found FF";
        QTest::newRow("a text data for a system exclusive")
            << head + "0 SysEx F0 \"a\"" << "line 3, column 12: a byte as two hex digits, found \"a\"";
        QTest::newRow("an open quote") << head + "0 Text \"abc"
                                       << "line 3, column 12: " + Q(std::string(tfmsg::TextCharacter))
                                              + ", found the end of the line";
        // The tab must be written as an escape. The message shows what follows from the tab to the
        // end of the token, with the tab itself as \x09 so that it stays visible.
        QTest::newRow("a tab within a text") << head + "0 Text \"a\tb\""
                                             << "line 3, column 10: " + Q(std::string(tfmsg::TextCharacter))
                                                    + ", found \\x09b\"";
        QTest::newRow("a control byte within a text")
            << head + "0 Text \"a\x01\"" << "line 3, column 10: " + Q(std::string(tfmsg::TextCharacter)) + ", found \\x01\"";
        QTest::newRow("an unknown escape") << head + "0 Text \"a\\qb\""
                                           << "line 3, column 10: " + Q(std::string(tfmsg::Escape)) + ", found \\qb\"";
        QTest::newRow("a short hex escape") << head + "0 Text \"\\x4\""
                                            << "line 3, column 9: " + Q(std::string(tfmsg::Escape)) + ", found \\x4\"";
        QTest::newRow("more after a text") << head + "0 Text \"a\" b" << "line 3, column 12: the end of the line, found b";
        QTest::newRow("no header") << "Track 1" << "line 1, column 1: " + Q(std::string(tfmsg::HeaderLine)) + ", found Track";
        QTest::newRow("nothing at all") << ""
                                        << "line 1, column 1: " + Q(std::string(tfmsg::HeaderLine))
                                               + ", found the end of the text";
        QTest::newRow("comments only") << "# nothing\n\n"
                                       << "line 3, column 1: " + Q(std::string(tfmsg::HeaderLine))
                                              + ", found the end of the text";
        QTest::newRow("a second header") << head + "Header format=1 tracks=1 division=96"
                                         << "line 3, column 1: " + Q(std::string(tfmsg::SecondHeader)) + ", found Header";
        QTest::newRow("no tracks") << "Header format=1 tracks=0 division=96"
                                   << "line 1, column 24: a number of tracks from 1 to 32767, found 0";
        QTest::newRow("too many tracks") << "Header format=1 tracks=32768 division=96"
                                         << "line 1, column 24: a number of tracks from 1 to 32767, found 32768";
        QTest::newRow("format too large") << "Header format=256 tracks=1 division=96"
                                          << "line 1, column 15: a format from 0 to 255, found 256";
        // The top bit of the 16-bit division marks SMPTE time, so a division in ticks per beat
        // ends at 32767.
        QTest::newRow("division too large")
            << "Header format=1 tracks=1 division=32768"
            << "line 1, column 35: " + Q(std::string(tfmsg::Division)) + ", found 32768";
        QTest::newRow("SMPTE frames") << "Header format=1 tracks=1 division=smpte:128,1"
                                      << "line 1, column 41: a number of frames per second from 0 to 127, found 128,1";
        QTest::newRow("SMPTE ticks") << "Header format=1 tracks=1 division=smpte:1,256"
                                     << "line 1, column 43: a number of ticks per frame from 0 to 255, found 256";
        // 25 stands in columns 41 and 42, so the comma is expected in column 43, where the line
        // ends.
        QTest::newRow("SMPTE without ticks") << "Header format=1 tracks=1 division=smpte:25"
                                             << "line 1, column 43: a comma between frames and ticks, found the end of "
                                                "the line";
        QTest::newRow("tracks out of order") << "Header format=1 tracks=2 division=96\nTrack 2"
                                             << "line 2, column 7: the line Track 1, found 2";
        QTest::newRow("a track more than declared")
            << head + "Track 2" << "line 3, column 1: no more tracks (the header declares 1), found Track";
        // The number of tracks can be judged only when the text is over, so the fault stands
        // behind the last line instead of at the header.
        QTest::newRow("a track less than declared")
            << "Header format=1 tracks=2 division=96\nTrack 1\n0 Text\n"
            << "line 4, column 1: the line Track 2, found the end of the text";
        QTest::newRow("an event before the first track")
            << "Header format=1 tracks=1 division=96\n0 Text"
            << "line 2, column 1: the line Track 1 before the first event, found 0";
        // Comment lines and empty lines count, and CR LF counts as one line break, so the line
        // number agrees with what an editor shows.
        QTest::newRow("lines counted past comments and CR LF")
            << "# c\r\n\r\nHeader format=1 tracks=1 division=96\r\n  # x\r\nTrack 1\r\n0 Instrument channel=1 program=128\r\n"
            << "line 6, column 32: a program number from 0 to 127, found 128";
        // The QString is put together around the NUL, because a single literal would end there.
        // toStdString keeps the length, so the assembler sees the bytes behind it too.
        QTest::newRow("a NUL byte") << head + QString("0 Te") + QChar(0) + "xt"
                                    << "line 3, column 3: " + Q(std::string(tfmsg::Kind)) + ", found Te\\x00xt";
        // The message quotes the first 24 characters and adds three dots, so a long input cannot
        // make it grow without bound.
        QTest::newRow("a long token is cut short")
            << head + "0 " + QString(100, 'A')
            << "line 3, column 3: " + Q(std::string(tfmsg::Kind)) + ", found " + QString(24, 'A') + "...";
    }
    void faults()
    {
        QFETCH(QString, text);
        QFETCH(QString, fault);
        QCOMPARE(Outcome(text.toStdString()), fault);
        QCOMPARE(Q(CheckAssembleInput(text.toStdString())), QString());
    }

    // The 32767th event of a track and the 32767th record of the song are the
    // last ones; the next is a fault on its own line.
    void limits()
    {
        std::string full = Head;
        for (int i = 0; i < MaxEvents; ++i)
            full += "0 Instrument channel=1 program=1\n";
        const textform::AssembleResult fits = textform::AssembleSong(full);
        QVERIFY(fits.Assembled);
        QCOMPARE(fits.Assembled->EventCount(1), MaxEvents);
        QCOMPARE(Outcome(full + "0 Instrument channel=1 program=1\n"),
                 QString("line 32770, column 1: at most 32767 events in track 1, found event 32768"));

        // The records are spread over two tracks, 20000 and 12767, because in a single track the
        // limit on events would be reached at the same time and hide this one.
        std::string records = "Header format=1 tracks=2 division=96\nTrack 1\n";
        for (int i = 0; i < 20000; ++i)
            records += "0 Text\n";
        records += "Track 2\n";
        for (int i = 20000; i < MaxDataRecords; ++i)
            records += "0 Marker\n";
        const textform::AssembleResult pool = textform::AssembleSong(records);
        QVERIFY(pool.Assembled);
        QCOMPARE(pool.Assembled->DataCount(), MaxDataRecords);
        QCOMPARE(Outcome(records + "0 NoteOn channel=1 note=1 velocity=1\n0 SysEx F0\n"),
                 QString("line 32772, column 3: at most 32767 meta and system-exclusive events in the song, found event "
                         "32768"));
    }

    // What the writer makes of an assembled song is what it makes of the read one.
    void assembledSongSavesAsRead()
    {
        // The song holds a Note On of velocity 0 and a Note Off of velocity 0 side by side.
        // Comparing songs and not dumps shows that both come back from the text in the form they
        // were read.
        const Song read = Read(Song0(1, 96, {Hex("00 90 3C 40 60 90 3C 00 00 80 3E 00 00 F0 01 F7 00 B0 07 64")}));
        const textform::AssembleResult assembled = textform::AssembleSong(textform::DumpText(read));
        QVERIFY(assembled.Assembled);
        QVERIFY(*assembled.Assembled == read);
        QCOMPARE(Q(CheckTextRoundTrip(read)), QString());
    }

    void diff_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("diff");
        const QString head = Q(Head);
        QString notes;
        for (int i = 0; i < 20; ++i)
            notes += QString("%1 NoteOn channel=1 note=%2 velocity=64\n").arg(i * 10).arg(i);
        QString changed = notes;
        // Only the velocity at tick 100 differs. A hunk shows three unchanged lines on either
        // side, and its head names the first and last tick shown, hence 70..130.
        changed.replace("100 NoteOn channel=1 note=10 velocity=64", "100 NoteOn channel=1 note=10 velocity=99");
        QTest::newRow("equal") << head + notes << head + notes << "";
        QTest::newRow("one event changed")
            << head + notes << head + changed
            << "--- a\n+++ b\n@@ track 1, ticks 70..130 @@\n"
               " 70 NoteOn channel=1 note=7 velocity=64\n 80 NoteOn channel=1 note=8 velocity=64\n"
               " 90 NoteOn channel=1 note=9 velocity=64\n-100 NoteOn channel=1 note=10 velocity=64\n"
               "+100 NoteOn channel=1 note=10 velocity=99\n 110 NoteOn channel=1 note=11 velocity=64\n"
               " 120 NoteOn channel=1 note=12 velocity=64\n 130 NoteOn channel=1 note=13 velocity=64\n";
        // The pattern also holds the note number 0, so it matches the first line only and not the
        // tail of lines such as the one at tick 10. The second change lies at the end of the
        // track, too far away to share a hunk.
        QString first = notes;
        first.replace("0 NoteOn channel=1 note=0 velocity=64\n", "");
        QTest::newRow("the first line gone, an End Of Track more, far apart")
            << head + notes << head + first + "200 EndOfTrack\n"
            << "--- a\n+++ b\n@@ track 1, ticks 0..30 @@\n-0 NoteOn channel=1 note=0 velocity=64\n"
               " 10 NoteOn channel=1 note=1 velocity=64\n 20 NoteOn channel=1 note=2 velocity=64\n"
               " 30 NoteOn channel=1 note=3 velocity=64\n@@ track 1, ticks 170..200 @@\n"
               " 170 NoteOn channel=1 note=17 velocity=64\n 180 NoteOn channel=1 note=18 velocity=64\n"
               " 190 NoteOn channel=1 note=19 velocity=64\n-190 EndOfTrack\n+200 EndOfTrack\n";
        // Five unchanged lines lie between the changes. Three lines of context after the first and
        // three before the second would overlap, so the hunks merge and no line is shown twice.
        QTest::newRow("two changes close together make one hunk")
            << head + "0 Text \"a\"\n1 Text \"b\"\n2 Text \"c\"\n3 Text \"d\"\n4 Text \"e\"\n5 Text \"f\"\n6 Text \"g\"\n7 Text \"h\"\n"
            << head + "0 Text \"a\"\n1 Text \"B\"\n2 Text \"c\"\n3 Text \"d\"\n4 Text \"e\"\n5 Text \"f\"\n6 Text \"g\"\n7 Text \"H\"\n"
            << "--- a\n+++ b\n@@ track 1, ticks 0..7 @@\n 0 Text \"a\"\n-1 Text \"b\"\n+1 Text \"B\"\n 2 Text \"c\"\n"
               " 3 Text \"d\"\n 4 Text \"e\"\n 5 Text \"f\"\n 6 Text \"g\"\n-7 Text \"h\"\n+7 Text \"H\"\n"
               " 7 EndOfTrack\n";
        // Track 1 is the same in both songs and gets no hunk. Track 2 is compared with nothing, so
        // all its lines are additions.
        QTest::newRow("the header first, then a track only one song has")
            << head + "0 EndOfTrack\n"
            << "Header format=1 tracks=2 division=480\nTrack 1\n0 EndOfTrack\nTrack 2\n0 Text \"x\"\n5 EndOfTrack\n"
            << "--- a\n+++ b\n@@ header @@\n-Header format=1 tracks=1 division=96\n"
               "+Header format=1 tracks=2 division=480\n@@ track 2, ticks 0..5 @@\n+0 Text \"x\"\n+5 EndOfTrack\n";
        // An absent End Of Track counts as one at the time of the last event, here tick 7. The
        // next row has it at tick 0 against tick 8, and there it is a difference.
        QTest::newRow("a missing End Of Track is the one the writer adds")
            << head + "0 Text \"x\"\n7 Text \"y\"\n" << head + "0 Text \"x\"\n7 Text \"y\"\n7 EndOfTrack\n" << "";
        QTest::newRow("an End Of Track at another time is a difference")
            << head + "0 Text \"x\"\n" << head + "0 Text \"x\"\n8 EndOfTrack\n"
            << "--- a\n+++ b\n@@ track 1, ticks 0..8 @@\n 0 Text \"x\"\n-0 EndOfTrack\n+8 EndOfTrack\n";
        // Both lines release the same note, but they are stored with different status bytes, so
        // the diff keeps them apart.
        QTest::newRow("Note Off* against Note Off of velocity 0")
            << head + "0 NoteOff* channel=1 note=1\n" << head + "0 NoteOff channel=1 note=1 velocity=0\n"
            << "--- a\n+++ b\n@@ track 1, ticks 0..0 @@\n-0 NoteOff* channel=1 note=1\n"
               "+0 NoteOff channel=1 note=1 velocity=0\n 0 EndOfTrack\n";
    }
    void diff()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, diff);
        // Both texts of a row must assemble, since the result is dereferenced without a check.
        const Song first = *textform::AssembleSong(a.toStdString()).Assembled;
        const Song second = *textform::AssembleSong(b.toStdString()).Assembled;
        QCOMPARE(Q(textform::DiffText(first, second)), diff);
        std::string pieces;
        // The same diff, delivered in pieces. Joined together they must equal DiffText's result,
        // and the returned value must say whether there was a difference at all, which is the case
        // exactly when the expected diff is not empty.
        const std::optional<bool> differ = textform::DiffSongs(first, second, "a", "b", [&](const std::string& piece) {
            pieces += piece;
            return true;
        });
        QCOMPARE(differ, std::optional<bool>(!diff.isEmpty()));
        QCOMPARE(Q(pieces), diff);
    }

    // Two full tracks that differ in one event give one hunk of that event.
    void diffOfFullTracks()
    {
        // One less than MaxEvents, because Notes adds an End Of Track that fills the last place.
        const Song a = Notes(MaxEvents - 1);
        const Song b = Notes(MaxEvents - 1, 20000);
        const QStringList lines = Q(textform::DiffText(a, b)).split('\n', Qt::SkipEmptyParts);
        // Two lines name the songs, one heads the hunk, three come before the change, two are the
        // change and three come after: 11. The changed note has index 20000 and so tick 200000,
        // and the context reaches 30 ticks to both sides.
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines[2], QString("@@ track 1, ticks 199970..200030 @@"));
        QCOMPARE(lines[6], QString("-200000 NoteOn channel=1 note=0 velocity=64"));
        QCOMPARE(lines[7], QString("+200000 NoteOn channel=1 note=99 velocity=64"));
        QVERIFY(textform::DiffText(a, a).empty());
    }

    // The script keeps a common subsequence of both sides, and for small inputs
    // a longest one; long unlike inputs pass through the cut-off and stay valid.
    void sequenceDiff_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("alphabet");
        // Tells whether the result must be a longest common subsequence. The long rows only have
        // to give a valid script, because the cut-off may settle for a shorter one.
        QTest::addColumn<bool>("shortest");
        QTest::newRow("short, few values") << 12 << 3 << true;
        QTest::newRow("short, many values") << 40 << 20 << true;
        QTest::newRow("long, two values") << 30000 << 2 << false;
        QTest::newRow("long, unlike") << 20000 << 100000 << false;
    }
    void sequenceDiff()
    {
        QFETCH(int, length);
        QFETCH(int, alphabet);
        QFETCH(bool, shortest);
        // The seed is fixed and the output of mt19937 is laid down by the C++ standard, so the
        // same inputs come up in each run and a failure can be repeated.
        std::mt19937 random(7);
        for (int round = 0; round < (shortest ? 300 : 2); ++round) {
            // The remainder is taken by length + 1, so lengths run from 0 to length and empty
            // sequences can occur on either side.
            std::vector<std::int32_t> a(random() % static_cast<unsigned>(length + 1));
            std::vector<std::int32_t> b(random() % static_cast<unsigned>(length + 1));
            for (auto& v : a)
                v = static_cast<std::int32_t>(random() % static_cast<unsigned>(alphabet));
            for (auto& v : b)
                v = static_cast<std::int32_t>(random() % static_cast<unsigned>(alphabet));
            const textform::SequenceChanges changes = textform::DiffSequences(a, b);
            // Deleted is indexed like a and Inserted like b. What is left of a after the deletions
            // must equal what is left of b without the insertions; only then does the script turn
            // a into b.
            std::vector<std::int32_t> keptA, keptB;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!changes.Deleted[i])
                    keptA.push_back(a[i]);
            for (std::size_t j = 0; j < b.size(); ++j)
                if (!changes.Inserted[j])
                    keptB.push_back(b[j]);
            QCOMPARE(keptA, keptB);
            // The table below has a cell for each pair of positions, which for two sequences of
            // 30000 would be about 900 million, so the long rows stop here.
            if (!shortest)
                continue;
            // lcs[i][j] is the length of the longest common subsequence of a from i on and b from
            // j on. The extra row and column stand for an empty rest and stay 0. For a = {1, 2}
            // and b = {2}, lcs[1][0] is 0 + 1 = 1, and lcs[0][0] takes over the larger neighbour,
            // also 1.
            std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1));
            // Runs backwards because a cell needs those at i + 1 and j + 1. The test comes before
            // the decrement, so the unsigned index reaches 0 in the body and an empty sequence is
            // skipped.
            for (std::size_t i = a.size(); i-- > 0;)
                for (std::size_t j = b.size(); j-- > 0;)
                    lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
            // With equal kept parts already shown, an equal length proves that no script with
            // fewer changes exists.
            QCOMPARE(static_cast<int>(keptA.size()), lcs[0][0]);
        }
    }
};

int RunTextRoundTripTests(int argc, char** argv);

int main(int argc, char** argv)
{
    TestTextForm textForm;
    int status = QTest::qExec(&textForm, argc, argv);
    // The second group runs even when the first has failed. Joining the results with |= keeps a
    // failure of either one; the exit status is therefore zero only if both passed, and is no
    // count of failed tests.
    status |= RunTextRoundTripTests(argc, argv);
    return status;
}
#include "tst_textform.moc"
