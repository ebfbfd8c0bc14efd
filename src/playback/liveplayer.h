// The live player: a worker thread loads the sound font, chases and opens the
// output; the output's callback sends the song's events by the audio clock. A
// stop fades the sound out in the callback, and a watcher notices an output
// that has stopped taking sound. The caller's thread only sets flags and
// queues requests, so it never waits.
#pragma once

#include "audioengine.h"
#include "audiooutputs.h"
#include "playbackschedule.h"
#include "releasetail.h"
#include "synthhost.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// A stop takes the sound down to nothing over these frames (5.8 ms), so that
// it ends without a click.
inline constexpr int StopFadeFrames = 256;

// An output that takes no buffer for this long, or a call into it that does not
// come back, has hung. A sound server on a machine loaded far beyond its cores
// was seen to pause for up to 2 s and then go on, so the limit lies above that.
inline constexpr std::chrono::milliseconds OutputHangLimit{3000};

class LivePlayer final : public Player {
public:
    LivePlayer(std::string soundFont, AudioOutput output);
    // With an output of the caller's (tests) and the time after which it counts as hung.
    LivePlayer(std::string soundFont, std::unique_ptr<OutputStream> output,
               std::chrono::milliseconds hangLimit = OutputHangLimit);
    ~LivePlayer() override;

    void Preload() override;
    void Play(PlaybackSource source) override;
    void Stop() override;
    PlayerStatus Status() const override;
    void Acknowledge() override;
    void SetListener(std::function<void()> listener) override;
    void WaitIdle() override;
    bool WaitIdleFor(std::chrono::milliseconds limit) override;
    bool Hung() const override;
    bool Pull(float* left, float* right, int frames) override;
    std::int64_t FirstBufferTime() const override { return firstBuffer_.load(); }

    // For the benchmarks: what the output saw, and when the latest stop's fade
    // was rendered to its end (steady-clock nanoseconds; 0 before).
    OutputFigures Figures() const { return output_->Figures(); }
    std::int64_t FadeEndTime() const { return fadeEnd_.load(); }
    int OutputBufferedFrames() const { return output_->BufferedFrames(); }

private:
    enum class Sound { Silent, Sounding, Fading };

    void Post(std::function<void()> job);
    void WorkerLoop();
    void WatchLoop();
    void Watch();
    AudioResult LoadSynth();
    void Start(const PlaybackSource& source, std::uint64_t generation);
    void CloseOutput();
    void Fail(AudioResult failure, std::uint64_t generation);
    void Notify();
    void BeginFade();
    void RenderBuffer(float* left, float* right, int frames);
    void Fade(float* left, float* right, int frames);
    void Drain(int frames);

    const std::string soundFont_;
    const std::chrono::milliseconds hangLimit_;
    std::mutex listenerLock_;
    std::function<void()> listener_;
    const std::unique_ptr<OutputStream> output_;

    // Owned by the worker; the callback uses them only while the output is open.
    std::unique_ptr<SynthHost> host_;
    std::unique_ptr<PlaybackSchedule> schedule_;
    std::optional<ReleaseTail> tail_;
    std::int64_t frames_ = 0;
    std::int64_t framesSinceNotice_ = 0;
    // Owned by the callback while the sound fades or drains.
    int faded_ = 0;
    std::int64_t drainedFrames_ = 0;

    std::atomic<PlayerState> state_{PlayerState::Idle};
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<Sound> sound_{Sound::Silent};
    std::atomic<bool> outputOpen_{false};
    std::atomic<std::int64_t> playedTick_{-1};
    std::atomic<std::int64_t> firstBuffer_{0};
    std::atomic<std::int64_t> lastBuffer_{0};   // or the output's opening
    std::atomic<std::int64_t> outputCall_{0};   // when the pending call into the output began; 0: none
    std::atomic<std::int64_t> fadeEnd_{0};
    std::atomic<bool> hung_{false};
    std::atomic<std::uint64_t> hangReported_{0}; // the generation told of it
    mutable std::atomic<bool> noticePending_{false};
    mutable std::mutex failureLock_;
    AudioResult failure_;

    std::mutex queueLock_;
    std::condition_variable queueChanged_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool quitting_ = false;
    bool finished_ = false;
    bool drained_ = false; // the fade has been played out
    std::thread worker_;
    std::thread watcher_;
};
