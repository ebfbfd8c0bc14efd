/*
 * Keeps a command on many events undoable at a low cost in memory. The constructor compares the
 * two selections with lists the step already holds and stores only those found nowhere else; the
 * two accessors find the right list again, and Effect hands out the one that fits the direction.
 */
#include "bulksteps.h"

namespace {

// Lists that grew while the command ran may hold spare capacity, which would last as long as the
// step and be counted by Bytes.
void Shrink(BulkRecord& record)
{
    record.Positions.shrink_to_fit();
    record.NewPositions.shrink_to_fit();
    record.OldEvents.shrink_to_fit();
    record.NewEvents.shrink_to_fit();
    record.OldTimes.shrink_to_fit();
    record.NewTimes.shrink_to_fit();
    record.AddedRecords.shrink_to_fit();
    record.OldFields.shrink_to_fit();
    record.NewFields.shrink_to_fit();
}

} // namespace

BulkStep::BulkStep(std::string name, BulkRecord record, EventPositions selectedBefore, EventPositions selectedAfter)
    : name_(std::move(name)), record_(std::move(record))
{
    Shrink(record_);
    // A selection the record already holds is not kept twice.
    if (selectedBefore == record_.Positions)
        before_ = Kept::RecordPositions;
    else
        selectedBefore_ = std::move(selectedBefore);
    // The before selection has to be settled by now, since SelectedBefore() reads it. If events 3,
    // 4 and 5 were selected and stay so, the list is kept once at most.
    if (selectedAfter == record_.NewPositions)
        after_ = Kept::RecordNewPositions;
    else if (selectedAfter == SelectedBefore())
        after_ = Kept::SameAsBefore;
    else
        selectedAfter_ = std::move(selectedAfter);
    selectedBefore_.shrink_to_fit();
    selectedAfter_.shrink_to_fit();
}

const EventPositions& BulkStep::SelectedBefore() const
{
    return before_ == Kept::RecordPositions ? record_.Positions : selectedBefore_;
}

const EventPositions& BulkStep::SelectedAfter() const
{
    switch (after_) {
    case Kept::RecordPositions: return record_.Positions;
    case Kept::RecordNewPositions: return record_.NewPositions;
    case Kept::SameAsBefore: return SelectedBefore();
    case Kept::Own: break;
    }
    return selectedAfter_;
}

std::size_t BulkStep::Bytes() const
{
    // A shared selection leaves its own list empty and adds nothing here; the record's lists are
    // counted once, by BulkRecordBytes.
    return sizeof(*this) + name_.capacity() + BulkRecordBytes(record_)
           + (selectedBefore_.capacity() + selectedAfter_.capacity()) * sizeof(int);
}

StepEffect BulkStep::Effect(bool undone) const
{
    StepEffect effect;
    effect.Track = record_.Track;
    effect.Selection = undone ? SelectedBefore() : SelectedAfter();
    effect.Event = effect.Selection.empty() ? 0 : effect.Selection.front();
    return effect;
}

std::string BulkStepName(std::string_view verb, int count)
{
    return std::string(verb) + " " + std::to_string(count) + (count == 1 ? " Event" : " Events");
}
