// The steps of the commands that change single events: an edit, an added, a
// deleted, an exchanged or a re-timed event, and the End Of Track events a save
// adds. Each keeps the event (8 bytes) and, where the change touched one, its
// data record; undo and redo go through the same track routines the commands use.
#pragma once

#include "songstep.h"

#include <optional>
#include <string_view>
#include <vector>

class EditEventStep final : public SongStep {
public:
    // The event as it was and is now; its record likewise when the edit could touch it.
    EditEventStep(int track, int eventIndex, TrackEvent before, TrackEvent after,
                  std::optional<DataRecord> recordBefore, std::optional<DataRecord> recordAfter, bool justAdded);
    std::string_view Name() const override;
    void Undo(Song& song) override;
    void Redo(Song& song) override;
    std::size_t Bytes() const override;
    StepEffect Effect(bool undone) const override;

    int Track() const { return track_; }
    int EventIndex() const { return index_; }
    bool JustAdded() const { return justAdded_; }
    const TrackEvent& After() const { return after_; }
    const std::optional<DataRecord>& RecordAfter() const { return recordAfter_; }

private:
    void Put(Song& song, const TrackEvent& event, const std::optional<DataRecord>& record) const;

    int track_;
    int index_;
    TrackEvent before_;
    TrackEvent after_;
    std::optional<DataRecord> recordBefore_;
    std::optional<DataRecord> recordAfter_;
    bool justAdded_;
};

class AddEventStep final : public SongStep {
public:
    // event is event eventIndex of track as added; a meta event brings its record.
    AddEventStep(int track, int eventIndex, TrackEvent event, std::optional<DataRecord> record);
    std::string_view Name() const override;
    void Undo(Song& song) override;
    void Redo(Song& song) override;
    std::size_t Bytes() const override;
    StepEffect Effect(bool undone) const override;
    // The editor that opens on the new event belongs to the addition: its
    // result becomes what the step adds.
    bool Absorb(const SongStep& later) override;

private:
    int track_;
    int index_;
    TrackEvent event_;
    std::optional<DataRecord> record_;
};

class DeleteEventStep final : public SongStep {
public:
    DeleteEventStep(int track, int eventIndex, TrackEvent event);
    std::string_view Name() const override;
    void Undo(Song& song) override;
    void Redo(Song& song) override;
    std::size_t Bytes() const override { return sizeof(*this); }
    StepEffect Effect(bool undone) const override;

private:
    int track_;
    int index_;
    TrackEvent event_;
};

class ReorderStep final : public SongStep {
public:
    // selected was exchanged with neighbour, the event on the line above (up) or below.
    ReorderStep(int track, int selected, int neighbour, bool up);
    std::string_view Name() const override;
    void Undo(Song& song) override;
    void Redo(Song& song) override;
    std::size_t Bytes() const override { return sizeof(*this); }
    StepEffect Effect(bool undone) const override;

private:
    int track_;
    int selected_;
    int neighbour_;
    bool up_;
};

class ChangeTimeStep final : public SongStep {
public:
    // The event at from, at oldTime, went to index to at newTime.
    ChangeTimeStep(int track, int from, int to, std::int32_t oldTime, std::int32_t newTime);
    std::string_view Name() const override;
    void Undo(Song& song) override;
    void Redo(Song& song) override;
    std::size_t Bytes() const override { return sizeof(*this); }
    StepEffect Effect(bool undone) const override;

private:
    int track_;
    int from_;
    int to_;
    std::int32_t oldTime_;
    std::int32_t newTime_;
};

class EndOfTrackStep final : public SongStep {
public:
    // The tracks a save gave an End Of Track, in order; each is now its last event.
    explicit EndOfTrackStep(const Song& song, std::vector<int> tracks);
    std::string_view Name() const override;
    void Undo(Song& song) override;
    void Redo(Song& song) override;
    std::size_t Bytes() const override;
    StepEffect Effect(bool undone) const override;

private:
    std::vector<int> tracks_;
    int firstIndex_; // the added event's index in the first track
};
