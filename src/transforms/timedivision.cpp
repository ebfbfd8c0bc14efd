#include "timedivision.h"

#include "transformmessages.h"

#include <algorithm>
#include <limits>
#include <numeric>

#ifdef __FAST_MATH__
#error "RoundHalfEven needs IEEE arithmetic: (x + 2^52) - 2^52 must not be folded to x"
#endif

double RoundHalfEven(double x)
{
    // Below 2^52 the sum has no fraction bits left, so the hardware's default
    // rounding (to nearest, halves to even) rounds x exactly as wanted, without
    // a call to floor on the hot path of a rescale. Larger values are integers.
    constexpr double Shift = 4503599627370496.0; // 2^52
    if (x >= 0 && x < Shift)
        return (x + Shift) - Shift;
    if (x < 0 && x > -Shift)
        return -((-x + Shift) - Shift);
    return x;
}

namespace {

// Divisibility by a fixed d without a division per event: with d = odd * 2^k, x
// is a multiple of d when its low k bits are 0 and (x >> k) times the inverse of
// odd modulo 2^32 is at most (2^32 - 1) / odd.
class MultipleTest {
public:
    explicit MultipleTest(std::uint32_t d)
    {
        while ((d & 1u) == 0) {
            d >>= 1;
            ++shift_;
        }
        mask_ = (1u << shift_) - 1;
        inverse_ = d; // Newton's iteration doubles the correct low bits each step
        for (int i = 0; i < 4; ++i)
            inverse_ *= 2u - d * inverse_;
        limit_ = 0xFFFFFFFFu / d;
    }

    bool Divides(std::uint32_t x) const { return (x & mask_) == 0 && (x >> shift_) * inverse_ <= limit_; }

private:
    int shift_ = 0;
    std::uint32_t mask_ = 0;
    std::uint32_t inverse_ = 0;
    std::uint32_t limit_ = 0;
};

} // namespace

int FindRescaleFactor(const Song& song)
{
    const std::int32_t division = song.TimeDivision;
    if (division < 1 || division > 32767)
        return 1;
    // A factor fits exactly when it divides the greatest common divisor of the
    // division and every time, so one pass over the events finds every factor.
    std::int32_t common = division;
    MultipleTest test(static_cast<std::uint32_t>(common));
    for (const Track& track : song.Slots[song.Format])
        for (const TrackEvent& event : track.Events)
            if (event.Time < 0 || !test.Divides(static_cast<std::uint32_t>(event.Time))) {
                common = std::gcd(common, event.Time);
                if (common == 1)
                    return 1;
                test = MultipleTest(static_cast<std::uint32_t>(common));
            }
    int factor = 1;
    std::size_t i = 0;
    while (i < RescalePrimes.size()) {
        const int candidate = RescalePrimes[i] * factor;
        if (candidate > division)
            break;
        if (common % candidate == 0)
            factor = candidate;
        else
            ++i;
    }
    return factor;
}

namespace {

// The largest time and the largest delta of the current tracks, in one pass of
// integer arithmetic.
struct TimeExtent {
    std::int64_t LatestTime = 0;
    std::int64_t LongestDelta = 0;
};

TimeExtent ExtentOf(const Song& song)
{
    TimeExtent extent;
    for (const Track& track : song.Slots[song.Format]) {
        std::int64_t previous = 0;
        for (const TrackEvent& event : track.Events) {
            extent.LatestTime = std::max<std::int64_t>(extent.LatestTime, event.Time);
            extent.LongestDelta = std::max(extent.LongestDelta, event.Time - previous);
            previous = event.Time;
        }
    }
    return extent;
}

} // namespace

std::optional<std::string_view> RescaleRefusal(const Song& song, std::int32_t next)
{
    // Shrinking cannot push a time or a delta past its limit.
    if (next <= song.TimeDivision || song.TimeDivision <= 0)
        return std::nullopt;
    const double ratio = static_cast<double>(next) / song.TimeDivision;
    constexpr double Latest = std::numeric_limits<std::int32_t>::max();

    // Rounding is monotonic and widens a delta by at most one tick, so when the
    // extremes fit, every event fits and no event needs looking at twice.
    const TimeExtent extent = ExtentOf(song);
    if (RoundHalfEven(static_cast<double>(extent.LatestTime) * ratio) <= Latest
        && static_cast<double>(extent.LongestDelta) * ratio + 1 <= MaxDeltaTime)
        return std::nullopt;

    for (const Track& track : song.Slots[song.Format]) {
        double previous = 0;
        for (const TrackEvent& event : track.Events) {
            const double time = RoundHalfEven(event.Time * ratio);
            if (time > Latest)
                return transformmsg::RescaleTimeTooLarge;
            if (time - previous > MaxDeltaTime)
                return transformmsg::RescaleDeltaTooLong;
            previous = time;
        }
    }
    return std::nullopt;
}

void RescaleTimes(Song& song, std::int32_t next)
{
    if (!CanRescale(song.TimeDivision, next))
        return;
    const double ratio = static_cast<double>(next) / song.TimeDivision;
    for (Track& track : song.Slots[song.Format])
        for (TrackEvent& event : track.Events)
            event.Time = static_cast<std::int32_t>(RoundHalfEven(event.Time * ratio));
}

bool ConfirmDivisionChoice(Prompter& prompter, std::int32_t chosen, bool rescale)
{
    if (chosen == 0)
        return ConfirmWarning(prompter, transformmsg::ZeroTicksPerBeatWarning(rescale));
    if (IsSmpteDivision(chosen) && SmpteTicksPerFrame(chosen) == 0)
        return ConfirmWarning(prompter, transformmsg::ZeroTicksPerFrame);
    return true;
}

DivisionChange ApplyTimeDivision(Song& song, Prompter& prompter, std::int32_t chosen, bool rescale)
{
    std::int32_t next = chosen;
    if (chosen == AutoDetectDivision) {
        const int factor = FindRescaleFactor(song);
        if (factor == 1) {
            prompter.Show(transformmsg::AutoDetectFailed, PromptIcon::Information, PromptButtons::Ok);
            return {TransformOutcome::Refused, false};
        }
        next = song.TimeDivision / factor;
    }
    if (next == song.TimeDivision)
        return {TransformOutcome::Unchanged, false};
    const bool rescaling = rescale && CanRescale(song.TimeDivision, next);
    if (rescaling) {
        if (const auto refusal = RescaleRefusal(song, next)) {
            prompter.Show(*refusal, PromptIcon::Exclamation, PromptButtons::Ok);
            return {TransformOutcome::Refused, false};
        }
        RescaleTimes(song, next);
    }
    song.TimeDivision = next;
    return {TransformOutcome::Changed, rescaling};
}
