#include "audiooutputs.h"

#include "synthhost.h"
#include "wavformat.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// FluidSynth's own drivers, in the order a desktop offers them.
constexpr const char* DriverNames[] = {"pipewire", "pulseaudio", "alsa"};

class DeviceStream final : public OutputStream {
public:
    ~DeviceStream() override { Close(); }

    AudioResult Start(SynthHost& host, RenderCallback callback) override
    {
        callback_ = std::move(callback);
        std::string errors;
        for (const char* name : DriverNames) {
            if (fluid_settings_setstr(host.Settings(), "audio.driver", name) != FLUID_OK)
                continue;
            driver_ = new_fluid_audio_driver2(host.Settings(), &DeviceStream::Callback, this);
            if (driver_)
                return {};
            const std::string error = LastSynthError();
            if (!error.empty())
                errors += (errors.empty() ? "" : "; ") + error;
        }
        return {AudioFailure::NoAudioDevice, errors};
    }

    void Close() override
    {
        if (driver_)
            delete_fluid_audio_driver(driver_);
        driver_ = nullptr;
    }

private:
    static int Callback(void* data, int len, int, float*[], int nout, float* out[])
    {
        auto* self = static_cast<DeviceStream*>(data);
        if (nout < 2)
            return FLUID_FAILED;
        self->callback_(out[0], out[1], len);
        for (int i = 2; i < nout; ++i)
            std::fill(out[i], out[i] + len, 0.0f);
        return FLUID_OK;
    }

    RenderCallback callback_;
    fluid_audio_driver_t* driver_ = nullptr;
};

// Takes a buffer of a typical device's size at the pace the device would.
class NullStream final : public OutputStream {
public:
    ~NullStream() override { Close(); }

    AudioResult Start(SynthHost&, RenderCallback callback) override
    {
        running_ = true;
        thread_ = std::thread([this, callback = std::move(callback)] {
            constexpr int Period = 512;
            std::vector<float> left(Period), right(Period);
            const auto period = std::chrono::nanoseconds(std::int64_t{Period} * 1000000000 / RenderSampleRate);
            auto next = std::chrono::steady_clock::now();
            // The first buffer goes at once, as a device asks for its first periods.
            do {
                callback(left.data(), right.data(), Period);
                next += period;
                std::this_thread::sleep_until(next);
            } while (running_);
        });
        return {};
    }

    void Close() override
    {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::atomic<bool> running_{false};
    std::thread thread_;
};

class ManualStream final : public OutputStream {
public:
    AudioResult Start(SynthHost&, RenderCallback callback) override
    {
        const std::lock_guard lock(mutex_);
        callback_ = std::move(callback);
        return {};
    }

    void Close() override
    {
        const std::lock_guard lock(mutex_);
        callback_ = nullptr;
    }

    bool Pull(float* left, float* right, int frames) override
    {
        const std::lock_guard lock(mutex_);
        if (!callback_)
            return false;
        callback_(left, right, frames);
        return true;
    }

private:
    std::mutex mutex_;
    RenderCallback callback_;
};

} // namespace

bool OutputStream::Pull(float*, float*, int)
{
    return false;
}

std::unique_ptr<OutputStream> MakeOutputStream(AudioOutput kind)
{
    switch (kind) {
    case AudioOutput::Device: return std::make_unique<DeviceStream>();
    case AudioOutput::Null: return std::make_unique<NullStream>();
    case AudioOutput::Manual: return std::make_unique<ManualStream>();
    }
    return std::make_unique<NullStream>();
}
