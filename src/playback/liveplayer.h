// The live player: a worker thread loads the sound font, chases and opens the
// output; the output's callback sends the song's events by the audio clock.
// The caller's thread only sets flags and queues requests, so it never waits.
#pragma once

#include "audioengine.h"
#include "audiooutputs.h"
#include "playbackschedule.h"
#include "releasetail.h"
#include "synthhost.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class LivePlayer final : public Player {
public:
    LivePlayer(std::string soundFont, AudioOutput output);
    ~LivePlayer() override;

    void Play(PlaybackSource source) override;
    void Stop() override;
    PlayerStatus Status() const override;
    void Acknowledge() override;
    void SetListener(std::function<void()> listener) override;
    void WaitIdle() override;
    bool Pull(float* left, float* right, int frames) override;
    std::int64_t FirstBufferTime() const override { return firstBuffer_.load(); }

private:
    void Post(std::function<void()> job);
    void WorkerLoop();
    void Start(const PlaybackSource& source, std::uint64_t generation);
    void CloseOutput();
    void Fail(AudioResult failure, std::uint64_t generation);
    void Notify();
    void RenderBuffer(float* left, float* right, int frames);

    const std::string soundFont_;
    std::function<void()> listener_;
    const std::unique_ptr<OutputStream> output_;

    // Owned by the worker; the callback uses them only while the output is open.
    std::unique_ptr<SynthHost> host_;
    std::unique_ptr<PlaybackSchedule> schedule_;
    std::optional<ReleaseTail> tail_;
    std::int64_t frames_ = 0;
    std::int64_t framesSinceNotice_ = 0;

    std::atomic<PlayerState> state_{PlayerState::Idle};
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<bool> silent_{true};
    std::atomic<std::int64_t> playedTick_{-1};
    std::atomic<std::int64_t> firstBuffer_{0};
    mutable std::atomic<bool> noticePending_{false};
    mutable std::mutex failureLock_;
    AudioResult failure_;

    std::mutex queueLock_;
    std::condition_variable queueChanged_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool quitting_ = false;
    bool finished_ = false;
    std::thread worker_;
};
