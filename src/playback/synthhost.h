// One FluidSynth synth with its sound font: it takes the schedule's events and
// renders audio, applying each event at the start of one of its blocks.
#pragma once

#include "audioengine.h"
#include "playbackschedule.h"

#include <fluidsynth.h>

#include <cstdint>
#include <string>

class SynthHost final : public MidiTarget {
public:
    SynthHost();
    ~SynthHost() override;
    SynthHost(const SynthHost&) = delete;
    SynthHost& operator=(const SynthHost&) = delete;

    // False when FluidSynth could not make a synth; Failure() says why.
    bool Created() const { return synth_ != nullptr; }
    AudioResult Failure() const;
    // Loads the sound font, replacing any loaded before.
    AudioResult LoadSoundFont(const std::string& path);
    const std::string& SoundFont() const { return soundFont_; }

    // The synth's block, in frames: events take effect at its boundaries.
    int BlockSize() const { return blockSize_; }

    // Puts the synth back in its power-on state and makes the next frame the
    // first of a play: block 0 of the schedule begins at the next block boundary.
    void BeginPlay();
    // Renders frames of the play, sending each event of the schedule before the
    // block nearest to its time.
    void Render(PlaybackSchedule& schedule, float* left, float* right, int frames);
    // All notes off and all sound off on every channel.
    void Silence();

    void Send(const TrackEvent& event, SysexBytes sysex) override;

    fluid_settings_t* Settings() const { return settings_; }

private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int fontId_ = -1;
    std::string soundFont_;
    int blockSize_ = 64;
    std::int64_t rendered_ = 0; // frames since the synth was made
    std::int64_t origin_ = 0;   // the frame where block 0 of the play begins
};

// The latest error FluidSynth logged, for messages.
std::string LastSynthError();
