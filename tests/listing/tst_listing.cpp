// Event lines, header label texts and the name tables.
#include "eventline.h"
#include "eventlines.h"
#include "fakeprompter.h"
#include "headertext.h"
#include "nametablefiles.h"
#include "reader.h"
#include "smfbuilder.h"

#include <QtTest>

// Lets the raw bytes of an event be a column of the data tables below; QTest stores the cells as
// QVariant.
Q_DECLARE_METATYPE(ByteString)

namespace {

const NameTables& Names()
{
    // The tables are read from the source tree's data folder on the first call and kept for the
    // whole run. Being static, they can be pointed to by a LineStyle for as long as a test needs.
    // The path is joined by literal concatenation, so the macro must expand to a string literal.
    static const NameTables tables = *LoadNameTables(BRONTAVEL_SOURCE_DIR "/data").Tables;
    return tables;
}

// The description of the one event the track bytes hold before End Of Track.
QString Line(const ByteString& eventBytes, bool flats = false)
{
    // A copy is extended because the caller's bytes are const. The event under test comes first in
    // the track, which is why Events[0] below is the one described, even when the row itself holds
    // an End Of Track.
    ByteString body = eventBytes;
    const ByteString end = Hex("00 FF 2F 00");
    body.insert(body.end(), end.begin(), end.end());
    FakePrompter prompter;
    // Set before reading, since rows such as FA or an End Of Track with data are unusual input
    // about which the reader may put a question.
    prompter.DefaultYes = true;
    const auto song = ReadSong(Song0(1, 96, {body}), prompter);
    // A song that did not load yields a text that no row expects, so the comparison fails with a
    // readable message and the empty result is not dereferenced.
    if (!song)
        return "not loaded";
    // Lines carry text bytes as Latin-1: E9 in a track name has to come out as the one character
    // U+00E9. Decoding as UTF-8 would break that row.
    return QString::fromLatin1(EventLine(*song, song->TrackAt(1).Events[0], LineStyle{&Names(), flats}));
}

} // namespace

