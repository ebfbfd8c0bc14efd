// The step of a command on many events of one track: it keeps the record the
// command returned (only what changed) and the selections to restore.
#pragma once

#include "bulkedit.h"
#include "songstep.h"

#include <cstdint>
#include <string>

class BulkStep final : public SongStep {
public:
    // selectedBefore: the events to select once undone; selectedAfter: once done again.
    BulkStep(std::string name, BulkRecord record, EventPositions selectedBefore, EventPositions selectedAfter);
    std::string_view Name() const override { return name_; }
    void Undo(Song& song) override { UndoBulk(song, record_); }
    void Redo(Song& song) override { RedoBulk(song, record_); }
    std::size_t Bytes() const override;
    StepEffect Effect(bool undone) const override;

private:
    // Where a selection is kept: in the step's own list, or in the record.
    enum class Kept : std::uint8_t { Own, RecordPositions, RecordNewPositions, SameAsBefore };
    const EventPositions& SelectedBefore() const;
    const EventPositions& SelectedAfter() const;

    std::string name_;
    BulkRecord record_;
    Kept before_ = Kept::Own;
    Kept after_ = Kept::Own;
    EventPositions selectedBefore_;
    EventPositions selectedAfter_;
};

// "Delete 12 Events" and its kin: the verb and the count ("1 Event" for one).
std::string BulkStepName(std::string_view verb, int count);
