// The document's undo history: the name of each kind of step, the edited state
// that follows it, the End Of Track a save adds, what clears it, and the limits
// of memory and of the data pool.
#include "fakeprompter.h"
#include "smfbuilder.h"
#include "songdocument.h"
#include "songsteps.h"
#include "stepnames.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Note On, Note Off at 96, then Set Tempo, Text and Controller at 96, End Of Track.
const ByteString Notes = Song0(0, 96, {Hex("00 90 3C 40 60 80 3C 00 00 FF 51 03 07 A1 20 00 FF 01 01 41 "
                                           "00 B0 07 64 00 FF 2F 00")});
// Tracks 1 and 3 hold one note and no End Of Track, while track 2 holds nothing else. A save
// therefore has two events to add, in tracks that are not neighbours, and the tests expect one
// step for both.
const ByteString OpenEnded = Song0(1, 96, {Hex("00 90 3C 40"), Hex("00 FF 2F 00"), Hex("10 91 3C 40")});

// Gives back the path even when the file could not be opened. The tests notice because each of
// them checks that the document opened.
QString Write(const QTemporaryDir& dir, const ByteString& bytes, const QString& name = QStringLiteral("s.mid"))
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

// Accepts each dialog with one value changed.
class ChangingEditors final : public EventEditors {
public:
    std::optional<ChannelEventValues> EditChannelEvent(const ChannelEventValues& v, bool) override
    {
        ChannelEventValues out = v;
        // Adding 1 makes the answer differ from the value shown, so accepting the dialog is a real
        // change. The remainder keeps it a data byte: key 60 becomes 61, and 127 wraps to 0.
        out.Data1 = (v.Data1 + 1) % 128;
        return out;
    }
    std::optional<std::u16string> EditText(std::string_view, const std::u16string& text, bool) override
    {
        return text + u"x";
    }
    std::optional<std::string> EditSequenceNumber(const std::string&, bool) override { return "7"; }
    // Must differ from the tempo in Notes, whose bytes 07 A1 20 are 500000, or the tempo row would
    // change nothing.
    std::optional<std::string> EditTempo(const std::string&, bool) override { return "400000"; }
    std::optional<int> EditChannelPrefixPort(std::string_view, bool, int, bool) override { return 3; }
    std::optional<TimeSignaturePositions> EditTimeSignature(const TimeSignaturePositions&, bool) override
    {
        return TimeSignaturePositions{3, 2, 24, 8};
    }
    std::optional<KeySignaturePositions> EditKeySignature(const KeySignaturePositions&, bool) override
    {
        return KeySignaturePositions{130, 1};
    }
    void ShowData(std::string_view, std::string_view, const ByteString&) override {}
};

using Command = std::function<void(SongDocument&, Prompter&)>;

} // namespace

// Lets QtTest carry a Command in a data column. The macro specialises a Qt template, so it has to
// stand at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Command)

