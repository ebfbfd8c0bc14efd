// libFuzzer target: a song file and a script of editing commands run through
// the document as the window runs them, with the song's limits, undo and redo
// and the saved image checked after every step (see editcheck.h).
#include "editcheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string fault = CheckEditScript(std::span<const std::uint8_t>(data, size));
    if (!fault.empty()) {
        std::fprintf(stderr, "editing fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
