/*
 * Converts between ticks and bar, beat and tick under changing time signatures. The constructor
 * cuts the song into segments, one for each signature in force, each with its first tick and the
 * number of bars before it. PositionOf and the Walker find the segment of a tick and leave the
 * arithmetic to PositionIn; TickOf searches by bar and goes the other way. Lengths are counted in
 * units of a tick divided by 2^Exponent, where a beat is always 4 * division_ units, so beats that
 * are no whole number of ticks stay exact.
 */
#include "barmap.h"

#include "numbers.h"
#include "tempomap.h"

#include <algorithm>

namespace {

constexpr std::uint8_t TimeSignatureType = 88;
// Beats of 2^-30 of a whole note and finer have no use, and keep the scaled
// positions inside 64 bits.
constexpr int LargestExponent = 30;

struct SignatureChange {
    std::int64_t Tick;
    std::int64_t Numerator;
    int Exponent;
};

} // namespace

BarMap::BarMap(const Song& song, std::span<const int> tracks)
{
    // Leaves segments_ empty for a division that is not ticks per beat, and the lookups then
    // return an empty position or a refusal.
    if (song.TimeDivision <= 0 || song.TimeDivision >= 32768)
        return;
    division_ = song.TimeDivision;

    // 4/4 holds until the first signature (the exponent 2 means 2^2 = 4). This segment also
    // ensures that there is always a last one to compare with.
    segments_.push_back({0, 0, 4, 2});
    // Of several signatures at one tick the last in track order holds.
    for (const TimedMeta& meta : TimedMetaEvents(song, tracks, TimeSignatureType, 4)) {
        // A signature of no beats or of an unusable beat holds nothing.
        const SignatureChange change{meta.Tick, (*meta.Data)[0], (*meta.Data)[1]};
        if (change.Numerator == 0 || change.Exponent > LargestExponent)
            continue;
        Segment& last = segments_.back();
        // Overwriting keeps the segment's bar count and the ticks strictly rising. A signature at
        // tick 0 replaces the 4/4 this way.
        if (change.Tick == last.Tick) {
            last.Numerator = change.Numerator;
            last.Exponent = change.Exponent;
            continue;
        }
        const BarPosition at = PositionIn(last, change.Tick);
        // A bar cut short by the signature still counts.
        const bool onBarStart = at.Beat == 1 && at.Tick == 0
                                && ((change.Tick - last.Tick) << last.Exponent) % (4 * division_ * last.Numerator) == 0;
        // With division 480 in 4/4, a change at tick 2400 falls on 2:2:0. The short bar 2 is
        // counted, so the new segment has 2 bars before it and starts at bar 3.
        segments_.push_back({change.Tick, at.Bar - 1 + (onBarStart ? 0 : 1), change.Numerator, change.Exponent});
    }
}

BarPosition BarMap::PositionIn(const Segment& s, std::int64_t tick) const
{
    // A tick before the segment is taken as its start. In 6/8 with division 480, tick 1000 is 8000
    // units; a beat has 1920, so the result is 1:5:40.
    const std::int64_t scaled = (std::max(tick, s.Tick) - s.Tick) << s.Exponent;
    const std::int64_t beatLength = 4 * division_;
    const std::int64_t barLength = beatLength * s.Numerator;
    const std::int64_t rest = scaled % barLength;
    return {s.Bar + scaled / barLength + 1, rest / beatLength + 1, (rest % beatLength) >> s.Exponent};
}

BarPosition BarMap::PositionOf(std::int64_t tick) const
{
    if (!HasBars())
        return {};
    // The search skips the first segment, so after - 1 exists even when every later one starts
    // past the tick.
    const auto after = std::upper_bound(segments_.begin() + 1, segments_.end(), tick,
                                        [](std::int64_t t, const Segment& s) { return t < s.Tick; });
    return PositionIn(*(after - 1), tick);
}

BarPosition BarMap::Walker::PositionOf(std::int64_t tick)
{
    const std::vector<Segment>& segments = map_.segments_;
    if (segments.empty())
        return {};
    // A step back in time restarts from the first segment: slower, but still right for events out
    // of order.
    if (tick < segments[segment_].Tick)
        segment_ = 0;
    while (segment_ + 1 < segments.size() && segments[segment_ + 1].Tick <= tick)
        ++segment_;
    return map_.PositionIn(segments[segment_], tick);
}

std::variant<std::int64_t, std::string> BarMap::TickOf(const BarPosition& position) const
{
    if (!HasBars())
        return std::string("This song's time division has no bars and beats.");
    if (position.Bar < 1 || position.Beat < 1 || position.Tick < 0)
        return std::string("Bars and beats count from 1, ticks from 0.");
    const std::int64_t bar = position.Bar - 1;
    // Bar counts rise strictly from segment to segment, so this finds the last segment that begins
    // at or before the bar.
    const auto after = std::upper_bound(segments_.begin() + 1, segments_.end(), bar,
                                        [](std::int64_t b, const Segment& s) { return b < s.Bar; });
    const Segment& s = *(after - 1);
    const std::string where = "bar " + NumberToText(position.Bar) + " (" + NumberToText(s.Numerator) + "/"
                              + NumberToText(std::int64_t{1} << s.Exponent) + ")";
    if (position.Beat > s.Numerator)
        return "There is no beat " + NumberToText(position.Beat) + " in " + where + ".";
    const std::int64_t beatLength = 4 * division_;
    // Each part is bounded before it is scaled, so nothing overflows.
    if (position.Tick >= beatLength || (position.Tick << s.Exponent) >= beatLength)
        return "There is no tick " + NumberToText(position.Tick) + " in a beat of " + where + ".";
    // With this bound the product below stays under 2^57, as a beat has less than 2^17 units and
    // the numerator is one byte.
    if (bar - s.Bar > (std::int64_t{1} << 31))
        return "Bar " + NumberToText(position.Bar) + " lies past every time a song can hold.";
    const std::int64_t scaled = (bar - s.Bar) * beatLength * s.Numerator + (position.Beat - 1) * beatLength;
    // The first tick at or after the beat's start, then the ticks within it.
    const std::int64_t unit = std::int64_t{1} << s.Exponent;
    // Rounds up to a whole tick: in 1/8 with division 3, bar 2 starts at 12 units of 8 to the
    // tick, which gives tick 2.
    const std::int64_t tick = s.Tick + (scaled + unit - 1) / unit + position.Tick;
    // A bar cut short by the next signature lacks its later beats. In the example of a change at
    // tick 2400, 2:2:0 is refused because that tick is already 3:1:0.
    if (after != segments_.end() && tick >= after->Tick)
        return "There is no such time in " + where + ": it ends at tick " + NumberToText(after->Tick)
               + ", where a time signature starts a new bar.";
    return tick;
}
