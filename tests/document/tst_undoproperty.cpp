// Random songs, random sequences of every command through the document, the way
// the window runs them: undoing every step must give back the file as it was
// read, byte for byte, and redoing every step the song as the commands left it.
#include "fakeprompter.h"
#include "formatconversion.h"
#include "randomeditors.h"
#include "songdocument.h"
#include "writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

namespace {

// Answers Yes to most questions and No to the rest, at random.
class RandomPrompter final : public Prompter {
public:
    explicit RandomPrompter(std::mt19937& gen) : gen_(gen) {}
    PromptAnswer Show(std::string_view, PromptIcon, PromptButtons buttons) override
    {
        if (buttons == PromptButtons::Ok)
            return PromptAnswer::Ok;
        // Never Retry: what made an operation fail would still be there, and the question could
        // come back without end.
        if (buttons == PromptButtons::RetryCancel)
            return PromptAnswer::Cancel;
        // One answer in five is No, so refused offers turn up in the sequences as well.
        return gen_() % 5 == 0 ? PromptAnswer::No : PromptAnswer::Yes;
    }

private:
    // A reference to the test's one generator. Songs, commands and answers all draw from it, so
    // the seed alone decides a whole run.
    std::mt19937& gen_;
};

// Builds songs directly in memory, with channel, meta and system exclusive events in time order.
// The test writes such a song to a file and opens that, so the document starts from what the
// reader makes of it.
class SongGenerator {
public:
    explicit SongGenerator(std::mt19937& gen) : gen_(gen) {}

    Song Make()
    {
        Song song;
        song.Format = static_cast<std::uint8_t>(Below(2));
        const int tracks = song.Format == 0 ? 1 : 1 + Below(4);
        // The fourth value has bit 15 set, which in a MIDI file header marks a division in frames
        // instead of ticks per quarter note. The 0 is there as an edge case.
        static constexpr std::int32_t Divisions[] = {96, 480, 120, 32768 + 25 * 256 + 40, 0};
        song.TimeDivision = Divisions[Below(5)];
        for (int t = 0; t < tracks; ++t) {
            Track track;
            std::int32_t time = 0;
            // At least one event, so that a track is never empty.
            const int events = 1 + Below(30);
            for (int e = 0; e < events; ++e) {
                // Equal times are common, so that Up and Dn have work.
                time += Below(3) == 0 ? 0 : Below(500);
                track.Events.push_back(RandomEvent(song, time));
            }
            // About one track in three stays without an End Of Track, which gives a later save
            // something to ask about and add.
            if (Below(3) != 0)
                track.Events.push_back(Meta(song, time, 47, {}));
            song.Slots[song.Format].push_back(std::move(track));
        }
        return song;
    }

private:
    // A number from 0 to n - 1; n must be above 0, as the remainder of a division by 0 is
    // undefined.
    int Below(int n) { return static_cast<int>(gen_() % static_cast<unsigned>(n)); }

    TrackEvent Meta(Song& song, std::int32_t time, int type, ByteString data)
    {
        // Four tracks of at most 31 events need at most 124 records, far below the limit of the
        // pool, so the result always holds an index.
        const int index = *song.AppendRecord();
        song.Record(index) = {static_cast<std::uint8_t>(type), std::move(data)};
        return MetaEvent(time, index);
    }

    TrackEvent RandomEvent(Song& song, std::int32_t time)
    {
        if (Below(3) != 0) {
            TrackEvent event;
            event.Time = time;
            event.Kind = static_cast<std::uint8_t>(8 + Below(7));
            event.Channel = static_cast<std::uint8_t>(Below(16));
            event.Data1 = static_cast<std::uint8_t>(Below(128));
            // Kinds 12 and 13, Program Change and Channel Aftertouch, have a single data byte. The
            // file has no place for a second one, so it stays 0.
            event.Data2 = event.Kind == 12 || event.Kind == 13 ? 0 : static_cast<std::uint8_t>(Below(128));
            return event;
        }
        static constexpr int Types[] = {0, 1, 3, 5, 32, 33, 81, 88, 89, 84, 127};
        const int type = Types[Below(11)];
        // The length is drawn without regard to the type, so a tempo of 5 bytes or a time
        // signature of none can occur. The file must keep such data unchanged too.
        ByteString data(static_cast<std::size_t>(Below(6)));
        for (auto& byte : data)
            byte = static_cast<std::uint8_t>(Below(128));
        if (Below(8) == 0) {
            // A system exclusive event, which only the viewer shows.
            TrackEvent event = Meta(song, time, 0, std::move(data));
            // The status byte is the kind and the channel nibble, so kind 15 with channel 0 gives
            // F0, the system exclusive status.
            event.Channel = 0;
            return event;
        }
        return Meta(song, time, type, std::move(data));
    }