// Raw event bytes go through ReadSong into a song, and the text made from its events is compared
// with the expected line. QTest runs a slot once for each row of the slot that has the same name
// plus _data, so a new case is usually just a new row. The name tables are shared through Names(),
// while songs and prompters are built afresh in the test that needs them.
class TestListing : public QObject {
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<ByteString>("event");
        QTest::addColumn<bool>("flats");
        QTest::addColumn<QString>("line");
        QTest::newRow("note on") << Hex("00 90 3C 40") << false << "0\tChannel: 1; Note On: C-5; Velocity: 64";
        // The delta time 81 00 is a variable-length number: 1 * 128 + 0 = 128. The status 8F holds
        // channel 15 counted from 0, shown as 16. Note 3D is 61 = 5 * 12 + 1, hence C#-5.
        QTest::newRow("note off sharps") << Hex("81 00 8F 3D 10") << false << "128\tChannel: 16; Note Off: C#-5; Velocity: 16";
        QTest::newRow("note off flats") << Hex("00 80 3D 10") << true << "0\tChannel: 1; Note Off: Db-5; Velocity: 16";
        // A Note On with velocity 0 acts as a Note Off. The star tells it from a real 8x event,
        // and the velocity is left out.
        QTest::newRow("note off star") << Hex("00 93 00 00") << false << "0\tChannel: 4; Note Off*: C-0";
        // The top of the note range: 127 = 10 * 12 + 7, the G of octave 10.
        QTest::newRow("highest note") << Hex("00 90 7F 01") << false << "0\tChannel: 1; Note On: G-10; Velocity: 1";
        QTest::newRow("note aftertouch") << Hex("00 A2 3E 05") << false << "0\tChannel: 3; Note Aftertouch: D-5; Amount: 5";
        QTest::newRow("controller") << Hex("00 B0 07 64") << false << "0\tChannel: 1; Controller: 7 (Channel Volume); Value: 100";
        QTest::newRow("controller without a name") << Hex("00 B0 03 00") << false << "0\tChannel: 1; Controller: 3 (Unknown); Value: 0";
        QTest::newRow("instrument") << Hex("00 C9 00") << false << "0\tChannel: 10; Instrument: 0 (Acoustic Grand Piano)";
        QTest::newRow("channel aftertouch") << Hex("00 D0 11") << false << "0\tChannel: 1; Channel Aftertouch; Amount: 17";
        // The bend is 14 bits with the low seven first, shown relative to the centre: 00 40 gives
        // 64 * 128 = 8192, less 8192 is 0. The next two rows are the ends of the range, 0 - 8192
        // and 16383 - 8192.
        QTest::newRow("pitch bend centre") << Hex("00 E0 00 40") << false << "0\tChannel: 1; Pitch Bend: 0";
        QTest::newRow("pitch bend lowest") << Hex("00 E0 00 00") << false << "0\tChannel: 1; Pitch Bend: -8192";
        QTest::newRow("pitch bend highest") << Hex("00 E0 7F 7F") << false << "0\tChannel: 1; Pitch Bend: 8191";
        // The size is the length stored in the file, so the closing F7 counts as one of the five
        // bytes.
        QTest::newRow("sysex") << Hex("60 F0 05 7E 7F 09 01 F7") << false << "96\tSysex Event (F0); Size: 5 bytes";
        QTest::newRow("sysex escape") << Hex("00 F7 01 F7") << false << "0\tSysex Event (F7); Size: 1 bytes";
        QTest::newRow("unrecognized FA") << Hex("00 FA 00") << false << "0\tUnrecognized Event (FA); Size: 0 bytes";
        // Two bytes, high one first: 1 * 256 + 2 = 258. With any other length, as in the next row,
        // no value can be shown and the name is marked invalid.
        QTest::newRow("sequence number") << Hex("00 FF 00 02 01 02") << false << "0\tMeta Event: 0 (Sequence Number); Value: 258";
        QTest::newRow("sequence number invalid") << Hex("00 FF 00 00") << false << "0\tMeta Event: 0 (Sequence Number, invalid)";
        QTest::newRow("text") << Hex("00 FF 01 02 48 69") << false << "0\tMeta Event: 1 (Text); Value: Hi";
        QTest::newRow("copyright") << Hex("00 FF 02 01 43") << false << "0\tMeta Event: 2 (Copyright); Value: C";
        QTest::newRow("track name latin-1") << Hex("00 FF 03 01 E9") << false << QString("0\tMeta Event: 3 (Track Name); Value: \u00e9");
        // An empty text still leaves the blank after "Value:". The empty SMPTE offset further down
        // ends right at its colon, because there the blank comes before each number.
        QTest::newRow("instrument name") << Hex("00 FF 04 00") << false << "0\tMeta Event: 4 (Instrument Name); Value: ";
        QTest::newRow("lyrics") << Hex("00 FF 05 01 61") << false << "0\tMeta Event: 5 (Lyrics); Value: a";
        QTest::newRow("marker") << Hex("00 FF 06 01 61") << false << "0\tMeta Event: 6 (Marker); Value: a";
        QTest::newRow("cue point") << Hex("00 FF 07 01 61") << false << "0\tMeta Event: 7 (Cue Point); Value: a";
        QTest::newRow("channel prefix 9") << Hex("00 FF 20 01 09") << false << "0\tMeta Event: 32 (Midi Channel Prefix); Value: 9 (Channel 10)";
        // Two kinds of invalid are kept apart. Here the length is right and the value is past 15,
        // so the number is shown and marked; in the next row the length is wrong and the mark
        // stands beside the name.
        QTest::newRow("channel prefix 16") << Hex("00 FF 20 01 10") << false << "0\tMeta Event: 32 (Midi Channel Prefix); Value: 16 (invalid)";
        QTest::newRow("channel prefix two bytes") << Hex("00 FF 20 02 01 02") << false << "0\tMeta Event: 32 (Midi Channel Prefix, invalid)";
        QTest::newRow("port") << Hex("00 FF 21 01 03") << false << "0\tMeta Event: 33 (Midi Port); Value: 3";
        QTest::newRow("port invalid") << Hex("00 FF 21 00") << false << "0\tMeta Event: 33 (Midi Port, invalid)";
        // 8F 00 is 15 * 128 = 1920. Line() adds another End Of Track behind this one, but the
        // first event is the one described.
        QTest::newRow("end of track") << Hex("8F 00 FF 2F 00") << false << "1920\tMeta Event: 47 (End of Track)";
        QTest::newRow("end of track with data") << Hex("00 FF 2F 01 00") << false << "0\tMeta Event: 47 (End of Track, invalid)";
        // 07 A1 20 is 7 * 65536 + 161 * 256 + 32 = 500000 microseconds, and 60000000 / 500000 =
        // 120 BPM.
        QTest::newRow("tempo 120") << Hex("00 FF 51 03 07 A1 20") << false << "0\tMeta Event: 81 (Set Tempo); Value: 500000 Microseconds per Beat (120 BPM)";
        QTest::newRow("slowest tempo") << Hex("00 FF 51 03 FF FF FF") << false << "0\tMeta Event: 81 (Set Tempo); Value: 16777215 Microseconds per Beat (3.57627889968627 BPM)";
        QTest::newRow("tempo 1") << Hex("00 FF 51 03 00 00 01") << false << "0\tMeta Event: 81 (Set Tempo); Value: 1 Microseconds per Beat (60000000 BPM)";
        // A tempo of 0 has no BPM figure, as it would mean dividing by zero, so the brackets are
        // left out.
        QTest::newRow("tempo 0") << Hex("00 FF 51 03 00 00 00") << false << "0\tMeta Event: 81 (Set Tempo); Value: 0 Microseconds per Beat";
        QTest::newRow("tempo invalid") << Hex("00 FF 51 02 00 00") << false << "0\tMeta Event: 81 (Set Tempo, invalid)";
        // The five bytes are listed as plain numbers: the first, hex 60, shows as 96 and is not
        // split into frame rate and hours.
        QTest::newRow("smpte offset") << Hex("00 FF 54 05 60 00 03 00 00") << false << "0\tMeta Event: 84 (SMPTE Offset); Values: 96, 0, 3, 0, 0";
        QTest::newRow("smpte offset empty") << Hex("00 FF 54 00") << false << "0\tMeta Event: 84 (SMPTE Offset); Values:";
        // The second byte is a power of two: 03 stands for 2^3 = 8, so 06 03 reads as 6/8.
        QTest::newRow("time signature") << Hex("00 FF 58 04 06 03 18 08") << false << "0\tMeta Event: 88 (Time Signature); Value: 6/8; Metronome Pulse: 24; 32nd Notes per Beat: 8";
        // Hex 28 is 40, and 2^40 = 1099511627776 does not fit in 32 bits; the denominator needs a
        // wider type.
        QTest::newRow("time signature 2^40") << Hex("00 FF 58 04 04 28 18 08") << false << "0\tMeta Event: 88 (Time Signature); Value: 4/1099511627776; Metronome Pulse: 24; 32nd Notes per Beat: 8";
        QTest::newRow("time signature invalid") << Hex("00 FF 58 03 06 03 18") << false << "0\tMeta Event: 88 (Time Signature, invalid)";
        QTest::newRow("key A minor") << Hex("00 FF 59 02 00 01") << false << "0\tMeta Event: 89 (Key Signature); Values: 0, 1 (no accidentals: A minor)";
        QTest::newRow("key 8 sharps") << Hex("00 FF 59 02 08 00") << false << "0\tMeta Event: 89 (Key Signature); Values: 8, 0 (invalid number of accidentals, major mode)";
        QTest::newRow("key 3 sharps mode 5") << Hex("00 FF 59 02 03 05") << false << "0\tMeta Event: 89 (Key Signature); Values: 3, 5 (3 sharps, invalid mode)";
        // The first byte counts as signed in the brackets, where FE is -2 and so two flats, but
        // the list of values shows it unsigned as 254.
        QTest::newRow("key 2 flats") << Hex("00 FF 59 02 FE 00") << false << "0\tMeta Event: 89 (Key Signature); Values: 254, 0 (2 flats: Bb major)";
        QTest::newRow("key 1 flat minor") << Hex("00 FF 59 02 FF 01") << false << "0\tMeta Event: 89 (Key Signature); Values: 255, 1 (1 flats: D minor)";
        QTest::newRow("key 7 sharps") << Hex("00 FF 59 02 07 00") << false << "0\tMeta Event: 89 (Key Signature); Values: 7, 0 (7 sharps: C# major)";
        // A count out of range does not hide the mode: as long as the mode is 0 or 1 it is still
        // named. The rows below cover a bad mode with good and bad counts.
        QTest::newRow("key invalid minor") << Hex("00 FF 59 02 80 01") << false << "0\tMeta Event: 89 (Key Signature); Values: 128, 1 (invalid number of accidentals, minor mode)";
        QTest::newRow("key none invalid mode") << Hex("00 FF 59 02 00 02") << false << "0\tMeta Event: 89 (Key Signature); Values: 0, 2 (no accidentals, invalid mode)";
        QTest::newRow("key flats invalid mode") << Hex("00 FF 59 02 F9 09") << false << "0\tMeta Event: 89 (Key Signature); Values: 249, 9 (7 flats, invalid mode)";
        QTest::newRow("key all invalid") << Hex("00 FF 59 02 10 09") << false << "0\tMeta Event: 89 (Key Signature); Values: 16, 9 (invalid number of accidentals, invalid mode)";
        QTest::newRow("key invalid length") << Hex("00 FF 59 01 00") << false << "0\tMeta Event: 89 (Key Signature, invalid)";
        QTest::newRow("sequencer specific") << Hex("00 FF 7F 03 00 00 41") << false << "0\tMeta Event: 127 (Sequencer Specific); Size: 3 bytes";
        QTest::newRow("unknown meta") << Hex("00 FF 60 01 00") << false << "0\tMeta Event: 96 (Unknown); Size: 1 bytes";
    }
    void lines()
    {
        QFETCH(ByteString, event);
        QFETCH(bool, flats);
        QFETCH(QString, line);
        QCOMPARE(Line(event, flats), line);
    }

    void linesCutAtALimit_data()
    {
        QTest::addColumn<ByteString>("event");
        QTest::newRow("text") << Hex("00 FF 01 0A 61 62 63 64 65 66 67 68 69 6A");
        QTest::newRow("SMPTE offset") << Hex("00 FF 54 08 01 02 03 04 05 06 07 08");
        QTest::newRow("key signature") << Hex("00 FF 59 02 FE 00");
        QTest::newRow("note on") << Hex("00 90 3C 40");
        QTest::newRow("sysex") << Hex("00 F0 03 01 02 F7");
    }
    void linesCutAtALimit()
    {
        QFETCH(ByteString, event);
        ByteString body = event;
        // Here the prompter keeps its default answers, as these tracks are well formed and closed
        // by an End Of Track.
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        FakePrompter prompter;
        const auto song = ReadSong(Song0(1, 96, {body}), prompter);
        QVERIFY(song);
        const TrackEvent& e = song->TrackAt(1).Events[0];
        const LineStyle style{&Names(), false};
        // The texts made without a limit are the measure: a cut text must equal their first
        // characters exactly, wherever the cut falls, be it inside a number, a name or the time.
        const std::string whole = EventLine(*song, e, style);
        std::string description;
        AppendEventDescription(description, *song, e, style);
        // The loop runs one past the full length, so a limit equal to the length and one beyond it
        // must both give the whole text. Limit 0 must add nothing.
        for (std::size_t limit = 0; limit <= whole.size() + 1; ++limit) {
            // Text already in the string must survive, and it must not count towards the limit:
            // with limit 2, "kept" grows to six characters.
            std::string line = "kept";
            AppendEventLine(line, *song, e, style, limit);
            QCOMPARE(line, "kept" + whole.substr(0, limit));
            std::string cut = "kept";
            AppendEventDescription(cut, *song, e, style, limit);
            QCOMPARE(cut, "kept" + description.substr(0, limit));
        }
    }

    void filters_data()
    {
        QTest::addColumn<ByteString>("event");
        QTest::addColumn<int>("box");
        QTest::newRow("note on") << Hex("00 90 3C 40") << 0;
        QTest::newRow("note off") << Hex("00 80 3C 40") << 1;
        // A Note On with velocity 0 has a box of its own, apart from both note on and note off.
        QTest::newRow("note off star") << Hex("00 90 3C 00") << 2;
        QTest::newRow("aftertouch") << Hex("00 A0 3C 00") << 3;
        QTest::newRow("controller") << Hex("00 B0 3C 00") << 4;
        QTest::newRow("instrument") << Hex("00 C0 3C") << 5;
        QTest::newRow("channel aftertouch") << Hex("00 D0 3C") << 6;
        QTest::newRow("pitch bend") << Hex("00 E0 3C 00") << 7;
        QTest::newRow("meta") << Hex("00 FF 01 00") << 8;
        QTest::newRow("sysex F0") << Hex("00 F0 00") << 9;
        QTest::newRow("sysex F7") << Hex("00 F7 00") << 9;
        // -1 stands for an event that no box governs; such an event has to be shown whatever is
        // checked.
        QTest::newRow("F1 never hidden") << Hex("00 F1 00") << -1;
        QTest::newRow("FE never hidden") << Hex("00 FE 00") << -1;
    }
    void filters()
    {
        QFETCH(ByteString, event);
        QFETCH(int, box);
        FakePrompter prompter;
        prompter.DefaultYes = true;
        // The track holds the bare event with no End Of Track behind it, so the prompter is set to
        // agree to what the reader may ask.
        const auto song = ReadSong(Song0(1, 96, {event}), prompter);
        QVERIFY(song);
        const TrackEvent& e = song->TrackAt(1).Events[0];
        QCOMPARE(GoverningFilter(e), box);
        EventFilter filter;
        filter.Checked.fill(false);
        // With all boxes cleared, an event is shown just when it has no box.
        QCOMPARE(filter.Shows(e), box < 0);
        if (box >= 0)
            filter.Checked[std::size_t(box)] = true;
        // For a governed event its own box is now the single one checked, so this passes only if
        // the filter looks at the same index that GoverningFilter gave.
        QVERIFY(filter.Shows(e));
    }

    void bpmFigureIgnoresTheLocale()
    {
        // setlocale returns a pointer into storage that a later call may overwrite, so the old
        // name is copied before the locale is changed.
        const QByteArray old = setlocale(LC_NUMERIC, nullptr);
        // Both locales write a decimal comma, which must not reach the figure. Where neither is
        // installed this part is skipped and the checks below still run.
        if (setlocale(LC_NUMERIC, "de_DE.UTF-8") || setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
            QCOMPARE(BpmText(16777215), std::string("3.57627889968627"));
            setlocale(LC_NUMERIC, old.constData());
        }
        QCOMPARE(BpmText(500000), std::string("120"));
        QCOMPARE(BpmText(480000), std::string("125"));
        // Fifteen significant digits are kept: 60000000 / 700000 = 85.714285..., cut to
        // 85.7142857142857. Whole results such as 125 get no decimal point.
        QCOMPARE(BpmText(700000), std::string("85.7142857142857"));
    }

    void headerTexts()
    {
        QCOMPARE(FormatLabelText(0), std::string("0"));
        QCOMPARE(FormatLabelText(1), std::string("1"));
        QCOMPARE(FormatLabelText(2), std::string("2"));
        QCOMPARE(FormatLabelText(3), std::string("3 (invalid)"));
        QCOMPARE(TracksLabelText(2, 3), std::string("3"));
        QCOMPARE(TracksLabelText(1, 3), std::string("3"));
        // Format 0 allows a single track, so a count of 2 is marked there, while the same count in
        // format 1 is not.
        QCOMPARE(TracksLabelText(0, 2), std::string("2 (invalid)"));
        QCOMPARE(TracksLabelText(1, 2), std::string("2"));
        QCOMPARE(TracksLabelText(0, 1), std::string("1"));
        QCOMPARE(TimeDivisionText(480), std::string("Standard: 480 ticks per beat"));
        QCOMPARE(TimeDivisionText(32768 + 30 * 256 + 80), std::string("SMTPE: 30 fps, 80 ticks per frame"));
        QCOMPARE(TimeDivisionText(32768 + 25 * 256 + 40), std::string("SMTPE: 25 fps, 40 ticks per frame"));
        QCOMPARE(TrackEntryText(12), std::string("Track 12"));
        QCOMPARE(WindowCaption(false, "", false), std::string("Brontavel v0.3 - No Midi file loaded"));
        QCOMPARE(WindowCaption(true, "/songs/a.mid", false), std::string("Brontavel v0.3 - [/songs/a.mid]"));
        QCOMPARE(WindowCaption(true, "/songs/a.mid", true), std::string("Brontavel v0.3 - [/songs/a.mid]*"));
    }

    void noteNamesOfEveryPitchClass_data()
    {
        QTest::addColumn<int>("pitchClass");
        QTest::addColumn<QString>("sharp");
        QTest::addColumn<QString>("flat");
        const char* const sharps[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
        const char* const flats[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
        // addRow formats the row's name in printf style, giving names such as "C# / Db" that tell
        // the twelve rows apart.
        for (int pc = 0; pc < 12; ++pc)
            QTest::addRow("%s / %s", sharps[pc], flats[pc]) << pc << sharps[pc] << flats[pc];
    }
    void noteNamesOfEveryPitchClass()
    {
        QFETCH(int, pitchClass);
        QFETCH(QString, sharp);
        QFETCH(QString, flat);
        // The shipped table, in every octave, and as a line shows it.
        const NameTables& names = Names();
        // Stepping by 12 visits this pitch class in all octaves below 128. Classes 0 to 7 reach
        // octave 10; 8 to 11 stop in octave 9, as 8 + 120 would be 128.
        for (int note = pitchClass; note < 128; note += 12) {
            const QString octave = QStringLiteral("-%1").arg(note / 12);
            QCOMPARE(QString::fromStdString(names.NoteNames[std::size_t(note)][0]), sharp + octave);
            QCOMPARE(QString::fromStdString(names.NoteNames[std::size_t(note)][1]), flat + octave);
        }
        // 60 + pitchClass runs from 60 to 71, all in octave 5, so the expected line can hold a
        // fixed "-5".
        const ByteString noteOn = {0x00, 0x90, static_cast<std::uint8_t>(60 + pitchClass), 0x40};
        QCOMPARE(Line(noteOn, false), "0\tChannel: 1; Note On: " + sharp + "-5; Velocity: 64");
        QCOMPARE(Line(noteOn, true), "0\tChannel: 1; Note On: " + flat + "-5; Velocity: 64");
    }

    void keyTextsAtTheEdgesOfTheAccidentals_data()
    {
        QTest::addColumn<int>("sf");
        QTest::addColumn<int>("mi");
        QTest::addColumn<QString>("text");
        QTest::newRow("0, major") << 0 << 0 << "no accidentals: C major";
        QTest::newRow("1 sharp, major") << 1 << 0 << "1 sharps: G major";
        QTest::newRow("7 sharps, major") << 7 << 0 << "7 sharps: C# major";
        QTest::newRow("8 sharps, major") << 8 << 0 << "invalid number of accidentals, major mode";
        // 248 is -8 as a signed byte, one flat too many; 249 below is -7, the last valid one.
        QTest::newRow("8 flats, major") << 248 << 0 << "invalid number of accidentals, major mode";
        QTest::newRow("7 flats, major") << 249 << 0 << "7 flats: Cb major";
        QTest::newRow("1 flat, major") << 255 << 0 << "1 flats: F major";
        QTest::newRow("7 sharps, minor") << 7 << 1 << "7 sharps: A# minor";
        QTest::newRow("8 sharps, minor") << 8 << 1 << "invalid number of accidentals, minor mode";
        QTest::newRow("8 flats, minor") << 248 << 1 << "invalid number of accidentals, minor mode";
        QTest::newRow("7 flats, minor") << 249 << 1 << "7 flats: Ab minor";
        QTest::newRow("1 flat, minor") << 255 << 1 << "1 flats: D minor";
        QTest::newRow("7 sharps, mode 2") << 7 << 2 << "7 sharps, invalid mode";
        QTest::newRow("8 sharps, mode 2") << 8 << 2 << "invalid number of accidentals, invalid mode";
        QTest::newRow("8 flats, mode 2") << 248 << 2 << "invalid number of accidentals, invalid mode";
        QTest::newRow("7 flats, mode 255") << 249 << 255 << "7 flats, invalid mode";
        // As a signed byte 128 is -128, which has no positive counterpart in that type, so it
        // tests how the count of flats is made.
        QTest::newRow("128, major") << 128 << 0 << "invalid number of accidentals, major mode";
    }
    void keyTextsAtTheEdgesOfTheAccidentals()
    {
        QFETCH(int, sf);
        QFETCH(int, mi);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(KeyText(std::uint8_t(sf), std::uint8_t(mi), Names())), text);
        const ByteString key = {0x00, 0xFF, 0x59, 0x02, std::uint8_t(sf), std::uint8_t(mi)};
        // The numbers in the line are the unsigned bytes, sf before mi. The text is put in last,
        // so nothing in it can be taken for a place marker.
        QCOMPARE(Line(key), QStringLiteral("0\tMeta Event: 89 (Key Signature); Values: %1, %2 (%3)").arg(sf).arg(mi).arg(text));
    }

    void nameTablesFromFiles()
    {
        const NameTables& names = Names();
        QCOMPARE(names.NoteNames[60][0], std::string("C-5"));
        QCOMPARE(names.NoteNames[61][0], std::string("C#-5"));
        QCOMPARE(names.NoteNames[61][1], std::string("Db-5"));
        QCOMPARE(names.NoteNames[0][0], std::string("C-0"));
        QCOMPARE(names.NoteNames[127][1], std::string("G-10"));
        QCOMPARE(names.InstrumentNames[127], std::string("Gunshot"));
        QCOMPARE(names.ControllerNames[3], std::string("Unknown"));
        // KeyNames takes the signed count of accidentals, flats below zero, and then the mode: 0
        // for major, 1 for minor.
        QCOMPARE(names.KeyNames(-7, 0), std::string("Cb"));
        QCOMPARE(names.KeyNames(7, 1), std::string("A#"));
        QCOMPARE(names.KeyNames(0, 1), std::string("A"));
    }

    void nameTablesFromText_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("sharp61");
        // Four lines six times make the 24 needed, a sharp and a flat name for each of 12 pitch
        // classes. Note 61 is class 1 and takes the third line, "C#", plus its octave.
        QTest::newRow("CR LF lines") << QString("C\r\nC\r\nC#\r\nDb\r\n").repeated(6) << "" << "C#-5";
        // chopped(1) drops the last line break; the text after the final break still counts as a
        // line, so there are 24.
        QTest::newRow("LF lines, no final break") << QString("C\nC\nC#\nDb\n").repeated(6).chopped(1) << "" << "C#-5";
        // Blanks belong to the name, so the octave follows the blank: "C# -5".
        QTest::newRow("blanks stay") << QString(" C \n C \nC# \nDb\n").repeated(6) << "" << "C# -5";
        QTest::newRow("short file") << QString("C\nC\n") << "has 2 lines, but 24 are needed." << "";
        QTest::newRow("empty file") << QString() << "has 0 lines, but 24 are needed." << "";
        // One line is reported in the singular, unlike the 0 and 2 lines of the rows above.
        QTest::newRow("one line") << QString("C") << "has 1 line, but 24 are needed." << "";
    }
    void nameTablesFromText()
    {
        QFETCH(QString, notes);
        QFETCH(QString, error);
        QFETCH(QString, sharp61);
        std::array<std::optional<std::string>, 4> contents;
        contents[0] = notes.toStdString();
        // 128 breaks are 128 empty lines. An empty instrument name stays empty, while an empty
        // controller name becomes "Unknown", as the checks below show.
        contents[1] = std::string(128, '\n');
        contents[2] = std::string(200, '\n');
        std::string keys;
        for (int i = 0; i < 31; ++i)
            keys += "K" + std::to_string(i) + "\n";
        contents[3] = keys;
        const NameTablesResult result = ParseNameTables(contents, "/opt/b");
        if (error.isEmpty()) {
            QVERIFY(result.Tables);
            QCOMPARE(QString::fromStdString(result.Tables->NoteNames[61][0]), sharp61);
            QCOMPARE(result.Tables->InstrumentNames[5], std::string());
            QCOMPARE(result.Tables->ControllerNames[5], std::string("Unknown"));
            // K29 fits a major and a minor line for each count from -7 up: (7 + 7) * 2 + 1 = 29.
            QCOMPARE(result.Tables->KeyNames(7, 1), std::string("K29"));
        } else {
            // A failure gives no tables at all, just an error that names the file and the folder
            // passed in.
            QVERIFY(!result.Tables);
            QCOMPARE(QString::fromStdString(result.Error),
                     "The name table file \"/opt/b/NoteNames.txt\" " + error
                         + "\nReinstall the package brontavel, or put the four name tables of the source's data "
                           "folder in \"/opt/b\".");
        }
    }

    void linesOfSeveralEventsAsText()
    {
        // A note, a text event of a megabyte and End Of Track.
        ByteString body = Hex("00 90 3C 40 60 FF 01 C0 80 00");
        // The count must equal the length in the event's header: C0 80 00 is 64 * 16384 = 1048576
        // = 1 << 20. Otherwise the End Of Track would be read from the wrong place.
        body.insert(body.end(), 1 << 20, 'x');
        const ByteString end = Hex("00 FF 2F 00");
        body.insert(body.end(), end.begin(), end.end());
        FakePrompter prompter;
        const auto song = ReadSong(Song0(1, 96, {body}), prompter);
        QVERIFY(song);
        const LineStyle style{&Names(), false};
        // Event numbers count from 1 and the lines follow the order asked for, so 3 comes before
        // 1. There is no event 9, and it is passed over.
        QCOMPARE(QString::fromLatin1(EventLinesText(*song, 1, {3, 1, 9}, style)),
                 QString("96\tMeta Event: 47 (End of Track)\n0\tChannel: 1; Note On: C-5; Velocity: 64\n"));
        // The long event's line is cut to the limit as the list shows it.
        const std::string shown = EventLinesText(*song, 1, {2, 3}, style, 40);
        // The limit counts the time and the tab but not the line break: "96", the tab and the 29
        // characters up to the value make 32, leaving room for eight x.
        QCOMPARE(QString::fromLatin1(shown), QString("96\tMeta Event: 1 (Text); Value: xxxxxxxx\n"
                                                      "96\tMeta Event: 47 (End of Track)\n"));
        // The song has one track, so asking for track 2 gives an empty text.
        QVERIFY(EventLinesText(*song, 2, {1}, style).empty());
    }
};

QTEST_GUILESS_MAIN(TestListing)
#include "tst_listing.moc"
