// The checks the repair fuzz target makes of one input, shared with the
// property test that replays the kept inputs and damages valid songs.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Repairs the bytes. A song that comes back must save without a question, be
// read by the strict reader (its warnings about what a song may hold answered
// Yes) as the song it was, and need no repair once saved; with its hanging
// notes closed it must still save. A file the strict reader refuses must be
// reported on: a repair is never silent. Read from a source where the repair
// reaches it, the file must be repaired exactly as its image is. Empty when everything held,
// otherwise what went wrong.
std::string CheckRepair(std::span<const std::uint8_t> file);
