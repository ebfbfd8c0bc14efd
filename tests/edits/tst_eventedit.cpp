// The edit dispatcher and the values of every event dialog, without widgets.
#include "editfixtures.h"
#include "editmessages.h"
#include "eventedit.h"
#include "fakeprompter.h"
#include "metaedit.h"
#include "smfbuilder.h"
#include "song.h"
#include "viewertext.h"

#include <QtTest>

namespace {

Song MetaSong(int metaType, const char* hex) { return OneEventSong(0xFF, metaType, hex); }

// Reads the first record of the pool without a check, so it suits songs whose one event has its
// data there.
QString DataHex(const Song& song) { return HexText(song.DataPool[0].Data); }

}  // namespace

// Lets these enums travel through QVariant, which QTest::addColumn and QFETCH use for the test
// data. The macro specialises a Qt template, so it has to stand outside the anonymous namespace
// and before the first use.
Q_DECLARE_METATYPE(EditorKind)
Q_DECLARE_METATYPE(ListRefresh)
Q_DECLARE_METATYPE(PromptAnswer)

class TestEventEdit : public QObject {
    Q_OBJECT
private slots:
    // The rows show how the choice is made: the status comes first, and the meta type counts just
    // for FF. Rows that end in the data viewer also carry the name it uses for the event; the
    // others leave it empty and the test skips that check.
    void editorFor_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("metaType");
        QTest::addColumn<EditorKind>("editor");
        QTest::addColumn<QString>("viewerName");
        QTest::newRow("Note Off") << 0x80 << 0 << EditorKind::ChannelEvent << "";
        QTest::newRow("Pitch Bend ch 16") << 0xEF << 0 << EditorKind::ChannelEvent << "";
        QTest::newRow("Text") << 0xFF << 1 << EditorKind::TextEvent << "";
        QTest::newRow("Cue Point") << 0xFF << 7 << EditorKind::TextEvent << "";
        QTest::newRow("Sequence Number") << 0xFF << 0 << EditorKind::SequenceNumber << "";
        QTest::newRow("Set Tempo") << 0xFF << 81 << EditorKind::SetTempo << "";
        QTest::newRow("Channel Prefix") << 0xFF << 32 << EditorKind::ChannelPrefixPort << "";
        QTest::newRow("Port") << 0xFF << 33 << EditorKind::ChannelPrefixPort << "";
        QTest::newRow("Time Signature") << 0xFF << 88 << EditorKind::TimeSignature << "";
        QTest::newRow("Key Signature") << 0xFF << 89 << EditorKind::KeySignature << "";
        QTest::newRow("End Of Track") << 0xFF << 47 << EditorKind::EndOfTrack << "";
        QTest::newRow("SMPTE Offset") << 0xFF << 84 << EditorKind::SmpteOffset << "";
        QTest::newRow("type 8 has no editor") << 0xFF << 8 << EditorKind::DataViewer << "Meta Event";
        QTest::newRow("Sequencer Specific") << 0xFF << 127 << EditorKind::DataViewer << "Meta Event";
        QTest::newRow("SysEx F0") << 0xF0 << 0 << EditorKind::DataViewer << "SysEx Event";
        // MetaType 1 would mean a text event under status FF. With F7 it has to be ignored, or a
        // sysex would open in the text editor.
        QTest::newRow("SysEx F7 with MetaType 1") << 0xF7 << 1 << EditorKind::DataViewer << "SysEx Event";
        QTest::newRow("status F1") << 0xF1 << 0 << EditorKind::DataViewer << "Unrecognized Event";
    }
    void editorFor()
    {
        QFETCH(int, status);
        QFETCH(int, metaType);
        QFETCH(EditorKind, editor);
        QFETCH(QString, viewerName);
        const Song song = OneEventSong(status, metaType);
        QCOMPARE(EditorFor(song, song.Event(1, 1)), editor);
        if (!viewerName.isEmpty())
            QCOMPARE(Q(ViewerEventName(song.Event(1, 1))), viewerName);
    }

    void missingRecordGoesToTheViewer()
    {
        Song song = MetaSong(81, "07 A1 20");
        // A tempo would normally open its own editor. With the index moved past the one record
        // there is nothing to edit, so the event falls back to the viewer, EventData() gives no
        // bytes, and no aftermath is due.
        song.Event(1, 1).SetDataIndex(2);
        QCOMPARE(EditorFor(song, song.Event(1, 1)), EditorKind::DataViewer);
        QVERIFY(EventData(song, song.Event(1, 1)).empty());
        FakePrompter prompter;
        const EditStart start = BeginEdit(song, 1, 1, false, prompter);
        QVERIFY(start.ShowEditor);
        QVERIFY(!start.RunAftermath);
    }

    // Data of a wrong length is repaired in one of two ways. Sequence number, key signature, port
    // and channel prefix keep the bytes that fit, are filled up with zeros and are cut at the end.
    // Tempo and time signature are replaced whole by a default.
    void normalise_data()
    {
        QTest::addColumn<int>("metaType");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The zero goes in front because the number is stored high byte first: 05 becomes 00 05,
        // still 5, whereas 05 00 would be 1280.
        QTest::newRow("sequence number 05") << 0 << "05" << "00 05";
        QTest::newRow("sequence number empty") << 0 << "" << "00 00";
        QTest::newRow("sequence number 3 bytes") << 0 << "01 02 03" << "01 02";
        // Here the zero goes behind, so that FE stays the accidentals byte, two flats, and the
        // missing mode becomes 00, major.
        QTest::newRow("key signature FE") << 89 << "FE" << "FE 00";
        QTest::newRow("key signature empty") << 89 << "" << "00 00";
        QTest::newRow("key signature 3 bytes") << 89 << "FD 01 07" << "FD 01";
        QTest::newRow("port 05 07") << 33 << "05 07" << "05";
        QTest::newRow("channel prefix empty") << 32 << "" << "00";
        // 07 A1 20 is 500000 microseconds per beat, or 120 BPM. A tempo that is too long is
        // replaced as well, not cut to three bytes.
        QTest::newRow("tempo 2 bytes") << 81 << "07 A1" << "07 A1 20";
        QTest::newRow("tempo 4 bytes") << 81 << "01 02 03 04" << "07 A1 20";
        QTest::newRow("tempo empty") << 81 << "" << "07 A1 20";
        // 04 02 18 08 stands for 4/4, as the second byte is a power of two: 2^2 = 4.
        QTest::newRow("time signature 3 bytes") << 88 << "06 03 24" << "04 02 18 08";
        QTest::newRow("time signature 5 bytes") << 88 << "06 03 24 08 00" << "04 02 18 08";
    }
    void normalise()
    {
        QFETCH(int, metaType);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(HexText(NormalisedData(static_cast<std::uint8_t>(metaType), Hex(before.toLatin1().constData()))),
                 after);

        // With Yes the repair is in the song as soon as BeginEdit() returns, before an editor has
        // stored anything. Cancel is therefore off for an existing event too, and Changed is
        // already set.
        for (const bool newEvent : {false, true}) {
            Song song = MetaSong(metaType, before.toLatin1().constData());
            FakePrompter prompter;
            prompter.Answers = {PromptAnswer::Yes};
            const EditStart start = BeginEdit(song, 1, 1, newEvent, prompter);
            QCOMPARE(prompter.Calls.size(), std::size_t{1});
            QCOMPARE(Q(prompter.Calls[0].Text), Q(editmsg::NormaliseQuestion));
            QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Question);
            QCOMPARE(prompter.Calls[0].Buttons, PromptButtons::YesNo);
            QCOMPARE(DataHex(song), after);
            QVERIFY(start.ShowEditor && start.RunAftermath && start.Changed);
            QVERIFY(!start.CancelEnabled);
        }

        Song song = MetaSong(metaType, before.toLatin1().constData());
        const Song untouched = song;
        FakePrompter prompter;
        prompter.Answers = {PromptAnswer::No};
        const EditStart start = BeginEdit(song, 1, 1, false, prompter);
        QVERIFY(song == untouched);
        QVERIFY(!start.ShowEditor && !start.RunAftermath && !start.Changed);
    }

    void normaliseQuestionText()
    {
        QCOMPARE(Q(editmsg::NormaliseQuestion),
                 QString("Please note that the value of this Meta Event is very invalid.\r\n"
                         "It will be normalised if you edit it. Is that ok?"));
    }

    void rightLengthOpensWithoutQuestion_data()
    {
        // The length of the data decides, not its values, so a port of FF passes without a
        // question. Text can have whatever length, empty included.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("metaType");
        QTest::addColumn<QString>("hex");
        QTest::newRow("channel event") << 0x93 << 0 << "";
        QTest::newRow("empty text") << 0xFF << 1 << "";
        QTest::newRow("text with a zero") << 0xFF << 5 << "4C 00";
        QTest::newRow("sequence number") << 0xFF << 0 << "01 02";
        QTest::newRow("tempo") << 0xFF << 81 << "07 A1 20";
        QTest::newRow("port") << 0xFF << 33 << "FF";
        QTest::newRow("time signature") << 0xFF << 88 << "06 03 24 08";
        QTest::newRow("key signature") << 0xFF << 89 << "FD 01";
    }
    void rightLengthOpensWithoutQuestion()
    {
        QFETCH(int, status);
        QFETCH(int, metaType);
        QFETCH(QString, hex);
        // FakePrompter gets no answers here, since a question would be a failure in itself. With
        // nothing to repair, Cancel depends on one thing: it is off for a new event and on for an
        // existing one.
        for (const bool newEvent : {false, true}) {
            Song song = OneEventSong(status, metaType, hex.toLatin1().constData());
            const Song untouched = song;
            FakePrompter prompter;
            const EditStart start = BeginEdit(song, 1, 1, newEvent, prompter);
            QVERIFY(prompter.Calls.empty());
            QVERIFY(song == untouched);
            QVERIFY(start.ShowEditor && start.RunAftermath && !start.Changed);
            QCOMPARE(start.CancelEnabled, !newEvent);
        }
    }

    void endOfTrack_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("aftermath");
        // A valid End Of Track holds no data. For such an event the user gets a plain message, and
        // the aftermath still runs with nothing changed. Otherwise one question decides between
        // emptying the data and leaving it all as it is.
        const QString cannot = "You can't edit an \"End Of Track\" Meta Event.";
        const QString fix = "This \"End Of Track\" Meta Event is invalid.\r\nDo you want to fix it?";
        QTest::newRow("valid: only the message") << "" << PromptAnswer::Ok << cannot << false << true;
        QTest::newRow("data 00, Yes empties it") << "00" << PromptAnswer::Yes << fix << true << true;
        QTest::newRow("data 00, No leaves it") << "00" << PromptAnswer::No << fix << false << false;
    }
    void endOfTrack()
    {
        QFETCH(QString, hex);
        QFETCH(PromptAnswer, answer);
        QFETCH(QString, message);
        QFETCH(bool, changed);
        QFETCH(bool, aftermath);
        Song song = MetaSong(47, hex.toLatin1().constData());
        FakePrompter prompter;
        prompter.Answers = {answer};
        const EditStart start = BeginEdit(song, 1, 1, false, prompter);
        QCOMPARE(prompter.Calls.size(), std::size_t{1});
        QCOMPARE(Q(prompter.Calls[0].Text), message);
        QCOMPARE(prompter.Calls[0].Icon, hex.isEmpty() ? PromptIcon::Exclamation : PromptIcon::Question);
        QVERIFY(!start.ShowEditor);
        QCOMPARE(start.Changed, changed);
        QCOMPARE(start.RunAftermath, aftermath);
        // After Yes the record is still in the pool but empty, so its hex text is an empty string;
        // after No the old bytes remain.
        QCOMPARE(DataHex(song), changed ? QString() : hex);
        // Passing Changed on to FinishEdit() lets a repair made without an editor still mark the
        // song as edited.
        const EditOutcome outcome = FinishEdit(false, start.Changed);
        QCOMPARE(outcome.MarkEdited, changed);
    }

    void smpteOffsetIsNotImplemented()
    {
        Song song = MetaSong(84, "60 00 03 00 00");
        const Song untouched = song;
        FakePrompter prompter;
        const EditStart start = BeginEdit(song, 1, 1, false, prompter);
        QCOMPARE(prompter.Texts(), std::vector<std::string>{"Editing of this kind of Meta Event is not implemented yet.\r\n"});
        QCOMPARE(prompter.Calls[0].Icon, PromptIcon::Exclamation);
        QCOMPARE(prompter.Calls[0].Buttons, PromptButtons::Ok);
        QVERIFY(!start.ShowEditor && !start.RunAftermath);
        QVERIFY(song == untouched);
    }

    void viewer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("metaType");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("sequencer specific") << 0xFF << 127 << "41 42" << "Display Meta Event data" << "41 42";
        QTest::newRow("empty F7") << 0xF7 << 0 << "" << "Display SysEx Event data"
                                  << "This SysEx Event contains no data!";
        QTest::newRow("empty meta") << 0xFF << 100 << "" << "Display Meta Event data"
                                    << "This Meta Event contains no data!";
        QTest::newRow("status F1") << 0xF1 << 0 << "0A" << "Display Unrecognized Event data" << "0A";
        QTest::newRow("eight bytes") << 0xF0 << 0 << "43 10 4C 00 00 7E 00 F7" << "Display SysEx Event data"
                                     << "43 10 4C 00 00 7E 00 F7";
    }
    void viewer()
    {
        QFETCH(int, status);
        QFETCH(int, metaType);
        QFETCH(QString, hex);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        Song song = OneEventSong(status, metaType, hex.toLatin1().constData());
        const Song untouched = song;
        FakePrompter prompter;
        const EditStart start = BeginEdit(song, 1, 1, false, prompter);
        QCOMPARE(start.Editor, EditorKind::DataViewer);
        QVERIFY(start.ShowEditor && !start.RunAftermath);
        QVERIFY(prompter.Calls.empty());
        const TrackEvent& event = song.Event(1, 1);
        const std::string_view name = ViewerEventName(event);
        QCOMPARE(Q(editmsg::ViewerCaption(name)), caption);
        QCOMPARE(Q(ViewerText(name, EventData(song, event))), text);
        QVERIFY(song == untouched);
    }

    // A new event outranks the changed flag: the whole list is refreshed and the song marked even
    // if no value was altered, because the insertion itself is a change. An existing event
    // refreshes its own line, and just when it changed.
    void finishEdit_data()
    {
        QTest::addColumn<bool>("newEvent");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<ListRefresh>("refresh");
        QTest::addColumn<bool>("mark");
        QTest::newRow("new event, untouched") << true << false << ListRefresh::WholeList << true;
        QTest::newRow("new event, changed") << true << true << ListRefresh::WholeList << true;
        QTest::newRow("changed") << false << true << ListRefresh::Line << true;
        QTest::newRow("untouched") << false << false << ListRefresh::None << false;
    }
    void finishEdit()
    {
        QFETCH(bool, newEvent);
        QFETCH(bool, changed);
        QFETCH(ListRefresh, refresh);
        QFETCH(bool, mark);
        const EditOutcome outcome = FinishEdit(newEvent, changed);
        QCOMPARE(outcome.Refresh, refresh);
        QCOMPARE(outcome.MarkEdited, mark);
    }

    // The type position is the high half of the status minus 8, and the low half is the channel.
    // C9 gives 12 - 8 = 4 and channel 9, which the list shows as 10. Program change and channel
    // aftertouch have one data byte, so the second parameter is hidden.
    void channelEventValues_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("data1");
        QTest::addColumn<int>("data2");
        QTest::addColumn<int>("typePosition");
        QTest::addColumn<bool>("secondShown");
        QTest::newRow("program change ch 10") << 0xC9 << 0 << 0 << 4 << false;
        QTest::newRow("channel aftertouch") << 0xD0 << 90 << 0 << 5 << false;
        QTest::newRow("pitch bend centre") << 0xE0 << 0 << 64 << 6 << true;
        // Velocity 0 doesn't move the event to position 0: status 92 stays at 9 - 8 = 1, the place
        // of a note on.
        QTest::newRow("Note Off*") << 0x92 << 60 << 0 << 1 << true;
    }
    void channelEventValues()
    {
        QFETCH(int, status);
        QFETCH(int, data1);
        QFETCH(int, data2);
        QFETCH(int, typePosition);
        QFETCH(bool, secondShown);
        Song song = OneEventSong(status, 0, "", data1, data2);
        TrackEvent& event = song.Event(1, 1);
        const ChannelEventValues values = ChannelEventDialogValues(event);
        QCOMPARE(values.Channel, status & 15);
        QCOMPARE(values.Data1, data1);
        QCOMPARE(values.Data2, data2);
        QCOMPARE(values.TypePosition, typePosition);
        QCOMPARE(SecondParameterShown(values.TypePosition), secondShown);
        QCOMPARE(Q(TypeListItems[static_cast<std::size_t>(typePosition)]).isEmpty(), false);
        QCOMPARE(Q(ChannelListItems()[static_cast<std::size_t>(values.Channel)]), QString::number(values.Channel + 1));
        const TrackEvent before = event;
        // Storing the values just read must report no change, or pressing OK on an untouched
        // dialog would mark the song as edited.
        QVERIFY(!StoreChannelEventValues(event, values));
        QVERIFY(event == before);
    }

    // Each of the four values is stored for itself, with the type position turned back into the
    // kind by adding 8.
    void storeChannelEventValues_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("data2");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("newData1");
        QTest::addColumn<int>("newData2");
        QTest::addColumn<int>("typePosition");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("storedChannel");
        QTest::addColumn<int>("storedData1");
        QTest::addColumn<int>("storedData2");
        QTest::newRow("Note Off* becomes Note Off") << 0x90 << 0 << 0 << 60 << 0 << 0 << 8 << 0 << 60 << 0;
        // 4 + 8 gives kind 12, a program change. That message has no second data byte, yet the 100
        // stays in Data2 and isn't cleared.
        QTest::newRow("Note On to Instrument keeps velocity")
            << 0x90 << 100 << 0 << 60 << 100 << 4 << 12 << 0 << 60 << 100;
        QTest::newRow("new channel") << 0x90 << 100 << 15 << 60 << 100 << 1 << 9 << 15 << 60 << 100;
        // Four values out of range at once: channels run from 0 to 15, data bytes from 0 to 127
        // and types from 0 to 6. Here -1, 128, -1 and 7 all leave the old field alone, so the
        // event is unchanged.
        QTest::newRow("positions outside the lists keep fields")
            << 0x90 << 100 << -1 << 128 << -1 << 7 << 9 << 0 << 60 << 100;
    }
    void storeChannelEventValues()
    {
        QFETCH(int, status);
        QFETCH(int, data2);
        QFETCH(int, channel);
        QFETCH(int, newData1);
        QFETCH(int, newData2);
        QFETCH(int, typePosition);
        QFETCH(int, kind);
        QFETCH(int, storedChannel);
        QFETCH(int, storedData1);
        QFETCH(int, storedData2);
        Song song = OneEventSong(status, 0, "", 60, data2);
        TrackEvent& event = song.Event(1, 1);
        const TrackEvent before = event;
        const bool changed = StoreChannelEventValues(event, {channel, newData1, newData2, typePosition});
        QCOMPARE(int(event.Kind), kind);
        QCOMPARE(int(event.Channel), storedChannel);
        QCOMPARE(int(event.Data1), storedData1);
        QCOMPARE(int(event.Data2), storedData2);
        // The return value is held against a real difference between the events, so the last row
        // must give false and the others true.
        QCOMPARE(changed, !(event == before));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file below is included
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestEventEdit)
#include "tst_eventedit.moc"
