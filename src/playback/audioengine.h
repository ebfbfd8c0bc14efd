// What the program sees of the audio module: an offline render and a live
// player. The module (FluidSynth and its drivers) is opened at run time, so the
// program itself never links the synth; this header is all the two share.
#pragma once

#include "song.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The song a render or a play takes: its own copy, the track shown (format 2
// plays it alone) and the tick to start from.
struct PlaybackSource {
    std::shared_ptr<const Song> Tune;
    int ShownTrack = 1;
    std::int32_t FromTick = 0;
};

enum class AudioFailure {
    None,
    SoundFontNotLoaded, // the file is missing, unreadable or no sound font
    SynthNotCreated,
    NoAudioDevice,
    NoTime,             // the division gives ticks no length
    TooLong,            // longer than a WAV file holds
    OutputFailed,       // the sink refused the frames
    OutputHung,         // the audio output stopped taking sound (a sound server that does not answer)
};

struct AudioResult {
    AudioFailure Failure = AudioFailure::None;
    std::string Detail; // FluidSynth's own words, where it gave some
    explicit operator bool() const { return Failure == AudioFailure::None; }
};

// Receives a render: interleaved stereo 16-bit frames, in order.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual bool Write(const std::int16_t* frames, std::size_t frameCount) = 0;
};

// How a player's audio leaves the synth.
enum class AudioOutput {
    Device, // FluidSynth's drivers: PipeWire, PulseAudio, then ALSA
    Null,   // a thread that takes buffers at the pace of a device and drops them
    Manual, // buffers only when Pull asks: the offline driver of the tests
};

enum class PlayerState { Idle, Starting, Playing, Failed };

struct PlayerStatus {
    PlayerState State = PlayerState::Idle;
    std::int64_t PlayedTick = -1; // the tick sounding now; -1 before the first buffer
    AudioResult Failure;          // with State Failed
};

// Plays on threads of its own: no call waits for the synth, a sound font load
// or the audio device, except WaitIdle.
class Player {
public:
    virtual ~Player() = default;
    // Opens the synth and loads the sound font in the background, so that the
    // first play need not wait for them; a failure is left for Play to report.
    virtual void Preload() = 0;
    // Starts playing the source, stopping what played before.
    virtual void Play(PlaybackSource source) = 0;
    // Fades the sound out within a few milliseconds and closes the output.
    virtual void Stop() = 0;
    virtual PlayerStatus Status() const = 0;
    // Clears a failure once it has been reported.
    virtual void Acknowledge() = 0;
    // Called, from any thread, when the state changes or the played tick moves on;
    // once replaced (by nothing, say), the old listener is never called again.
    virtual void SetListener(std::function<void()> listener) = 0;
    // Waits until the requests made so far are carried out (tests and benchmarks).
    virtual void WaitIdle() = 0;
    // Waits at most the given time for that; false when the requests are still
    // under way then.
    virtual bool WaitIdleFor(std::chrono::milliseconds limit) = 0;
    // True while a call into the audio output has not come back for longer than
    // a device ever takes (a quarter of a second), or the output has taken no sound for
    // longer than the hang limit: such a player cannot be waited for.
    virtual bool Hung() const = 0;
    // With AudioOutput::Manual: renders frames into the two channels as a
    // device's callback would; false when nothing plays.
    virtual bool Pull(float* left, float* right, int frames) = 0;
    // The time of the first buffer of the latest play, in steady-clock nanoseconds; 0 before it.
    virtual std::int64_t FirstBufferTime() const = 0;
};

struct RenderLimits {
    // Stops the render after this many frames whatever the song holds (0: no limit).
    std::int64_t MaxFrames = 0;
};

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    // Renders the source offline at 44,100 Hz until its last event plus the
    // synth's release tail (until silent, at most 10 s more).
    virtual AudioResult Render(const PlaybackSource& source, const std::string& soundFont, FrameSink& sink,
                               RenderLimits limits) = 0;
    virtual std::unique_ptr<Player> CreatePlayer(const std::string& soundFont, AudioOutput output) = 0;
};

// The module's one exported function.
inline constexpr char AudioEngineEntry[] = "brontavel_audio_engine";
using AudioEngineEntryFunction = AudioEngine* (*)();
