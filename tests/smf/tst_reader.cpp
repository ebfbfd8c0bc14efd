// The strict reader: every message, in order, for minimal files; and the writer.
#include "fakeprompter.h"
#include "messages.h"
#include "reader.h"
#include "smfbuilder.h"
#include "testsources.h"
#include "writer.h"

#include <QtTest>

// Tests loading and saving Midi files from bytes built in memory. Reader cases compare the full
// list of prompts and whether a song results, and most go through a helper that loads the file
// from memory and again from a source in pieces, requiring the same outcome. Writer cases mostly
// read a song, build its image and compare the bytes, or damage a song by hand and expect a
// refusal. Large cases put full tracks in front, so that work done on several threads must still
// give messages and data records in track order. The main function at the end also runs the
// message tests.
Q_DECLARE_METATYPE(ByteString)

namespace {

const ByteString EndOfTrack = Hex("00 FF 2F 00");
// A Note On at time 0 and, 0x60 = 96 ticks later, its Note Off. It lacks an End Of Track event, so
// alone it makes a track that isn't closed.
const ByteString NoteOnOff = Hex("00 90 3C 40 60 80 3C 40");

// Joins events into the content of one track, without tag or length, which the chunk helpers add.
ByteString Body(std::initializer_list<ByteString> parts)
{
    ByteString out;
    for (const ByteString& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

QString Warning(std::string_view text)
{
    return QString::fromStdString(WarningText(text));
}
// Passes the length along, because a string_view need not end in a null character.
QString S(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Loads once, giving the same answer to each question, and returns the texts in the order they
// were shown. It takes both a span and a source, as ReadSong does.
template <typename File>
QStringList Read(const File& file, bool yes, std::optional<Song>& song)
{
    FakePrompter prompter;
    prompter.DefaultYes = yes;
    song = ReadSong(file, prompter);
    QStringList texts;
    for (const auto& call : prompter.Calls)
        texts << QString::fromStdString(call.Text);
    return texts;
}

// The messages of a load from memory. The same file read from a source, one byte
// a read (so that every read meets the end of the window), must give the same
// messages and the same song.
QStringList Run(const ByteString& file, bool yes, std::optional<Song>* out = nullptr)
{
    std::optional<Song> song;
    const QStringList texts = Read(std::span<const std::uint8_t>(file), yes, song);
    // Never stands for a source without a limit on the piece size, and is printed as -1 if the
    // comparison fails.
    for (const std::size_t piece : {std::size_t(1), Never}) {
        std::optional<Song> piecemeal;
        const QStringList piecemealTexts = Read(MemorySource(file, piece), yes, piecemeal);
        // Calls qFail directly because the QCOMPARE and QVERIFY macros contain a plain return,
        // which a function with a result can't use. The failure is recorded and the function goes
        // on, so the caller still gets the texts of the load from memory.
        if (piecemealTexts != texts || piecemeal != song)
            QTest::qFail(qPrintable(QString("a source in pieces of %1 bytes reads otherwise: %2")
                                        .arg(piece == Never ? -1 : qint64(piece))
                                        .arg(piecemealTexts.join(" | "))),
                         __FILE__, __LINE__);
    }
    // Moved only after the loop, which needs the song for its comparisons.
    if (out)
        *out = std::move(song);
    return texts;
}

// Builds a track of count events, End Of Track included, so count must be at least 2. Only the
// first Note On has a status byte and the others rely on running status: 4 + 3 * (count - 2) + 4
// bytes, which is 98303 for 32767 events. Only the End Of Track needs a data record.
ByteString ManyEvents(int count)
{
    ByteString body;
    body.reserve(static_cast<std::size_t>(count) * 3 + 8);
    const ByteString first = Hex("00 90 3C 40");
    body.insert(body.end(), first.begin(), first.end());
    for (int i = 1; i < count - 1; ++i) {
        body.push_back(0);
        body.push_back(0x3C);
        body.push_back(0x40);
    }
    body.insert(body.end(), EndOfTrack.begin(), EndOfTrack.end());
    return body;
}

// Builds a track of count events that are all Meta Events: count - 1 empty texts and the End Of
// Track. Each takes one data record, so the data pool can be filled to an exact number.
ByteString ManyMetaEvents(int count)
{
    ByteString body;
    for (int i = 0; i < count - 1; ++i) {
        const ByteString text = Hex("00 FF 01 00");
        body.insert(body.end(), text.begin(), text.end());
    }
    body.insert(body.end(), EndOfTrack.begin(), EndOfTrack.end());
    return body;
}

// Full tracks ahead of the tracks a test is about, so that the file is large
// enough to be read with several threads; they hold one data record each.
constexpr int PaddingTracks = 12;
// The given tracks follow the 12 full ones, so the first of them is track 13. Tests use
// PaddingTracks + 1 for its number.
std::vector<ByteString> Padded(std::initializer_list<ByteString> tracks)
{
    std::vector<ByteString> all(PaddingTracks, ManyEvents(32767));
    all.insert(all.end(), tracks.begin(), tracks.end());
    return all;
}

} // namespace

// Loads files that are valid, damaged or at a limit, and checks the prompts, the stored events and
// the data records. Rows that expect a song also guard against needless messages.
class TestReader : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a file, the answer to every question, the complete list of messages and
    // whether a song results. Rows that fail although the answer is Yes show that the message was
    // an error and not a question.
    void messages_data()
    {
        QTest::addColumn<ByteString>("file");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("loaded");

        const QString general = S(smfmsg::GeneralReadError);
        const ByteString goodTrack = Body({NoteOnOff, EndOfTrack});

        QTest::newRow("empty file") << ByteString{} << true << QStringList{S(smfmsg::NotMidi)} << false;
        QTest::newRow("three bytes") << smf({"MTh"}) << true << QStringList{S(smfmsg::NotMidi)} << false;
        QTest::newRow("other tag") << smf({"RIFF", u32(6)}) << true << QStringList{S(smfmsg::NotMidi)} << false;
        // The tag is right but nothing follows, so this is a failed read and no longer a file of
        // another kind.
        QTest::newRow("tag only") << smf({"MThd"}) << true << QStringList{general} << false;
        QTest::newRow("header length 5") << smf({"MThd", u32(5), u16(0), u16(1), u16(96)}) << true
                                         << QStringList{S(smfmsg::HeaderTooShort)} << false;
        // The length doesn't fit a signed 32-bit number. It must end in the general error, not in
        // the question about a header that is too long.
        QTest::newRow("header length past int32") << smf({"MThd", u32(0x80000000u), u16(0), u16(1), u16(96)}) << true
                                                  << QStringList{general} << false;
        QTest::newRow("header length 10, No")
            << smf({"MThd", u32(10), u16(1), u16(1), u16(96), u32(0), Chunk("MTrk", goodTrack)}) << false
            << QStringList{Warning(smfmsg::HeaderTooLong)} << false;
        // The four extra bytes aren't zero, so a reader that didn't skip them would take them for
        // the tag of the first track.
        QTest::newRow("header length 10, Yes: extra bytes skipped")
            << smf({"MThd", u32(10), u16(1), u16(1), u16(96), u32(0xDEADBEEF), Chunk("MTrk", goodTrack)}) << true
            << QStringList{Warning(smfmsg::HeaderTooLong)} << true;
        QTest::newRow("format 3, Yes") << Song0(3, 96, {goodTrack}) << true
                                       << QStringList{Warning(smfmsg::FormatInvalidWarning)} << true;
        QTest::newRow("format 3, No") << Song0(3, 96, {goodTrack}) << false
                                      << QStringList{Warning(smfmsg::FormatInvalidWarning)} << false;
        QTest::newRow("format 256") << Song0(256, 96, {goodTrack}) << true
                                    << QStringList{S(smfmsg::FormatInvalidError)} << false;
        QTest::newRow("format 0 with 2 tracks, Yes") << Song0(0, 96, {goodTrack, goodTrack}) << true
                                                     << QStringList{Warning(smfmsg::Format0ManyTracks)} << true;
        QTest::newRow("format 0 with 2 tracks, No") << Song0(0, 96, {goodTrack, goodTrack}) << false
                                                    << QStringList{Warning(smfmsg::Format0ManyTracks)} << false;
        QTest::newRow("no tracks") << smf({"MThd", u32(6), u16(1), u16(0), u16(96)}) << true
                                   << QStringList{S(smfmsg::NoTracks)} << false;
        // 32768 is the smallest count that is refused, and no track has to be present for it.
        QTest::newRow("32768 tracks") << smf({"MThd", u32(6), u16(1), u16(32768), u16(96)}) << true
                                      << QStringList{S(smfmsg::TooManyTracks)} << false;
        QTest::newRow("division 0, Yes") << Song0(1, 0, {goodTrack}) << true
                                         << QStringList{Warning(smfmsg::ZeroTicksPerBeat)} << true;
        QTest::newRow("division 0, No") << Song0(1, 0, {goodTrack}) << false
                                        << QStringList{Warning(smfmsg::ZeroTicksPerBeat)} << false;
        QTest::newRow("SMPTE 0 ticks per frame, Yes") << Song0(1, 0xE700, {goodTrack}) << true
                                                      << QStringList{Warning(smfmsg::ZeroTicksPerFrame)} << true;
        // The high bit marks the SMPTE form and the low byte holds 40 ticks. The answer is No, so
        // a needless warning would also stop the load.
        QTest::newRow("SMPTE 25 fps 40 ticks") << Song0(1, 32768 + 25 * 256 + 40, {goodTrack}) << false
                                               << QStringList{} << true;
        // The values on both sides of 128 show that the low byte is used as a whole, as an
        // unsigned number from 0 to 255.
        for (const int ticks : {1, 127, 128, 255})
            QTest::addRow("SMPTE 25 fps %d ticks", ticks) << Song0(1, 32768 + 25 * 256 + ticks, {goodTrack}) << false
                                                          << QStringList{} << true;
        QTest::newRow("SMPTE 25 fps 0 ticks, No") << Song0(1, 32768 + 25 * 256, {goodTrack}) << false
                                                  << QStringList{Warning(smfmsg::ZeroTicksPerFrame)} << false;
        // The format is questioned as soon as it is read. Only after Yes does the reader find that
        // the track count is missing, so two messages appear.
        QTest::newRow("header cut after format") << smf({"MThd", u32(6), u16(3)}) << true
                                                 << QStringList{Warning(smfmsg::FormatInvalidWarning), general} << false;
        QTest::newRow("no track chunk") << smf({"MThd", u32(6), u16(1), u16(1), u16(96)}) << true
                                        << QStringList{general} << false;
        // Where a second chunk should begin the file ends, which is a failed read. The next row
        // has a chunk there with another tag, which gives the message naming the track.
        QTest::newRow("fewer tracks than declared")
            << smf({"MThd", u32(6), u16(1), u16(2), u16(96), Chunk("MTrk", goodTrack)}) << true
            << QStringList{general} << false;
        QTest::newRow("other chunk in a track's place")
            << smf({"MThd", u32(6), u16(1), u16(2), u16(96), Chunk("MTrk", goodTrack), Chunk("XFIH", goodTrack)})
            << true << QStringList{S(smfmsg::TrackNotValid(2))} << false;
        // The chunk claims 100 bytes but 8 follow. Both events are complete, and the read of the
        // next one fails.
        QTest::newRow("chunk reaching past the end")
            << smf({"MThd", u32(6), u16(1), u16(1), u16(96), "MTrk", u32(100), NoteOnOff}) << true
            << QStringList{general} << false;
        QTest::newRow("track length past int32")
            << smf({"MThd", u32(6), u16(1), u16(1), u16(96), "MTrk", u32(0x80000000u), goodTrack}) << true
            << QStringList{general} << false;
        // The claimed length agrees with the 3 bytes present, but the Note On lacks its last byte
        // and the file has no more to give.
        QTest::newRow("cut inside an event")
            << smf({"MThd", u32(6), u16(1), u16(1), u16(96), "MTrk", u32(3), Hex("00 90 3C")}) << true
            << QStringList{general} << false;
        // The text claims 0x7F = 127 bytes and only two are there.
        QTest::newRow("meta data past the end")
            << smf({"MThd", u32(6), u16(1), u16(1), u16(96), "MTrk", u32(8), Hex("00 FF 01 7F 41 42")}) << true
            << QStringList{general} << false;
        QTest::newRow("track length 0, Yes") << Song0(1, 96, {ByteString{}, goodTrack}) << true
                                             << QStringList{Warning(smfmsg::TrackLengthZero(1))} << true;
        QTest::newRow("track length 0, No") << Song0(1, 96, {ByteString{}, goodTrack}) << false
                                            << QStringList{Warning(smfmsg::TrackLengthZero(1))} << false;
        QTest::newRow("not closed, Yes") << Song0(1, 96, {NoteOnOff}) << true
                                         << QStringList{Warning(smfmsg::TrackNotClosed(1))} << true;
        // Ending in a Meta Event isn't enough: the type must be 2F, and here it is 01.
        QTest::newRow("not closed by another meta, No") << Song0(1, 96, {goodTrack, Hex("00 FF 01 01 41")}) << false
                                                        << QStringList{Warning(smfmsg::TrackNotClosed(2))} << false;
        QTest::newRow("End Of Track with data") << Song0(1, 96, {Hex("00 FF 2F 01 00")}) << true
                                                << QStringList{Warning(smfmsg::TrackEndInvalid(1))} << true;
        QTest::newRow("delta of four continued bytes") << Song0(1, 96, {Hex("FF FF FF FF 00 90 3C 40")}) << true
                                                       << QStringList{S(smfmsg::BadVarLen(1))} << false;
        // The limit of four bytes holds for the length inside an event as well as for delta times.
        QTest::newRow("meta length of four continued bytes") << Song0(1, 96, {Hex("00 FF 01 80 80 80 80 00")})
                                                             << true << QStringList{S(smfmsg::BadVarLen(1))} << false;
        QTest::newRow("first event without status") << Song0(1, 96, {Hex("00 3C 40 00 FF 2F 00")}) << true
                                                     << QStringList{S(smfmsg::FirstEventData(1))} << false;
        QTest::newRow("data byte 128") << Song0(1, 96, {Hex("00 90 3C 80 00 FF 2F 00")}) << true
                                       << QStringList{S(smfmsg::ParameterTooLarge(1))} << false;
        QTest::newRow("program 128") << Song0(1, 96, {Hex("00 C0 80 00 FF 2F 00")}) << true
                                     << QStringList{S(smfmsg::ParameterTooLarge(1))} << false;
        QTest::newRow("error in track 2 names track 2")
            << Song0(1, 96, {goodTrack, Hex("00 90 3C 90")}) << true << QStringList{S(smfmsg::ParameterTooLarge(2))}
            << false;
        // Nine events, each 268435455 ticks after the one before. Eight of them reach 2147483640,
        // which still fits a signed 32-bit time, and the ninth would pass 2147483647.
        QTest::newRow("running time past int32")
            << Song0(1, 96, {Hex("FF FF FF 7F 90 3C 40 FF FF FF 7F 3C 40 FF FF FF 7F 3C 40 FF FF FF 7F 3C 40 "
                                 "FF FF FF 7F 3C 40 FF FF FF 7F 3C 40 FF FF FF 7F 3C 40 FF FF FF 7F 3C 40 "
                                 "FF FF FF 7F 3C 40 00 FF 2F 00")})
            << true << QStringList{general} << false;
        QTest::newRow("32767 events") << Song0(1, 96, {ManyEvents(32767)}) << true << QStringList{} << true;
        QTest::newRow("32768 events") << Song0(1, 96, {ManyEvents(32768)}) << true
                                      << QStringList{S(smfmsg::TooManyEvents(1))} << false;
        // The limit of 32767 data records is for the whole song: 20000 + 12767 just fits, and one
        // more in the next row fails although neither track has too many events.
        QTest::newRow("32767 data records") << Song0(1, 96, {ManyMetaEvents(20000), ManyMetaEvents(12767)}) << true
                                            << QStringList{} << true;
        QTest::newRow("32768 data records") << Song0(1, 96, {ManyMetaEvents(20000), ManyMetaEvents(12768)}) << true
                                            << QStringList{general} << false;

        // Large files: their tracks are read side by side, their messages still come in order.
        const int padded = PaddingTracks + 1;
        // The padding tracks hold 12 records, so the sum is 12 + 19988 + 12767 = 32767, again
        // exactly the limit.
        QTest::newRow("large: 32767 data records")
            << Song0(1, 96, Padded({ManyMetaEvents(20000 - PaddingTracks), ManyMetaEvents(12767)})) << true
            << QStringList{} << true;
        QTest::newRow("large: 32768 data records")
            << Song0(1, 96, Padded({ManyMetaEvents(20000 - PaddingTracks), ManyMetaEvents(12768)})) << true
            << QStringList{general} << false;
        // Makes 12768 texts, takes off the End Of Track and ends with a Note On whose last byte is
        // too large. With the 20000 records before it, the last text is record 32768, so the pool
        // overflows before the bad note is reached and the general error must win.
        ByteString fullThenBad = ManyMetaEvents(12769);
        fullThenBad.resize(fullThenBad.size() - EndOfTrack.size());
        fullThenBad.insert(fullThenBad.end(), {0x00, 0x90, 0x3C, 0x90});
        QTest::newRow("large: pool full before a later error in the same track")
            << Song0(1, 96, Padded({ManyMetaEvents(20000 - PaddingTracks), fullThenBad})) << true
            << QStringList{general} << false;
        // Both added tracks are bad. Only the error of track 13 may appear, even if track 14
        // happens to be finished first.
        QTest::newRow("large: the first failing track speaks")
            << Song0(1, 96, Padded({Hex("00 90 3C 90"), Hex("00 3C 40 00 FF 2F 00")})) << true
            << QStringList{S(smfmsg::ParameterTooLarge(padded))} << false;
        // Tracks 13 and 14 raise questions and track 15 an error. The messages must follow the
        // track numbers, not the order in which the tracks were finished.
        QTest::newRow("large: warnings of earlier tracks come first")
            << Song0(1, 96, Padded({NoteOnOff, ByteString{}, Hex("00 90 3C 90")})) << true
            << QStringList{Warning(smfmsg::TrackNotClosed(padded)), Warning(smfmsg::TrackLengthZero(padded + 1)),
                           S(smfmsg::ParameterTooLarge(padded + 2))}
            << false;
        // After No the load is over, so the error in track 14 must stay unmentioned even if it has
        // already been found.
        QTest::newRow("large: No stops before a later track's error")
            << Song0(1, 96, Padded({NoteOnOff, Hex("00 90 3C 90")})) << false
            << QStringList{Warning(smfmsg::TrackNotClosed(padded))} << false;
        // The header declares 14 tracks but 13 follow, and track 12 has one event too many. That
        // error belongs to an earlier track than the missing chunk and so is the one reported.
        QTest::newRow("large: a missing chunk after failing tracks")
            << smf({"MThd", u32(6), u16(1), u16(PaddingTracks + 2), u16(96), Chunk("MTrk", ManyEvents(32767)),
                    Chunk("MTrk", ManyEvents(32767)), Chunk("MTrk", ManyEvents(32767)), Chunk("MTrk", ManyEvents(32767)),
                    Chunk("MTrk", ManyEvents(32767)), Chunk("MTrk", ManyEvents(32767)), Chunk("MTrk", ManyEvents(32767)),
                    Chunk("MTrk", ManyEvents(32767)), Chunk("MTrk", ManyEvents(32767)), Chunk("MTrk", ManyEvents(32767)),
                    Chunk("MTrk", ManyEvents(32767)), Chunk("MTrk", ManyEvents(32768)), Chunk("MTrk", EndOfTrack)})
            << true << QStringList{S(smfmsg::TooManyEvents(PaddingTracks))} << false;
    }
    void messages()
    {
        QFETCH(ByteString, file);
        QFETCH(bool, yes);
        QFETCH(QStringList, messages);
        QFETCH(bool, loaded);
        std::optional<Song> song;
        // Run also repeats the load from sources, so each row is checked three times.
        QCOMPARE(Run(file, yes, &song), messages);
        QCOMPARE(song.has_value(), loaded);
    }

    void iconsFollowTheKindOfMessage()
    {
        FakePrompter prompter;
        prompter.DefaultYes = true;
        // Format 3 raises a question, and after Yes the bad data byte raises an error, so one file
        // shows both kinds of prompt.
        QVERIFY(!ReadSong(Song0(3, 96, {Hex("00 90 3C 90")}), prompter));
        QCOMPARE(prompter.Calls.size(), size_t(2));
        QVERIFY(prompter.Calls[0].Icon == PromptIcon::Exclamation && prompter.Calls[0].Buttons == PromptButtons::YesNo);
        QVERIFY(prompter.Calls[1].Icon == PromptIcon::Critical && prompter.Calls[1].Buttons == PromptButtons::Ok);
    }

    // Follows five events into their stored form. Delta times become running totals, the status
    // byte is split into channel and kind, as C5 becomes 5 and 12, and the bytes of sysex and Meta
    // Events go to data records that are numbered from 1.
    void storesEventsAsRecords()
    {
        std::optional<Song> song;
        Run(Song0(1, 96, {Hex("00 90 3C 40 00 3C 00 10 C5 07 00 F0 05 7E 7F 09 01 F7 00 FF 2F 00")}), true, &song);
        QVERIFY(song);
        QCOMPARE(song->Format, std::uint8_t(1));
        QCOMPARE(song->TrackCount(), 1);
        // Tracks are kept in the slot with the number of the format, here 1, so slot 0 has to stay
        // empty.
        QVERIFY(song->Slots[0].empty());
        QCOMPARE(song->EventCount(1), 5);
        const Track& track = song->TrackAt(1);
        QCOMPARE(track.Events[0], (TrackEvent{0, 0, 9, 0x3C, 0x40}));
        // A Note On with velocity 0 under running status is stored as it stands, with kind 9, and
        // isn't turned into a Note Off.
        QCOMPARE(track.Events[1], (TrackEvent{0, 0, 9, 0x3C, 0}));
        QCOMPARE(track.Events[2], (TrackEvent{16, 5, 12, 7, 0}));
        QCOMPARE(track.Events[3], (TrackEvent{16, 0, 15, 0, 1}));
        QCOMPARE(HexText(song->Record(1).Data), QString("7E 7F 09 01 F7"));
        QCOMPARE(int(song->Record(1).MetaType), 0);
        // Kind 15 covers both sysex and Meta Events, and the channel tells them apart: 0 for F0
        // and 15 for FF.
        QCOMPARE(track.Events[4], (TrackEvent{16, 15, 15, 0, 2}));
        QCOMPARE(int(song->Record(2).MetaType), 47);
        QVERIFY(song->Record(2).Data.empty());
    }

    // Takes the limits of each length. Every byte gives 7 bits, so 81 00 is 1 * 128 + 0 = 128 and
    // FF 7F is 127 * 128 + 127 = 16383.
    void deltaTimesOfEveryLength_data()
    {
        QTest::addColumn<QString>("delta");
        QTest::addColumn<int>("time");
        QTest::newRow("one byte") << "7F" << 127;
        QTest::newRow("two bytes, smallest") << "81 00" << 128;
        QTest::newRow("two bytes, largest") << "FF 7F" << 16383;
        QTest::newRow("three bytes") << "81 80 00" << 16384;
        QTest::newRow("four bytes") << "FF FF FF 7F" << 268435455;
    }
    void deltaTimesOfEveryLength()
    {
        QFETCH(QString, delta);
        QFETCH(int, time);
        std::optional<Song> song;
        const QString body = delta + " 90 3C 40 00 FF 2F 00";
        Run(Song0(1, 96, {Hex(body.toLatin1().constData())}), false, &song);
        QVERIFY(song);
        QCOMPARE(song->Event(1, 1).Time, time);
        // The End Of Track has delta time 0, so it must share the time of the note before it.
        QCOMPARE(song->Event(1, 2).Time, time);
    }

    // Every track begins with a text that holds its own number, so a record attached to the wrong
    // track shows up in its data as well as in its index.
    void largeFileKeepsRecordsWithTheirEvents()
    {
        std::vector<ByteString> tracks;
        for (int t = 1; t <= PaddingTracks + 2; ++t) {
            ByteString track = Hex("00 FF 01 01");
            track.push_back(static_cast<std::uint8_t>(t));
            const ByteString rest = ManyEvents(32000);
            track.insert(track.end(), rest.begin(), rest.end());
            tracks.push_back(track);
        }
        std::optional<Song> song;
        QCOMPARE(Run(Song0(1, 96, tracks), false, &song), QStringList{});
        QVERIFY(song);
        // Each of the 14 tracks has two records, the text and the End Of Track, which makes 28.
        QCOMPARE(song->DataCount(), 2 * (PaddingTracks + 2));
        for (int t = 1; t <= song->TrackCount(); ++t) {
            const Track& track = song->TrackAt(t);
            QCOMPARE(track.Events.size(), std::size_t(32001));
            // Records are numbered through the song in track order: track 1 has 1 and 2, track 14
            // has 27 and 28. Reading tracks side by side mustn't change that.
            QCOMPARE(track.Events[0].DataIndex(), 2 * t - 1);
            QCOMPARE(song->Record(2 * t - 1).Data, ByteString{static_cast<std::uint8_t>(t)});
            QCOMPARE(track.Events.back().DataIndex(), 2 * t);
            QCOMPARE(int(song->Record(2 * t).MetaType), 47);
        }
    }

    void runningStatusAfterMetaRepeatsTheMetaStatus()
    {
        std::optional<Song> song;
        // After FF 01 01 41 the byte 03 is read again as a meta type: a track name.
        QCOMPARE(Run(Song0(1, 96, {Hex("00 FF 01 01 41 00 03 02 42 43 00 FF 2F 00")}), false, &song), QStringList{});
        QVERIFY(song);
        // Had 03 been taken for anything but a type, the bytes 02 42 43 would not fit and the
        // count would differ.
        QCOMPARE(song->EventCount(1), 3);
        const DataRecord& name = song->Record(song->TrackAt(1).Events[1].DataIndex());
        QCOMPARE(int(name.MetaType), 3);
        QCOMPARE(HexText(name.Data), QString("42 43"));
    }

    void runningStatusAfterSysexRepeatsTheSysexStatus()
    {
        std::optional<Song> song;
        // After F0 02 01 F7 the byte 01 starts another F0 event: its length.
        QCOMPARE(Run(Song0(1, 96, {Hex("00 F0 02 01 F7 00 01 F7 00 FF 2F 00")}), false, &song), QStringList{});
        QVERIFY(song);
        const TrackEvent& second = song->TrackAt(1).Events[1];
        QCOMPARE(int(second.Kind), 15);
        // Channel 0 shows that the repeated status was F0 and not FF.
        QCOMPARE(int(second.Channel), 0);
        QCOMPARE(HexText(song->Record(second.DataIndex()).Data), QString("F7"));
    }

    void eventCrossingTheDeclaredEndIsReadWhole()
    {
        // The chunk claims 3 bytes; the Note On is read whole and the next chunk is
        // found by the declared length, not by where reading stopped.
        const ByteString file = smf({"MThd", u32(6), u16(1), u16(2), u16(96), "MTrk", u32(3), Hex("00 90 3C 40"),
                                     "MTrk", u32(4), EndOfTrack});
        // The Note On fills bytes 22 to 25, but the chunk claims to end before byte 25. The next
        // tag is therefore read as 40 4D 54 72 instead of MTrk.
        std::optional<Song> song;
        // The second chunk starts one byte early, inside the Note On: its tag is wrong.
        QCOMPARE(Run(file, true, &song), (QStringList{Warning(smfmsg::TrackNotClosed(1)), S(smfmsg::TrackNotValid(2))}));
    }

    void formatSlots()
    {
        std::optional<Song> song;
        // The answer must be Yes, because format 7 raises the warning about an invalid format.
        Run(Song0(7, 96, {Body({NoteOnOff, EndOfTrack})}), true, &song);
        QVERIFY(song);
        QCOMPARE(int(song->Format), 7);
        QCOMPARE(song->Slots[7].size(), size_t(1));
    }

    // From a file, the chunks are read at once as far as they claim, and beyond
    // that as far as their events reach: a last event whose data runs far past
    // its chunk, and a chunk too long to be read at once with the ones after it.
    void eventsBeyondWhatTheChunksClaim_data()
    {
        QTest::addColumn<ByteString>("file");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("dataLength"); // of track 1's first record
        // The length byte 0x40 asks for 64 data bytes. One of them lies inside the chunk of 4
        // bytes and the 63 appended below come after it, up to the end of the file.
        ByteString reaching = smf({"MThd", u32(6), u16(0), u16(1), u16(96), "MTrk", u32(4), {0x00, 0xF0, 0x40, 0x11}});
        reaching.insert(reaching.end(), 63, 0x22);
        QTest::newRow("sysex data 60 bytes past the chunk")
            << reaching << QStringList{Warning(smfmsg::TrackNotClosed(1))} << 64;
        // The length 82 C0 80 00 stands for 2 * 2097152 + 64 * 16384 = 5242880 bytes, the same as
        // 5 << 20.
        ByteString longTrack = Hex("00 F0 82 C0 80 00"); // 5 MiB of data
        longTrack.insert(longTrack.end(), std::size_t(5) << 20, 0x33);
        longTrack.insert(longTrack.end(), EndOfTrack.begin(), EndOfTrack.end());
        QTest::newRow("a track of 5 MiB before another")
            << Song0(1, 96, {longTrack, Body({NoteOnOff, EndOfTrack})}) << QStringList{} << (5 << 20);
    }
    void eventsBeyondWhatTheChunksClaim()
    {
        QFETCH(ByteString, file);
        QFETCH(QStringList, messages);
        QFETCH(int, dataLength);
        std::optional<Song> song;
        QCOMPARE(Run(file, true, &song), messages);
        QVERIFY(song);
        // Goes through the index stored in the event, so it checks the link to the record as well
        // as the size of the data.
        QCOMPARE(int(song->Record(song->TrackAt(1).Events[0].DataIndex()).Data.size()), dataLength);
    }

    // A read that fails is the general read error wherever it happens, never
    // the message of what the missing bytes would have been.
    void readFailures_data()
    {
        QTest::addColumn<int>("failFrom");
        QTest::addColumn<bool>("fails");
        // Header 0..13, track 1's chunk header 14..21, its events 22..33,
        // track 2's chunk header 34..41, its events 42..45.
        QTest::newRow("the first byte") << 0 << true;
        QTest::newRow("the header's length") << 5 << true;
        QTest::newRow("the division") << 13 << true;
        QTest::newRow("the first chunk's tag") << 14 << true;
        QTest::newRow("the first chunk's length") << 20 << true;
        QTest::newRow("the first event") << 22 << true;
        QTest::newRow("the first track's End of Track") << 33 << true;
        QTest::newRow("the second chunk's tag") << 34 << true;
        QTest::newRow("the last byte") << 45 << true;
        // The file has 46 bytes, numbered 0 to 45, so a failure placed at 46 touches none of them
        // and the load must succeed without a message.
        QTest::newRow("past the end") << 46 << false;
    }
    void readFailures()
    {
        QFETCH(int, failFrom);
        QFETCH(bool, fails);
        const ByteString file = Song0(1, 96, {Body({NoteOnOff, EndOfTrack}), EndOfTrack});
        // The offsets in the rows depend on this size: 14 for the header, 8 + 12 for track 1 and 8
        // + 4 for track 2.
        QCOMPARE(file.size(), std::size_t(46));
        for (const std::size_t piece : {std::size_t(1), Never}) {
            std::optional<Song> song;
            // Answers Yes throughout, so a missing song can't be the result of a refused question.
            const QStringList texts = Read(MemorySource(file, piece, std::size_t(failFrom)), true, song);
            QCOMPARE(texts, fails ? QStringList{S(smfmsg::GeneralReadError)} : QStringList{});
            QCOMPARE(song.has_value(), !fails);
        }
    }
};

// Checks the bytes that are written, the repair of tracks that aren't closed and the refusal of
// songs that can't be put into a file. Some tests build the song by hand, because the reader would
// not produce such values.
class TestWriter : public QObject {
    Q_OBJECT
private slots:
    // The pairs lie where the length changes, up to the largest number that four bytes can hold, 2
    // to the power of 28 minus 1.
    void encodeVarLen_data()
    {
        QTest::addColumn<uint>("n");
        QTest::addColumn<QString>("hex");
        QTest::newRow("0") << 0u << "00";
        QTest::newRow("127") << 127u << "7F";
        QTest::newRow("128") << 128u << "81 00";
        QTest::newRow("16383") << 16383u << "FF 7F";
        QTest::newRow("16384") << 16384u << "81 80 00";
        QTest::newRow("largest") << 268435455u << "FF FF FF 7F";
    }
    void encodeVarLen()
    {
        QFETCH(uint, n);
        QFETCH(QString, hex);
        QCOMPARE(HexText(EncodeVarLen(n)), hex);
    }

    // Each row gives a file and the exact bytes expected when its song is written again. The image
    // may be shorter than the file, and the chunk length has to follow: 0B in the first row is 4 +
    // 3 + 4 = 11 bytes.
    void images_data()
    {
        QTest::addColumn<ByteString>("file");
        QTest::addColumn<QString>("image");
        QTest::newRow("running status for Note Off*")
            << Song0(1, 96, {Hex("00 90 3C 40 60 3C 00 00 FF 2F 00")})
            << "4D 54 68 64 00 00 00 06 00 01 00 01 00 60 4D 54 72 6B 00 00 00 0B 00 90 3C 40 60 3C 00 00 FF 2F 00";
        // The status changes from 90 to 80, so it has to be written, which makes this track one
        // byte longer than the one before.
        QTest::newRow("Note Off needs its own status")
            << Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 40 00 FF 2F 00")})
            << "4D 54 68 64 00 00 00 06 00 01 00 01 00 60 4D 54 72 6B 00 00 00 0C 00 90 3C 40 60 80 3C 40 00 FF 2F 00";
        // Sysex and Meta Events end running status. The 90 must be written again after each of
        // them, although the last channel event had the same status.
        QTest::newRow("status after sysex and meta")
            << Song0(0, 96, {Hex("00 90 3C 40 00 F0 05 7E 7F 09 01 F7 00 90 3C 00 00 FF 01 00 00 90 3C 00 00 FF 2F 00")})
            << "4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B 00 00 00 1C "
               "00 90 3C 40 00 F0 05 7E 7F 09 01 F7 00 90 3C 00 00 FF 01 00 00 90 3C 00 00 FF 2F 00";
        // The four extra header bytes aren't kept, and the length goes back to 6.
        QTest::newRow("header of length 10 written as 6")
            << smf({"MThd", u32(10), u16(1), u16(1), u16(96), u32(0), Chunk("MTrk", EndOfTrack)})
            << "4D 54 68 64 00 00 00 06 00 01 00 01 00 60 4D 54 72 6B 00 00 00 04 00 FF 2F 00";
        QTest::newRow("End Of Track with data kept")
            << Song0(1, 96, {Hex("00 FF 2F 01 05")})
            << "4D 54 68 64 00 00 00 06 00 01 00 01 00 60 4D 54 72 6B 00 00 00 05 00 FF 2F 01 05";
        QTest::newRow("format 0 with two tracks kept")
            << Song0(0, 96, {EndOfTrack, EndOfTrack})
            << "4D 54 68 64 00 00 00 06 00 00 00 02 00 60 4D 54 72 6B 00 00 00 04 00 FF 2F 00 "
               "4D 54 72 6B 00 00 00 04 00 FF 2F 00";
        // Both tracks use the status 90, and the second must still begin with its own.
        QTest::newRow("running status never crosses tracks")
            << Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 00"), Hex("00 90 3C 40 00 FF 2F 00")})
            << "4D 54 68 64 00 00 00 06 00 01 00 02 00 60 4D 54 72 6B 00 00 00 08 00 90 3C 40 00 FF 2F 00 "
               "4D 54 72 6B 00 00 00 08 00 90 3C 40 00 FF 2F 00";
        // Files already in their shortest form come back byte for byte.
        const ByteString everyDelta = Song0(1, 96, {Hex("7F 90 3C 40 81 00 3C 00 81 80 00 C0 05 81 80 80 00 06 "
                                                       "FF FF FF 7F D0 10 00 E0 00 40 00 FF 2F 00")});
        QTest::newRow("delta times of every length, one data byte under running status")
            << everyDelta << HexText(everyDelta);
        // The length 82 2C is 2 * 128 + 44 = 300, which matches the bytes inserted below. Events
        // before and after the long one show that its neighbours are written whole.
        ByteString longSysex = Hex("00 90 3C 40 00 F0 82 2C");
        longSysex.insert(longSysex.end(), 300, 0x11);
        longSysex.insert(longSysex.end(), {0x00, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00});
        const ByteString longSysexFile = Song0(1, 96, {longSysex});
        QTest::newRow("sysex longer than the room of a few events")
            << longSysexFile << HexText(longSysexFile);
    }
    void images()
    {
        QFETCH(ByteString, file);
        QFETCH(QString, image);
        FakePrompter prompter;
        // Some rows hold files that the reader questions, and these must load before they can be
        // written.
        prompter.DefaultYes = true;
        auto song = ReadSong(file, prompter);
        QVERIFY(song);
        FakePrompter writePrompter;
        const ImageResult built = BuildImage(*song, writePrompter);
        QVERIFY(built.Image);
        QCOMPARE(HexText(*built.Image), image);
        // These songs are all closed, so writing must not ask anything. An End Of Track that
        // carries data counts as closed here too.
        QVERIFY(writePrompter.Calls.empty());
    }

    // Building the image also changes the song: after Yes it holds the new event and one more data
    // record, and the number of the track is reported in the result.
    void addsEndOfTrackOnYes()
    {
        FakePrompter prompter;
        prompter.DefaultYes = true;
        auto song = ReadSong(Song0(1, 96, {Hex("00 FF 2F 00"), Hex("00 90 3C 40 60 80 3C 40")}), prompter);
        QVERIFY(song);
        const int records = song->DataCount();

        FakePrompter writePrompter;
        writePrompter.Answers = {PromptAnswer::Yes};
        const ImageResult built = BuildImage(*song, writePrompter);
        QVERIFY(built.Image);
        QCOMPARE(writePrompter.Texts(), std::vector<std::string>{smfmsg::AddEndOfTrack(2)});
        QCOMPARE(writePrompter.Calls[0].Text,
                 std::string("Track 2 isn't closed with an \"End Of Track\" Meta Event.\r\nDo you want to add it?"));
        QVERIFY(writePrompter.Calls[0].Icon == PromptIcon::Question);
        QCOMPARE(built.TracksGivenEndOfTrack, std::vector<int>{2});
        QCOMPARE(song->EventCount(2), 3);
        const TrackEvent& added = song->TrackAt(2).Events.back();
        // The new event takes the time of the last one, 96, and so is written with delta time 0.
        QCOMPARE(added.Time, 96);
        QVERIFY(added.IsMeta());
        QCOMPARE(song->DataCount(), records + 1);
        QCOMPARE(int(song->Record(added.DataIndex()).MetaType), 47);
        QVERIFY(HexText(*built.Image).endsWith("4D 54 72 6B 00 00 00 0C 00 90 3C 40 60 80 3C 40 00 FF 2F 00"));

        // The next save does not ask again.
        FakePrompter again;
        // Uses the song as the first call left it. A prompter without calls proves that the event
        // was added to the song itself and not just to the image.
        QVERIFY(BuildImage(*song, again).Image);
        QVERIFY(again.Calls.empty());
    }

    // Songs this large are written on several threads; the questions still come in track order.
    void largeSongIsWrittenInTrackOrder()
    {
        // Tracks 13 and 15 aren't closed while 14 is, so both questions must come in that order,
        // with none between them.
        FakePrompter prompter;
        prompter.DefaultYes = true;
        auto song = ReadSong(Song0(1, 96, Padded({NoteOnOff, EndOfTrack, NoteOnOff})), prompter);
        QVERIFY(song);
        FakePrompter writePrompter;
        writePrompter.DefaultYes = true;
        const ImageResult built = BuildImage(*song, writePrompter);
        QVERIFY(built.Image);
        const int first = PaddingTracks + 1;
        QCOMPARE(writePrompter.Texts(),
                 (std::vector<std::string>{smfmsg::AddEndOfTrack(first), smfmsg::AddEndOfTrack(first + 2)}));
        QCOMPARE(built.TracksGivenEndOfTrack, (std::vector<int>{first, first + 2}));
        const ByteString closed = Body({NoteOnOff, EndOfTrack});
        // The padding tracks already use running status, so they come back unchanged, and the two
        // open tracks gain just their End Of Track.
        QVERIFY(*built.Image == Song0(1, 96, Padded({closed, EndOfTrack, closed})));
    }

    void largeSongStopsAtTheFirstTrackThatCannotBeWritten()
    {
        FakePrompter prompter;
        prompter.DefaultYes = true;
        auto song = ReadSong(Song0(1, 96, Padded({NoteOnOff, Body({NoteOnOff, EndOfTrack}), NoteOnOff})), prompter);
        QVERIFY(song);
        const int first = PaddingTracks + 1;
        // The event before it is at time 0, so -1 would need a negative delta time, which can't be
        // written.
        song->TrackAt(first + 1).Events[1].Time = -1;
        FakePrompter writePrompter;
        writePrompter.DefaultYes = true;
        QVERIFY(!BuildImage(*song, writePrompter).Image);
        // Track 13 is asked about and track 14 then fails. Track 15 isn't closed either, but no
        // question about it may follow the error.
        QCOMPARE(writePrompter.Texts(),
                 (std::vector<std::string>{smfmsg::AddEndOfTrack(first), std::string(smfmsg::ProcessingError)}));
    }

    void writesWithoutEndOfTrackOnNo()
    {
        FakePrompter prompter;
        prompter.DefaultYes = true;
        auto song = ReadSong(Song0(1, 96, {Hex("00 90 3C 40")}), prompter);
        QVERIFY(song);
        FakePrompter writePrompter;
        const ImageResult built = BuildImage(*song, writePrompter);
        QVERIFY(built.Image);
        // After No the song stays as it was, and the image holds just the 4 bytes of the note.
        QCOMPARE(song->EventCount(1), 1);
        QVERIFY(HexText(*built.Image).endsWith("4D 54 72 6B 00 00 00 04 00 90 3C 40"));
    }

    // A track that already holds MaxEvents events can't take another. The user is told so with a
    // plain Ok, and the image is built all the same, with the song unchanged.
    void fullTrackCannotBeClosed()
    {
        Song song;
        song.Format = 1;
        song.TimeDivision = 96;
        // A song made by hand must keep its tracks in the slot that matches Format.
        song.Slots[1].resize(1);
        song.Slots[1][0].Events.assign(MaxEvents, TrackEvent{0, 0, 9, 60, 64});
        FakePrompter prompter;
        QVERIFY(BuildImage(song, prompter).Image);
        QCOMPARE(prompter.Calls.size(), size_t(1));
        QCOMPARE(prompter.Calls[0].Text, smfmsg::CannotAddEndOfTrack(1));
        QVERIFY(prompter.Calls[0].Icon == PromptIcon::Exclamation && prompter.Calls[0].Buttons == PromptButtons::Ok);
        QCOMPARE(song.EventCount(1), MaxEvents);
    }

    void processingErrors_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("track without events") << 0;
        QTest::newRow("time going back") << 1;
        QTest::newRow("delta past the largest") << 2;
        QTest::newRow("pool full when End Of Track is added") << 3;
        QTest::newRow("dangling data index") << 4;
        QTest::newRow("time division beyond two bytes") << 5;
        QTest::newRow("channel beyond 15") << 6;
        QTest::newRow("data byte 128") << 7;
    }
    // Builds a song with one fault and saves it. Whatever the fault, the callback must not be
    // reached, so that no half-made image gets written.
    void processingErrors()
    {
        QFETCH(int, fault);
        Song song;
        song.Format = 1;
        song.TimeDivision = 96;
        song.Slots[1].resize(1);
        auto& events = song.Slots[1][0].Events;
        // The second event would need a delta time of 5 - 10 = -5.
        if (fault == 1)
            events = {{10, 0, 9, 60, 64}, {5, 0, 9, 60, 64}};
        if (fault == 2)
            events = {{0, 0, 9, 60, 64}, {MaxDeltaTime + 1, 0, 9, 60, 64}};
        // The answer is Yes, but the new End Of Track needs a data record and the pool is already
        // at its limit.
        if (fault == 3) {
            events = {{0, 0, 9, 60, 64}};
            song.DataPool.resize(MaxDataRecords);
        }
        // The Meta Event points to record 9 while the pool is empty.
        if (fault == 4)
            events = {{0, 15, 15, 0, 9}};
        // 65536 is the first value that doesn't fit the two bytes of the division field.
        if (fault == 5) {
            events = {{0, 0, 9, 60, 64}};
            song.TimeDivision = 65536;
        }
        // The channel shares the status byte with the kind and has only four bits, so 15 is the
        // largest.
        if (fault == 6)
            events = {{0, 16, 9, 60, 64}};
        // A data byte must stay below 128, or a reader would take it for a status. The first event
        // is valid, so the fault is met partway through the track.
        if (fault == 7)
            events = {{0, 0, 9, 60, 64}, {0, 0, 9, 60, 128}};
        FakePrompter prompter;
        prompter.DefaultYes = true;
        bool wrote = false;
        const SaveResult result = SaveSong(song, prompter, [&](const ByteString&) { return wrote = true; });
        QVERIFY(!result.Saved);
        QVERIFY(!wrote);
        // Looks at the last message only, since a question about a missing End Of Track may come
        // before it.
        QCOMPARE(prompter.Calls.back().Text, std::string(smfmsg::ProcessingError));
        QVERIFY(prompter.Calls.back().Icon == PromptIcon::Exclamation);
    }

    void saveReportsDiskErrorAndSuccess()
    {
        FakePrompter prompter;
        auto song = ReadSong(Song0(1, 96, {EndOfTrack}), prompter);
        QVERIFY(song);
        // The failed save leaves the song usable, and the same song is saved again below.
        QVERIFY(!SaveSong(*song, prompter, [](const ByteString&) { return false; }).Saved);
        QCOMPARE(prompter.Calls.back().Text, std::string(smfmsg::DiskError));
        QVERIFY(prompter.Calls.back().Icon == PromptIcon::Critical);
        ByteString written;
        QVERIFY(SaveSong(*song, prompter, [&](const ByteString& image) { written = image; return true; }).Saved);
        QCOMPARE(prompter.Calls.back().Text, std::string("The Midi file has been properly saved!"));
        QVERIFY(prompter.Calls.back().Icon == PromptIcon::Information);
        // The callback receives the whole file image, and for a file already in its shortest form
        // it equals the input.
        QCOMPARE(written, Song0(1, 96, {EndOfTrack}));
    }
};

int RunMessageTests(int argc, char** argv);

int main(int argc, char** argv)
{
    // All three test classes run even if an earlier one fails. Their results are joined with a
    // bitwise or, so the exit code is 0 only if all passed, but it is no count of failures.
    int status = RunMessageTests(argc, argv);
    {
        TestReader reader;
        status |= QTest::qExec(&reader, argc, argv);
    }
    {
        TestWriter writer;
        status |= QTest::qExec(&writer, argc, argv);
    }
    return status;
}
#include "tst_reader.moc"
