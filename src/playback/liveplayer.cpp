/*
 * Carries out Play and Stop on one worker thread, as jobs taken from a queue, while the output's
 * callback renders the sound. Each Play or Stop raises generation_, and a start or failure that
 * carries an older number gives up. The sound goes from Sounding through Fading to Silent: a
 * request or CloseOutput begins the fade, the callback performs it, and CloseOutput waits until it
 * has been played out before it closes the stream. The worker, the watcher and the waiting callers
 * all sleep on queueChanged_, whose flags are guarded by queueLock_.
 */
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

// Marks a call into the output for the watcher while it lasts.
class OutputCall {
public:
    // There is one slot for the start time, so two of these must not overlap: the first to end
    // would clear the other's mark. The worker makes them, and the destructor after joining it.
    explicit OutputCall(std::atomic<std::int64_t>& since) : since_(since) { since_ = SteadyNow(); }
    ~OutputCall() { since_ = 0; }
    OutputCall(const OutputCall&) = delete;
    OutputCall& operator=(const OutputCall&) = delete;

private:
    std::atomic<std::int64_t>& since_;
};

} // namespace

LivePlayer::LivePlayer(std::string soundFont, AudioOutput output)
    : LivePlayer(std::move(soundFont), MakeOutputStream(output))
{
}

LivePlayer::LivePlayer(std::string soundFont, std::unique_ptr<OutputStream> output,
                       std::chrono::milliseconds hangLimit)
    : soundFont_(std::move(soundFont)), hangLimit_(hangLimit), output_(std::move(output)),
      worker_([this] { WorkerLoop(); })
{
    // An output without a clock of its own may rest for any time between pulls, which must not
    // count as a hang.
    if (output_->Paced())
        watcher_ = std::thread([this] { WatchLoop(); });
}

// The fade begins before the threads are joined, so the callback can already take the sound down.
// Jobs still queued are dropped. The output is closed last, when neither thread can touch the
// player any more.
LivePlayer::~LivePlayer()
{
    BeginFade();
    {
        const std::lock_guard lock(queueLock_);
        quitting_ = true;
    }
    queueChanged_.notify_all();
    worker_.join();
    if (watcher_.joinable())
        watcher_.join();
    CloseOutput();
}

void LivePlayer::SetListener(std::function<void()> listener)
{
    // Notify holds this lock while the listener runs, so a listener must not call SetListener,
    // Play or Stop: it would wait for itself.
    const std::lock_guard lock(listenerLock_);
    listener_ = std::move(listener);
}

void LivePlayer::Notify()
{
    // Under the lock, so that a listener taken away is never called again.
    const std::lock_guard lock(listenerLock_);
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
                // A newer request may have changed the state since the song ended; its Starting or
                // Idle must stay.
                if (state_.compare_exchange_strong(playing, PlayerState::Idle))
                    Notify();
            };
        } else {
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Set before the lock is released, so that WaitIdle can't take an emptied queue for
        // idleness while the job runs.
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        queueChanged_.notify_all();
    }
}

void LivePlayer::WatchLoop()
{
    std::unique_lock lock(queueLock_);
    while (!quitting_) {
        // With the limit of 3 s it looks at least about every 750 ms; other notices wake it
        // sooner.
        queueChanged_.wait_for(lock, hangLimit_ / 4);
        if (quitting_)
            return;
        // Watch takes queueLock_ itself and may call the listener, so it must run unlocked.
        lock.unlock();
        Watch();
        lock.lock();
    }
}

void LivePlayer::Watch()
{
    const std::int64_t now = SteadyNow();
    const std::int64_t limit = std::chrono::duration_cast<std::chrono::nanoseconds>(hangLimit_).count();
    const std::int64_t call = outputCall_.load();
    const bool stuck = call != 0 && now - call > limit;
    // lastBuffer_ keeps its value after a close, so its age counts only while the output is open.
    const bool starved = outputOpen_.load() && now - lastBuffer_.load() > limit;
    const bool hung = stuck || starved;
    const bool was = hung_.exchange(hung);
    if (!hung)
        return;
    if (!was) {
        // A stop waiting for the fade to be played out waits no longer.
        { const std::lock_guard lock(queueLock_); }
        // hung_ changed outside the lock. Passing through the lock first means a waiter has either
        // still to check hung_ or is already asleep and gets this notice.
        queueChanged_.notify_all();
    }
    const PlayerState state = state_.load();
    const std::uint64_t generation = generation_.load();
    // The exchange reports a hang once for each play. Plays are numbered from 1, so the initial 0
    // matches none.
    if ((state == PlayerState::Starting || state == PlayerState::Playing) && hangReported_.exchange(generation) != generation)
        Fail({AudioFailure::OutputHung, {}}, generation);
}

