/*
 * Undo steps for single events and for added End of Track events. They store track and event
 * indices rather than pointers, and those fit only the song as the step left it, so steps have to
 * be undone in reverse order and redone in the original one. Indices count from 1, for events and
 * data records alike. Added data records sit at the end of the song's pool and are popped from
 * there on undo.
 */
#include "eventsteps.h"

#include "stepnames.h"
#include "trackedit.h"
#include "writer.h"

namespace {

// Counts only the record's bytes on the heap; the optional itself lies inside the step and is
// covered by sizeof.
std::size_t Bytes(const std::optional<DataRecord>& record)
{
    return record ? record->Data.capacity() : 0;
}

// Takes back the record an added event brought, which is the pool's last one
// as long as every later step has been undone first.
void DropRecordOf(Song& song, const TrackEvent& event)
{
    // Indices count from 1, so the last record's index equals the count. The second test matters
    // for an event with index 0 and an empty pool: 0 equals 0, and pop_back on an empty pool is
    // undefined.
    if (event.DataIndex() == song.DataCount() && song.DataCount() > 0)
        song.DataPool.pop_back();
}

} // namespace

EditEventStep::EditEventStep(int track, int eventIndex, TrackEvent before, TrackEvent after,
                             std::optional<DataRecord> recordBefore, std::optional<DataRecord> recordAfter,
                             bool justAdded)
    : track_(track), index_(eventIndex), before_(before), after_(after), recordBefore_(std::move(recordBefore)),
      recordAfter_(std::move(recordAfter)), justAdded_(justAdded)
{
}

std::string_view EditEventStep::Name() const { return stepname::EditEvent; }

// The record is looked up through the event just given and overwritten in place, so the pool keeps
// its size and other events' indices stay right.
void EditEventStep::Put(Song& song, const TrackEvent& event, const std::optional<DataRecord>& record) const
{
    song.Event(track_, index_) = event;
    if (record)
        if (DataRecord* stored = song.RecordOf(event))
            *stored = *record;
}

void EditEventStep::Undo(Song& song) { Put(song, before_, recordBefore_); }
void EditEventStep::Redo(Song& song) { Put(song, after_, recordAfter_); }

std::size_t EditEventStep::Bytes() const
{
    // The :: is needed because the member of the same name hides the helper.
    return sizeof(*this) + ::Bytes(recordBefore_) + ::Bytes(recordAfter_);
}

StepEffect EditEventStep::Effect(bool) const
{
    return {SongChange::Events, track_, index_};
}

AddEventStep::AddEventStep(int track, int eventIndex, TrackEvent event, std::optional<DataRecord> record)
    : track_(track), index_(eventIndex), event_(event), record_(std::move(record))
{
}

std::string_view AddEventStep::Name() const { return stepname::AddEvent; }

void AddEventStep::Undo(Song& song)
{
    // The removed event is used rather than event_, because Redo may have given it another data
    // index than the stored one.
    const TrackEvent added = RemoveEvent(song.TrackAt(track_), index_);
    if (record_)
        DropRecordOf(song, added);
}

void AddEventStep::Redo(Song& song)
{
    // Works on a copy: the appended record's index is known only now and belongs to this redo.
    TrackEvent event = event_;
    if (record_)
        if (const auto index = song.AppendRecord()) {
            song.Record(*index) = *record_;
            event.SetDataIndex(*index);
        }
    InsertEvent(song.TrackAt(track_), index_, event);
}

std::size_t AddEventStep::Bytes() const
{
    return sizeof(*this) + ::Bytes(record_);
}

StepEffect AddEventStep::Effect(bool) const
{
    return {SongChange::Events, track_, index_};
}

// Folds the edit that completes a new event into the step that added it, so one undo removes both.
// Any other step, or an edit at another track or index, gives false and leaves this step
// unchanged.
bool AddEventStep::Absorb(const SongStep& later)
{
    const auto* edit = dynamic_cast<const EditEventStep*>(&later);
    if (!edit || !edit->JustAdded() || edit->Track() != track_ || edit->EventIndex() != index_)
        return false;
    event_ = edit->After();
    if (record_ && edit->RecordAfter())
        record_ = edit->RecordAfter();
    return true;
}