    std::mt19937& gen_;
};

ByteString Image(const Song& song)
{
    // Every End Of Track question answered No: building changes nothing.
    Song copy = song;
    FakePrompter no;
    // If no image could be built, this text takes its place, and a comparison with real file bytes
    // fails instead of reading an empty optional.
    return BuildImage(copy, no).Image.value_or(BytesOf("<no image>"));
}

// True only if the file was opened and took every byte; a short write counts as a failure.
bool WriteFile(const QString& path, const ByteString& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()))
                  == static_cast<qint64>(bytes.size());
}

// Runs one command picked at random, as the window would; returns what it tried.
class CommandRunner {
public:
    // Keeps references to the document and the generator, so both must outlive the runner. The
    // prompter and the editors share that generator.
    CommandRunner(SongDocument& document, std::mt19937& gen, const QString& savePath)
        : document_(document), gen_(gen), prompter_(gen), editors_(gen), savePath_(savePath)
    {
    }

    bool Saved = false; // the last command was a successful save

    void RunOne()
    {
        Saved = false;
        // A reference into the document. The choices below are drawn from it before the command
        // runs, since the command may change tracks and counts.
        const Song& song = document_.CurrentSong();
        const int t = 1 + Below(song.TrackCount());
        const int n = song.EventCount(t);
        // Needs a track with an event, because Below(0) is undefined. This is why the deletions
        // below leave at least one event in the track.
        const int i = 1 + Below(n);
        // Draws 0 to 14. There is no case 10, so that number reaches the default and saves.
        switch (Below(15)) {
        case 0:
        case 1:
            document_.EditEvent(t, i, EditOrigin::Existing, prompter_, editors_);
            break;
        case 2: {
            const Track& track = song.TrackAt(t);
            // Any time from 0 up to and including the bound; the + 1 makes the bound itself
            // possible. The cap of 5000 keeps new events among the existing ones.
            const std::int32_t time = static_cast<std::int32_t>(gen_() % (static_cast<std::uint32_t>(
                                                                     std::min(AddUpperBound(track), 5000)) + 1));
            NewEventChoice choice;
            static constexpr int Metas[] = {0, 1, 2, 3, 7, 32, 33, 81, 88, 89};
            choice.Meta = Below(2) == 0;
            choice.Index = static_cast<std::uint8_t>(choice.Meta ? Metas[Below(10)] : 8 + Below(7));
            const AddResult added = document_.AddEvent(t, time, Placement(Below(2)), choice, prompter_);
            // Only an event that was really added has an index to edit, and a question answered No
            // can end the addition.
            if (added.Added)
                document_.EditEvent(t, added.EventIndex, EditOrigin::JustAdded, prompter_, editors_);
            break;
        }
        case 3:
            // An empty track cannot be saved; the window's user may make one, this runner does not.
            if (n > 1)
                document_.DeleteEvent(t, i, i - 1, n, prompter_);
            break;
        case 4:
        case 5: {
            const bool up = Below(2) == 0;
            const int neighbour = up ? i - 1 : i + 1;
            // Only neighbours at one time may change places, or times would go back within the
            // track. For the first event going up, the neighbour is 0 and nothing is done.
            if (neighbour >= 1 && neighbour <= n && song.Event(t, i).Time == song.Event(t, neighbour).Time)
                document_.ReorderEvents(t, i, neighbour, i - 1, up ? ReorderDirection::Up : ReorderDirection::Down);
            break;
        }
        case 6: {
            const TimeBounds bounds = ChangeTimeBounds(song.TrackAt(t), i);
            const std::int32_t span = std::min(bounds.Upper - bounds.Lower, 3000);
            // With bounds 40 and 100 the span is 60, and the remainder by 61 gives 0 to 60, so
            // times 40 to 100. A span of 0 still divides by 1.
            const std::int32_t time = bounds.Lower + static_cast<std::int32_t>(gen_() % (span + 1u));
            document_.MoveEvent(t, i, time, Placement(Below(2)));
            break;
        }
        case 7:
            document_.OfferFormatConversion(prompter_);
            break;
        case 8: {
            static constexpr std::int32_t Choices[] = {AutoDetectDivision, 96, 960, 48, 0, 32768 + 30 * 256 + 80};
            document_.ApplyTimeDivision(prompter_, Choices[Below(6)], Below(2) == 0);
            break;
        }
        case 9:
            document_.ConvertNoteOffs(Below(2) == 0 ? NoteOffDirection::ToNoteOffStar : NoteOffDirection::ToNoteOff);
            break;
        case 11:
            document_.ChangeEvents(t, Selection(n), RandomChange(), prompter_);
            break;
        case 12:
            document_.MoveEvents(t, Selection(n), static_cast<std::int32_t>(Below(2001)) - 1000, prompter_);
            break;
        case 13: {
            // As for a single deletion, the track keeps an event.
            std::vector<int> chosen = Selection(n);
            // If everything was chosen, the last position is taken out again. In a track of one
            // event that leaves an empty choice.
            if (static_cast<int>(chosen.size()) == n)
                chosen.pop_back();
            document_.DeleteEvents(t, chosen, Below(2) == 0 ? SongDocument::RemovalStyle::Delete
                                                            : SongDocument::RemovalStyle::Cut, prompter_);
            break;
        }
        case 14: {
            const int from = 1 + Below(song.TrackCount());
            // Copied before the paste, so source and target may be the same track.
            const EventClip clip = CopyEvents(song, from, Selection(song.EventCount(from)));
            // One paste in three goes to the time of an existing event, where the order among
            // equal times matters.
            document_.PasteEvents(t, Below(3) == 0 ? song.Event(t, i).Time : Below(3000), clip, prompter_);
            break;
        }
        default:
            Saved = document_.SaveAs(FilePath::FromText(savePath_), prompter_).Saved();
            break;
        }
    }

private:
    int Below(int n) { return static_cast<int>(gen_() % static_cast<unsigned>(n)); }

