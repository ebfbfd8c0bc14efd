/*
 * Feeds scheduled events to a FluidSynth synth and renders its audio as floats. Render asks the
 * schedule for due events at each block boundary, and the schedule hands them back through Send.
 * rendered_ counts frames over the synth's whole life, while origin_ marks where the current
 * play's block 0 lies. BeginPlay must come before the first Render of a play, and both need a
 * synth that was created.
 */
#include "synthhost.h"

#include "wavformat.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace {

// Guards lastError, which every host in the process shares and which the log handler may write
// from another thread.
std::mutex errorLock;
std::string lastError;

// FluidSynth's errors are kept for the messages; its warnings and notes
// (a missing preset, say) would only clutter the terminal.
void KeepError(int level, const char* message, void*)
{
    if (level != FLUID_PANIC && level != FLUID_ERR)
        return;
    const std::lock_guard lock(errorLock);
    lastError = message ? message : "";
}

void DropMessage(int, const char*, void*) {}

void InstallLogHandlers()
{
    // FluidSynth's log functions are set for the whole process, so one installation serves all
    // hosts.
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, KeepError, nullptr);
        fluid_set_log_function(FLUID_ERR, KeepError, nullptr);
        fluid_set_log_function(FLUID_WARN, DropMessage, nullptr);
        fluid_set_log_function(FLUID_INFO, DropMessage, nullptr);
        fluid_set_log_function(FLUID_DBG, DropMessage, nullptr);
    });
}

void ClearLastError()
{
    const std::lock_guard lock(errorLock);
    lastError.clear();
}

constexpr int Channels = 16;

} // namespace

std::string LastSynthError()
{
    const std::lock_guard lock(errorLock);
    return lastError;
}

SynthHost::SynthHost()
{
    InstallLogHandlers();
    // Cleared before the attempt, so that Failure() can't report an error left by an earlier host.
    ClearLastError();
    settings_ = new_fluid_settings();
    if (!settings_)
        return;
    // The rate has to be in the settings before the synth is made from them.
    fluid_settings_setnum(settings_, "synth.sample-rate", RenderSampleRate);
    synth_ = new_fluid_synth(settings_);
    // At least 1, because BeginPlay and Render divide by the block size.
    if (synth_)
        blockSize_ = std::max(1, fluid_synth_get_internal_bufsize(synth_));
}

SynthHost::~SynthHost()
{
    // The synth goes first, since it uses the settings it was made from.
    if (synth_)
        delete_fluid_synth(synth_);
    if (settings_)
        delete_fluid_settings(settings_);
}

AudioResult SynthHost::Failure() const
{
    if (synth_)
        return {};
    return {AudioFailure::SynthNotCreated, LastSynthError()};
}

AudioResult SynthHost::LoadSoundFont(const std::string& path)
{
    if (!synth_)
        return Failure();
    // FluidSynth opens the path with a plain blocking read: a pipe or a device
    // would hang it, a folder gives a poor message.
    std::error_code error;
    // With the error argument a path that can't be examined gives false instead of an exception.
    if (!std::filesystem::is_regular_file(path, error))
        return {AudioFailure::SoundFontNotLoaded, "not a readable file"};
    // The old font goes before the new one is tried: if that load fails, no font is left and
    // SoundFont() is empty.
    if (fontId_ >= 0) {
        fluid_synth_sfunload(synth_, fontId_, 1);
        fontId_ = -1;
        soundFont_.clear();
    }
    ClearLastError();
    const int id = fluid_synth_sfload(synth_, path.c_str(), 1);
    if (id == FLUID_FAILED)
        return {AudioFailure::SoundFontNotLoaded, LastSynthError()};
    fontId_ = id;
    soundFont_ = path;
    return {};
}

void SynthHost::BeginPlay()
{
    fluid_synth_system_reset(synth_);
    // Rounds up to a block boundary. With blocks of 64, 100 frames rendered give 128, and 128
    // stays 128; the frames in between are rendered without sending events.
    origin_ = (rendered_ + blockSize_ - 1) / blockSize_ * blockSize_;
}

void SynthHost::Render(PlaybackSchedule& schedule, float* left, float* right, int frames)
{
    int done = 0;
    while (done < frames) {
        // A call may start or end inside a block. With blocks of 64, rendered_ at 100 and 256
        // frames wanted, the pieces are 28, 64, 64, 64 and 36, and the next call resumes 36 frames
        // into its block.
        const int intoBlock = static_cast<int>(rendered_ % blockSize_);
        if (intoBlock == 0 && rendered_ >= origin_)
            schedule.SendDue((rendered_ - origin_) / blockSize_, *this);
        // Up to the next boundary, so that an event sent there starts that block.
        const int piece = std::min(frames - done, blockSize_ - intoBlock);
        fluid_synth_write_float(synth_, piece, left, done, 1, right, done, 1);
        done += piece;
        rendered_ += piece;
    }
}

void SynthHost::Silence()
{
    for (int channel = 0; channel < Channels; ++channel) {
        // Notes off only starts the releases; sounds off then cuts what still rings.
        fluid_synth_all_notes_off(synth_, channel);
        fluid_synth_all_sounds_off(synth_, channel);
    }
}

void SynthHost::Send(const TrackEvent& event, SysexBytes sysex)
{
    // The masks keep channel and data within the MIDI ranges, whatever the event holds.
    const int channel = event.Channel & 15;
    const int a = event.Data1 & 127;
    const int b = event.Data2 & 127;
    switch (event.Kind) {
    case 8: fluid_synth_noteoff(synth_, channel, a); return;
    case 9: fluid_synth_noteon(synth_, channel, a, b); return;
    case 10: fluid_synth_key_pressure(synth_, channel, a, b); return;
    case 11: fluid_synth_cc(synth_, channel, a, b); return;
    case 12: fluid_synth_program_change(synth_, channel, a); return;
    case 13: fluid_synth_channel_pressure(synth_, channel, a); return;
    // Data1 is the low seven bits: 0 and 64 make 8192, the centre of the bend range.
    case 14: fluid_synth_pitch_bend(synth_, channel, a | (b << 7)); return;
    case 15:
        // The length is passed as an int, hence the upper bound; an event without bytes sends
        // nothing.
        if (sysex.Size > 0 && sysex.Size <= static_cast<std::size_t>(INT32_MAX))
            fluid_synth_sysex(synth_, reinterpret_cast<const char*>(sysex.Data), static_cast<int>(sysex.Size),
                              nullptr, nullptr, nullptr, 0);
        return;
    default: return;
    }
}
