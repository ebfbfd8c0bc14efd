// The events of a song as a synth hears them: every played track merged in time
// order, with the chase that makes a start in the middle sound right.
#pragma once

#include "song.h"

#include <cstdint>
#include <vector>

// The tracks that sound together: all of them, except in format 2, where each
// track is a song of its own and only the shown one plays.
std::vector<int> PlayedTracks(const Song& song, int shownTrack);

// True for the events a synth is sent: channel events and complete
// system-exclusive messages. Meta events and the other status-F events are not.
bool IsSoundingEvent(const Song& song, const TrackEvent& event);

// True for the sounding events that set a channel's state rather than play a
// note: controllers, programs, channel pressure, pitch bends, system exclusive.
bool IsChasedEvent(const TrackEvent& event);

// The bytes of a system-exclusive event between F0 and F7, without either; empty
// for an event that is no complete message.
struct SysexBytes {
    const std::uint8_t* Data = nullptr;
    std::size_t Size = 0;
};
SysexBytes SysexOf(const Song& song, const TrackEvent& event);

// Walks the events of several tracks in the order of their times; events at the
// same time come in track order, then in their order within the track.
class MergedEvents {
public:
    MergedEvents(const Song& song, const std::vector<int>& tracks);

    bool AtEnd() const { return heap_.empty(); }
    const TrackEvent& Current() const { return *heap_.front().Next; }
    void Advance();

private:
    struct Cursor {
        const TrackEvent* Next;
        const TrackEvent* End;
        int Order;
    };
    static bool Later(const Cursor& a, const Cursor& b);

    std::vector<Cursor> heap_;
};
