// One step of the undo history: what a change to the song did, kept so that it
// can be taken back and done again. A step holds only what its change touched;
// the history wraps each in one QUndoCommand.
#pragma once

#include "song.h"

#include <cstddef>
#include <string_view>
#include <vector>

// What a whole-song step changed, so that the window can redraw what it shows.
enum class SongChange {
    Events,   // only events of Track: show it, select Event
    Format,   // the tracks are others: header and track list anew, track 1 shown
    Division, // the division label; the lists when the times moved
    AllEvents // events of every track: the list of the track shown
};

// Where the song stands after a step was undone or done again.
struct StepEffect {
    SongChange Change = SongChange::Events;
    int Track = 0;        // the track the step touched (Events)
    int Event = 0;        // the event to select, 0 for none; gone or hidden: the nearest line
    bool Retimed = false; // Division: the event times changed too
    // A step on many events: the events of Track to select, in track order
    // (Event is the first of them); empty: Event alone.
    std::vector<int> Selection{};
};

class SongStep {
public:
    virtual ~SongStep() = default;
    // The name the Undo and Redo entries show.
    virtual std::string_view Name() const = 0;
    virtual void Undo(Song& song) = 0;
    virtual void Redo(Song& song) = 0;
    // The memory the step keeps alive, for the history's limit.
    virtual std::size_t Bytes() const = 0;
    // Where the song stands after Undo (undone) or Redo.
    virtual StepEffect Effect(bool undone) const = 0;
    // Takes a later step into this one when both are one change to the user;
    // false leaves it a step of its own.
    virtual bool Absorb(const SongStep&) { return false; }
};

// The memory of a record's bytes beside its fixed part.
inline std::size_t RecordBytes(const DataRecord& record)
{
    return sizeof(DataRecord) + record.Data.capacity();
}
