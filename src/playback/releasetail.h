// When a play that has passed its last event may end: once the output has
// fallen silent, or at most 10 s later.
#pragma once

#include <cstdint>

class ReleaseTail {
public:
    static constexpr std::int64_t MaxFrames = 10 * 44100;
    // Silent this long, the synth has nothing left to say.
    static constexpr std::int64_t SilentFrames = 4410;

    explicit ReleaseTail(std::int64_t endFrame) : end_(endFrame), lastSound_(endFrame) {}

    // Notes a frame that was not silent.
    void Heard(std::int64_t frame)
    {
        if (frame >= lastSound_)
            lastSound_ = frame + 1;
    }
    // True when the play may end at the given frame count.
    bool Over(std::int64_t frames) const
    {
        return frames >= end_ + MaxFrames || (frames >= end_ && frames - lastSound_ >= SilentFrames);
    }
    // Where the output ends: the last frame heard, never before the last event.
    std::int64_t EndFrame() const { return lastSound_ < end_ + MaxFrames ? lastSound_ : end_ + MaxFrames; }

private:
    std::int64_t end_;
    std::int64_t lastSound_;
};