    // A random set of the n positions: all of them, a run or a scattering.
    std::vector<int> Selection(int n)
    {
        std::vector<int> chosen;
        const int style = Below(3);
        const int first = 1 + Below(n);
        // The run ends anywhere from its start to n: with n = 6 and first = 4, Below(3) gives a
        // last of 4, 5 or 6.
        const int last = first + Below(n - first + 1);
        // Going through the positions upwards gives them in ascending order without repeats, as
        // the bulk commands need them. A scattering may come out empty.
        for (int p = 1; p <= n; ++p)
            if (style == 0 || (style == 1 && p >= first && p <= last) || (style == 2 && Below(3) == 0))
                chosen.push_back(p);
        return chosen;
    }

    EventChange RandomChange()
    {
        // Fills every field whatever the operation, so values that belong to another operation are
        // there too and must have no effect.
        EventChange change;
        change.Operation = static_cast<ChangeOperation>(Below(7));
        // The fifth mode is drawn for velocity alone; the other operations get one of the first
        // four.
        change.Mode = static_cast<ValueMode>(Below(change.Operation == ChangeOperation::Velocity ? 5 : 4));
        change.Semitones = Below(49) - 24;
        change.LeaveChannel10 = Below(2) == 0;
        // To set a value it is within 0 to 127, but to add, subtract or multiply it goes up to
        // 199. Results out of range occur this way, to be held or refused.
        change.Value = change.Mode == ValueMode::Set ? Below(128) : Below(200);
        change.Factor = Below(40) / 10.0;
        change.RampFirst = 1 + Below(127);
        change.RampLast = 1 + Below(127);
        change.Channel = 1 + Below(16);
        change.ControllerFrom = Below(128);
        change.ControllerTo = Below(128);
        change.Ticks = Below(2001) - 1000;
        // Starts at 1, as the grid is a divisor when times are rounded to it.
        change.Grid = 1 + Below(480);
        change.Strength = Below(101);
        return change;
    }

