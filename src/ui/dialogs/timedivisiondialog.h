// The Edit Time Division dialog: a new division in ticks per beat or as SMPTE
// frames and ticks, whether to rescale the event times, and Auto Detect of the
// smallest equivalent division. Its rules and flags live in DivisionDialogState;
// the widgets only show that state and pass the user's clicks and typing on. It
// only collects the choice; the caller applies it with ApplyTimeDivision.
#pragma once

#include "divisiondialogstate.h"
#include "fixeddialog.h"

#include <array>
#include <cstdint>

class Prompter;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TimeDivisionDialog final : public FixedDialog {
    Q_OBJECT
public:
    TimeDivisionDialog(Prompter& prompter, QWidget* parent = nullptr);

    // Before every showing: fills the controls from the song's current division.
    void Prepare(std::int32_t currentDivision);
    // After the showing: the new division word, AutoDetectDivision (-1) for Auto
    // Detect, or the current division after "&Cancel".
    std::int32_t ChosenDivision() const { return Rules.DivisionValue; }
    // The times are rescaled only when this holds as well.
    bool RescaleRequested() const { return Rules.RescaleRequested(); }
    // Closing the song unchecks "&Rescale Events" and "&Auto Minimise".
    void ClearChecks();
    // The flags DivisionValue, Loading and RescaleLocked and every control's state.
    const DivisionDialogState& State() const { return Rules; }

    // The handlers, public so that the wiring and the tests can name them.
    void Form_Activate();
    void Option1_Click(int index);
    void Check1_Click();
    void Check2_Click();
    void Text1_Change(int index);
    void ValidateDivisionInput();
    void Command1_Click(int index) override;

private:
    // Shows Rules in the widgets; their change signals are ignored meanwhile.
    void Mirror();

    Prompter& Prompts;
    DivisionDialogState Rules;
    std::int32_t CurrentDivision = 0;   // what the window hands over before a showing
    bool Mirroring = false;

    std::array<QRadioButton*, 2> Option1{};
    std::array<QLabel*, 3> Label1{};
    std::array<QLineEdit*, 3> Text1{};
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
};
