// How a command wants the event list brought up to date; the window applies it.
#pragma once

#include <cstdint>

enum class ListRefresh : std::uint8_t {
    None,       // the list stays as it is
    Line,       // redraw the selected line only
    WholeList,  // rebuild the track's list, no line selected
};
