// Where a live play's buffers go: a FluidSynth audio driver, a thread that
// drops them at a device's pace, or nowhere until a test pulls them.
#pragma once

#include "audioengine.h"

#include <cstdint>
#include <functional>
#include <memory>

class SynthHost;

// The device's buffer. FluidSynth's own 16 periods of 64 frames (1.5 ms) drop
// out on a shared desktop; 2 periods of 2,048 frames hold 93 ms against a busy
// machine, and a sound server that takes one period as its whole latency (the
// PulseAudio driver does) still starts the first sound within 46 ms.
inline constexpr int DevicePeriodFrames = 2048;
inline constexpr int DevicePeriods = 2;

// What a null output saw of a play: the buffers it asked for too late to keep
// the device going, as a device would have gone silent.
struct OutputFigures {
    std::int64_t Frames = 0;     // taken from the player
    std::int64_t Underruns = 0;  // times the device ran dry
    std::int64_t LostFrames = 0; // the silence those lasted
};

// Fills the two channels with the next frames of the play.
using RenderCallback = std::function<void(float* left, float* right, int frames)>;

class OutputStream {
public:
    virtual ~OutputStream() = default;
    // Starts calling back with the host's synth settings; on failure says why.
    virtual AudioResult Start(SynthHost& host, RenderCallback callback) = 0;
    // Ends the calls: after it returns no callback runs.
    virtual void Close() = 0;
    // For Manual: one callback on the caller's thread; false when closed.
    virtual bool Pull(float* left, float* right, int frames);
    // True when buffers are taken by the clock, so that a stop can wait for the
    // output to play out its fade, and a stream that stops taking them has hung.
    virtual bool Paced() const { return true; }
    // The frames the output holds before they are heard.
    virtual int BufferedFrames() const { return DevicePeriodFrames * DevicePeriods; }
    virtual OutputFigures Figures() const { return {}; }
};

std::unique_ptr<OutputStream> MakeOutputStream(AudioOutput kind);
// The null output with another buffer than the device's (benchmarks).
std::unique_ptr<OutputStream> MakeNullStream(int periodFrames, int periods);
