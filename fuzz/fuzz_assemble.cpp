// libFuzzer target: arbitrary text through the assembler, and songs read from
// arbitrary files through the text form and back (see textcheck.h).
#include "textcheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string fault = CheckAssembleInput(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "text form fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
