// The RIFF WAVE layout of a render: 44,100 Hz, two channels, 16-bit samples.
#pragma once

#include "bytestring.h"

#include <cstdint>

inline constexpr int RenderSampleRate = 44100;
inline constexpr int RenderChannels = 2;
inline constexpr int WavHeaderSize = 44;
// The data chunk's size is a 32-bit number, which bounds the frames of one file.
inline constexpr std::int64_t MaxWavFrames = (std::int64_t{0xFFFFFFFF} - (WavHeaderSize - 8)) / 4;

// The 44-byte header of a file of the given number of stereo frames.
ByteString WavHeader(std::int64_t frames);

// A float sample as a 16-bit one: scaled by 32767, rounded, clipped.
inline std::int16_t ToSample16(float value)
{
    const float scaled = value * 32767.0f;
    if (scaled >= 32767.0f)
        return 32767;
    if (scaled <= -32768.0f)
        return -32768;
    return static_cast<std::int16_t>(scaled + (scaled >= 0 ? 0.5f : -0.5f));
}
