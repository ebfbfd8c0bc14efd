// The Edit Time Division dialog: a new division in ticks per beat or as SMPTE
// frames and ticks, whether to rescale the event times, and Auto Detect of the
// smallest equivalent division. It only collects the choice; the caller applies
// it with ApplyTimeDivision.
#pragma once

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
    std::int32_t ChosenDivision() const { return ResultValue; }
    // The times are rescaled only when this holds as well.
    bool RescaleRequested() const;
    // Closing the song unchecks "&Rescale Events" and "&Auto Minimise".
    void ClearChecks();

    // The handlers, public so that the wiring and the tests can name them.
    void Form_Activate();
    void Option1_Click(int index);
    void Check1_Click();
    void Check2_Click();
    void Text1_Change(int index);
    void ValidateDivisionInput();
    void Command1_Click(int index) override;

    // On opening the current division, on closing the result.
    std::int32_t DivisionValue = 0;
    // 1 while the dialog fills its controls: the check boxes' handlers and the validation wait.
    std::uint8_t Loading = 0;
    // 1 when opened on an SMPTE division or on 0: "&Rescale Events" stays disabled.
    std::uint8_t RescaleLocked = 0;

private:
    bool StandardMode() const;
    bool AutoDetectShown() const;
    void ApplyTextBoxStates();

    Prompter& Prompts;
    std::int32_t CurrentDivision = 0;   // what the window hands over before a showing
    std::int32_t ResultValue = 0;       // what it reads back after it
    QString TicksPerBeatTag;            // the typed ticks per beat while "Auto Detect" is shown

    std::array<QRadioButton*, 2> Option1{};
    std::array<QLabel*, 3> Label1{};
    std::array<QLineEdit*, 3> Text1{};
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
};
