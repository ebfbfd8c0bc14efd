// The steps of the whole-song commands. A conversion, a rescale or the Note Off
// converter keeps the song as it was and trades it for the song as it is on each
// undo and redo, so that both take the same few moves whatever the song's size;
// a division change that leaves the times alone keeps two numbers.
#pragma once

#include "songstep.h"

#include <cstdint>
#include <string_view>

// The memory a song holds: its events and its data pool.
std::size_t SongBytes(const Song& song);

class SongSnapshotStep final : public SongStep {
public:
    // kept is the song as it was before the command changed it.
    SongSnapshotStep(std::string_view name, SongChange change, Song kept);
    std::string_view Name() const override { return name_; }
    void Undo(Song& song) override { Trade(song); }
    void Redo(Song& song) override { Trade(song); }
    std::size_t Bytes() const override { return bytes_; }
    StepEffect Effect(bool undone) const override;

private:
    void Trade(Song& song);

    std::string_view name_;
    SongChange change_;
    Song kept_;
    std::size_t bytes_;
};

class DivisionStep final : public SongStep {
public:
    DivisionStep(std::int32_t before, std::int32_t after) : before_(before), after_(after) {}
    std::string_view Name() const override;
    void Undo(Song& song) override { song.TimeDivision = before_; }
    void Redo(Song& song) override { song.TimeDivision = after_; }
    std::size_t Bytes() const override { return sizeof(*this); }
    StepEffect Effect(bool undone) const override;

private:
    std::int32_t before_;
    std::int32_t after_;
};