    SongDocument& document_;
    std::mt19937& gen_;
    RandomPrompter prompter_;
    RandomEditors editors_;
    QString savePath_;
};

// The events a step names for selection are events of its track, in order.
bool SelectsEventsOf(const Song& song, const StepEffect& effect)
{
    if (effect.Selection.empty())
        return true;
    // The single event of a step must be the first of its selection, so both point to the same
    // place.
    if (effect.Track < 1 || effect.Track > song.TrackCount() || effect.Event != effect.Selection.front())
        return false;
    int previous = 0;
    for (const int p : effect.Selection) {
        // Starting from 0, this refuses positions below 1, repeats and any going back: 2 5 5 fails
        // at the second 5, and 2 5 fails in a track of four events.
        if (p <= previous || p > song.EventCount(effect.Track))
            return false;
        previous = p;
    }
    return true;
}

} // namespace

class TestUndoProperty : public QObject {
    Q_OBJECT
private slots:
    void undoAllGivesTheFileRedoAllTheChanges_data()
    {
        QTest::addColumn<unsigned>("seed");
        // The seed is in the row's name, so a failing run can be repeated by itself.
        for (unsigned seed = 1; seed <= 60; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void undoAllGivesTheFileRedoAllTheChanges()
    {
        QFETCH(unsigned, seed);
        std::mt19937 gen(seed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("song.mid"));
        const ByteString original = Image(SongGenerator(gen).Make());
        QVERIFY(WriteFile(path, original));

        SongDocument document;
        FakePrompter yes;
        yes.DefaultYes = true;
        QVERIFY(document.Open(FilePath::FromText(path), yes).Opened());
        const Song loaded = document.CurrentSong();
        // Reading and writing must lose nothing before any command runs; the byte comparison at
        // the end rests on this.
        QCOMPARE(Image(loaded), original);

        CommandRunner runner(document, gen, dir.filePath(QStringLiteral("saved.mid")));
        // Starts at 0 because a document just opened matches its file with no steps done.
        int savedAt = 0; // the step the file on disk matches, -1 for none
        const int commands = 5 + static_cast<int>(gen() % 40);
        for (int c = 0; c < commands; ++c) {
            runner.RunOne();
            if (runner.Saved)
                savedAt = document.History().Stack().index();
            else if (savedAt > document.History().Stack().index())
                savedAt = -1;
            // Checked after every command. Saved at step 3, a refused command leaves the index at
            // 3 and nothing unsaved, while a change moves it to 4 and the document is unsaved.
            QCOMPARE(document.HasUnsavedChanges(), savedAt != document.History().Stack().index());
        }
        const Song changed = document.CurrentSong();
        const ByteString changedImage = Image(changed);
        const int steps = document.History().Count();

        for (int s = steps; s > 0; --s) {
            const auto effect = document.Undo();
            QVERIFY(effect);
            // The selection is checked against the song as it is after this very step, since later
            // undos change the positions.
            QVERIFY(SelectsEventsOf(document.CurrentSong(), *effect));
        }
        QVERIFY(!document.Undo());
        QCOMPARE(Image(document.CurrentSong()), original);
        QVERIFY(document.CurrentSong() == loaded);
        // With everything undone the index is 0, so the document is clean only if the last
        // matching file belongs to step 0.
        QCOMPARE(document.HasUnsavedChanges(), savedAt != 0);

        // Replays the same number of steps. The song must come out as the commands left it,
        // although the random choices are not made again.
        for (int s = 0; s < steps; ++s) {
            const auto effect = document.Redo();
            QVERIFY(effect);
            QVERIFY(SelectsEventsOf(document.CurrentSong(), *effect));
        }
        QVERIFY(!document.Redo());
        QCOMPARE(Image(document.CurrentSong()), changedImage);
        QVERIFY(document.CurrentSong() == changed);
        QCOMPARE(document.HasUnsavedChanges(), savedAt != steps);
    }
};

QTEST_GUILESS_MAIN(TestUndoProperty)
#include "tst_undoproperty.moc"
