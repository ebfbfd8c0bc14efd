// Writes one deterministic benchmark song: songgen FORMAT TRACKS EVENTS META_EVERY OUT.
#include "songgen.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: compare_songgen FORMAT TRACKS EVENTS META_EVERY OUT\n");
        return 2;
    }
    const ByteString file = GenerateSmf(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    std::FILE* out = std::fopen(argv[5], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "compare_songgen: cannot write %s\n", argv[5]);
        return 1;
    }
    return 0;
}
