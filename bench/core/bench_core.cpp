// Read, write and event-line figures for a large song, each beside a bare baseline
// that does the least the same work needs. Prints the median of several runs.
#include "eventline.h"
#include "memorybench.h"
#include "nametablefiles.h"
#include "numbers.h"
#include "reader.h"
#include "songgen.h"
#include "writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The least a decoder does: delta times, running status, 8-byte records; meta
// and sysex data skipped, not stored.
std::size_t BareDecode(const ByteString& file, std::vector<std::vector<TrackEvent>>& tracks)
{
    // Starts behind the 14-byte header chunk. Lengths are followed as they stand, so the input
    // must be a well-formed image such as GenerateSmf makes.
    std::size_t pos = 14;
    std::size_t total = 0;
    // Also frees the event vectors of the previous run, so each run pays for its allocations anew.
    tracks.clear();
    while (pos + 8 <= file.size()) {
        const std::size_t length = (std::size_t(file[pos + 4]) << 24) | (std::size_t(file[pos + 5]) << 16)
            | (std::size_t(file[pos + 6]) << 8) | file[pos + 7];
        pos += 8;
        const std::size_t end = pos + length;
        auto& events = tracks.emplace_back();
        // No event is shorter than two bytes, so length / 2 + 1 is enough; the cap of 32767 keeps
        // long chunks from reserving far more than a full track needs.
        events.reserve(std::min<std::size_t>(length / 2 + 1, 32767));
        std::int32_t time = 0;
        std::uint8_t status = 0;
        while (pos < end) {
            std::int32_t delta = 0;
            std::uint8_t b;
            do {
                b = file[pos++];
                // Seven bits a byte, highest first: 0x81 0x48 gives 1 * 128 + 72 = 200.
                delta = (delta << 7) | (b & 127);
            } while (b & 128);
            time += delta;
            // Without a set top bit the byte is data, and the status of the event before it still
            // applies.
            if (file[pos] & 128)
                status = file[pos++];
            // The status is stored in halves: 0x93 becomes channel 3 and kind 9.
            TrackEvent event{time, std::uint8_t(status & 15), std::uint8_t(status >> 4), 0, 0};
            if (event.Kind == 15) {
                // Kind 15 covers both meta and sysex events, but just the meta status 0xFF is
                // followed by a type byte before the length.
                if (status == 0xFF)
                    ++pos;
                std::uint32_t size = 0;
                do {
                    b = file[pos++];
                    size = (size << 7) | (b & 127);
                } while (b & 128);
                pos += size;
            } else if (event.Kind == 12 || event.Kind == 13) {
                event.Data1 = file[pos++];
            } else {
                event.Data1 = file[pos];
                event.Data2 = file[pos + 1];
                pos += 2;
            }
            events.push_back(event);
        }
        total += events.size();
    }
    return total;
}

// The least an encoder does: delta times and running status from the records.
std::size_t BareEncode(const Song& song, ByteString& out)
{
    out.clear();
    for (int t = 1; t <= song.TrackCount(); ++t) {
        std::int32_t previous = 0;
        // No status equals -1, so each track starts by writing one.
        int running = -1;
        for (const TrackEvent& event : song.TrackAt(t).Events) {
            AppendVarLen(out, static_cast<std::uint32_t>(event.Time - previous));
            previous = event.Time;
            const int status = event.Status();
            if (status != running)
                out.push_back(static_cast<std::uint8_t>(status));
            // Meta and sysex events end running status, so the event after one writes its status
            // in full.
            running = event.Kind == 15 ? -1 : status;
            // For kind 15 these are just the two bytes of the record. Neither the meta and sysex
            // content nor any chunk header is written, so out measures work and is not a song
            // file.
            out.push_back(event.Data1);
            if (event.Kind != 12 && event.Kind != 13)
                out.push_back(event.Data2);
        }
    }
    return out.size();
}

// The ratio is the time over the baseline's: 0.4 s against 0.2 s prints 2.00, and lower is better.
// MB are units of 1,000,000 bytes.
void Report(const char* what, double seconds, double baseline, double events, double bytes)
{
    std::printf("%-34s %9.4f s  %8.1f MB/s  %7.1f M events/s   baseline %9.4f s   ratio %.2f\n", what, seconds,
                bytes / seconds / 1e6, events / seconds / 1e6, baseline, seconds / baseline);
}

} // namespace

