/*
 * Converts between ticks, milliseconds and audio samples. The constructor cuts the song into
 * segments of constant tempo, each holding the time elapsed at its start in whole units of
 * 1/denominator_ second. Every conversion finds the segment concerned and works on from there in
 * integers, so rounding errors do not build up over tempo changes. Segments stay in ascending
 * order of tick and of units, which the binary searches depend on.
 */
#include "tempomap.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint8_t SetTempoType = 81;
constexpr std::int64_t DefaultTempo = 500000;

// Units times 1000, or times a sample rate, can exceed 64 bits; the wide type keeps such products
// exact.
__extension__ using Wide = __int128;

// The exact quotient rounded to the nearest integer, halves away from zero.
std::int64_t RoundedQuotient(Wide numerator, Wide denominator)
{
    // Expects a positive denominator. 7 / 2 gives (7 + 1) / 2 = 4, and -7 / 2 gives -4.
    const Wide half = denominator / 2;
    return static_cast<std::int64_t>(numerator >= 0 ? (numerator + half) / denominator
                                                    : -((-numerator + half) / denominator));
}

Wide Absolute(Wide v)
{
    return v < 0 ? -v : v;
}

} // namespace

// In format 2 each track is a piece of its own with its own timing, so only track t counts, and
// none if t is out of range. In other formats all tracks share one timeline and t is ignored.
std::vector<int> TimingTracks(const Song& song, int t)
{
    std::vector<int> tracks;
    if (song.Format == 2) {
        if (t >= 1 && t <= song.TrackCount())
            tracks.push_back(t);
        return tracks;
    }
    for (int i = 1; i <= song.TrackCount(); ++i)
        tracks.push_back(i);
    return tracks;
}

// Events of another data length are skipped, so callers can index that many bytes unchecked. The
// results point into the song's pool and hold only while it stays unchanged.
std::vector<TimedMeta> TimedMetaEvents(const Song& song, std::span<const int> tracks, std::uint8_t metaType,
                                       std::size_t length)
{
    std::vector<TimedMeta> found;
    for (const int t : tracks) {
        for (const TrackEvent& event : song.TrackAt(t).Events) {
            if (!event.IsMeta())
                continue;
            const DataRecord* record = song.RecordOf(event);
            if (record && record->MetaType == metaType && record->Data.size() == length)
                found.push_back({std::max<std::int64_t>(event.Time, 0), &record->Data});
        }
    }
    // The sort must be stable: events at one tick stay in track order, which decides which tempo
    // wins in TempoMap.
    std::stable_sort(found.begin(), found.end(), [](const TimedMeta& a, const TimedMeta& b) { return a.Tick < b.Tick; });
    return found;
}

FrameRate SmpteFrameRate(std::int32_t division)
{
    const int upper = (division >> 8) & 255;
    int frames = 0;
    switch (upper) {
    case 0xE8: frames = 24; break;
    case 0xE7: frames = 25; break;
    case 0xE3: frames = 29; break;
    case 0xE2: frames = 30; break;
    default: frames = (division - 32768) / 256; break;
    }
    // The nominal 29 frames stand for the NTSC rate of 30000/1001, about 29.97 per second; the
    // fraction keeps it exact.
    if (frames == 29)
        return {30000, 1001};
    return {frames, 1};
}

TempoMap::TempoMap(const Song& song, std::span<const int> tracks)
{
    const std::int32_t division = song.TimeDivision;
    if (division >= 32768) {
        // A tick lasts rate.Denominator / (rate.Numerator x ticks per frame) seconds.
        const FrameRate rate = SmpteFrameRate(division);
        const std::int64_t ticksPerFrame = division & 255;
        denominator_ = rate.Numerator * ticksPerFrame;
        segments_.push_back({0, 0, rate.Denominator});
        return;
    }
    if (division <= 0)
        return;
    // Units per tick are then simply the tempo in microseconds per beat. At division 480 and tempo
    // 500000, 960 ticks make 480000000 units over a denominator of 480000000: one second.
    denominator_ = std::int64_t{division} * 1000000;

    segments_.push_back({0, 0, DefaultTempo});
    // Of several changes at one tick the last in track order holds.
    for (const TimedMeta& change : TimedMetaEvents(song, tracks, SetTempoType, 3)) {
        const ByteString& d = *change.Data;
        const std::int64_t tempo = d[0] * 65536 + d[1] * 256 + d[2];
        Segment& last = segments_.back();
        // A change at tick 0 replaces the default tempo in the same way, so no two segments start
        // at the same tick.
        if (change.Tick == last.Tick) {
            last.UnitsPerTick = tempo;
            continue;
        }
        const std::int64_t units = last.Units + (change.Tick - last.Tick) * last.UnitsPerTick;
        segments_.push_back({change.Tick, units, tempo});
    }
}

