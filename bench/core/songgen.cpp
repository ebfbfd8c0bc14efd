/*
 * Builds benchmark songs in memory, two kinds as file bytes and one directly as a Song. In both
 * file builders a track grows in a separate body first, because its length must stand before it in
 * the file. The varied song draws its numbers from one seeded generator, so equal arguments give
 * equal bytes; adding, dropping or reordering a draw changes everything after it. The other two
 * follow fixed patterns of the event's index.
 */
#include "songgen.h"

#include "numbers.h"
#include "writer.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// A 32-bit xorshift generator. A state of 0 would stay 0, so the seed must be non-zero. Seed 1
// goes to 8193, stays there in the second step, and returns 270369.
struct Random {
    std::uint32_t state;
    std::uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Gives 0 to n - 1; n must be positive.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
};

void Append(ByteString& out, const ByteString& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

// End Of Track is one of the eventsPerTrack, so the loop makes one event fewer. A metaEvery of 0
// or less leaves out meta and sysex events.
ByteString GenerateSmf(int format, int tracks, int eventsPerTrack, int metaEvery, std::uint32_t seed)
{
    Random random{seed};
    ByteString file = BytesOf("MThd");
    Append(file, NumberToBytes(6, 4));
    Append(file, NumberToBytes(format, 2));
    Append(file, NumberToBytes(tracks, 2));
    Append(file, NumberToBytes(480, 2));
    ByteString body;
    for (int t = 0; t < tracks; ++t) {
        body.clear();
        int running = -1;
        // Channels repeat after 16 tracks: tracks 0 and 16 both use channel 0.
        const int channel = t % 16;
        for (int e = 0; e < eventsPerTrack - 1; ++e) {
            // About three in four events share the time of the one before; the others come up to
            // 1999 ticks later.
            AppendVarLen(body, static_cast<std::uint32_t>(random.Below(4) == 0 ? random.Below(2000) : 0));
            // Placed in the middle of each stretch: with 200, at events 100, 300, 500 and so on.
            if (metaEvery > 0 && e % metaEvery == metaEvery / 2) {
                if (random.Below(2) == 0) {
                    const std::string text = "Lyric " + std::to_string(e);
                    body.push_back(0xFF);
                    body.push_back(0x05);
                    AppendVarLen(body, static_cast<std::uint32_t>(text.size()));
                    body.insert(body.end(), text.begin(), text.end());
                } else {
                    const ByteString sysex = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
                    body.push_back(0xF0);
                    AppendVarLen(body, static_cast<std::uint32_t>(sysex.size()));
                    Append(body, sysex);
                }
                // The next channel event must write its status again after a meta or sysex event.
                running = -1;
                continue;
            }
            // Of ten values, 0 to 6 give a Note On, 7 a controller, 8 a pitch bend and 9 a Program
            // Change, which has just one data byte.
            const int choice = random.Below(10);
            int status;
            if (choice < 7)
                status = 0x90 | channel;
            else if (choice < 8)
                status = 0xB0 | channel;
            else if (choice < 9)
                status = 0xE0 | channel;
            else
                status = 0xC0 | channel;
            if (status != running)
                body.push_back(static_cast<std::uint8_t>(status));
            running = status;
            body.push_back(static_cast<std::uint8_t>(random.Below(128)));
            if ((status & 0xF0) != 0xC0)
                body.push_back(static_cast<std::uint8_t>(random.Below(128)));
        }
        Append(body, {0x00, 0xFF, 0x2F, 0x00});
        Append(file, BytesOf("MTrk"));
        Append(file, NumberToBytes(static_cast<std::int64_t>(body.size()), 4));
        Append(file, body);
    }
    return file;
}

ByteString GenerateTextSmf(std::size_t textBytes, int events)
{
    ByteString file = BytesOf("MThd");
    Append(file, NumberToBytes(6, 4));
    Append(file, NumberToBytes(1, 2));
    Append(file, NumberToBytes(1, 2));
    Append(file, NumberToBytes(96, 2));
    ByteString body = {0x00, 0xFF, 0x01};
    AppendVarLen(body, static_cast<std::uint32_t>(textBytes));
    const std::string_view words = "lorem ipsum dolor sit amet ";
    for (std::size_t i = 0; i < textBytes; ++i)
        body.push_back(static_cast<std::uint8_t>(words[i % words.size()]));
    // The loop stops two short of events, for the text before it and End Of Track after it. Note
    // On and Note Off alternate 24 ticks apart, each with its status written out, on keys 40 to
    // 79.
    for (int e = 0; e < events - 2; ++e)
        Append(body, {0x18, static_cast<std::uint8_t>(e % 2 == 0 ? 0x90 : 0x80), static_cast<std::uint8_t>(40 + e % 40), 0x40});
    Append(body, {0x00, 0xFF, 0x2F, 0x00});
    Append(file, BytesOf("MTrk"));
    Append(file, NumberToBytes(static_cast<std::int64_t>(body.size()), 4));
    Append(file, body);
    return file;
}

Song PairedEventsSong(int channelEvents)
{
    Song song;
    song.Format = 1;
    song.TimeDivision = 96;
    song.Slots[1].resize(1);
    std::vector<TrackEvent>& events = song.Slots[1][0].Events;
    for (int i = 0; i < channelEvents; ++i) {
        TrackEvent e;
        // Integer division comes first, so events 0 and 1 fall on tick 0, 2 and 3 on tick 12, 4
        // and 5 on tick 24. Kinds repeat in threes, so the pairs differ in their mix.
        e.Time = i / 2 * 12;
        e.Kind = i % 3 == 0 ? 9 : (i % 3 == 1 ? 8 : 11);
        e.Data1 = static_cast<std::uint8_t>(40 + i % 40);
        e.Data2 = 64;
        events.push_back(e);
    }
    TrackEvent end;
    end.Kind = 15;
    end.Channel = 15;
    end.Time = events.empty() ? 0 : events.back().Time;
    // The meta type 47, End Of Track, is kept in a record of the song; the event itself carries
    // just the record's index.
    const int index = *song.AppendRecord();
    song.Record(index).MetaType = 47;
    end.SetDataIndex(index);
    events.push_back(end);
    return song;
}
