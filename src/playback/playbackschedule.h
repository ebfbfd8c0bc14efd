// When each event of a song reaches the synth: the chase before the start tick,
// then every sounding event at the synth block nearest to its time on the tempo
// map. The render and the live player both play through it.
#pragma once

#include "playedevents.h"
#include "song.h"
#include "tempomap.h"

#include <cstdint>
#include <memory>
#include <vector>

// What a schedule sends its events to.
class MidiTarget {
public:
    virtual ~MidiTarget() = default;
    // A sounding event (see IsSoundingEvent); sysex holds its bytes for kind 15.
    virtual void Send(const TrackEvent& event, SysexBytes sysex) = 0;
};

class PlaybackSchedule {
public:
    // Plays the tracks PlayedTracks(song, shownTrack) from fromTick, in blocks
    // of blockSize samples at sampleRate. The schedule keeps the song alive.
    PlaybackSchedule(std::shared_ptr<const Song> song, int shownTrack, std::int32_t fromTick, int sampleRate,
                     int blockSize);

    bool HasTime() const { return tempo_.HasTime(); }
    std::int32_t FromTick() const { return fromTick_; }

    // Sends the state that the events before the start tick leave behind:
    // controllers, programs, pressure, pitch bends and system exclusive, in
    // their order. Notes that began before the start are not sent.
    void Chase(MidiTarget& target);

    // Sends every event whose nearest block start is at or before the start of
    // the given block (counted from the start tick); a block is sent once.
    void SendDue(std::int64_t block, MidiTarget& target);

    // True when every event has been sent.
    bool Done() const { return events_.AtEnd(); }

    // The sample, counted from the start tick, of the song's last event of any
    // kind (End Of Track included); 0 when the start is past it.
    std::int64_t EndSample() const { return endSample_; }

    // The tick sounding the given number of samples after the start.
    std::int64_t TickAt(std::int64_t samples) const { return tempo_.TickAfter(fromTick_, samples, sampleRate_); }

private:
    std::int64_t BlockOf(std::int32_t tick) const;
    void SkipSilent();

    std::shared_ptr<const Song> song_;
    std::vector<int> tracks_;
    TempoMap tempo_;
    MergedEvents events_;
    std::int32_t fromTick_;
    int sampleRate_;
    int blockSize_;
    std::int64_t endSample_ = 0;
};
