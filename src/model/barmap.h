// The song's bars: where each tick falls as bar, beat and tick, from the Time
// Signature events of the timing tracks (4/4 before the first), and back. The
// beat is the signature's denominator note; a signature that falls inside a
// bar starts a new bar there.
#pragma once

#include "song.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

struct BarPosition {
    std::int64_t Bar = 1;  // from 1
    std::int64_t Beat = 1; // from 1
    std::int64_t Tick = 0; // from 0, within the beat
};

class BarMap {
public:
    // The bars of the given tracks (numbered from 1) of the song.
    BarMap(const Song& song, std::span<const int> tracks);

    // False for divisions without beats: SMPTE, and 0 ticks per beat.
    bool HasBars() const { return !segments_.empty(); }

    // The position of a tick from 0 on (earlier ticks count as tick 0).
    BarPosition PositionOf(std::int64_t tick) const;

    // The tick of a position, or the reason why no tick has it.
    std::variant<std::int64_t, std::string> TickOf(const BarPosition& position) const;

    // Positions of ascending ticks at the cost of a step each rather than a search.
    class Walker {
    public:
        explicit Walker(const BarMap& map) : map_(map) {}
        BarPosition PositionOf(std::int64_t tick);

    private:
        const BarMap& map_;
        std::size_t segment_ = 0;
    };

private:
    // A stretch of one signature; positions inside count in ticks x 2^Exponent,
    // so that a beat of a fraction of a tick is still exact.
    struct Segment {
        std::int64_t Tick;
        std::int64_t Bar; // the bar starting at Tick, from 0
        std::int64_t Numerator;
        int Exponent;
    };
    BarPosition PositionIn(const Segment& segment, std::int64_t tick) const;

    std::vector<Segment> segments_;
    std::int64_t division_ = 0;
};
