/*
 * Sends a song's events to a synth at block boundaries counted from the starting tick. Chase must
 * run once before the first SendDue: both move the same cursor, and only forward, so block numbers
 * must not fall.
 */
#include "playbackschedule.h"

#include <algorithm>

PlaybackSchedule::PlaybackSchedule(std::shared_ptr<const Song> song, int shownTrack, std::int32_t fromTick,
                                   int sampleRate, int blockSize)
    : song_(std::move(song)), tracks_(PlayedTracks(*song_, shownTrack)), tempo_(*song_, tracks_),
      events_(*song_, tracks_), fromTick_(std::max<std::int32_t>(fromTick, 0)), sampleRate_(sampleRate),
      blockSize_(std::max(blockSize, 1))
{
    // Silent events count too, and a start beyond the last event gives a length of 0.
    std::int32_t last = fromTick_;
    for (const int t : tracks_)
        for (const TrackEvent& event : song_->TrackAt(t).Events)
            last = std::max(last, event.Time);
    endSample_ = tempo_.SamplesBetween(fromTick_, last, sampleRate_);
}

std::int64_t PlaybackSchedule::BlockOf(std::int32_t tick) const
{
    const std::int64_t samples = tempo_.SamplesBetween(fromTick_, std::max(tick, fromTick_), sampleRate_);
    // Rounds to the nearest block: with blocks of 64, sample 95 falls in block 1 and sample 96 in
    // block 2.
    return (samples + blockSize_ / 2) / blockSize_;
}

void PlaybackSchedule::SkipSilent()
{
    while (!events_.AtEnd() && !IsSoundingEvent(*song_, events_.Current()))
        events_.Advance();
}

void PlaybackSchedule::Chase(MidiTarget& target)
{
    for (; !events_.AtEnd() && events_.Current().Time < fromTick_; events_.Advance()) {
        const TrackEvent& event = events_.Current();
        if (IsChasedEvent(event) && IsSoundingEvent(*song_, event))
            target.Send(event, SysexOf(*song_, event));
    }
    SkipSilent();
}

void PlaybackSchedule::SendDue(std::int64_t block, MidiTarget& target)
{
    SkipSilent();
    // Events of blocks that were passed over are still sent, late but in order.
    while (!events_.AtEnd() && BlockOf(events_.Current().Time) <= block) {
        const TrackEvent& event = events_.Current();
        target.Send(event, SysexOf(*song_, event));
        events_.Advance();
        SkipSilent();
    }
}
