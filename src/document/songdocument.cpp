/*
 * Runs the editing routines on the song and keeps the undo history in step with them. The
 * single-event commands copy whatever old values their step needs, run the routine, and record
 * only when it reports a change. The whole-song commands copy the song beforehand instead, and
 * forget the history when no copy can be kept. Opening, closing and saving set the point at which
 * the history counts as saved, and State is derived from that point.
 */
#include "songdocument.h"

#include "eventsteps.h"
#include "formatconversion.h"
#include "songsteps.h"
#include "stepnames.h"

EditState SongDocument::State() const
{
    // Reverting outranks the history, so HasUnsavedChanges is false even with steps past the saved
    // state.
    if (reverting_)
        return EditState::Reverting;
    return history_.AtSavedState() ? EditState::Unchanged : EditState::Changed;
}

OpenResult SongDocument::Open(const FilePath& path, Prompter& prompter)
{
    path_ = path;
    // Reading into a local keeps song_ intact when the read fails. The old steps are cleared only
    // after success, since they describe events of the song being replaced.
    Song song;
    const OpenResult result = ReadSongFile(path_, prompter, song);
    if (!result.Opened())
        return result;
    history_.Clear();
    song_ = std::move(song);
    reverting_ = false;
    return result;
}

void SongDocument::OpenRepaired(Song song)
{
    history_.Clear();
    song_ = std::move(song);
    reverting_ = false;
    // Forget must follow Clear, which marks the empty history as saved; the other way round the
    // song would read as Unchanged.
    history_.Forget();
}

OpenResult SongDocument::Revert(Prompter& prompter)
{
    DiscardChanges();
    // Close also drops the reverting flag, so if Open then fails the document is empty and
    // Unchanged, not left in Reverting.
    Close();
    return Open(path_, prompter);
}

void SongDocument::DiscardChanges()
{
    reverting_ = true;
}

void SongDocument::Close()
{
    history_.Clear();
    song_.Clear();
    reverting_ = false;
}

SaveOutcome SongDocument::Save(Prompter& prompter)
{
    return SaveAs(path_, prompter);
}

SaveOutcome SongDocument::SaveAs(const FilePath& path, Prompter& prompter)
{
    SaveOutcome outcome = WriteSongFile(song_, path, prompter);
    // Recorded ahead of the success test, because the tracks have changed even when the write
    // failed; the step then lies past the saved point and the song is Changed. On success
    // MarkSaved runs after it, so the saved state includes the added events.
    if (!outcome.TracksGivenEndOfTrack.empty())
        history_.Record(std::make_unique<EndOfTrackStep>(song_, outcome.TracksGivenEndOfTrack));
    if (!outcome.Saved())
        return outcome;
    path_ = path;
    reverting_ = false;
    history_.MarkSaved();
    return outcome;
}

EditOutcome SongDocument::EditEvent(int track, int eventIndex, EditOrigin origin, Prompter& prompter,
                                    EventEditors& editors)
{
    const bool justAdded = origin == EditOrigin::JustAdded;
    // Out-of-range indices still go to DispatchEdit for its outcome, but skip the copying below,
    // which needs an existing event.
    if (track < 1 || track > song_.TrackCount() || eventIndex < 1 || eventIndex > song_.EventCount(track))
        return DispatchEdit(song_, track, eventIndex, justAdded, prompter, editors);
    const TrackEvent before = song_.Event(track, eventIndex);
    // Only the meta editors change a record; the viewer's data, however long, is not copied.
    const EditorKind editor = EditorFor(song_, before);
    const bool touchesRecord = before.IsMeta() && editor != EditorKind::DataViewer
                               && editor != EditorKind::SmpteOffset;
    std::optional<DataRecord> recordBefore;
    if (touchesRecord)
        recordBefore = *song_.RecordOf(before);

    const EditOutcome outcome = DispatchEdit(song_, track, eventIndex, justAdded, prompter, editors);
    if (!outcome.MarkEdited)
        return outcome;
    const TrackEvent after = song_.Event(track, eventIndex);
    std::optional<DataRecord> recordAfter;
    if (touchesRecord)
        recordAfter = *song_.RecordOf(after);
    if (after == before && recordAfter == recordBefore)
        return outcome; // a new event left as it came: the addition's step has it
    history_.Record(std::make_unique<EditEventStep>(track, eventIndex, before, after, std::move(recordBefore),
                                                    std::move(recordAfter), justAdded));
    return outcome;
}

AddResult SongDocument::AddEvent(int track, std::int32_t time, Placement placement, NewEventChoice choice,
                                 Prompter& prompter)
{
    // The leading :: picks the free routine; without it the name would find this member function.
    const AddResult result = ::AddEvent(song_, track, time, placement, choice, prompter);
    if (!result.Added)
        return result;
    const TrackEvent& event = song_.Event(track, result.EventIndex);
    std::optional<DataRecord> record;
    if (choice.Meta)
        record = *song_.RecordOf(event);
    history_.Record(std::make_unique<AddEventStep>(track, result.EventIndex, event, std::move(record)));
    return result;
}

