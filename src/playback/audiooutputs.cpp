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
        // FluidSynth's PulseAudio driver asks for one period as its whole
        // latency; ALSA's buffer holds all the periods.
        fluid_settings_setint(host.Settings(), "audio.period-size", DevicePeriodFrames);
        fluid_settings_setint(host.Settings(), "audio.periods", DevicePeriods);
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

// Takes the buffers as a device of so many periods of so many frames would: it fills its buffer at once, then takes a period whenever one has been
// played. A period that comes after the device has played everything it held
// is an underrun: the device would have gone silent until it came.
class NullStream final : public OutputStream {
public:
    NullStream(int periodFrames, int periods) : period_(periodFrames), periods_(periods) {}
    ~NullStream() override { Close(); }

    AudioResult Start(SynthHost&, RenderCallback callback) override
    {
        frames_ = 0;
        underruns_ = 0;
        lost_ = 0;
        running_ = true;
        thread_ = std::thread([this, callback = std::move(callback)] { Run(callback); });
        return {};
    }

    void Close() override
    {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
    }

    OutputFigures Figures() const override { return {frames_.load(), underruns_.load(), lost_.load()}; }
    int BufferedFrames() const override { return period_ * periods_; }

private:
    void Run(const RenderCallback& callback)
    {
        using Clock = std::chrono::steady_clock;
        const std::int64_t Period = period_;
        const std::int64_t Held = Period * periods_;
        std::vector<float> left(Period), right(Period);
        const auto timeOf = [](std::int64_t frames) {
            return std::chrono::nanoseconds(frames * 1000000000 / RenderSampleRate);
        };
        callback(left.data(), right.data(), Period);
        // The device starts playing with the first period.
        const Clock::time_point start = Clock::now();
        std::int64_t queued = Period; // frames given to the device, silence of underruns included
        frames_ = Period;
        while (running_) {
            // Room for another period once the device holds less than its buffer.
            std::this_thread::sleep_until(start + timeOf(queued + Period - Held));
            if (!running_)
                break;
            callback(left.data(), right.data(), Period);
            const std::int64_t played =
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count() * RenderSampleRate
                / 1000000000;
            if (played > queued) {
                ++underruns_;
                lost_ += played - queued;
                queued = played;
            }
            queued += Period;
            frames_ += Period;
        }
    }

    const int period_;
    const int periods_;
    std::atomic<bool> running_{false};
    std::atomic<std::int64_t> frames_{0};
    std::atomic<std::int64_t> underruns_{0};
    std::atomic<std::int64_t> lost_{0};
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

    bool Paced() const override { return false; }
    int BufferedFrames() const override { return 0; }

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
    case AudioOutput::Null: return MakeNullStream(DevicePeriodFrames, DevicePeriods);
    case AudioOutput::Manual: return std::make_unique<ManualStream>();
    }
    return MakeNullStream(DevicePeriodFrames, DevicePeriods);
}

std::unique_ptr<OutputStream> MakeNullStream(int periodFrames, int periods)
{
    return std::make_unique<NullStream>(periodFrames, periods);
}
