// The differences of two songs as a unified diff of their dumps: the header's
// first, then per track hunks of event lines with three lines of context under
// "@@ track N, ticks A..B @@". Each track is compared as the writer writes it:
// a track that the writer would close with an End Of Track is compared as
// closed, so a song equals its own saved copy.
#pragma once

#include "song.h"

#include <functional>
#include <string>
#include <string_view>

namespace textform {

// Hands the diff to emit in pieces (each ends with a line break), beginning with
// "--- " nameA and "+++ " nameB; nothing at all when the songs are equal.
// Returns whether they differ, or nothing when emit returned false.
std::optional<bool> DiffSongs(const Song& a, const Song& b, std::string_view nameA, std::string_view nameB,
                              const std::function<bool(const std::string&)>& emit);

// The whole diff as one text.
std::string DiffText(const Song& a, const Song& b, std::string_view nameA = "a", std::string_view nameB = "b");

} // namespace textform