// Needs at least one segment. The search starts at the second, so a tick before the first change
// still finds the first.
const TempoMap::Segment& TempoMap::SegmentOf(std::int64_t tick) const
{
    const auto after = std::upper_bound(segments_.begin() + 1, segments_.end(), tick,
                                        [](std::int64_t t, const Segment& s) { return t < s.Tick; });
    return *(after - 1);
}

std::int64_t TempoMap::UnitsIn(const Segment& s, std::int64_t tick) const
{
    return s.Units + (tick - s.Tick) * s.UnitsPerTick;
}

std::int64_t TempoMap::UnitsAt(std::int64_t tick) const
{
    return UnitsIn(SegmentOf(tick), tick);
}

std::int64_t TempoMap::TickNearest(std::int64_t milliseconds) const
{
    if (!HasTime() || milliseconds <= 0)
        return 0;
    // Compared exactly: a tick's units x 1000 against the milliseconds x denominator.
    const Wide target = Wide{milliseconds} * denominator_;
    const auto after = std::upper_bound(segments_.begin() + 1, segments_.end(), target,
                                        [](Wide t, const Segment& s) { return t < Wide{s.Units} * 1000; });
    const Segment& s = *(after - 1);
    std::int64_t tick = s.Tick;
    if (s.UnitsPerTick != 0) {
        // Whole ticks that fit before the target, rounded down. With division 480 and tempo
        // 500000, 1000 ms give 960.
        const Wide steps = (target - Wide{s.Units} * 1000) / (Wide{s.UnitsPerTick} * 1000);
        const Wide limit = std::numeric_limits<std::int32_t>::max();
        tick = static_cast<std::int64_t>(std::min(Wide{s.Tick} + steps, limit));
    }
    const auto distance = [&](std::int64_t t) { return Absolute(Wide{UnitsAt(t)} * 1000 - target); };
    // The division rounded down, so only the next tick can be nearer; a tie keeps the earlier one.
    // UnitsAt looks up the segment again, as the next tick may lie in another tempo.
    return distance(tick + 1) < distance(tick) ? tick + 1 : tick;
}

// Keeps its segment between calls, so a run of ascending ticks passes over each segment once.
std::int64_t TempoMap::Walker::MillisecondsAt(std::int64_t tick)
{
    if (!map_.HasTime())
        return 0;
    const std::vector<Segment>& segments = map_.segments_;
    // Ticks come in ascending order; a tick before the last one asked starts the walk anew.
    if (tick < segments[segment_].Tick)
        segment_ = 0;
    while (segment_ + 1 < segments.size() && segments[segment_ + 1].Tick <= tick)
        ++segment_;
    const std::int64_t units = map_.UnitsIn(segments[segment_], tick);
    // Most times fit 64 bits, whose division is several times faster.
    // (A denominator stays below 32767 x 1000000, so the half of it fits beside.)
    constexpr std::int64_t Fits = (std::numeric_limits<std::int64_t>::max() - 40'000'000'000) / 1000;
    if (units >= 0 && units <= Fits)
        return (units * 1000 + map_.denominator_ / 2) / map_.denominator_;
    return RoundedQuotient(Wide{units} * 1000, map_.denominator_);
}

std::int64_t TempoMap::SamplesBetween(std::int64_t fromTick, std::int64_t toTick, int sampleRate) const
{
    if (!HasTime())
        return 0;
    // Subtracting before converting means rounding once; the result is negative when toTick comes
    // first. At division 480 and tempo 500000, 480 ticks at 44100 Hz give 22050 samples.
    const Wide units = Wide{UnitsAt(toTick)} - Wide{UnitsAt(fromTick)};
    return RoundedQuotient(units * sampleRate, denominator_);
}

// The inverse of SamplesBetween, rounded down to a tick already reached and never earlier than
// fromTick. At division 480 and tempo 500000, 22050 samples at 44100 Hz from tick 0 lead to tick
// 480.
std::int64_t TempoMap::TickAfter(std::int64_t fromTick, std::int64_t samples, int sampleRate) const
{
    if (!HasTime() || sampleRate <= 0)
        return fromTick;
    const Wide target = Wide{UnitsAt(fromTick)} + Wide{samples} * denominator_ / sampleRate;
    // The last segment that has begun by the target time; a tempo of 0 holds
    // time still, so a later segment can start at the same time.
    const auto after = std::upper_bound(segments_.begin() + 1, segments_.end(), target,
                                        [](Wide u, const Segment& s) { return u < Wide{s.Units}; });
    const Segment& s = *(after - 1);
    // Dividing by this tempo is impossible, and all ticks of the segment share one time, so its
    // first tick is taken unless fromTick is later.
    if (s.UnitsPerTick == 0)
        return std::max(s.Tick, fromTick);
    return std::max<std::int64_t>(fromTick, s.Tick + static_cast<std::int64_t>((target - s.Units) / s.UnitsPerTick));
}
