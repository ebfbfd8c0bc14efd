// The Change Events dialog: one change for every selected event, chosen by an
// option button, with the numbers that change takes. Its controls are named
// for what they hold: the options Operation_0 .. Operation_6 (transpose,
// velocity, channel, controller number, controller value, shift, quantise),
// Semitones and LeaveChannel10; VelocityMode, VelocityValue and VelocityLast
// (the ramp's last value); Channel; ControllerFrom and ControllerTo;
// ControllerMode and ControllerValue; ShiftTicks; Grid and Strength; then
// "O&k" (Command1_0) and "Can&cel" (Command1_1). Only the boxes of the chosen
// change are enabled, and "O&k" only while they hold a usable change. The
// caller applies it with ChangeEvents.
#pragma once

#include "bulkedit.h"
#include "fixeddialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QShowEvent;

class ChangeEventsDialog final : public FixedDialog {
    Q_OBJECT
public:
    explicit ChangeEventsDialog(QWidget* parent = nullptr);

    // Before every showing; the choices stay as the user left them.
    void Prepare();
    // The change the controls hold; nothing while they hold none that can be applied.
    std::optional<EventChange> Change() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Revalidate();
    ChangeOperation ChosenOperation() const;

    std::array<QRadioButton*, 7> operations_{};
    QLineEdit* semitones_ = nullptr;
    QCheckBox* leaveChannel10_ = nullptr;
    QComboBox* velocityMode_ = nullptr;
    QLineEdit* velocityValue_ = nullptr;
    QLineEdit* velocityLast_ = nullptr;
    QLineEdit* channel_ = nullptr;
    QLineEdit* controllerFrom_ = nullptr;
    QLineEdit* controllerTo_ = nullptr;
    QComboBox* controllerMode_ = nullptr;
    QLineEdit* controllerValue_ = nullptr;
    QLineEdit* shiftTicks_ = nullptr;
    QLineEdit* grid_ = nullptr;
    QLineEdit* strength_ = nullptr;
};
