// The Create Event dialog: the absolute time of a new event, its place among
// events of that time, and its kind, chosen by pressing one of twenty buttons.
// The caller inserts the event with AddEvent.
#pragma once

#include "fixeddialog.h"
#include "timeframe.h"
#include "trackedit.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

class QGroupBox;
class QPushButton;
class QShowEvent;

class CreateEventDialog final : public FixedDialog {
    Q_OBJECT
public:
    explicit CreateEventDialog(QWidget* parent = nullptr);

    // Before every showing: the largest time allowed (AddUpperBound) and the time
    // text to start with (AddInitialTimeText); the placement stays as last chosen.
    void Prepare(std::int32_t upperBound, const std::string& initialText);
    // Before Prepare: a reader of bars or clock time while the list shows them
    // (an empty one for ticks alone), and where its refusals are told.
    void SetTimeReader(TimeReader reader, Prompter* refusals);

    // The pressed button as the core takes it: whether it is a meta-event button and
    // its index (the kind 8..14 or the meta type); nothing after "Ca&ncel".
    std::optional<NewEventChoice> Choice() const;
    // The typed time; only an event button closes the dialog, and only while it is valid.
    std::int32_t Time() const;
    Placement TimePlacement() const;

    // Enables or disables the twenty event buttons together.
    void DoSomething(bool b);

    // The handlers, public so that the wiring and the tests can name them.
    void Command1_Click();
    void Command2_Click(int index);
    void Command3_Click(int index);
    void Form_Activate();
    void Text1_Change();

    struct EventButton {
        int Index;
        const char* Caption;
    };

protected:
    void showEvent(QShowEvent* event) override;

private:
    using FixedDialog::Command1_Click;
    void Choose(const char* result, int index);
    template <std::size_t Count>
    void AddEventButtons(QGroupBox* frame, const char* array, const EventButton (&buttons)[Count],
                         std::map<int, QPushButton*>& made, void (CreateEventDialog::*handler)(int));

    QString resultCode_;     // "2" after a channel-event button, "3" after a meta-event button, "" after "Ca&ncel"
    int pressedIndex_ = -1;  // the pressed button's index; -1 after "Ca&ncel"
    std::int32_t upperBound_ = 0;   // the time box's tag
    TimeFrame timeFrame_;
    std::map<int, QPushButton*> command2_;
    std::map<int, QPushButton*> command3_;
};
