// The lines of several events of one track as one plain text, as the event
// list shows them: the clipboard's text form of copied events.
#pragma once

#include "eventline.h"
#include "song.h"

#include <cstddef>
#include <string>
#include <vector>

// One line per event (positions 1-based, in the order given), each ended by
// "\n"; positions outside the track are left out. Latin-1, as the lines are.
// With a limit, each line is its first limit characters, at a cost that
// follows the limit and not the length of an event's data.
std::string EventLinesText(const Song& song, int t, const std::vector<int>& positions, const LineStyle& style,
                           std::size_t limit = std::string::npos);
