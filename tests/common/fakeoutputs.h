// Outputs for the live player's tests: one the test paces by pulling, as a
// device's callback would come, and one that hangs as a device does whose
// sound server stopped answering.
#pragma once

#include "audiooutputs.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <string>

// The manual output, paced by the test: each Pull is one callback, as a device
// would make it, and a stop waits for the fade as it would with a device.
class PacedByTest final : public OutputStream {
public:
    AudioResult Start(SynthHost& host, RenderCallback callback) override
    {
        return manual_->Start(host, std::move(callback));
    }
    void Close() override { manual_->Close(); }
    bool Pull(float* left, float* right, int frames) override { return manual_->Pull(left, right, frames); }
    bool Paced() const override { return true; }
    int BufferedFrames() const override { return 0; }

private:
    const std::unique_ptr<OutputStream> manual_ = MakeOutputStream(AudioOutput::Manual);
};

// A device whose server stopped answering: it never asks for a buffer, and
// closing it waits until the test lets it go.
class Hanging final : public OutputStream {
public:
    explicit Hanging(std::shared_future<void> released) : released_(std::move(released)) {}
    AudioResult Start(SynthHost&, RenderCallback) override { return {}; }
    void Close() override { released_.wait(); }

private:
    std::shared_future<void> released_;
};

// What is wrong with a buffer that should hold a stop's fade from the level
// before (the loudest sample before the stop): empty when it falls from about
// that level to nothing over the fade and stays silent after it.
inline std::string FadeFault(const float* left, const float* right, int frames, float before, int fadeFrames)
{
    float start = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const float level = std::max(std::abs(left[i]), std::abs(right[i]));
        const float gain = std::max(0.0f, 1.0f - float(i) / float(fadeFrames));
        if (level > before * gain * 1.1f + 1e-6f)
            return "frame " + std::to_string(i) + " is at " + std::to_string(level) + ", above the fade";
        if (i < fadeFrames / 8)
            start = std::max(start, level);
    }
    if (start <= before * 0.1f)
        return "the sound was cut, not faded";
    return {};
}