DeleteEventStep::DeleteEventStep(int track, int eventIndex, TrackEvent event)
    : track_(track), index_(eventIndex), event_(event)
{
}

std::string_view DeleteEventStep::Name() const { return stepname::DeleteEvent; }
// Deleting takes the event out of its track but leaves its data record in the pool, so the stored
// event's data index still fits when it is put back.
void DeleteEventStep::Undo(Song& song) { InsertEvent(song.TrackAt(track_), index_, event_); }
void DeleteEventStep::Redo(Song& song) { RemoveEvent(song.TrackAt(track_), index_); }

StepEffect DeleteEventStep::Effect(bool) const
{
    // Once deleted, the index names the event that followed: the nearest line.
    return {SongChange::Events, track_, index_};
}

ReorderStep::ReorderStep(int track, int selected, int neighbour, bool up)
    : track_(track), selected_(selected), neighbour_(neighbour), up_(up)
{
}

std::string_view ReorderStep::Name() const { return up_ ? stepname::MoveEventUp : stepname::MoveEventDown; }
// Undo and redo make the same call, as exchanging the same two places twice restores the order.
void ReorderStep::Undo(Song& song) { ExchangeEvents(song.TrackAt(track_), selected_, neighbour_); }
void ReorderStep::Redo(Song& song) { ExchangeEvents(song.TrackAt(track_), selected_, neighbour_); }

StepEffect ReorderStep::Effect(bool undone) const
{
    // The selection follows the moved event: moved up from 5 to 4, it is selected at 4 when done
    // and at 5 when undone.
    return {SongChange::Events, track_, undone ? selected_ : neighbour_};
}

ChangeTimeStep::ChangeTimeStep(int track, int from, int to, std::int32_t oldTime, std::int32_t newTime)
    : track_(track), from_(from), to_(to), oldTime_(oldTime), newTime_(newTime)
{
}

std::string_view ChangeTimeStep::Name() const { return stepname::ChangeTime; }
// The redo with its ends swapped: an event moved from 3 to 7 as its time went from 100 to 400 goes
// from 7 back to 3 at time 100.
void ChangeTimeStep::Undo(Song& song) { RelocateEvent(song.TrackAt(track_), to_, from_, oldTime_); }
void ChangeTimeStep::Redo(Song& song) { RelocateEvent(song.TrackAt(track_), from_, to_, newTime_); }

StepEffect ChangeTimeStep::Effect(bool undone) const
{
    return {SongChange::Events, track_, undone ? from_ : to_};
}

// Built once the events are added, so the count is the index of the first track's new event.
// firstIndex_ reads the member because the parameter has been moved from, so tracks_ has to be
// declared before it.
EndOfTrackStep::EndOfTrackStep(const Song& song, std::vector<int> tracks)
    : tracks_(std::move(tracks)), firstIndex_(tracks_.empty() ? 0 : song.EventCount(tracks_.front()))
{
}

std::string_view EndOfTrackStep::Name() const { return stepname::AddEndOfTrack; }

void EndOfTrackStep::Undo(Song& song)
{
    // Backwards, because Redo adds track by track. If tracks 1 and 3 received records 10 and 11,
    // record 11 has to go first; forwards, 10 would not be the last one and would stay in the
    // pool.
    for (auto t = tracks_.rbegin(); t != tracks_.rend(); ++t) {
        Track& track = song.TrackAt(*t);
        const TrackEvent added = RemoveEvent(track, static_cast<int>(track.Events.size()));
        DropRecordOf(song, added);
    }
}

void EndOfTrackStep::Redo(Song& song)
{
    for (const int t : tracks_)
        AddEndOfTrack(song, t);
}

std::size_t EndOfTrackStep::Bytes() const
{
    return sizeof(*this) + tracks_.capacity() * sizeof(int);
}

StepEffect EndOfTrackStep::Effect(bool) const
{
    // Undone, the index is past the track's end: its last line is the nearest.
    return {SongChange::Events, tracks_.empty() ? 0 : tracks_.front(), firstIndex_};
}
