// The song's clock: where each tick falls in seconds, in milliseconds and in
// samples, from the Set Tempo events of the timing tracks or from an SMPTE
// division. Playback and the event list's clock column both read it.
#pragma once

#include "song.h"

#include <cstdint>
#include <span>
#include <vector>

// The tracks whose Set Tempo and Time Signature events hold for track t
// (numbered from 1): every track in formats 0 and 1, the track alone in format 2.
std::vector<int> TimingTracks(const Song& song, int t);

// The meta events of one type and data length in the given tracks, as their
// ticks (from 0) and data, in time order; of several at one tick the one later
// in track order comes later.
struct TimedMeta {
    std::int64_t Tick;
    const ByteString* Data;
};
std::vector<TimedMeta> TimedMetaEvents(const Song& song, std::span<const int> tracks, std::uint8_t metaType,
                                       std::size_t length);

// Frames per second of an SMPTE division as the fraction Numerator / Denominator.
struct FrameRate {
    std::int64_t Numerator = 0;
    std::int64_t Denominator = 1;
};

// The frame rate an SMPTE division (32768 and up) plays at. The file format
// stores the rate as a negative upper byte (-24, -25, -29, -30); the program's
// own composition stores 32768 + 256 x frames. The two are told apart by the
// four standard bytes, and 29 in either means the 29.97 drop-frame rate.
FrameRate SmpteFrameRate(std::int32_t division);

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

    // The time of the tick from tick 0 in milliseconds, rounded to the nearest.
    std::int64_t MillisecondsAt(std::int64_t tick) const { return SamplesBetween(0, tick, 1000); }

    // The tick whose time lies nearest to the given milliseconds (the earlier of
    // two as near); ticks from 0 on.
    std::int64_t TickNearest(std::int64_t milliseconds) const;

    // Times of ascending ticks one after another, at the cost of a step each
    // rather than a search: the event list's column walks its track with it.
    class Walker {
    public:
        explicit Walker(const TempoMap& map) : map_(map) {}
        std::int64_t MillisecondsAt(std::int64_t tick);

    private:
        const TempoMap& map_;
        std::size_t segment_ = 0;
    };

private:
    // The time from tick 0 counts in units of 1/denominator_ seconds: microseconds
    // times ticks per beat for a standard division, frame-rate denominators for SMPTE.
    struct Segment {
        std::int64_t Tick;
        std::int64_t Units; // the time of Tick
        std::int64_t UnitsPerTick;
    };
    std::int64_t UnitsAt(std::int64_t tick) const;
    std::int64_t UnitsIn(const Segment& segment, std::int64_t tick) const;
    const Segment& SegmentOf(std::int64_t tick) const;

    std::vector<Segment> segments_;
    std::int64_t denominator_ = 0;
};