class TestSongHistory : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a file, a command, the step name expected and the event selected by undo and
    // by redo. Rows whose step concerns the whole song expect event 0; the rows that change events
    // of one track name a position counted from 1.
    void eachCommandIsOneNamedStep_data()
    {
        QTest::addColumn<ByteString>("file");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("undoneEvent"); // the event the undone step selects
        QTest::addColumn<int>("redoneEvent");
        QTest::addColumn<int>("change");      // SongChange
        // Static because the commands run later, in the test function, when the locals of this one
        // are gone. It also lets the lambdas use it without a capture.
        static ChangingEditors editors;
        const auto events = static_cast<int>(SongChange::Events);
        QTest::newRow("edit") << Notes << Command([](SongDocument& d, Prompter& p) {
            d.EditEvent(1, 1, EditOrigin::Existing, p, editors);
        }) << "Edit Event" << 1 << 1 << events;
        QTest::newRow("edit a tempo") << Notes << Command([](SongDocument& d, Prompter& p) {
            d.EditEvent(1, 3, EditOrigin::Existing, p, editors);
        }) << "Edit Event" << 3 << 3 << events;
        // Two calls that have to end as one step. The new text event goes to the top of the events
        // at 96, so it becomes event 2, ahead of the Note Off, and its editor then changes it
        // there.
        QTest::newRow("add and its editor") << Notes << Command([](SongDocument& d, Prompter& p) {
            const AddResult added = d.AddEvent(1, 96, Placement::Top, {true, 1}, p);
            d.EditEvent(1, added.EventIndex, EditOrigin::JustAdded, p, editors);
        }) << "Add Event" << 2 << 2 << events;
        // The numbers after the event are the position less one and the event count of the track,
        // 3 and 6 for event 4.
        QTest::newRow("delete") << Notes << Command([](SongDocument& d, Prompter& p) {
            d.DeleteEvent(1, 4, 3, 6, p);
        }) << "Delete Event" << 4 << 4 << events;
        // Events 3 and 4 are both at 96, so they can change places without a time going back. Undo
        // selects the event where it was, at 4, and redo where it went, at 3.
        QTest::newRow("up") << Notes << Command([](SongDocument& d, Prompter&) {
            d.ReorderEvents(1, 4, 3, 3, ReorderDirection::Up);
        }) << "Move Event Up" << 4 << 3 << events;
        QTest::newRow("down") << Notes << Command([](SongDocument& d, Prompter&) {
            d.ReorderEvents(1, 3, 4, 2, ReorderDirection::Down);
        }) << "Move Event Down" << 3 << 4 << events;
        // The End Of Track is at 96, so at time 200 the note passes all five other events: it goes
        // from position 1 to 6.
        QTest::newRow("time") << Notes << Command([](SongDocument& d, Prompter&) {
            d.MoveEvent(1, 1, 200, Placement::Bottom);
        }) << "Change Time" << 1 << 6 << events; // after the End Of Track
        QTest::newRow("to format 1") << Notes << Command([](SongDocument& d, Prompter& p) {
            d.OfferFormatConversion(p);
        }) << "Convert to Format 1" << 0 << 0 << static_cast<int>(SongChange::Format);
        QTest::newRow("to format 0") << Song0(1, 96, {Hex("00 FF 2F 00"), Hex("00 90 3C 40 00 FF 2F 00")})
                                     << Command([](SongDocument& d, Prompter& p) { d.OfferFormatConversion(p); })
                                     << "Convert to Format 0" << 0 << 0 << static_cast<int>(SongChange::Format);
        // This row and the next two pass different divisions and flags, and all three expect the
        // same step name and the same kind of change.
        QTest::newRow("division") << Notes << Command([](SongDocument& d, Prompter& p) {
            d.ApplyTimeDivision(p, 480, false);
        }) << "Change Time Division" << 0 << 0 << static_cast<int>(SongChange::Division);
        QTest::newRow("rescale") << Notes << Command([](SongDocument& d, Prompter& p) {
            d.ApplyTimeDivision(p, 48, true);
        }) << "Change Time Division" << 0 << 0 << static_cast<int>(SongChange::Division);
        QTest::newRow("auto detect") << Notes << Command([](SongDocument& d, Prompter& p) {
            d.ApplyTimeDivision(p, AutoDetectDivision, true);
        }) << "Change Time Division" << 0 << 0 << static_cast<int>(SongChange::Division);
        // The Note Off at position 2 is the one event here for the conversion to act on. The step
        // reports AllEvents and not Events, so the check of the track after the redo does not
        // apply to it.
        QTest::newRow("note offs") << Notes << Command([](SongDocument& d, Prompter&) {
            d.ConvertNoteOffs(NoteOffDirection::ToNoteOffStar);
        }) << "Convert Note Offs" << 0 << 0 << static_cast<int>(SongChange::AllEvents);
        // Track 1 had one event, so its End Of Track is event 2. Track 3 gets one in the same
        // save, yet the history must count one step and select the event in track 1.
        QTest::newRow("save adds End Of Track") << OpenEnded << Command([](SongDocument& d, Prompter& p) {
            d.Save(p);
        }) << "Add End Of Track" << 2 << 2 << events;
    }
    // Runs the row's command once on a freshly opened file, then compares whole songs after undo
    // and after redo, so a side effect outside the edited event would show as well.
    void eachCommandIsOneNamedStep()
    {
        QFETCH(ByteString, file);
        QFETCH(Command, command);
        QFETCH(QString, name);
        QFETCH(int, undoneEvent);
        QFETCH(int, redoneEvent);
        QFETCH(int, change);
        QTemporaryDir dir;
        FakePrompter prompter;
        // The conversion and the save go on only if their questions are answered Yes.
        prompter.DefaultYes = true;
        SongDocument document;
        QVERIFY(document.Open(FilePath::FromText(Write(dir, file)), prompter).Opened());
        // A copy, to compare with once the command has changed the document's own song.
        const Song loaded = document.CurrentSong();
        QVERIFY(!document.History().CanUndo());

        command(document, prompter);
        const Song changed = document.CurrentSong();
        // Without this, a command that did nothing would pass the comparison after the undo.
        QVERIFY(!(changed == loaded));
        // Exactly one, also for the row that adds and edits and for the save that completes two
        // tracks.
        QCOMPARE(document.History().Count(), 1);
        QCOMPARE(document.History().UndoName(), name);

        const std::optional<StepEffect> undone = document.Undo();
        QVERIFY(undone);
        QVERIFY(document.CurrentSong() == loaded);
        QCOMPARE(static_cast<int>(undone->Change), change);
        QCOMPARE(undone->Event, undoneEvent);
        QCOMPARE(document.History().RedoName(), name);
        QVERIFY(!document.History().CanUndo());

        const std::optional<StepEffect> redone = document.Redo();
        QVERIFY(redone);
        QVERIFY(document.CurrentSong() == changed);
        QCOMPARE(redone->Event, redoneEvent);
        // The rows for the whole song name no track, so the track is checked for changes of events
        // alone.
        if (redone->Change == SongChange::Events)
            QCOMPARE(redone->Track, 1);
    }

    // Follows one document through edit, undo, save and a new branch of the history. The state
    // depends on whether the present step is the one the file on disk matches, not on whether
    // anything can be undone.
    void editedStateFollowsTheHistory()
    {
        QTemporaryDir dir;
        FakePrompter prompter;
        prompter.DefaultYes = true;
        SongDocument document;
        const QString path = Write(dir, Notes);
        QVERIFY(document.Open(FilePath::FromText(path), prompter).Opened());
        ChangingEditors editors;
        document.EditEvent(1, 1, EditOrigin::Existing, prompter, editors);
        QCOMPARE(document.State(), EditState::Changed);
        document.Undo();
        QCOMPARE(document.State(), EditState::Unchanged); // back at the file as read
        document.Redo();
        QCOMPARE(document.State(), EditState::Changed);
        // Saving moves the unchanged point to the present step and keeps the history, so the undo
        // below still has a step to take back.
        QVERIFY(document.Save(prompter).Saved());
        QCOMPARE(document.State(), EditState::Unchanged);
        document.Undo();
        QCOMPARE(document.State(), EditState::Changed); // before the saved state
        document.Redo();
        QCOMPARE(document.State(), EditState::Unchanged);

        // A new change after an undo drops what could have been redone.
        document.Undo();
        document.MoveEvent(1, 1, 10, Placement::Top);
        QVERIFY(!document.History().CanRedo());
        // The edit was undone and then dropped by the move, so one step is left and not two.
        QCOMPARE(document.History().Count(), 1);
        QCOMPARE(document.State(), EditState::Changed); // the saved state cannot be reached any more
        document.Undo();
        // The song is again as it was first read, but the file now holds the edited note with key
        // 61, so the document still counts as changed.
        QCOMPARE(document.State(), EditState::Changed);
    }

    void openRevertAndCloseClearTheHistory_data()
    {
        QTest::addColumn<int>("how"); // 0 open, 1 revert, 2 close
        QTest::newRow("open") << 0;
        QTest::newRow("revert") << 1;
        QTest::newRow("close") << 2;
    }
    void openRevertAndCloseClearTheHistory()
    {
        QFETCH(int, how);
        QTemporaryDir dir;
        FakePrompter prompter;
        prompter.DefaultYes = true;
        SongDocument document;
        const QString path = Write(dir, Notes);
        QVERIFY(document.Open(FilePath::FromText(path), prompter).Opened());
        document.ConvertNoteOffs(NoteOffDirection::ToNoteOffStar);
        document.MoveEvent(1, 1, 10, Placement::Top);
        // Two steps made and one taken back leave something on both sides: the conversion can be
        // undone and the move redone. Otherwise one of the checks below would prove nothing.
        document.Undo();
        QVERIFY(document.History().CanUndo() && document.History().CanRedo());
        // The QVERIFY macros can stand as branches without braces, since each expands to a single
        // statement and the else still belongs to its if.
        if (how == 0)
            QVERIFY(document.Open(FilePath::FromText(path), prompter).Opened());
        else if (how == 1)
            QVERIFY(document.Revert(prompter).Opened());
        else
            document.Close();
        QVERIFY(!document.History().CanUndo());
        QVERIFY(!document.History().CanRedo());
        QCOMPARE(document.History().Bytes(), std::size_t{0});
        QCOMPARE(document.State(), EditState::Unchanged);
    }

    void failedSaveKeepsItsEndOfTrackAsAStep()
    {
        QTemporaryDir dir;
        FakePrompter prompter;
        prompter.DefaultYes = true;
        SongDocument document;
        QVERIFY(document.Open(FilePath::FromText(Write(dir, OpenEnded)), prompter).Opened());
        const int records = document.CurrentSong().DataCount();
        // The directory "none" was never made inside the temporary one, so the file cannot be
        // written. By then the End Of Track events are already in the song.
        QCOMPARE(document.SaveAs(FilePath::FromText(dir.filePath(QStringLiteral("none/x.mid"))), prompter).Failure,
                 DocumentFailure::NotWritten);
        // Both tracks got one; the song differs from the file now.
        QCOMPARE(document.CurrentSong().DataCount(), records + 2);
        QCOMPARE(document.History().UndoName(), QString::fromLatin1(stepname::AddEndOfTrack.data()));
        QCOMPARE(document.State(), EditState::Changed);
        document.Undo();
        // One undo takes back both events together with their two data records.
        QCOMPARE(document.CurrentSong().DataCount(), records);
        QCOMPARE(document.CurrentSong().EventCount(1), 1);
        QCOMPARE(document.CurrentSong().EventCount(3), 1);
        // The failed save must not have moved the unchanged point: the song matches the file as
        // read, and that is what counts here.
        QCOMPARE(document.State(), EditState::Unchanged);
    }

    void oldestStepsGoPastTheMemoryLimit()
    {
        QTemporaryDir dir;
        FakePrompter prompter;
        prompter.DefaultYes = true;
        SongDocument document;
        QVERIFY(document.Open(FilePath::FromText(Write(dir, Notes)), prompter).Opened());
        const std::size_t limit = 4096;
        document.History().SetByteLimit(limit);
        for (int k = 1; k <= 200; ++k) {
            // The note starts at 0 and goes to 1 on odd rounds and back to 0 on even ones. Every
            // call is thus a real move and leaves a step.
            document.MoveEvent(1, 1, k % 2 == 0 ? 0 : 1, Placement::Top);
            QVERIFY2(document.History().Bytes() <= limit, std::to_string(document.History().Bytes()).c_str());
        }
        const int kept = document.History().Count();
        // Fewer than 200 shows that old steps were dropped. More than 10 shows that a step stays
        // small: at least 11 have to fit in 4096 bytes, about 372 bytes each.
        QVERIFY(kept > 10 && kept < 200);
        // The newest steps still undo; the file's state is out of reach.
        for (int k = 0; k < kept; ++k)
            QVERIFY(document.Undo());
        QVERIFY(!document.Undo());
        QCOMPARE(document.State(), EditState::Changed);
        // With all kept steps undone, the song is as move number 200 - kept left it. If 50 were
        // kept, that is move 150, an even one, so the time is 0; if 51 were kept, it is 1.
        QCOMPARE(document.CurrentSong().Event(1, 1).Time, (200 - kept) % 2 == 0 ? 0 : 1);
        // A whole-song step larger than the limit is not kept, nor anything before it.
        document.MoveEvent(1, 1, 5, Placement::Top);
        // One byte less than the song takes, so a step that holds a whole song cannot fit.
        document.History().SetByteLimit(SongBytes(document.CurrentSong()) - 1);
        document.ConvertNoteOffs(NoteOffDirection::ToNoteOffStar);
        QVERIFY(!document.History().CanUndo());
        // The conversion did change the song, and no step leads back to the file as read.
        QCOMPARE(document.State(), EditState::Changed);
    }

    void undoNeverRunsOutOfDataRecords()
    {
        // One record short of a full pool: a meta event takes the last one.
        QTemporaryDir dir;
        FakePrompter prompter;
        prompter.DefaultYes = true;
        SongDocument document;
        QVERIFY(document.Open(FilePath::FromText(Write(dir, Notes)), prompter).Opened());
        Song& song = document.EditableSong();
        // Fills the pool directly, which is no step of the history. Clearing the history
        // afterwards makes this song the one that the steps below start from.
        song.DataPool.resize(MaxDataRecords - 1);
        document.History().Clear();
        const AddResult added = document.AddEvent(1, 0, Placement::Top, {true, 1}, prompter);
        QVERIFY(added.Added);
        QCOMPARE(document.CurrentSong().DataCount(), MaxDataRecords);
        // A deleted meta event keeps its record in the pool: undoing the delete needs none.
        QVERIFY(document.DeleteEvent(1, added.EventIndex, 0, 7, prompter).Deleted);
        // The deleted text event still holds the last record, so another meta event is refused
        // although the track has room. The refusal leaves no step, and the next undo takes back
        // the delete.
        QVERIFY(!document.AddEvent(1, 0, Placement::Top, {true, 3}, prompter).Added);
        QVERIFY(document.Undo()); // the delete
        // Records are counted from 1, so the last one has the index MaxDataRecords. The event must
        // come back with the record it had.
        QCOMPARE(document.CurrentSong().Event(1, 1).DataIndex(), MaxDataRecords);
        QVERIFY(document.Undo()); // the addition gives its record back
        QCOMPARE(document.CurrentSong().DataCount(), MaxDataRecords - 1);
        QVERIFY(document.Redo());
        QCOMPARE(document.CurrentSong().DataCount(), MaxDataRecords);
        // The redone addition takes the same record as the first time. The delete that is redone
        // next relies on finding the song as it was.
        QCOMPARE(document.CurrentSong().Event(1, 1).DataIndex(), MaxDataRecords);
        QVERIFY(document.Redo());
        // Notes has 6 events: the addition made them 7, and the redone delete leaves 6 again.
        QCOMPARE(document.CurrentSong().EventCount(1), 6);
    }

    void stepsKeepOnlyWhatChanged()
    {
        QTemporaryDir dir;
        FakePrompter prompter;
        prompter.DefaultYes = true;
        SongDocument document;
        // A long text event: an edit of a neighbour keeps none of its bytes.
        ByteString track = Hex("00 FF 01 87 68");
        // The length bytes 87 68 mean 7 * 128 + 104 = 1000, so exactly 1000 bytes of text have to
        // follow.
        track.insert(track.end(), 1000, 'a');
        const ByteString rest = Hex("00 90 3C 40 00 FF 2F 00");
        track.insert(track.end(), rest.begin(), rest.end());
        QVERIFY(document.Open(FilePath::FromText(Write(dir, Song0(0, 96, {track}))), prompter).Opened());
        ChangingEditors editors;
        document.EditEvent(1, 2, EditOrigin::Existing, prompter, editors);
        document.DeleteEvent(1, 2, 1, 3, prompter);
        // After the delete, this moves the long text event itself. A new time is no reason to
        // store its text either.
        document.MoveEvent(1, 1, 10, Placement::Top);
        // All three steps together stay below the 1000 bytes of the text, so none of them can hold
        // a copy of it.
        QVERIFY(document.History().Bytes() < 1000);
    }
};

// Runs the tests under a QCoreApplication, so they need no display. The moc file is included below
// because the test class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSongHistory)
#include "tst_songhistory.moc"
