/*
 * Renders a song on the caller's thread and writes it to a sink as interleaved 16-bit stereo.
 * RenderOffline turns away a song without time or one too long before it loads the sound font,
 * then chases to the starting tick and hands over to OfflineRun. Its loop renders a chunk, tells
 * the tail which frames can be heard, and either writes the frames or holds them back. Once the
 * tail is over, the held frames are written up to its end and the rest is dropped.
 */
#include "offlinerender.h"

#include "playbackschedule.h"
#include "releasetail.h"
#include "synthhost.h"
#include "wavformat.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int ChunkFrames = 4096;

// Renders and converts chunk by chunk; the frames after the last event are held
// back until it is known where the tail falls silent.
class OfflineRun {
public:
    // A maxFrames of 0 sets no limit. The host, schedule and sink are held by reference and must
    // outlive the run.
    OfflineRun(SynthHost& host, PlaybackSchedule& schedule, FrameSink& sink, std::int64_t maxFrames)
        : host_(host), schedule_(schedule), sink_(sink), tail_(schedule.EndSample()), maxFrames_(maxFrames)
    {
        left_.resize(ChunkFrames);
        right_.resize(ChunkFrames);
        samples_.resize(2 * ChunkFrames);
    }

    AudioResult Run()
    {
        while (!tail_.Over(frames_) && (maxFrames_ == 0 || frames_ < maxFrames_)) {
            int count = ChunkFrames;
            if (maxFrames_ != 0)
                count = static_cast<int>(std::min<std::int64_t>(count, maxFrames_ - frames_));
            host_.Render(schedule_, left_.data(), right_.data(), count);
            for (int i = 0; i < count; ++i) {
                samples_[2 * i] = ToSample16(left_[i]);
                samples_[2 * i + 1] = ToSample16(right_[i]);
                // The OR is 0 only when both channels have rounded to 0, so the tail is judged by
                // the samples as written.
                if ((samples_[2 * i] | samples_[2 * i + 1]) != 0)
                    tail_.Heard(frames_ + i);
            }
            if (!Keep(count))
                return {AudioFailure::OutputFailed, {}};
            frames_ += count;
        }
        std::int64_t end = tail_.EndFrame();
        if (maxFrames_ != 0)
            end = std::min(end, maxFrames_);
        // If the last event lies at frame 10,000 and the tail ends at 15,000, then 10,000 frames
        // are already written and 5,000 of the held ones follow.
        const std::int64_t wanted = std::max<std::int64_t>(0, end - written_);
        const auto held = static_cast<std::size_t>(std::min<std::int64_t>(wanted, static_cast<std::int64_t>(held_.size() / 2)));
        if (held > 0 && !sink_.Write(held_.data(), held))
            return {AudioFailure::OutputFailed, {}};
        return {};
    }

private:
    // Frames before the last event go out at once; later ones wait in held_.
    bool Keep(int count)
    {
        // With the last event at frame 10,000, the chunk that begins at 8,192 writes 1,808 frames
        // and holds 2,288. Earlier chunks go out whole, later ones are held whole.
        const std::int64_t direct = std::clamp<std::int64_t>(schedule_.EndSample() - frames_, 0, count);
        if (direct > 0) {
            if (!sink_.Write(samples_.data(), static_cast<std::size_t>(direct)))
                return false;
            written_ += direct;
        }
        held_.insert(held_.end(), samples_.begin() + 2 * direct, samples_.begin() + 2 * count);
        return true;
    }

    SynthHost& host_;
    PlaybackSchedule& schedule_;
    FrameSink& sink_;
    ReleaseTail tail_;
    std::int64_t maxFrames_;
    std::int64_t frames_ = 0;
    std::int64_t written_ = 0;
    std::vector<float> left_, right_;
    std::vector<std::int16_t> samples_;
    // Two samples for each frame, so its size is halved wherever frames are counted.
    std::vector<std::int16_t> held_;
};

} // namespace

AudioResult RenderOffline(const PlaybackSource& source, const std::string& soundFont, FrameSink& sink,
                          RenderLimits limits)
{
    if (!source.Tune)
        return {AudioFailure::NoTime, {}};
    SynthHost host;
    if (!host.Created())
        return host.Failure();
    PlaybackSchedule schedule(source.Tune, source.ShownTrack, source.FromTick, RenderSampleRate, host.BlockSize());
    if (!schedule.HasTime())
        return {AudioFailure::NoTime, {}};
    // The greatest length the render could reach, since the true end of the tail is known only
    // after rendering.
    std::int64_t longest = schedule.EndSample() + ReleaseTail::MaxFrames;
    if (limits.MaxFrames > 0)
        longest = std::min(longest, limits.MaxFrames);
    if (longest > MaxWavFrames)
        return {AudioFailure::TooLong, {}};
    if (AudioResult loaded = host.LoadSoundFont(soundFont); !loaded)
        return loaded;
    host.BeginPlay();
    schedule.Chase(host);
    return OfflineRun(host, schedule, sink, limits.MaxFrames).Run();
}
