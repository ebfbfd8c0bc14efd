/*
 * Keeps the dialog's controls consistent while they are filled, clicked and typed into. Activate
 * loads a division and locks the choices it rules out. ChooseMode, SetMinimise and SetText end in
 * ValidateDivisionInput, whose verdict in OkEnabled is what Accept relies on. The check boxes
 * carry over from one showing to the next unless Activate or SongClosed clears them.
 */
#include "divisiondialogstate.h"

#include "numbers.h"
#include "timedivision.h"
#include "transformmessages.h"

void DivisionDialogState::Activate(std::int32_t division)
{
    DivisionValue = division;
    // Loading is raised before ChooseMode runs, since that call ends in a validation that would
    // otherwise judge half-filled boxes.
    Loading = 1;
    if (!IsSmpteDivision(division)) {
        if (Mode != DivisionMode::Standard)
            ChooseMode(DivisionMode::Standard);
        if (MinimiseChecked) {
            // Auto Minimise may still be checked from the last showing, so the box keeps its words
            // and the number waits in TicksTag for the unchecking.
            Text[TicksPerBeat] = std::string(transformmsg::AutoDetect);
            TicksTag = NumberToText(division);
        } else {
            Text[TicksPerBeat] = NumberToText(division);
        }
        Text[FramesPerSecond] = "0";
        Text[TicksPerFrame] = "0";
        if (division == 0) {
            RescaleLocked = 1;
            // Unchecking "&Auto Minimise" here must also give the box its number
            // back, or it would stay disabled showing "Auto Detect".
            if (MinimiseChecked)
                Text[TicksPerBeat] = TicksTag;
            RescaleChecked = false;
            MinimiseChecked = false;
            RescaleEnabled = false;
            MinimiseEnabled = false;
        } else {
            RescaleLocked = 0;
            RescaleEnabled = true;
            MinimiseEnabled = RescaleChecked;
        }
    } else {
        if (Mode != DivisionMode::Smpte)
            ChooseMode(DivisionMode::Smpte);
        Text[TicksPerBeat] = "0";
        TicksTag = "0";
        Text[FramesPerSecond] = NumberToText(SmpteFramesPerSecond(division));
        Text[TicksPerFrame] = NumberToText(SmpteTicksPerFrame(division));
        RescaleChecked = false;
        MinimiseChecked = false;
        RescaleEnabled = false;
        MinimiseEnabled = false;
        RescaleLocked = 1;
    }
    FollowMode();
    // The flag has to fall before the validation, which would otherwise return at once and leave
    // OkEnabled as it was before opening.
    Loading = 0;
    ValidateDivisionInput();
}

void DivisionDialogState::FollowMode()
{
    const bool standard = Mode == DivisionMode::Standard;
    TextEnabled = {standard && !MinimiseChecked, !standard, !standard};
}

void DivisionDialogState::ChooseMode(DivisionMode mode)
{
    Mode = mode;
    FollowMode();
    if (mode == DivisionMode::Standard) {
        // After opening on an SMPTE division or on 0 the lock holds, so switching to Standard does
        // not make rescaling available.
        RescaleEnabled = RescaleLocked == 0;
        if (RescaleEnabled && RescaleChecked)
            MinimiseEnabled = true;
    } else {
        RescaleEnabled = false;
        MinimiseEnabled = false;
    }
    ValidateDivisionInput();
}

void DivisionDialogState::SetRescale(bool checked)
{
    RescaleChecked = checked;
    if (Loading == 1)
        return;
    MinimiseEnabled = checked;
}

void DivisionDialogState::SetMinimise(bool checked)
{
    MinimiseChecked = checked;
    if (Loading == 1)
        return;
    if (checked) {
        // The typed number is saved before the words replace it: 480 goes to TicksTag and comes
        // back on unchecking.
        TicksTag = Text[TicksPerBeat];
        Text[TicksPerBeat] = std::string(transformmsg::AutoDetect);
    } else {
        Text[TicksPerBeat] = TicksTag;
    }
    FollowMode();
    ValidateDivisionInput();
}

void DivisionDialogState::SetText(int index, std::string text)
{
    Text[static_cast<std::size_t>(index)] = std::move(text);
    ValidateDivisionInput();
}

void DivisionDialogState::ValidateDivisionInput()
{
    if (Loading == 1)
        return;
    if (Mode == DivisionMode::Standard)
        OkEnabled = (MinimiseChecked && Text[TicksPerBeat] == transformmsg::AutoDetect)
            || ValidateNumber(Text[TicksPerBeat], 32767, 0) == 0;
    else
        OkEnabled = ValidateNumber(Text[TicksPerFrame], 255, 0) == 0 && ValidateNumber(Text[FramesPerSecond], 127, 0) == 0;
}

bool DivisionDialogState::Accept(Prompter& prompter)
{
    // The numbers below are parsed without a further check, so this test must come first.
    if (!OkEnabled)
        return false;
    std::int32_t chosen = 0;
    if (Mode == DivisionMode::Standard) {
        if (Text[TicksPerBeat] == transformmsg::AutoDetect) {
            DivisionValue = AutoDetectDivision;
            return true;
        }
        chosen = ParseValidNumber(Text[TicksPerBeat]);
    } else {
        chosen = SmpteDivision(ParseValidNumber(Text[FramesPerSecond]), ParseValidNumber(Text[TicksPerFrame]));
    }
    // DivisionValue is written only after this answer, so a refusal leaves it as it was.
    if (!ConfirmDivisionChoice(prompter, chosen, RescaleChecked && Mode == DivisionMode::Standard))
        return false;
    DivisionValue = chosen;
    return true;
}

void DivisionDialogState::SongClosed()
{
    RescaleChecked = false;
    MinimiseChecked = false;
}

std::string DivisionDialogState::Tag() const
{
    return NumberToText(DivisionValue);
}
