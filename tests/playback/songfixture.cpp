/*
 * Builds small songs in memory for tests: the piece functions encode delta times and events as
 * track bytes, Join strings them together, and SongOf closes each body, wraps them all in a file
 * image and reads it into a shared Song.
 */
#include "songfixture.h"

#include "fakeprompter.h"
#include "reader.h"
#include "smfbuilder.h"
#include "writer.h"

std::shared_ptr<const Song> SongOf(int format, int division, const std::vector<ByteString>& bodies)
{
    std::vector<ByteString> closed;
    for (ByteString body : bodies) {
        // Delta 0 puts the End Of Track on the tick where the body ends.
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        closed.push_back(std::move(body));
    }
    FakePrompter prompter;
    prompter.DefaultYes = true;
    auto song = ReadSong(Song0(format, division, std::span<const ByteString>(closed)), prompter);
    // A song the reader refuses comes back as null.
    if (!song)
        return nullptr;
    return std::make_shared<const Song>(std::move(*song));
}

ByteString Delta(std::uint32_t ticks)
{
    ByteString out;
    AppendVarLen(out, ticks);
    return out;
}

ByteString Tempo(std::uint32_t delta, std::uint32_t tempo)
{
    // The tempo takes three bytes, highest first: 500000 becomes 07 A1 20. Bits above the lowest
    // 24 are lost.
    return Join({Delta(delta), Hex("FF 51 03"),
                 ByteString{static_cast<std::uint8_t>(tempo >> 16), static_cast<std::uint8_t>(tempo >> 8),
                            static_cast<std::uint8_t>(tempo)}});
}

// Taking int lets callers write 0x90 | channel without a narrowing error; the low eight bits are
// kept.
ByteString Event(std::uint32_t delta, std::initializer_list<int> bytes)
{
    ByteString out = Delta(delta);
    for (const int b : bytes)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

ByteString Join(std::initializer_list<ByteString> pieces)
{
    ByteString out;
    for (const ByteString& piece : pieces)
        out.insert(out.end(), piece.begin(), piece.end());
    return out;
}
