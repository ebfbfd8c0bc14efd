// Song comparisons for round-trip checks, plain C++ so the fuzz target can use
// them too: data records are compared by content, not by their pool position.
#pragma once

#include "song.h"

#include <string>

// Empty when both songs hold the same tracks, events and event data; otherwise
// where they first differ ("track 2 event 5: time 10 != 12").
std::string SongDifference(const Song& a, const Song& b);
inline bool SameSong(const Song& a, const Song& b) { return SongDifference(a, b).empty(); }

// True when a track of the current format holds no events (the writer refuses those).
bool HasEmptyTrack(const Song& song);
