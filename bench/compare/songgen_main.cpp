// Writes deterministic benchmark songs: one song with
//   compare_songgen FORMAT TRACKS EVENTS META_EVERY OUT
// or a tree of COUNT songs of 1 to 200 KB, a hundred to a folder, with
//   compare_songgen --tree COUNT DIR
#include "songgen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace {

bool WriteFile(const std::string& path, const ByteString& file)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "compare_songgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Sizes spread evenly over 1 to 200 KB in a shuffled order, shapes from one
// track to a dozen; a song's size comes from its number of events.
int WriteTree(int count, const std::string& folder)
{
    constexpr double BytesPerEvent = 3.9;
    long long total = 0;
    for (int i = 0; i < count; ++i) {
        const long long position = (static_cast<long long>(i) * 7919) % count;
        const double bytes = 1024.0 + 199.0 * 1024.0 * static_cast<double>(position) / std::max(1, count - 1);
        // A track holds at most 32767 events.
        const int tracks = std::max(1 + i % 12, static_cast<int>(bytes / BytesPerEvent / 30000) + 1);
        const int events = std::max(2, static_cast<int>(bytes / BytesPerEvent / tracks));
        const std::string sub = folder + "/" + std::to_string(i / 100);
        ::mkdir(sub.c_str(), 0755);
        const ByteString file = GenerateSmf(tracks == 1 ? 0 : 1, tracks, events, 50, static_cast<std::uint32_t>(i + 1));
        if (!WriteFile(sub + "/song-" + std::to_string(i) + ".mid", file))
            return 1;
        total += static_cast<long long>(file.size());
    }
    std::printf("%d songs, %lld bytes\n", count, total);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--tree") {
        ::mkdir(argv[3], 0755);
        return WriteTree(std::atoi(argv[2]), argv[3]);
    }
    if (argc != 6) {
        std::fprintf(stderr, "usage: compare_songgen FORMAT TRACKS EVENTS META_EVERY OUT\n"
                             "       compare_songgen --tree COUNT DIR\n");
        return 2;
    }
    const ByteString file = GenerateSmf(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    return WriteFile(argv[5], file) ? 0 : 1;
}
