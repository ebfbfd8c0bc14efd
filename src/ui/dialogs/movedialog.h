// The Move Events dialog: the number of ticks, either sign, by which every
// selected event moves, within the bounds that keep all of them between 0 and
// the largest time. Its frame Frame1 holds the bounds in its caption and the
// box Text1; "O&k" (Command1_0) is enabled only while the box holds a number
// within them, "Can&cel" is Command1_1. The caller moves the events with MoveEvents.
#pragma once

#include "fixeddialog.h"
#include "numberfields.h"

#include <cstdint>

class QGroupBox;
class QLineEdit;
class QShowEvent;

class MoveDialog final : public FixedDialog {
    Q_OBJECT
public:
    explicit MoveDialog(QWidget* parent = nullptr);

    // Before every showing: how many events move and the ticks they may move by.
    // The box keeps the last number typed.
    void Prepare(int count, SignedBounds bounds);
    // The typed number of ticks; "O&k" is enabled only while it is valid.
    std::int32_t Ticks() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Text1_Change();

    QGroupBox* frame_ = nullptr;
    QLineEdit* text_ = nullptr;
    SignedBounds bounds_;
};
