// Reads the text form back into a song: every line is checked as it comes, and
// the first fault stops the reading with its line, its column and what was
// expected there. The song's limits are those the reader keeps.
#pragma once

#include "song.h"

#include <optional>
#include <string>
#include <string_view>

namespace textform {

struct TextFault {
    std::int64_t Line = 0;   // from 1
    std::int64_t Column = 0; // from 1, in bytes
    std::string Expected;    // what the text should hold there
    std::string Found;       // what it holds, shown safely

    // "line 412, column 9: a note number from 0 to 127, found 128"
    std::string Text() const;
};

struct AssembleResult {
    std::optional<Song> Assembled; // nothing when the text has a fault
    TextFault Fault;
};

AssembleResult AssembleSong(std::string_view text);

} // namespace textform