int main()
{
    const int runs = 5;
    // 6.4 million events, End Of Track included, with 32000 a track staying under the 32767 a
    // track can hold. Seed and meta spacing are the defaults, so the song is the same each time.
    const ByteString file = GenerateSmf(1, 200, 32000);
    SilentPrompter prompter;
    std::optional<Song> song;
    // The assignment is part of the timed work, so from the second run on the figure includes
    // freeing the song before. BareDecode clears its tracks inside its timing as well.
    const double read = MedianSeconds(runs, [&] { song = ReadSong(file, prompter); });
    std::vector<std::vector<TrackEvent>> bare;
    std::size_t events = 0;
    const double readBase = MedianSeconds(runs, [&] { events = BareDecode(file, bare); });
    std::printf("song: 200 tracks x 32000 events, %zu bytes, %zu events\n", file.size(), events);
    Report("read (ReadSong)", read, readBase, double(events), double(file.size()));
    // MemoryFile keeps a reference to file, so file must outlive it. The bytes are the same as
    // above, which is why the earlier baseline serves again; the song read here is the one used
    // below.
    const MemoryFile source(file);
    const double readSource = MedianSeconds(runs, [&] { song = ReadSong(source, prompter); });
    Report("read from a source (ReadSong)", readSource, readBase, double(events), double(file.size()));

    ByteString image;
    const double write = MedianSeconds(runs, [&] { image = *BuildImage(*song, prompter).Image; });
    ByteString bareImage;
    const double writeBase = MedianSeconds(runs, [&] { BareEncode(*song, bareImage); });
    Report("write (BuildImage)", write, writeBase, double(events), double(image.size()));
    // The generator uses running status wherever it applies, so a writer that does the same should
    // give back the input byte for byte. A difference is reported but does not change the exit
    // status.
    if (image != file)
        std::printf("warning: the written image differs from the input\n");

    const NameTables names = *LoadNameTables(BRONTAVEL_SOURCE_DIR "/data").Tables;
    // The style holds a pointer to names, so names must live as long as lines are built with it.
    const LineStyle style{&names, false};
    std::string line;
    std::size_t chars = 0;
    const double lines = MedianSeconds(runs, [&] {
        // Set back in each run, so that it ends as the count of one pass and not of all five.
        chars = 0;
        for (int t = 1; t <= song->TrackCount(); ++t)
            for (const TrackEvent& event : song->TrackAt(t).Events) {
                line.clear();
                AppendEventLine(line, *song, event, style);
                chars += line.size();
            }
    });
    // The same walk over the events with the least text a line could have: two numbers and a tab.
    // The ratio thus shows what names and layout cost.
    const double linesBase = MedianSeconds(runs, [&] {
        chars = 0;
        for (int t = 1; t <= song->TrackCount(); ++t)
            for (const TrackEvent& event : song->TrackAt(t).Events) {
                line.clear();
                AppendNumber(line, event.Time);
                line += '\t';
                AppendNumber(line, event.Kind);
                chars += line.size();
            }
    });
    Report("event lines, whole song", lines, linesBase, double(events), double(chars));

    const ByteString one = GenerateSmf(1, 1, 32767);
    const auto oneSong = ReadSong(one, prompter);
    // One track is far less work than the whole song, so 25 runs are affordable and steady the
    // median.
    const double trackLines = MedianSeconds(25, [&] {
        for (const TrackEvent& event : oneSong->TrackAt(1).Events) {
            line.clear();
            AppendEventLine(line, *oneSong, event, style);
        }
    });
    const double trackBase = MedianSeconds(25, [&] {
        for (const TrackEvent& event : oneSong->TrackAt(1).Events) {
            line.clear();
            AppendNumber(line, event.Time);
            line += '\t';
            AppendNumber(line, event.Kind);
        }
    });
    // These loops count no characters, so 0 is passed and the MB/s column shows 0.0.
    Report("event lines, 32767-event track", trackLines, trackBase, 32767, 0);
    return 0;
}
