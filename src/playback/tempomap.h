// The song's clock: where each tick falls in seconds and in samples, from the
// Set Tempo events of the played tracks or from an SMPTE division.
#pragma once

#include "song.h"

#include <cstdint>
#include <span>
#include <vector>

class TempoMap {
public:
    // Builds the clock of the given tracks (numbered from 1) of the song. Until
    // the first Set Tempo a beat lasts 500000 microseconds.
    TempoMap(const Song& song, std::span<const int> tracks);

    // False when the division gives ticks no length: 0 ticks per beat, or SMPTE
    // with 0 frames per second or 0 ticks per frame.
    bool HasTime() const { return denominator_ != 0; }

    // The sample, at the given rate, nearest to the time between two ticks;
    // computed from the exact time of each, so no error adds up over a song.
    std::int64_t SamplesBetween(std::int64_t fromTick, std::int64_t toTick, int sampleRate) const;

    // The tick sounding the given number of samples after fromTick (the last
    // tick that has begun).
    std::int64_t TickAfter(std::int64_t fromTick, std::int64_t samples, int sampleRate) const;

private:
    // The time from tick 0 counts in units of 1/denominator_ seconds: microseconds
    // times ticks per beat for a standard division, ticks for SMPTE.
    struct Segment {
        std::int64_t Tick;
        std::int64_t Units; // the time of Tick
        std::int64_t UnitsPerTick;
    };
    std::int64_t UnitsAt(std::int64_t tick) const;
    const Segment& SegmentOf(std::int64_t tick) const;

    std::vector<Segment> segments_;
    std::int64_t denominator_ = 0;
};
