// The repairing reader's figures: the largest bench song repaired and saved
// beside what --write does with it (read strictly, save), the same song with a
// damage that sends every track through the mending reader, and the throughput
// over a set of damaged songs; the two repairs also as a file too large to be
// read whole is read. Prints the median of several runs.
#include "memorybench.h"
#include "reader.h"
#include "repairreader.h"
#include "songgen.h"
#include "writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Saves a song as the commands do, to an image in memory.
std::size_t Save(Song& song)
{
    SilentPrompter prompter;
    return BuildImage(song, prompter).Image->size();
}

std::vector<ByteString> Damaged(const ByteString& file)
{
    std::vector<ByteString> set;
    ByteString count = file;
    ++count[11];
    set.push_back(count);
    ByteString cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() * 2 / 3));
    set.push_back(cut);
    ByteString length = file;
    length[14 + 7] = static_cast<std::uint8_t>(length[14 + 7] + 3);
    set.push_back(length);
    ByteString tag = file;
    tag[14 + 3] = 'X';
    set.push_back(tag);
    ByteString trailing = file;
    trailing.insert(trailing.end(), 100, 0);
    set.push_back(trailing);
    return set;
}

} // namespace

int main()
{
    const int runs = 5;
    const ByteString file = GenerateSmf(1, 200, 32000);
    const MemoryFile source(file);
    std::printf("largest bench song: 200 tracks x 32000 events, %zu bytes\n", file.size());

    SilentPrompter prompter;
    const double write = MedianSeconds(runs, [&] {
        std::optional<Song> song = ReadSong(source, prompter);
        Save(*song);
    });
    const double repair = MedianSeconds(runs, [&] {
        RepairResult result = RepairSong(source);
        Save(*result.Repaired);
    });
    std::printf("%-44s %8.3f s\n", "--write: strict read and save", write);
    std::printf("%-44s %8.3f s   %.2fx --write\n", "--repair, nothing to repair: read and save", repair, repair / write);

    ByteString miscounted = file;
    ++miscounted[11];
    const MemoryFile damagedSource(miscounted);
    std::size_t entries = 0;
    const double mending = MedianSeconds(runs, [&] {
        RepairResult result = RepairSong(damagedSource);
        entries = result.Entries.size();
        Save(*result.Repaired);
    });
    std::printf("%-44s %8.3f s   %.2fx --write (%zu entries)\n", "--repair, header count wrong: every track mended",
                mending, mending / write, entries);

    // The same two as a file too large to be read whole is read: a block at a
    // time where the repair reaches it.
    const double reached = MedianSeconds(runs, [&] {
        RepairResult result = RepairSong(source, 0);
        Save(*result.Repaired);
    });
    std::printf("%-44s %8.3f s   %.2fx --write\n", "  the same, read where the repair reaches it", reached,
                reached / write);
    const double reachedMending = MedianSeconds(runs, [&] {
        RepairResult result = RepairSong(damagedSource, 0);
        Save(*result.Repaired);
    });
    std::printf("%-44s %8.3f s   %.2fx --write\n", "  header count wrong, read where it reaches", reachedMending,
                reachedMending / write);

    // A set of songs of typical size, each damaged in five ways.
    std::vector<ByteString> set;
    std::size_t bytes = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
        for (ByteString& damaged : Damaged(GenerateSmf(1, 8, 3000, 200, seed))) {
            bytes += damaged.size();
            set.push_back(std::move(damaged));
        }
    std::size_t repaired = 0;
    const double all = MedianSeconds(runs, [&] {
        repaired = 0;
        for (const ByteString& damaged : set)
            repaired += RepairSong(std::span<const std::uint8_t>(damaged)).Repaired ? 1 : 0;
    });
    std::printf("damaged set: %zu files (8 tracks x 3000 events, 5 damages each), %.1f MB, %zu repaired\n", set.size(),
                double(bytes) / 1e6, repaired);
    std::printf("%-44s %8.3f s   %.0f files/s   %.1f MB/s\n", "repair of the damaged set", all, double(set.size()) / all,
                double(bytes) / all / 1e6);
    return 0;
}
