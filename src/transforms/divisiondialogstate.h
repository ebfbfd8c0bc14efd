// The Edit Time Division dialog without its widgets: the state of every control,
// the dialog's flags and the rules of its handlers, so that the real dialog only
// mirrors this state into widgets and forwards the user's clicks and typing.
#pragma once

#include "prompter.h"

#include <array>
#include <cstdint>
#include <string>

enum class DivisionMode { Standard, Smpte };

class DivisionDialogState {
public:
    // The text boxes, by index: ticks per beat, frames per second, ticks per frame.
    static constexpr int TicksPerBeat = 0;
    static constexpr int FramesPerSecond = 1;
    static constexpr int TicksPerFrame = 2;

    // On opening the current division; after "O&k" the chosen division word, or
    // AutoDetectDivision; after "&Cancel" still the current division.
    std::int32_t DivisionValue = 0;
    // 1 while opening fills the controls: the check boxes' handlers and the
    // validation do nothing then.
    std::uint8_t Loading = 0;
    // 1 when opened on an SMPTE division or on 0, which no rescale can start from.
    std::uint8_t RescaleLocked = 0;

    DivisionMode Mode = DivisionMode::Standard;
    std::array<std::string, 3> Text{"0", "0", "0"};
    std::string TicksTag; // the typed ticks per beat while the box shows "Auto Detect"
    std::array<bool, 3> TextEnabled{true, false, false};
    bool RescaleChecked = false;
    bool RescaleEnabled = true;
    bool MinimiseChecked = false;
    bool MinimiseEnabled = false;
    bool OkEnabled = true;

    // Each time the dialog is shown, on the song's current division.
    void Activate(std::int32_t division);
    // An option button chosen.
    void ChooseMode(DivisionMode mode);
    // "&Rescale Events" and "&Auto Minimise" clicked into the given state.
    void SetRescale(bool checked);
    void SetMinimise(bool checked);
    // A text box's text changed.
    void SetText(int index, std::string text);
    // Enables "O&k" exactly while the input is valid.
    void ValidateDivisionInput();
    // "O&k": false while the dialog stays open (invalid input, or a warning about a
    // division of 0 answered No); true when it closes with DivisionValue set.
    bool Accept(Prompter& prompter);
    // "&Cancel": DivisionValue keeps the current division.
    void Cancel() {}
    // Closing the song unchecks both check boxes.
    void SongClosed();

    // Whether the chosen division is to rescale the event times.
    bool RescaleRequested() const { return RescaleChecked && Mode == DivisionMode::Standard; }
    // The dialog's result as the main window reads it back.
    std::string Tag() const;

private:
    void FollowMode();
};
