// A whole edit from the stored event through a scripted dialog back into the song.
#include "editdispatch.h"
#include "editfixtures.h"
#include "fakeprompter.h"
#include "smfbuilder.h"
#include "song.h"

#include <QtTest>

namespace {

// Records what each dialog was shown; accepts it untouched unless an answer is queued.
class FakeEditors final : public EventEditors {
public:
    // False plays the user pressing Cancel: each editing dialog then returns nullopt, even when an
    // answer is queued.
    bool Accept = true;
    std::optional<ChannelEventValues> ChannelAnswer;
    std::optional<std::u16string> TextAnswer;
    // Shared by the sequence number and tempo dialogs, which both hand back typed text. An answer
    // is not used up when read, so it stays until the object is replaced.
    std::optional<std::string> NumberAnswer;
    std::optional<int> PositionAnswer;
    std::optional<TimeSignaturePositions> TimeAnswer;
    std::optional<KeySignaturePositions> KeyAnswer;

    // Doubles as the guard in Opened(), so an instance serves one dialog only. Assign a fresh
    // FakeEditors before the next edit that opens one.
    QString Dialog;       // which one opened, "" for none
    QString Caption;
    QString Shown;        // the values, as text
    bool CancelEnabled = true;
    ByteString ViewerData;

    std::optional<ChannelEventValues> EditChannelEvent(const ChannelEventValues& v, bool cancel) override
    {
        // The order here fixes the "shown" strings in the test tables: "3 60 0 1" is channel 3,
        // data bytes 60 and 0, type position 1.
        Opened("channel", "", QString("%1 %2 %3 %4").arg(v.Channel).arg(v.Data1).arg(v.Data2).arg(v.TypePosition),
               cancel);
        return Answer(ChannelAnswer, v);
    }
    std::optional<std::u16string> EditText(std::string_view caption, const std::u16string& text, bool cancel) override
    {
        Opened("text", caption, QString::fromStdU16String(text), cancel);
        return Answer(TextAnswer, text);
    }
    std::optional<std::string> EditSequenceNumber(const std::string& text, bool cancel) override
    {
        Opened("sequence number", "", QString::fromStdString(text), cancel);
        return Answer(NumberAnswer, text);
    }
    std::optional<std::string> EditTempo(const std::string& text, bool cancel) override
    {
        Opened("tempo", "", QString::fromStdString(text), cancel);
        return Answer(NumberAnswer, text);
    }
    std::optional<int> EditChannelPrefixPort(std::string_view caption, bool channelList, int position,
                                             bool cancel) override
    {
        // The flag is folded into the dialog name, so a table row can tell the channel list from
        // the port list although both arrive through this one method.
        Opened(channelList ? "channel list" : "port list", caption, QString::number(position), cancel);
        return Answer(PositionAnswer, position);
    }
    std::optional<TimeSignaturePositions> EditTimeSignature(const TimeSignaturePositions& p, bool cancel) override
    {
        Opened("time signature", "", QString("%1 %2 %3 %4").arg(p[0]).arg(p[1]).arg(p[2]).arg(p[3]), cancel);
        return Answer(TimeAnswer, p);
    }
    std::optional<KeySignaturePositions> EditKeySignature(const KeySignaturePositions& p, bool cancel) override
    {
        Opened("key signature", "", QString("%1 %2").arg(p.Accidentals).arg(p.Mode), cancel);
        return Answer(KeyAnswer, p);
    }
    void ShowData(std::string_view caption, std::string_view text, const ByteString& data) override
    {
        // The viewer returns nothing and has no cancel flag, so false is recorded merely to fill
        // the argument. The raw bytes are kept beside the text so that a test can check both.
        Opened("viewer", caption, QString::fromLatin1(text.data(), qsizetype(text.size())), false);
        ViewerData = data;
    }

private:
    // Every override calls this before it answers, so a cancelled dialog is recorded too.
    void Opened(const char* dialog, std::string_view caption, const QString& shown, bool cancel)
    {
        // On failure QVERIFY2 returns from this helper only, not from the test. The test is marked
        // failed, the values of the first dialog stay recorded, and the override still returns its
        // answer.
        QVERIFY2(Dialog.isEmpty(), "one dialog per edit");
        Dialog = dialog;
        // The length is passed because a string_view need not end in a zero byte.
        Caption = QString::fromLatin1(caption.data(), qsizetype(caption.size()));
        Shown = shown;
        CancelEnabled = cancel;
    }
    // Cancel is checked first, then a queued answer, and otherwise the shown value goes back as it
    // came. That last case lets the tests check that values survive the trip from bytes to dialog
    // and back.
    template <typename T>
    std::optional<T> Answer(const std::optional<T>& answer, const T& shown) const
    {
        if (!Accept)
            return std::nullopt;
        return answer ? *answer : shown;
    }
};

}  // namespace

