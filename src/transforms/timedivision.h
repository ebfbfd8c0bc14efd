// The time division: composing SMPTE words, Auto Detect of the largest common
// factor of the division and every event time, and rescaling every time.
#pragma once

#include "prompter.h"
#include "song.h"
#include "transformoutcome.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr std::array<int, 10> RescalePrimes = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29};

// The chosen division that asks for Auto Detect instead of a number.
inline constexpr std::int32_t AutoDetectDivision = -1;

constexpr bool IsSmpteDivision(std::int32_t division) { return division >= 32768; }
constexpr std::int32_t SmpteDivision(int framesPerSecond, int ticksPerFrame)
{
    return 32768 + framesPerSecond * 256 + ticksPerFrame;
}
constexpr int SmpteFramesPerSecond(std::int32_t division) { return (division - 32768) / 256; }
constexpr int SmpteTicksPerFrame(std::int32_t division) { return division & 255; }

// Rescaling keeps musical positions, so both divisions must be ticks per beat and
// the current one must not be 0 (the ratio divides by it).
constexpr bool CanRescale(std::int32_t current, std::int32_t next)
{
    return current >= 1 && current < 32768 && next >= 0 && next < 32768;
}

// Nearest integer, halves going to the even neighbour.
double RoundHalfEven(double x);

// The product of the largest powers of the RescalePrimes that divide the division
// and every event time of the current tracks; 1 when there is none, or when the
// division is not 1..32767 ticks per beat.
int FindRescaleFactor(const Song& song);

// Why rescaling every time by next / TimeDivision would break the song (a time past
// 2147483647, or a delta past MaxDeltaTime); nothing when it is safe.
std::optional<std::string_view> RescaleRefusal(const Song& song, std::int32_t next);

// Multiplies every event time of the current tracks by next / TimeDivision,
// rounding halves to even; nothing where CanRescale forbids it. The caller checks
// RescaleRefusal first.
void RescaleTimes(Song& song, std::int32_t next);

// The warning a chosen division of 0 ticks per beat (mentioning the lost timings
// when rescaling) or of 0 ticks per frame needs; true when the choice stands,
// because it needs no warning or the warning was answered Yes.
bool ConfirmDivisionChoice(Prompter& prompter, std::int32_t chosen, bool rescale);

struct DivisionChange {
    TransformOutcome Outcome = TransformOutcome::Unchanged;
    bool Rescaled = false; // the event times changed, so the event list needs rebuilding
};

// Applies the chosen division (a division word, or AutoDetectDivision): Auto Detect
// that finds no factor, or a rescale that would break the song, is refused with
// its message before anything changes; the current division again is Unchanged.
// rescale is honoured only where CanRescale allows it.
DivisionChange ApplyTimeDivision(Song& song, Prompter& prompter, std::int32_t chosen, bool rescale);