bool LivePlayer::Hung() const
{
    // Opening or closing a stream takes a device milliseconds.
    constexpr std::int64_t CallLimit = 250'000'000;
    const std::int64_t call = outputCall_.load();
    return hung_.load() || (call != 0 && SteadyNow() - call > CallLimit);
}

void LivePlayer::WaitIdle()
{
    std::unique_lock lock(queueLock_);
    // Idle means no job is waiting or running; a song may still be playing.
    queueChanged_.wait(lock, [this] { return queue_.empty() && !busy_ && !finished_; });
}

bool LivePlayer::WaitIdleFor(std::chrono::milliseconds limit)
{
    std::unique_lock lock(queueLock_);
    return queueChanged_.wait_for(lock, limit, [this] { return queue_.empty() && !busy_ && !finished_; });
}

AudioResult LivePlayer::LoadSynth()
{
    if (host_)
        return {};
    auto host = std::make_unique<SynthHost>();
    if (!host->Created())
        return host->Failure();
    if (AudioResult loaded = host->LoadSoundFont(soundFont_); !loaded)
        return loaded;
    // Kept only when the font has loaded, and then reused by later plays. After a failure host_
    // stays empty and the next play tries again.
    host_ = std::move(host);
    return {};
}

void LivePlayer::Preload()
{
    // A failure here is not reported; the next Start meets it again and reports it.
    Post([this] { LoadSynth(); });
}

void LivePlayer::BeginFade()
{
    Sound sounding = Sound::Sounding;
    // Only a sounding play can begin to fade: a silent one stays silent, and a fade under way
    // isn't restarted.
    sound_.compare_exchange_strong(sounding, Sound::Fading);
}

// When two calls come before the worker is free, say generations 4 and 5, the job of 4 closes the
// output and returns, and only 5 opens it again.
void LivePlayer::Play(PlaybackSource source)
{
    BeginFade();
    const std::uint64_t generation = ++generation_;
    state_ = PlayerState::Starting;
    playedTick_ = -1;
    Post([this, source = std::move(source), generation] { Start(source, generation); });
    Notify();
}

void LivePlayer::Stop()
{
    BeginFade();
    ++generation_;
    PlayerState state = state_.load();
    // A failure stays visible until it is acknowledged or another play begins.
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
    // Set after failure_, so that a Status which sees Failed finds the reason in place.
    state_ = PlayerState::Failed;
    Notify();
}

void LivePlayer::CloseOutput()
{
    if (outputOpen_) {
        if (output_->Paced()) {
            // The sound fades in the callback and the output plays out what it
            // holds before it closes, unless it has stopped taking sound: twice
            // the time that takes and a twelfth of the hang limit (250 ms) more
            // is a stream that will not take it.
            BeginFade();
            // For the device's 4,096 frames (93 ms) and a limit of 3 s this gives about 185 + 250
            // = 435 ms.
            const auto playOut = std::chrono::milliseconds(2000 * output_->BufferedFrames() / RenderSampleRate)
                                 + hangLimit_ / 12;
            std::unique_lock lock(queueLock_);
            queueChanged_.wait_for(lock, std::min(hangLimit_, playOut), [this] { return drained_ || hung_; });
        }
        sound_ = Sound::Silent;
        const OutputCall call(outputCall_);
        output_->Close();
        outputOpen_ = false;
    }
    sound_ = Sound::Silent;
    if (host_)
        host_->Silence();
    // The callback reads these two, so they may go only after Close has returned.
    schedule_.reset();
    tail_.reset();
}

