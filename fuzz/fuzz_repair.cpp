// libFuzzer target: arbitrary bytes through the repairing reader; every song it
// makes must save, read strictly as itself and need no further repair (see
// repaircheck.h).
#include "repaircheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string fault = CheckRepair(std::span<const std::uint8_t>(data, size));
    if (!fault.empty()) {
        std::fprintf(stderr, "repair fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
