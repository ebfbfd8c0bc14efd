#include "editcheck.h"

#include "inputcheck.h"
#include "reader.h"
#include "songcheck.h"
#include "songdocument.h"
#include "timedivision.h"

#include <deque>
#include <optional>

namespace {

// The script as a stream of bytes; past its end every read gives 0, so that a
// command cut short still runs with plain arguments.
class Script {
public:
    explicit Script(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool AtEnd() const { return at_ >= bytes_.size(); }
    int Byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
    int Word() { return Byte() | (Byte() << 8); }
    std::int32_t Long() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Word()) | (static_cast<std::uint32_t>(Word()) << 16)); }
    // 0 .. count - 1, for count >= 1.
    int Below(int count) { return count <= 256 ? Byte() % count : Word() % count; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Answers each question as the script says; Retry is never pressed, so no
// question repeats without end.
class ScriptPrompter final : public Prompter {
public:
    explicit ScriptPrompter(Script& script) : script_(script) {}
    PromptAnswer Show(std::string_view, PromptIcon, PromptButtons buttons) override
    {
        switch (buttons) {
        case PromptButtons::Ok:
            return PromptAnswer::Ok;
        case PromptButtons::YesNo:
            return script_.Byte() & 1 ? PromptAnswer::No : PromptAnswer::Yes;
        default:
            return PromptAnswer::Cancel;
        }
    }

private:
    Script& script_;
};

// The dialogs: each takes the values the script gives, within what the real
// dialog's lists and boxes let a user choose, or is cancelled where it may be.
class ScriptEditors final : public EventEditors {
public:
    ScriptEditors(Script& script, Prompter& prompter) : script_(script), prompter_(prompter) {}

    std::optional<ChannelEventValues> EditChannelEvent(const ChannelEventValues& values, bool cancelEnabled) override
    {
        if (Cancelled(cancelEnabled))
            return std::nullopt;
        ChannelEventValues chosen = values;
        const int what = script_.Byte();
        if (what & 1)
            chosen.Channel = script_.Below(16);
        if (what & 2)
            chosen.Data1 = script_.Below(128);
        if (what & 4)
            chosen.Data2 = script_.Below(128);
        if (what & 8)
            chosen.TypePosition = script_.Below(7);
        return chosen;
    }

    std::optional<std::u16string> EditText(std::string_view, const std::u16string& text, bool cancelEnabled) override
    {
        if (Cancelled(cancelEnabled))
            return std::nullopt;
        std::u16string chosen = script_.Byte() & 1 ? text : std::u16string();
        for (int n = script_.Below(16); n > 0; --n) {
            const int low = script_.Byte();
            chosen += static_cast<char16_t>(low & 0x80 ? low | (script_.Byte() << 8) : low);
        }
        return chosen;
    }

    std::optional<std::string> EditSequenceNumber(const std::string& text, bool cancelEnabled) override
    {
        if (Cancelled(cancelEnabled))
            return std::nullopt;
        const std::string chosen = std::to_string(script_.Long() & 0x1FFFF);
        if (SequenceNumberTextValid(chosen))
            return chosen;
        return cancelEnabled || !SequenceNumberTextValid(text) ? std::optional<std::string>() : text;
    }

    std::optional<std::string> EditTempo(const std::string& text, bool cancelEnabled) override
    {
        if (Cancelled(cancelEnabled))
            return std::nullopt;
        const std::string chosen = std::to_string(script_.Long() & 0x1FFFFFF);
        if (CheckTempoText(chosen).OkEnabled && AcceptTempo(prompter_, chosen))
            return chosen;
        if (cancelEnabled)
            return std::nullopt;
        return CheckTempoText(text).OkEnabled ? text : std::string("500000");
    }

    std::optional<int> EditChannelPrefixPort(std::string_view, bool, int position, bool cancelEnabled) override
    {
        if (Cancelled(cancelEnabled))
            return std::nullopt;
        return script_.Byte() & 1 ? position : script_.Below(256);
    }

    std::optional<TimeSignaturePositions> EditTimeSignature(const TimeSignaturePositions& positions,
                                                            bool cancelEnabled) override
    {
        if (Cancelled(cancelEnabled))
            return std::nullopt;
        TimeSignaturePositions chosen = positions;
        for (int& position : chosen)
            if (script_.Byte() & 1)
                position = script_.Below(256);
        return chosen;
    }

    std::optional<KeySignaturePositions> EditKeySignature(const KeySignaturePositions& positions,
                                                          bool cancelEnabled) override
    {
        if (Cancelled(cancelEnabled))
            return std::nullopt;
        KeySignaturePositions chosen = positions;
        if (script_.Byte() & 1)
            chosen.Accidentals = script_.Below(256);
        if (script_.Byte() & 1)
            chosen.Mode = script_.Below(KeyModeItems().size() > 0 ? static_cast<int>(KeyModeItems().size()) : 1);
        return chosen;
    }

    void ShowData(std::string_view, std::string_view text, const ByteString& data) override
    {
        shown_ += text.size() + data.size();
    }

private:
    bool Cancelled(bool cancelEnabled) { return (script_.Byte() & 7) == 0 && cancelEnabled; }

    Script& script_;
    Prompter& prompter_;
    std::size_t shown_ = 0;
};

// The limits and the order every command keeps.
std::string InvariantFault(const Song& song)
{
    if (song.TrackCount() < 1 || song.TrackCount() > MaxTracks)
        return std::to_string(song.TrackCount()) + " tracks";
    if (song.TimeDivision < 0 || song.TimeDivision > 65535)
        return "time division " + std::to_string(song.TimeDivision);
    if (song.DataCount() > MaxDataRecords)
        return std::to_string(song.DataCount()) + " data records";
    for (int t = 1; t <= song.TrackCount(); ++t) {
        const Track& track = song.TrackAt(t);
        if (track.Events.size() > std::size_t(MaxEvents))
            return "track " + std::to_string(t) + " holds " + std::to_string(track.Events.size()) + " events";
        std::int64_t previous = 0;
        for (std::size_t e = 0; e < track.Events.size(); ++e) {
            const TrackEvent& event = track.Events[e];
            const std::string where = "track " + std::to_string(t) + " event " + std::to_string(e + 1) + ": ";
            if (event.Time < previous)
                return where + "time " + std::to_string(event.Time) + " before " + std::to_string(previous);
            if (event.Time - previous > MaxDeltaTime)
                return where + "delta time past the largest";
            previous = event.Time;
            if (event.Kind < 8 || event.Kind > 15)
                return where + "kind " + std::to_string(event.Kind);
            if (event.Kind < 15 && (event.Channel > 15 || event.Data1 > 127 || event.Data2 > 127))
                return where + "channel event fields out of range";
            if ((event.IsMeta() || event.IsSysEx()) && !song.RecordOf(event))
                return where + "data index " + std::to_string(event.DataIndex()) + " outside the pool";
        }
    }
    return {};
}

// The events a step names for selection after undo or redo must be events of
// its track, in order.
std::string SelectionFault(const Song& song, const StepEffect& effect)
{
    if (effect.Selection.empty())
        return {};
    if (effect.Track < 1 || effect.Track > song.TrackCount())
        return "selection on track " + std::to_string(effect.Track);
    int previous = 0;
    for (const int p : effect.Selection) {
        if (p <= previous || p > song.EventCount(effect.Track))
            return "selection names event " + std::to_string(p) + " after " + std::to_string(previous);
        previous = p;
    }
    return {};
}

// The songs each place of the history stands for, to check undo and redo
// against; unknown where the history changed in a way not followed here.
class HistoryModel {
public:
    explicit HistoryModel(const SongDocument& document) : document_(document) { Reset(); }

    // Once the history's memory is small, a new step may push out old ones, and
    // then a new step and one taken into the last can look alike; the model
    // follows only what it can tell apart.
    void LimitMemory() { limited_ = true; }

    // After a command: a new step, one taken into the last, or none.
    void AfterCommand(int indexBefore)
    {
        const QUndoStack& stack = document_.History().Stack();
        if (stack.index() == indexBefore + 1 && stack.count() == stack.index()) {
            states_.resize(static_cast<std::size_t>(indexBefore) + 1);
            states_.push_back(document_.CurrentSong());
        } else if (!limited_ && stack.index() == indexBefore && stack.count() > 0) {
            states_.resize(std::size_t(stack.count()) + 1);
            states_[static_cast<std::size_t>(stack.index())] = document_.CurrentSong();
        } else {
            Reset();
        }
        if (states_.size() != std::size_t(stack.count()) + 1)
            Reset();
    }

    // After an undo or redo: the song must be the one that place stands for.
    std::string AfterMove(const char* move)
    {
        const QUndoStack& stack = document_.History().Stack();
        if (std::size_t(stack.count()) + 1 != states_.size()) {
            Reset();
            return {};
        }
        const std::optional<Song>& expected = states_[static_cast<std::size_t>(stack.index())];
        if (!expected)
            return {};
        if (std::string difference = SongDifference(document_.CurrentSong(), *expected); !difference.empty())
            return std::string(move) + " did not give back the song of that step: " + difference;
        if (document_.CurrentSong().Format != expected->Format
            || document_.CurrentSong().TimeDivision != expected->TimeDivision)
            return std::string(move) + " did not give back the format and division of that step";
        return {};
    }

private:
    void Reset()
    {
        const QUndoStack& stack = document_.History().Stack();
        states_.assign(static_cast<std::size_t>(stack.count()) + 1, std::nullopt);
        states_[static_cast<std::size_t>(stack.index())] = document_.CurrentSong();
    }

    const SongDocument& document_;
    std::deque<std::optional<Song>> states_;
    bool limited_ = false;
};

struct Selection {
    int Track = 1;
    int Event = 0; // 0 when the track is empty
};

Selection Choose(Script& script, const Song& song)
{
    Selection chosen;
    chosen.Track = script.Below(song.TrackCount()) + 1;
    const int count = song.EventCount(chosen.Track);
    chosen.Event = count > 0 ? script.Below(count) + 1 : 0;
    return chosen;
}

constexpr int MaxCommands = 48;

// A selection of many lines: every event, a run, or a scattering of them.
std::vector<int> ChooseMany(Script& script, int count)
{
    std::vector<int> chosen;
    if (count == 0)
        return chosen;
    const int style = script.Byte() % 3;
    const int first = script.Below(count) + 1;
    const int last = first + script.Below(count - first + 1);
    int bits = 0;
    for (int p = 1; p <= count; ++p) {
        if (style == 2 && (p - 1) % 8 == 0)
            bits = script.Byte();
        if (style == 0 || (style == 1 && p >= first && p <= last) || (style == 2 && (bits >> ((p - 1) % 8)) & 1))
            chosen.push_back(p);
    }
    return chosen;
}

// The Change Events dialog's values, within what its boxes let a user give.
EventChange ChooseChange(Script& script)
{
    EventChange change;
    change.Operation = static_cast<ChangeOperation>(script.Below(7));
    change.Mode = static_cast<ValueMode>(script.Below(5));
    change.Semitones = script.Below(255) - 127;
    change.LeaveChannel10 = (script.Byte() & 1) != 0;
    change.Value = change.Mode == ValueMode::Set ? script.Below(128) : script.Word();
    change.Factor = script.Below(1280) / 10.0;
    change.RampFirst = 1 + script.Below(127);
    change.RampLast = 1 + script.Below(127);
    change.Channel = 1 + script.Below(16);
    change.ControllerFrom = script.Below(128);
    change.ControllerTo = script.Below(128);
    change.Ticks = script.Long();
    change.Grid = 1 + script.Word();
    change.Strength = script.Below(101);
    return change;
}

// One command as the window runs it; false when it cannot run on this song.
bool RunCommand(int command, Script& script, SongDocument& document, ScriptPrompter& prompter,
                ScriptEditors& editors)
{
    const Song& song = document.CurrentSong();
    Selection at = Choose(script, song);
    const int count = song.EventCount(at.Track);
    switch (command) {
    case 0: // a double click or Enter on a line
        if (at.Event == 0)
            return false;
        document.EditEvent(at.Track, at.Event, EditOrigin::Existing, prompter, editors);
        return true;
    case 1: { // Add, then the new event's editor
        if (!CanAddEvent(song.TrackAt(at.Track)))
            return false;
        const std::int32_t bound = AddUpperBound(song.TrackAt(at.Track));
        const std::int32_t time = static_cast<std::int32_t>(static_cast<std::uint32_t>(script.Long()) % (std::uint32_t(bound) + 1));
        const int kind = script.Byte();
        const NewEventChoice choice{(kind & 0x80) != 0, static_cast<std::uint8_t>(kind & 0x80 ? script.Byte() : 8 + kind % 7)};
        if (!IsNewEventChoice(choice))
            return false;
        const Placement placement = script.Byte() & 1 ? Placement::Bottom : Placement::Top;
        const AddResult added = document.AddEvent(at.Track, time, placement, choice, prompter);
        if (added.Added)
            document.EditEvent(at.Track, added.EventIndex, EditOrigin::JustAdded, prompter, editors);
        return true;
    }
    case 2: // Delete
        if (at.Event == 0)
            return false;
        document.DeleteEvent(at.Track, at.Event, at.Event - 1, count, prompter);
        return true;
    case 3: { // the two reorder buttons
        const ReorderDirection direction = script.Byte() & 1 ? ReorderDirection::Down : ReorderDirection::Up;
        const int neighbour = direction == ReorderDirection::Up ? at.Event - 1 : at.Event + 1;
        if (at.Event == 0 || neighbour < 1 || neighbour > count)
            return false;
        document.ReorderEvents(at.Track, at.Event, neighbour, at.Event - 1, direction);
        return true;
    }
    case 4: { // Change Time: the dialog takes times within the bounds only
        if (at.Event == 0)
            return false;
        const TimeBounds bounds = ChangeTimeBounds(song.TrackAt(at.Track), at.Event);
        if (bounds.Upper < bounds.Lower)
            return false;
        const std::uint32_t span = static_cast<std::uint32_t>(bounds.Upper - bounds.Lower) + 1;
        const std::int32_t time = bounds.Lower
            + static_cast<std::int32_t>(span == 0 ? static_cast<std::uint32_t>(script.Long())
                                                  : static_cast<std::uint32_t>(script.Long()) % span);
        const Placement placement = script.Byte() & 1 ? Placement::Bottom : Placement::Top;
        document.MoveEvent(at.Track, at.Event, time, placement);
        return true;
    }
    case 5:
        document.OfferFormatConversion(prompter);
        return true;
    case 6: { // Edit Time Division: a number of ticks, an SMPTE choice or Auto Detect
        static constexpr int Rates[] = {24, 25, 29, 30};
        const int kind = script.Byte() % 3;
        const std::int32_t chosen = kind == 0   ? AutoDetectDivision
                                    : kind == 1 ? script.Word() & 0x7FFF
                                                : SmpteDivision(Rates[script.Below(4)], script.Byte());
        document.ApplyTimeDivision(prompter, chosen, (script.Byte() & 1) != 0);
        return true;
    }
    case 7:
        document.ConvertNoteOffs(script.Byte() & 1 ? NoteOffDirection::ToNoteOff : NoteOffDirection::ToNoteOffStar);
        return true;
    case 12: // Change Events on a selection of many lines
        document.ChangeEvents(at.Track, ChooseMany(script, count), ChooseChange(script), prompter);
        return true;
    case 13: // Time on many lines: the same ticks for all
        document.MoveEvents(at.Track, ChooseMany(script, count), script.Long(), prompter);
        return true;
    case 14: // Delete or Cut of many lines
        document.DeleteEvents(at.Track, ChooseMany(script, count),
                              script.Byte() & 1 ? SongDocument::RemovalStyle::Cut : SongDocument::RemovalStyle::Delete,
                              prompter);
        return true;
    case 15: { // Copy on one track, Paste at a line's time or anywhere; the clip through its clipboard bytes
        const Selection from = Choose(script, song);
        const EventClip copied = CopyEvents(song, from.Track, ChooseMany(script, song.EventCount(from.Track)));
        const std::optional<EventClip> clip = ParseClip(SerialiseClip(copied));
        if (!clip || !(*clip == copied))
            return false;
        const std::int32_t time = script.Byte() & 1 && at.Event > 0 ? song.Event(at.Track, at.Event).Time
                                                                    : script.Long() & 0x7FFFFFFF;
        document.PasteEvents(at.Track, time, *clip, prompter);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

std::string CheckEditScript(std::span<const std::uint8_t> input)
{
    if (input.size() < 4)
        return {};
    const std::size_t declared = input[0] | (input[1] << 8) | (input[2] << 16) | (std::size_t(input[3]) << 24);
    const std::size_t length = std::min(declared, input.size() - 4);
    const std::span<const std::uint8_t> file = input.subspan(4, length);
    Script script(input.subspan(4 + length));

    ScriptPrompter prompter(script);
    std::optional<Song> loaded = ReadSong(file, prompter);
    if (!loaded)
        return {};
    SongDocument document;
    document.EditableSong() = std::move(*loaded);
    document.History().Clear();
    if (std::string fault = InvariantFault(document.CurrentSong()); !fault.empty())
        return "as read: " + fault;
    ScriptEditors editors(script, prompter);
    HistoryModel history(document);

    for (int step = 0; step < MaxCommands && !script.AtEnd(); ++step) {
        // Bytes 240..255 are the commands on many events, so that older inputs keep their meaning mostly.
        const int code = script.Byte();
        const int command = code >= 240 ? 12 + code % 4 : code % 12;
        const std::string name = "command " + std::to_string(step + 1) + " (" + std::to_string(command) + "): ";
        if (command == 8 || command == 9) {
            const bool undo = command == 8;
            const std::optional<StepEffect> effect = undo ? document.Undo() : document.Redo();
            if (!effect)
                continue;
            if (std::string fault = history.AfterMove(undo ? "undo" : "redo"); !fault.empty())
                return name + fault;
            if (std::string fault = SelectionFault(document.CurrentSong(), *effect); !fault.empty())
                return name + fault;
        } else if (command == 10) {
            // Save: the song as the writer would store it reloads to the same events.
            if (std::string fault = CheckSavedSong(document.CurrentSong(), (script.Byte() & 1) != 0, false); !fault.empty())
                return name + "save: " + fault;
            continue;
        } else if (command == 11) {
            // A small memory limit makes the history drop its oldest steps.
            document.History().SetByteLimit(std::size_t(script.Word()) * 64);
            history.LimitMemory();
            continue;
        } else {
            const int indexBefore = document.History().Stack().index();
            if (!RunCommand(command, script, document, prompter, editors))
                continue;
            history.AfterCommand(indexBefore);
        }
        if (std::string fault = InvariantFault(document.CurrentSong()); !fault.empty())
            return name + fault;
    }
    if (std::string fault = CheckSavedSong(document.CurrentSong(), true, false); !fault.empty())
        return "at the end: save: " + fault;
    return {};
}
