// Where a live play's buffers go: a FluidSynth audio driver, a thread that
// drops them at a device's pace, or nowhere until a test pulls them.
#pragma once

#include "audioengine.h"

#include <functional>
#include <memory>

class SynthHost;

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
};

std::unique_ptr<OutputStream> MakeOutputStream(AudioOutput kind);
