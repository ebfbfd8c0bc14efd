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
    std::int32_t ChosenDivision() const { return rules_.DivisionValue; }
    // The times are rescaled only when this holds as well.
    bool RescaleRequested() const { return rules_.RescaleRequested(); }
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

private:
    // Shows the dialog state in the widgets; their change signals are ignored meanwhile.
    void Mirror();

    Prompter& prompter_;
    DivisionDialogState rules_;
    std::int32_t currentDivision_ = 0;   // what the window hands over before a showing
    bool mirroring_ = false;

    std::array<QRadioButton*, 2> option1_{};
    std::array<QLabel*, 3> label1_{};
    std::array<QLineEdit*, 3> text1_{};
    QCheckBox* check1_ = nullptr;
    QCheckBox* check2_ = nullptr;
};
