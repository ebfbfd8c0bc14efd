// The Change Time dialog: a new absolute time for an event within the bounds that
// keep every delta time valid, and its place among events of that time. The
// caller moves the event with MoveEvent.
#pragma once

#include "fixeddialog.h"
#include "timeframe.h"
#include "trackedit.h"

#include <cstdint>

class QShowEvent;

class ChangeTimeDialog final : public FixedDialog {
    Q_OBJECT
public:
    explicit ChangeTimeDialog(QWidget* parent = nullptr);

    // Before every showing: the bounds (ChangeTimeBounds) and the event's time; the
    // placement stays as last chosen. Accepted() then tells "O&k" from "Can&cel".
    void Prepare(TimeBounds bounds, std::int32_t currentTime);
    // Before Prepare: a reader of bars or clock time while the list shows them
    // (an empty one for ticks alone), and where its refusals are told.
    void SetTimeReader(TimeReader reader, Prompter* refusals);

    // The typed time; "O&k" is enabled only while it is valid.
    std::int32_t Time() const;
    Placement TimePlacement() const;

    void Form_Activate();
    void Text1_Change();

protected:
    void showEvent(QShowEvent* event) override;
    void Command1_Click(int index) override;

private:
    TimeBounds bounds_;
    TimeFrame timeFrame_;
};
