// libFuzzer target: arbitrary bytes through the reader with both answer
// policies, every song that loads through the event lines and through the
// writer and back again (see inputcheck.h).
#include "inputcheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string fault = CheckInput(std::span<const std::uint8_t>(data, size));
    if (!fault.empty()) {
        std::fprintf(stderr, "round trip fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
