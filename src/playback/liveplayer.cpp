#include "liveplayer.h"

#include "wavformat.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The window's marked line moves on about 40 times a second.
constexpr std::int64_t NoticeFrames = 1024;

std::int64_t SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

LivePlayer::LivePlayer(std::string soundFont, AudioOutput output)
    : soundFont_(std::move(soundFont)), output_(MakeOutputStream(output)), worker_([this] { WorkerLoop(); })
{
}

LivePlayer::~LivePlayer()
{
    silent_ = true;
    {
        const std::lock_guard lock(queueLock_);
        quitting_ = true;
    }
    queueChanged_.notify_all();
    worker_.join();
    CloseOutput();
    if (host_)
        host_->Silence();
}

void LivePlayer::SetListener(std::function<void()> listener)
{
    listener_ = std::move(listener);
}

void LivePlayer::Notify()
{
    if (listener_)
        listener_();
}

void LivePlayer::Post(std::function<void()> job)
{
    {
        const std::lock_guard lock(queueLock_);
        queue_.push_back(std::move(job));
    }
    queueChanged_.notify_all();
}

void LivePlayer::WorkerLoop()
{
    std::unique_lock lock(queueLock_);
    for (;;) {
        queueChanged_.wait(lock, [this] { return quitting_ || finished_ || !queue_.empty(); });
        if (quitting_)
            return;
        std::function<void()> job;
        if (finished_) {
            // The callback reached the end of the song: close the output here,
            // where waiting for the audio thread to end hurts no one.
            finished_ = false;
            job = [this] {
                CloseOutput();
                PlayerState playing = PlayerState::Playing;
                if (state_.compare_exchange_strong(playing, PlayerState::Idle))
                    Notify();
            };
        } else {
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        queueChanged_.notify_all();
    }
}

void LivePlayer::WaitIdle()
{
    std::unique_lock lock(queueLock_);
    queueChanged_.wait(lock, [this] { return queue_.empty() && !busy_ && !finished_; });
}

void LivePlayer::Play(PlaybackSource source)
{
    silent_ = true;
    const std::uint64_t generation = ++generation_;
    state_ = PlayerState::Starting;
    playedTick_ = -1;
    Post([this, source = std::move(source), generation] { Start(source, generation); });
    Notify();
}

void LivePlayer::Stop()
{
    silent_ = true;
    ++generation_;
    PlayerState state = state_.load();
    if (state != PlayerState::Failed && state != PlayerState::Idle) {
        state_ = PlayerState::Idle;
        Notify();
    }
    playedTick_ = -1;
    Post([this] { CloseOutput(); });
}

PlayerStatus LivePlayer::Status() const
{
    PlayerStatus status;
    status.State = state_.load();
    status.PlayedTick = playedTick_.load();
    if (status.State == PlayerState::Failed) {
        const std::lock_guard lock(failureLock_);
        status.Failure = failure_;
    }
    // A new notice may come once this one has been read.
    noticePending_ = false;
    return status;
}

void LivePlayer::Acknowledge()
{
    PlayerState failed = PlayerState::Failed;
    state_.compare_exchange_strong(failed, PlayerState::Idle);
}

void LivePlayer::Fail(AudioResult failure, std::uint64_t generation)
{
    if (generation != generation_)
        return;
    {
        const std::lock_guard lock(failureLock_);
        failure_ = std::move(failure);
    }
    state_ = PlayerState::Failed;
    Notify();
}

void LivePlayer::CloseOutput()
{
    silent_ = true;
    output_->Close();
    if (host_)
        host_->Silence();
    schedule_.reset();
    tail_.reset();
}

void LivePlayer::Start(const PlaybackSource& source, std::uint64_t generation)
{
    CloseOutput();
    if (generation != generation_ || !source.Tune)
        return;
    if (!host_) {
        auto host = std::make_unique<SynthHost>();
        if (!host->Created())
            return Fail(host->Failure(), generation);
        if (AudioResult loaded = host->LoadSoundFont(soundFont_); !loaded)
            return Fail(loaded, generation);
        host_ = std::move(host);
    }
    auto schedule = std::make_unique<PlaybackSchedule>(source.Tune, source.ShownTrack, source.FromTick,
                                                       RenderSampleRate, host_->BlockSize());
    if (!schedule->HasTime())
        return Fail({AudioFailure::NoTime, {}}, generation);
    host_->BeginPlay();
    schedule->Chase(*host_);
    tail_.emplace(schedule->EndSample());
    schedule_ = std::move(schedule);
    frames_ = 0;
    framesSinceNotice_ = NoticeFrames;
    firstBuffer_ = 0;
    if (generation != generation_)
        return CloseOutput();
    silent_ = false;
    if (AudioResult started = output_->Start(*host_, [this](float* l, float* r, int n) { RenderBuffer(l, r, n); });
        !started) {
        CloseOutput();
        return Fail(started, generation);
    }
    PlayerState starting = PlayerState::Starting;
    if (generation == generation_ && state_.compare_exchange_strong(starting, PlayerState::Playing))
        Notify();
}

void LivePlayer::RenderBuffer(float* left, float* right, int frames)
{
    if (firstBuffer_.load(std::memory_order_relaxed) == 0)
        firstBuffer_ = SteadyNow();
    if (silent_.load(std::memory_order_acquire) || !schedule_ || tail_->Over(frames_)) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    playedTick_.store(schedule_->TickAt(frames_), std::memory_order_relaxed);
    host_->Render(*schedule_, left, right, frames);
    // Half a step of a 16-bit sample: quieter than that the render writes 0.
    constexpr float Quiet = 0.5f / 32767.0f;
    for (int i = 0; i < frames; ++i)
        if (std::abs(left[i]) >= Quiet || std::abs(right[i]) >= Quiet)
            tail_->Heard(frames_ + i);
    frames_ += frames;
    framesSinceNotice_ += frames;
    if (tail_->Over(frames_)) {
        {
            const std::lock_guard lock(queueLock_);
            finished_ = true;
        }
        queueChanged_.notify_all();
        return;
    }
    if (framesSinceNotice_ >= NoticeFrames && !noticePending_.exchange(true)) {
        framesSinceNotice_ = 0;
        Notify();
    }
}

bool LivePlayer::Pull(float* left, float* right, int frames)
{
    return output_->Pull(left, right, frames);
}