Q_DECLARE_METATYPE(ListRefresh)

class TestEditDispatch : public QObject {
    Q_OBJECT
private slots:
    // Each row gives an event's stored form and what its dialog must show. Channel rows leave the
    // hex empty, and their 60 and 0 come from the fixture call in the test. Channels are shown
    // from 0, so status 0x93 gives 3.
    void untouchedAccept_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("metaType");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Note Off*") << 0x93 << 0 << "" << "channel" << "" << "3 60 0 1";
        QTest::newRow("Instrument ch 10") << 0xC9 << 0 << "" << "channel" << "" << "9 60 0 4";
        // The zero byte is shown as the visible character U+2400. Since the song must be equal
        // afterwards, that character has to turn back into 00 when stored.
        QTest::newRow("Track Name with a zero byte") << 0xFF << 3 << "50 69 61 6E 6F 00" << "text"
                                                     << "Edit Track Name Meta Event" << QString("Piano") + QChar(0x2400);
        QTest::newRow("empty Text") << 0xFF << 1 << "" << "text" << "Edit Text Meta Event" << "";
        // Two bytes, high byte first: 1 * 256 + 2 = 258.
        QTest::newRow("Sequence Number") << 0xFF << 0 << "01 02" << "sequence number" << "" << "258";
        // Three bytes, high byte first: 7 * 65536 + 161 * 256 + 32 = 500000.
        QTest::newRow("Set Tempo") << 0xFF << 81 << "07 A1 20" << "tempo" << "" << "500000";
        QTest::newRow("Channel Prefix") << 0xFF << 32 << "09" << "channel list"
                                        << "Edit Midi Channel Prefix Meta Event" << "9";
        QTest::newRow("Port") << 0xFF << 33 << "FF" << "port list" << "Edit Midi Port Meta Event" << "255";
        QTest::newRow("Time Signature") << 0xFF << 88 << "06 03 24 08" << "time signature" << "" << "6 3 36 8";
        // The accidentals byte is signed and its list position is the value plus 128: FD is -3,
        // which gives 125. The second byte, the mode, is shown as it is.
        QTest::newRow("Key Signature") << 0xFF << 89 << "FD 01" << "key signature" << "" << "125 1";
    }
    void untouchedAccept()
    {
        QFETCH(int, status);
        QFETCH(int, metaType);
        QFETCH(QString, hex);
        QFETCH(QString, dialog);
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        Song song = OneEventSong(status, metaType, hex.toLatin1().constData(), 60, 0);
        // A full copy, so the comparisons below catch a change anywhere in the song and not just
        // in the edited event.
        const Song before = song;
        FakePrompter prompter;
        FakeEditors editors;
        const EditOutcome outcome = DispatchEdit(song, 1, 1, false, prompter, editors);
        QCOMPARE(editors.Dialog, dialog);
        QCOMPARE(editors.Caption, caption);
        QCOMPARE(editors.Shown, shown);
        QVERIFY(editors.CancelEnabled);
        QVERIFY(song == before);
        QCOMPARE(outcome.Refresh, ListRefresh::None);
        QVERIFY(!outcome.MarkEdited);
        QVERIFY(prompter.Calls.empty());

        // Cancel leaves everything too; a new event cannot be cancelled and is always refreshed.
        editors = FakeEditors();
        // The replacement above is needed because the earlier instance still holds its dialog
        // name, and Opened() would fail on a second one.
        editors.Accept = false;
        QCOMPARE(DispatchEdit(song, 1, 1, false, prompter, editors).Refresh, ListRefresh::None);
        QVERIFY(song == before);
        editors = FakeEditors();
        // The fourth argument marks the event as new. It is reported as edited and refreshes the
        // whole list although the accepted values equal the stored ones.
        const EditOutcome added = DispatchEdit(song, 1, 1, true, prompter, editors);
        QVERIFY(!editors.CancelEnabled);
        QCOMPARE(added.Refresh, ListRefresh::WholeList);
        QVERIFY(added.MarkEdited);
        QVERIFY(song == before);
    }

    void changedValueIsStored()
    {
        Song song = OneEventSong(0x90, 0, "", 60, 100);
        FakePrompter prompter;
        FakeEditors editors;
        // Only the type position differs from the stored event. Position 3 turns kind 9 (status
        // 0x90) into 11, and one changed event needs just its own line refreshed.
        editors.ChannelAnswer = ChannelEventValues{0, 60, 100, 3};
        const EditOutcome outcome = DispatchEdit(song, 1, 1, false, prompter, editors);
        QCOMPARE(int(song.Event(1, 1).Kind), 11);
        QCOMPARE(outcome.Refresh, ListRefresh::Line);
        QVERIFY(outcome.MarkEdited);
    }

    void typedMetaValues_data()
    {
        QTest::addColumn<int>("metaType");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        // A line feed typed in the dialog is stored as the pair 0D 0A.
        QTest::newRow("lyric over two lines") << 5 << "" << "la\nla" << "6C 61 0D 0A 6C 61";
        QTest::newRow("sequence number") << 0 << "01 02" << "65535" << "FF FF";
        QTest::newRow("tempo 0") << 81 << "07 A1 20" << "0" << "00 00 00";
        // Spaces around the number are ignored. The result is the same three bytes, so this row
        // also covers typing that must not mark the song as edited.
        QTest::newRow("tempo typed back") << 81 << "07 A1 20" << " 500000 " << "07 A1 20";
    }
    void typedMetaValues()
    {
        QFETCH(int, metaType);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        Song song = OneEventSong(0xFF, metaType, before.toLatin1().constData());
        FakePrompter prompter;
        FakeEditors editors;
        // Both answers are queued whatever the type, as only the dialog that opens reads its own.
        editors.TextAnswer = typed.toStdU16String();
        editors.NumberAnswer = typed.toStdString();
        const EditOutcome outcome = DispatchEdit(song, 1, 1, false, prompter, editors);
        QCOMPARE(HexText(song.DataPool[0].Data), after);
        // This compares the hex strings of the row, so "before" and "after" must be written in the
        // same style, upper case with single spaces, or an unchanged value would look changed.
        QCOMPARE(outcome.MarkEdited, before != after);
    }

    void chosenPositions()
    {
        Song song = OneEventSong(0xFF, 32, "09");
        FakePrompter prompter;
        FakeEditors editors;
        // The position is stored directly as the byte: 16 becomes hex 10.
        editors.PositionAnswer = 16;
        QVERIFY(DispatchEdit(song, 1, 1, false, prompter, editors).MarkEdited);
        QCOMPARE(HexText(song.DataPool[0].Data), QString("10"));

        song = OneEventSong(0xFF, 88, "06 03 24 08");
        editors = FakeEditors();
        // Only the second value moves, from 3 to 2. The other three must come back unchanged, with
        // 36 stored as hex 24.
        editors.TimeAnswer = TimeSignaturePositions{6, 2, 36, 8};
        QVERIFY(DispatchEdit(song, 1, 1, false, prompter, editors).MarkEdited);
        QCOMPARE(HexText(song.DataPool[0].Data), QString("06 02 24 08"));

        song = OneEventSong(0xFF, 89, "FD 01");
        editors = FakeEditors();
        // Position 128 is the zero point of the accidentals list, so 128 - 128 stores 00.
        editors.KeyAnswer = KeySignaturePositions{128, 0};
        QVERIFY(DispatchEdit(song, 1, 1, false, prompter, editors).MarkEdited);
        QCOMPARE(HexText(song.DataPool[0].Data), QString("00 00"));
    }

    // Data of the wrong length is repaired after a Yes, before the dialog opens, so "shown"
    // already reflects the repair. A short sequence number is padded in front (05 becomes 00 05)
    // and a key signature gets a 00 mode, but a two-byte tempo is replaced by 500000 rather than
    // padded.
    void normalisedThenUntouched_data()
    {
        QTest::addColumn<int>("metaType");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("after");
        QTest::newRow("sequence number 05") << 0 << "05" << "5" << "00 05";
        QTest::newRow("sequence number empty") << 0 << "" << "0" << "00 00";
        QTest::newRow("tempo 2 bytes") << 81 << "01 02" << "500000" << "07 A1 20";
        QTest::newRow("key signature FE") << 89 << "FE" << "126 0" << "FE 00";
    }
    void normalisedThenUntouched()
    {
        QFETCH(int, metaType);
        QFETCH(QString, before);
        QFETCH(QString, shown);
        QFETCH(QString, after);
        Song song = OneEventSong(0xFF, metaType, before.toLatin1().constData());
        FakePrompter prompter;
        prompter.Answers = {PromptAnswer::Yes};
        FakeEditors editors;
        const EditOutcome outcome = DispatchEdit(song, 1, 1, false, prompter, editors);
        QCOMPARE(editors.Shown, shown);
        // Once the repair is made the dialog can't be cancelled, as with a new event. Accepting it
        // untouched still counts as an edit, because the bytes differ from those first stored.
        QVERIFY(!editors.CancelEnabled);
        QCOMPARE(HexText(song.DataPool[0].Data), after);
        QCOMPARE(outcome.Refresh, ListRefresh::Line);
        QVERIFY(outcome.MarkEdited);
    }

    void noDialogWhenRefused()
    {
        // Three bytes where a time signature has four, so the question comes up. Answering No must
        // end the edit before any dialog and leave the short data in place.
        Song song = OneEventSong(0xFF, 88, "06 03 24");
        const Song before = song;
        FakePrompter prompter;
        prompter.Answers = {PromptAnswer::No};
        FakeEditors editors;
        const EditOutcome outcome = DispatchEdit(song, 1, 1, false, prompter, editors);
        QCOMPARE(editors.Dialog, QString());
        QVERIFY(song == before);
        QVERIFY(!outcome.MarkEdited);
    }

    void endOfTrackFixIsMarked()
    {
        // End of Track carries no data, so the stray byte is removed after a Yes. There is nothing
        // to edit and no dialog opens, yet the removal alone must mark the song and refresh the
        // line.
        Song song = OneEventSong(0xFF, 47, "00");
        FakePrompter prompter;
        prompter.Answers = {PromptAnswer::Yes};
        FakeEditors editors;
        const EditOutcome outcome = DispatchEdit(song, 1, 1, false, prompter, editors);
        QCOMPARE(editors.Dialog, QString());
        QVERIFY(song.DataPool[0].Data.empty());
        QCOMPARE(outcome.Refresh, ListRefresh::Line);
        QVERIFY(outcome.MarkEdited);
    }

    void viewerShowsAndChangesNothing()
    {
        // This type has no editing dialog, so its bytes are only displayed. No prompter answer is
        // queued.
        Song song = OneEventSong(0xFF, 127, "41 42");
        const Song before = song;
        FakePrompter prompter;
        FakeEditors editors;
        const EditOutcome outcome = DispatchEdit(song, 1, 1, false, prompter, editors);
        QCOMPARE(editors.Dialog, QString("viewer"));
        QCOMPARE(editors.Caption, QString("Display Meta Event data"));
        QCOMPARE(editors.Shown, QString("41 42"));
        QCOMPARE(HexText(editors.ViewerData), QString("41 42"));
        QVERIFY(song == before);
        QCOMPARE(outcome.Refresh, ListRefresh::None);
        QVERIFY(!outcome.MarkEdited);
    }

    void eventOutsideTheTrackDoesNothing()
    {
        Song song = OneEventSong(0x90, 0, "", 60, 100);
        const Song before = song;
        FakePrompter prompter;
        FakeEditors editors;
        // The fixture's only event is at 1, 1, so each call puts one of the two indexes out of
        // range. Sharing one FakeEditors is fine here because neither call may open a dialog.
        QVERIFY(!DispatchEdit(song, 1, 2, false, prompter, editors).MarkEdited);
        QVERIFY(!DispatchEdit(song, 2, 1, false, prompter, editors).MarkEdited);
        QCOMPARE(editors.Dialog, QString());
        QVERIFY(song == before);
    }
};

// Runs on QCoreApplication, so no display is needed. The moc include below is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestEditDispatch)
#include "tst_editdispatch.moc"
