#include "timedivision.h"

#include "transformmessages.h"

#include <cmath>
#include <limits>
#include <numeric>

double RoundHalfEven(double x)
{
    const double below = std::floor(x);
    const double fraction = x - below;
    if (fraction > 0.5)
        return below + 1;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

int FindRescaleFactor(const Song& song)
{
    const std::int32_t division = song.TimeDivision;
    if (division < 1 || division > 32767)
        return 1;
    // A factor fits exactly when it divides the greatest common divisor of the
    // division and every time, so one pass over the events finds every factor.
    std::int32_t common = division;
    for (const Track& track : song.Slots[song.Format])
        for (const TrackEvent& event : track.Events)
            if (event.Time % common != 0) {
                common = std::gcd(common, event.Time);
                if (common == 1)
                    return 1;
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

std::optional<std::string_view> RescaleRefusal(const Song& song, std::int32_t next)
{
    // Shrinking cannot push a time or a delta past its limit.
    if (next <= song.TimeDivision || song.TimeDivision <= 0)
        return std::nullopt;
    const double ratio = static_cast<double>(next) / song.TimeDivision;
    constexpr double Latest = std::numeric_limits<std::int32_t>::max();
    for (const Track& track : song.Slots[song.Format]) {
        double previous = 0;
        std::int64_t previousOld = 0;
        for (const TrackEvent& event : track.Events) {
            const double time = RoundHalfEven(event.Time * ratio);
            if (time > Latest)
                return transformmsg::RescaleTimeTooLarge;
            if (time - previous > MaxDeltaTime && event.Time - previousOld <= MaxDeltaTime)
                return transformmsg::RescaleDeltaTooLong;
            previous = time;
            previousOld = event.Time;
        }
    }
    return std::nullopt;
}

void RescaleTimes(Song& song, std::int32_t next)
{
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
