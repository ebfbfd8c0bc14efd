/*
 * Builds the WAV header by appending its fields in file order, so the sequence of PutTag and
 * PutLittle calls is itself the byte layout.
 */
#include "wavformat.h"

namespace {

void PutLittle(ByteString& out, std::uint32_t value, int bytes)
{
    // Lowest byte first: 44100 in four bytes becomes 44 AC 00 00.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(ByteString& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

} // namespace

ByteString WavHeader(std::int64_t frames)
{
    constexpr std::uint32_t BytesPerFrame = RenderChannels * 2;
    // Fits 32 bits only up to MaxWavFrames. One second, 44100 frames, gives 176400 here and 176436
    // in the RIFF size.
    const auto dataSize = static_cast<std::uint32_t>(frames * BytesPerFrame);
    ByteString out;
    out.reserve(WavHeaderSize);
    PutTag(out, "RIFF");
    PutLittle(out, dataSize + (WavHeaderSize - 8), 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLittle(out, 16, 4);
    PutLittle(out, 1, 2); // integer PCM
    PutLittle(out, RenderChannels, 2);
    PutLittle(out, RenderSampleRate, 4);
    PutLittle(out, RenderSampleRate * BytesPerFrame, 4);
    PutLittle(out, BytesPerFrame, 2);
    PutLittle(out, 16, 2);
    PutTag(out, "data");
    PutLittle(out, dataSize, 4);
    return out;
}
