// Every message of the reader and the writer, spelled out letter for letter and
// triggered by the smallest file that shows it, with its icon and buttons.
#include "fakeprompter.h"
#include "reader.h"
#include "smfbuilder.h"
#include "writer.h"

#include <QtTest>

// Checks the wording, icon and buttons of the messages shown while a Midi file is loaded and
// saved. The reader's cases are table rows, each pairing a file built in memory with the last
// prompt it must cause, and one slot runs them all against a recording prompter. The writer's
// messages are checked in one slot that saves the same song three times, so its steps depend on
// each other's changes to the song. The texts are written out here instead of taken from shared
// constants, so a changed wording fails the test.
Q_DECLARE_METATYPE(ByteString)
Q_DECLARE_METATYPE(PromptIcon)
Q_DECLARE_METATYPE(PromptButtons)

namespace {

const char* const Proceed = "\r\nDo you want to proceed anyway?";
const ByteString Eot = Hex("00 FF 2F 00");

// Adds the prefix and the closing question that warnings share, so a row gives only the middle
// part, which therefore starts in lower case. Errors have neither and are given whole.
QString Warn(const char* text)
{
    return QString("Warning: ") + text + Proceed;
}

} // namespace

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void readerMessages_data()
    {
        QTest::addColumn<ByteString>("file");
        QTest::addColumn<QString>("text");      // the last message shown
        QTest::addColumn<PromptIcon>("icon");
        QTest::addColumn<PromptButtons>("buttons");
        // An error offers only Ok, because loading can't go on after it.
        const auto error = [](const char* name, const ByteString& file, const QString& text) {
            QTest::newRow(name) << file << text << PromptIcon::Critical << PromptButtons::Ok;
        };
        // A warning offers Yes and No, since the user may choose to go on loading.
        const auto warning = [](const char* name, const ByteString& file, const char* text) {
            QTest::newRow(name) << file << Warn(text) << PromptIcon::Exclamation << PromptButtons::YesNo;
        };
        error("not midi", Hex("4D 54 68"), "Not a Midi file (MThd chunk not found).");
        // The file ends right after the length, so the row also shows that the length is judged
        // before any later field is read. The rows for format 256, no tracks and too many tracks
        // are cut short in the same way.
        error("header short", smf({"MThd", u32(0)}), "The reported length of the MThd chunk is less than 6.");
        warning("header long", smf({"MThd", u32(7), u16(0), u16(1), u16(1), Hex("00"), Chunk("MTrk", Eot)}),
                "the reported length of the MThd chunk is more than 6.");
        // 256 is refused outright, while 3 in the next row only raises a question.
        error("format 256", smf({"MThd", u32(6), u16(256)}), "This Midi file is in an invalid format.");
        warning("format 3", Song0(3, 1, {Eot}), "this Midi file is in an invalid format.");
        warning("format 0, 2 tracks", Song0(0, 1, {Eot, Eot}),
                "this Midi file is format 0 but it is reported to have more than one track.");
        error("no tracks", smf({"MThd", u32(6), u16(1), u16(0)}), "There are no tracks in this Midi file.");
        error("too many tracks", smf({"MThd", u32(6), u16(1), u16(65535)}),
              "This Midi file has more than 32767 tracks.\r\nThis program can't open it.");
        warning("0 ticks per beat", Song0(1, 0, {Eot}),
                "the Time Division of this Midi file is 0 ticks per beat, which is invalid.");
        // The high bit of 0xE200 selects the form that counts ticks per frame, and its low byte,
        // the number of ticks, is 0.
        warning("0 ticks per frame", Song0(1, 0xE200, {Eot}),
                "the Time Division of this Midi file is 0 ticks per frame, which is invalid.");
        // The header stops after the format, so the track count is missing and the general error
        // is given.
        error("general", smf({"MThd", u32(6), u16(1)}),
              "An error occurred while trying to open this Midi file.\r\n"
              "Make sure that the disk is ready and that you have the permission to read from it.\r\n"
              "Also make sure that this is a valid Midi file.\r\n");
        // The tag ends in a capital K, which shows that tags are compared with regard to case.
        error("not MTrk", smf({"MThd", u32(6), u16(1), u16(1), u16(1), Chunk("MTrK", Eot)}),
              "Track 1 is not a valid track (MTrk chunk not found).");
        warning("length 0", Song0(1, 1, {Eot, {}}), "track 2 has a reported length of 0 bytes.");
        // The last event has the End Of Track type 2F but carries one data byte, so it gets a
        // message of its own rather than the one for a track that isn't closed.
        warning("End Of Track with data", Song0(1, 1, {Eot, Eot, Hex("00 FF 2F 01 00")}),
                "track 3 is closed with an \"End Of Track\" Meta Event, but it's invalid.");
        warning("not closed", Song0(1, 1, {Hex("00 C0 00")}), "track 1 isn't closed with an \"End Of Track\" Meta Event.");
        // Each of the four bytes has its high bit set, so the number would need a fifth byte,
        // which a variable length number may not have here.
        error("bad delta", Song0(1, 1, {Hex("80 80 80 80")}),
              "Track 1 contains invalid data.\r\nDEBUG MODE: ReadVariableLength");
        // After the delta time comes a data byte, and there is no earlier status it could reuse.
        error("first event without status", Song0(1, 1, {Hex("00 00")}),
              "Track 1 contains invalid data.\r\nDEBUG MODE: First Event < 128");
        error("parameter >= 128", Song0(1, 1, {Hex("00 D0 FF")}),
              "Track 1 contains invalid data.\r\nDEBUG MODE: Event with a parameter >= 128");
        // 32768 events of three bytes each, one more than a track may hold. The track isn't closed
        // either, but the count must be reported first.
        ByteString full;
        for (int i = 0; i < 32768; ++i) {
            const ByteString event = Hex("00 C0 00");
            full.insert(full.end(), event.begin(), event.end());
        }
        error("32768 events", Song0(1, 1, {full}), "Track 1 contains more than 32767 events.");
    }
    void readerMessages()
    {
        QFETCH(ByteString, file);
        QFETCH(QString, text);
        QFETCH(PromptIcon, icon);
        QFETCH(PromptButtons, buttons);
        FakePrompter prompter;
        const bool loaded = ReadSong(file, prompter).has_value();
        // Guards the call of back() below, which is undefined on an empty list.
        QVERIFY(!prompter.Calls.empty());
        const PromptCall& last = prompter.Calls.back();
        QCOMPARE(QString::fromStdString(last.Text), text);
        QVERIFY(last.Icon == icon);
        QVERIFY(last.Buttons == buttons);
        QVERIFY(!loaded); // an error, or a warning answered No
    }

    // Saves one song three times: with a write that fails, with one that succeeds, and after
    // emptying a track. The order matters, because the first save adds an End Of Track event to
    // track 1 and the later ones start from that state.
    void writerMessages()
    {
        FakePrompter reader;
        // Neither track is closed, so the reader warns twice. Without Yes to both there would be
        // no song to dereference.
        reader.DefaultYes = true;
        Song song = *ReadSong(Song0(1, 1, {Hex("00 C0 00"), Hex("00 C1 01")}), reader);
        // Fills track 2 up to the limit with copies of its first event, which leaves no room for
        // an End Of Track event.
        song.TrackAt(2).Events.resize(32767, song.TrackAt(2).Events.front());

        FakePrompter prompter;
        prompter.DefaultYes = true;
        // The callback stands for the disk, and its false is what brings up the disk error after
        // the two messages about the tracks.
        QVERIFY(!SaveSong(song, prompter, [](const ByteString&) { return false; }).Saved);
        QCOMPARE(prompter.Texts(),
                 (std::vector<std::string>{
                     "Track 1 isn't closed with an \"End Of Track\" Meta Event.\r\nDo you want to add it?",
                     "Track 2 isn't closed with an \"End Of Track\" Meta Event.\r\n"
                     "However, it can't be added because there are already 32767 events in that track.",
                     "A disk error occurred while trying to save the Midi file.\r\n"
                     "Make sure that the disk isn't full and that you have the permission to write to it."}));
        QVERIFY(prompter.Calls[0].Icon == PromptIcon::Question && prompter.Calls[0].Buttons == PromptButtons::YesNo);
        QVERIFY(prompter.Calls[1].Icon == PromptIcon::Exclamation && prompter.Calls[1].Buttons == PromptButtons::Ok);
        QVERIFY(prompter.Calls[2].Icon == PromptIcon::Critical && prompter.Calls[2].Buttons == PromptButtons::Ok);

        prompter.Calls.clear();
        bool written = false;
        // The assignment inside the return both records the call and reports success.
        QVERIFY(SaveSong(song, prompter, [&](const ByteString&) { return written = true; }).Saved);
        QVERIFY(written);
        QCOMPARE(prompter.Texts().back(), std::string("The Midi file has been properly saved!"));
        QVERIFY(prompter.Calls.back().Icon == PromptIcon::Information);

        // A track without events can't be written. The single message expected below shows that
        // processing stops at track 1, before the notice about the full track 2, and that the
        // callback isn't reached.
        song.TrackAt(1).Events.clear();
        prompter.Calls.clear();
        written = false;
        QVERIFY(!SaveSong(song, prompter, [&](const ByteString&) { return written = true; }).Saved);
        QVERIFY(!written);
        QCOMPARE(prompter.Texts(), std::vector<std::string>{"An error occurred while the Midi data was being processed.\r\n"
                                                            "Don't worry: the old file hasn't been overwritten."});
        QVERIFY(prompter.Calls[0].Icon == PromptIcon::Exclamation && prompter.Calls[0].Buttons == PromptButtons::Ok);
    }
};

// Gives main, which is in tst_reader.cpp, a way to run this class without seeing its declaration.
int RunMessageTests(int argc, char** argv)
{
    TestMessages messages;
    return QTest::qExec(&messages, argc, argv);
}
#include "tst_messages.moc"
