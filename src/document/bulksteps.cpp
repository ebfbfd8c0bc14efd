#include "bulksteps.h"

BulkStep::BulkStep(std::string name, BulkRecord record, EventPositions selectedBefore, EventPositions selectedAfter)
    : name_(std::move(name)), record_(std::move(record)), selectedBefore_(std::move(selectedBefore)),
      selectedAfter_(std::move(selectedAfter))
{
}

std::size_t BulkStep::Bytes() const
{
    return sizeof(*this) + name_.capacity() + BulkRecordBytes(record_)
           + (selectedBefore_.capacity() + selectedAfter_.capacity()) * sizeof(int);
}

StepEffect BulkStep::Effect(bool undone) const
{
    StepEffect effect;
    effect.Track = record_.Track;
    effect.Selection = undone ? selectedBefore_ : selectedAfter_;
    effect.Event = effect.Selection.empty() ? 0 : effect.Selection.front();
    return effect;
}

std::string BulkStepName(std::string_view verb, int count)
{
    return std::string(verb) + " " + std::to_string(count) + (count == 1 ? " Event" : " Events");
}