DeleteResult SongDocument::DeleteEvent(int track, int eventIndex, int listPosition, int lineCount,
                                       Prompter& prompter)
{
    const bool valid = track >= 1 && track <= song_.TrackCount() && eventIndex >= 1
                       && eventIndex <= song_.EventCount(track);
    // Copied before the deletion, because afterwards the index names another event or none. For
    // invalid indices a blank event stands in and the routine still runs to give its result.
    const TrackEvent event = valid ? song_.Event(track, eventIndex) : TrackEvent{};
    const DeleteResult result = ::DeleteEvent(song_, track, eventIndex, listPosition, lineCount, prompter);
    if (result.Deleted)
        history_.Record(std::make_unique<DeleteEventStep>(track, eventIndex, event));
    return result;
}

ReorderResult SongDocument::ReorderEvents(int track, int selectedEvent, int neighbourEvent, int listPosition,
                                          ReorderDirection direction)
{
    if (track < 1 || track > song_.TrackCount())
        return {};
    const ReorderResult result = ::ReorderEvents(song_.TrackAt(track), selectedEvent, neighbourEvent, listPosition,
                                                 direction);
    if (result.Exchanged)
        history_.Record(std::make_unique<ReorderStep>(track, selectedEvent, neighbourEvent,
                                                      direction == ReorderDirection::Up));
    return result;
}

MoveResult SongDocument::MoveEvent(int track, int eventIndex, std::int32_t newTime, Placement placement)
{
    if (track < 1 || track > song_.TrackCount() || eventIndex < 1 || eventIndex > song_.EventCount(track))
        return {};
    // Taken before the move, since afterwards eventIndex may hold a different event. If event 5
    // goes to index 3, the step keeps 5, 3 and both times.
    const std::int32_t oldTime = song_.Event(track, eventIndex).Time;
    const MoveResult result = ::MoveEvent(song_.TrackAt(track), eventIndex, newTime, placement);
    if (result.Changed)
        history_.Record(std::make_unique<ChangeTimeStep>(track, eventIndex, result.NewIndex, oldTime, newTime));
    return result;
}

std::optional<Song> SongDocument::SnapshotForStep() const
{
    // The size is tested before copying, so a song too big for the history costs no copy.
    if (!history_.CanKeep(SongBytes(song_)))
        return std::nullopt;
    return song_;
}

void SongDocument::RecordWholeSong(std::optional<Song> before, std::string_view name, SongChange change)
{
    // Without a copy the change stands but cannot be undone, and the earlier steps no longer fit
    // the song, so they are dropped too and the song counts as Changed.
    if (before)
        history_.Record(std::make_unique<SongSnapshotStep>(name, change, std::move(*before)));
    else
        history_.Forget();
}

TransformOutcome SongDocument::OfferFormatConversion(Prompter& prompter)
{
    std::optional<Song> before = FormatConversionRefusal(song_) ? std::nullopt : SnapshotForStep();
    const TransformOutcome outcome = ::OfferFormatConversion(song_, prompter);
    // Format is read after the conversion, so the step is named for the format arrived at: 0 gives
    // ConvertToFormat0, anything else ConvertToFormat1.
    if (outcome == TransformOutcome::Changed)
        RecordWholeSong(std::move(before), song_.Format == 0 ? stepname::ConvertToFormat0 : stepname::ConvertToFormat1,
                        SongChange::Format);
    return outcome;
}

DivisionChange SongDocument::ApplyTimeDivision(Prompter& prompter, std::int32_t chosen, bool rescale)
{
    // Kept because the routine overwrites it; a change without rescaling is recorded as just the
    // old and new division.
    const std::int32_t division = song_.TimeDivision;
    // Only a rescale moves the times; only then is the song worth keeping.
    std::optional<Song> before = rescale ? SnapshotForStep() : std::nullopt;
    const DivisionChange change = ::ApplyTimeDivision(song_, prompter, chosen, rescale);
    if (change.Outcome != TransformOutcome::Changed)
        return change;
    if (change.Rescaled)
        RecordWholeSong(std::move(before), stepname::ChangeTimeDivision, SongChange::Division);
    else
        history_.Record(std::make_unique<DivisionStep>(division, song_.TimeDivision));
    return change;
}

int SongDocument::ConvertNoteOffs(NoteOffDirection direction)
{
    // A song too big to copy is still converted; the empty snapshot then makes RecordWholeSong
    // forget the history.
    std::optional<Song> before = SnapshotForStep();
    const int converted = ::ConvertNoteOffs(song_, direction);
    RecordWholeSong(std::move(before), stepname::ConvertNoteOffs, SongChange::AllEvents);
    return converted;
}