void LivePlayer::Start(const PlaybackSource& source, std::uint64_t generation)
{
    CloseOutput();
    if (generation != generation_ || !source.Tune)
        return;
    if (AudioResult loaded = LoadSynth(); !loaded)
        return Fail(loaded, generation);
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
    faded_ = 0;
    drainedFrames_ = 0;
    firstBuffer_ = 0;
    fadeEnd_ = 0;
    {
        const std::lock_guard lock(queueLock_);
        drained_ = false;
    }
    // Loading the font can take long, so a newer request may have come meanwhile. One that comes
    // after this check has queued a job whose CloseOutput starts the fade itself.
    if (generation != generation_)
        return CloseOutput();
    sound_ = Sound::Sounding;
    AudioResult started;
    {
        const OutputCall call(outputCall_);
        // Must precede outputOpen_, or the watcher would measure from the last buffer of an
        // earlier play and see a hang.
        lastBuffer_ = SteadyNow();
        outputOpen_ = true;
        started = output_->Start(*host_, [this](float* l, float* r, int n) { RenderBuffer(l, r, n); });
    }
    if (!started) {
        // Cleared first, so that CloseOutput neither waits for a fade nor closes a stream that
        // never started.
        outputOpen_ = false;
        CloseOutput();
        return Fail(started, generation);
    }
    PlayerState starting = PlayerState::Starting;
    // The watcher may have failed this play while the stream was opening; Failed then stays.
    if (generation == generation_ && state_.compare_exchange_strong(starting, PlayerState::Playing))
        Notify();
}

void LivePlayer::RenderBuffer(float* left, float* right, int frames)
{
    const std::int64_t now = SteadyNow();
    lastBuffer_.store(now, std::memory_order_relaxed);
    if (firstBuffer_.load(std::memory_order_relaxed) == 0)
        firstBuffer_ = now;
    const Sound sound = sound_.load(std::memory_order_acquire);
    if (sound == Sound::Silent || !schedule_ || tail_->Over(frames_)) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        if (sound == Sound::Fading) {
            // Nothing sounds that could click.
            sound_ = Sound::Silent;
            fadeEnd_ = now;
        }
        // A song that ended by itself is still Sounding here, and drains only once CloseOutput has
        // begun the fade.
        if (sound != Sound::Sounding)
            Drain(frames);
        return;
    }
    playedTick_.store(schedule_->TickAt(frames_), std::memory_order_relaxed);
    host_->Render(*schedule_, left, right, frames);
    if (sound == Sound::Fading)
        Fade(left, right, frames);
    // Half a step of a 16-bit sample: quieter than that the render writes 0.
    constexpr float Quiet = 0.5f / 32767.0f;
    for (int i = 0; i < frames; ++i)
        if (std::abs(left[i]) >= Quiet || std::abs(right[i]) >= Quiet)
            tail_->Heard(frames_ + i);
    frames_ += frames;
    framesSinceNotice_ += frames;
    // Later buffers take the silent branch above and leave frames_ alone, so the end is announced
    // once.
    if (tail_->Over(frames_)) {
        {
            const std::lock_guard lock(queueLock_);
            finished_ = true;
        }
        queueChanged_.notify_all();
        return;
    }
    // The exchange comes last, so the flag is set only when a notice is due. Until Status clears
    // it no further one is sent, however slow the listener is.
    if (sound == Sound::Sounding && framesSinceNotice_ >= NoticeFrames && !noticePending_.exchange(true)) {
        framesSinceNotice_ = 0;
        Notify();
    }
}

// The gain falls from 255/256 on the first frame through 0.5 on the 128th to 0 on the 256th.
// faded_ carries the place across buffers, so four buffers of 64 frames fade as smoothly as one of
// 2,048, whose other 1,792 frames are zeroed and counted as drained.
void LivePlayer::Fade(float* left, float* right, int frames)
{
    int i = 0;
    for (; i < frames && faded_ < StopFadeFrames; ++i, ++faded_) {
        const float gain = 1.0f - static_cast<float>(faded_ + 1) / StopFadeFrames;
        left[i] *= gain;
        right[i] *= gain;
    }
    if (faded_ < StopFadeFrames)
        return;
    std::fill(left + i, left + frames, 0.0f);
    std::fill(right + i, right + frames, 0.0f);
    sound_ = Sound::Silent;
    fadeEnd_ = SteadyNow();
    Drain(frames - i);
}

void LivePlayer::Drain(int frames)
{
    drainedFrames_ += frames;
    // The fade is heard only when as much silence has followed it as the output holds. With 4,096
    // frames held and buffers of 2,048, the counts run 1,792, 3,840 and 5,888, so the third buffer
    // ends the wait. An output that holds nothing is drained at once.
    if (drainedFrames_ < output_->BufferedFrames())
        return;
    {
        const std::lock_guard lock(queueLock_);
        if (drained_)
            return;
        drained_ = true;
    }
    queueChanged_.notify_all();
}

bool LivePlayer::Pull(float* left, float* right, int frames)
{
    return output_->Pull(left, right, frames);
}
