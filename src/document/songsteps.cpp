/*
 * Measures the memory a song holds and carries out the whole-song steps. A snapshot step owns one
 * complete song and trades it with the live one on Undo and Redo alike, so the two calls must
 * alternate.
 */
#include "songsteps.h"

#include "stepnames.h"

#include <utility>

std::size_t SongBytes(const Song& song)
{
    std::size_t bytes = sizeof(Song);
    for (const SongSlot& slot : song.Slots) {
        bytes += slot.capacity() * sizeof(Track);
        for (const Track& track : slot)
            bytes += track.Events.capacity() * sizeof(TrackEvent);
    }
    bytes += song.DataPool.capacity() * sizeof(DataRecord);
    for (const DataRecord& record : song.DataPool)
        bytes += record.Data.capacity();
    return bytes;
}

SongSnapshotStep::SongSnapshotStep(std::string_view name, SongChange change, Song kept)
    : name_(name), change_(change), kept_(std::move(kept)), bytes_(SongBytes(kept_))
{
}

void SongSnapshotStep::Trade(Song& song)
{
    // Swapping moves the vectors' storage only; the song stays where views see it.
    std::swap(song, kept_);
    // The kept song is now the other state, with vectors of other capacities, so the old count no
    // longer holds.
    bytes_ = SongBytes(kept_);
}

StepEffect SongSnapshotStep::Effect(bool) const
{
    StepEffect effect;
    effect.Change = change_;
    effect.Retimed = change_ == SongChange::Division;
    return effect;
}

std::string_view DivisionStep::Name() const { return stepname::ChangeTimeDivision; }

StepEffect DivisionStep::Effect(bool) const
{
    StepEffect effect;
    effect.Change = SongChange::Division;
    return effect;
}
