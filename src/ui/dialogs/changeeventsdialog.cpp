/*
 * Lets the user pick one of seven operations on events and turns the boxes beside it into an
 * EventChange. Every edit, list choice or switch of operation runs Revalidate(), which enables the
 * chosen operation's controls and allows OK only while Change() yields a value. Change() keeps no
 * state: it reads the controls anew each time, so the OK button and whoever collects the result
 * apply the same rules. The order of the radio buttons and of the list items carries meaning,
 * because their positions are cast straight to ChangeOperation and ValueMode.
 */
#include "changeeventsdialog.h"

#include "dialogcontrols.h"
#include "numberfields.h"
#include "trackedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr SignedBounds DataBounds{0, 127};
// A ramp cannot start or end at 0, a velocity that MIDI reads in a Note On as a Note Off.
constexpr SignedBounds RampBounds{1, 127};
constexpr double LargestFactor = 127;
constexpr int RowTop = 8;
constexpr int RowStep = 28;

// Row 6, the last, starts at 8 + 28 * 6 = 176 and its 25 pixel option ends at 201, just above the
// buttons at 208. Another row would need a taller dialog and lower buttons.
int Top(int row) { return RowTop + RowStep * row; }

} // namespace

ChangeEventsDialog::ChangeEventsDialog(QWidget* parent)
    : FixedDialog(parent)
{
    setObjectName(QStringLiteral("ChangeEventsDialog"));
    setWindowTitle(QStringLiteral("Change Events"));
    SetClientSize(420, 245);

    // The captions must stay in the order of ChangeOperation, since ChosenOperation() casts a
    // button's index to it.
    const char* const captions[] = {"&Transpose by", "&Velocity", "C&hannel", "Controller &number",
                                    "Controller va&lue", "&Shift times by", "&Quantise to grid"};
    for (int i = 0; i < 7; ++i) {
        auto* option = Place(MakeControl<QRadioButton>(this, ControlName("Operation", i), captions[i]), 8, Top(i),
                             130, 25);
        connect(option, &QRadioButton::toggled, this, &ChangeEventsDialog::Revalidate);
        operations_[static_cast<std::size_t>(i)] = option;
    }

    const auto box = [this](const char* name, int left, int row, int width) {
        auto* edit = Place(MakeControl<QLineEdit>(this, QString::fromLatin1(name), QString()), left, Top(row) + 2,
                           width, 21);
        connect(edit, &QLineEdit::textChanged, this, &ChangeEventsDialog::Revalidate);
        return edit;
    };
    const auto label = [this](const char* name, const char* text, int left, int row, int width, QWidget* buddy) {
        auto* shown = Place(MakeControl<QLabel>(this, QString::fromLatin1(name), QString::fromLatin1(text)), left,
                            Top(row) + 2, width, 21);
        shown->setBuddy(buddy);
    };
    const auto modes = [this](const char* name, int row, std::vector<std::string> items) {
        auto* list = Place(MakeList(this, QString::fromLatin1(name), items), 142, Top(row) + 2, 80, 21);
        connect(list, &QComboBox::currentIndexChanged, this, &ChangeEventsDialog::Revalidate);
        return list;
    };

    semitones_ = box("Semitones", 142, 0, 50);
    label("SemitonesLabel", "semitones", 196, 0, 60, semitones_);
    leaveChannel10_ = Place(MakeControl<QCheckBox>(this, "LeaveChannel10", "Leave channel 10 alone"), 258, Top(0),
                            158, 25);

    // Change() casts the list position to ValueMode, so the items must follow that enumeration's
    // order.
    velocityMode_ = modes("VelocityMode", 1, {"Set to", "Plus", "Minus", "Times", "Ramp from"});
    velocityValue_ = box("VelocityValue", 226, 1, 60);
    velocityLast_ = box("VelocityLast", 314, 1, 60);
    label("VelocityLastLabel", "to", 290, 1, 20, velocityLast_);

    channel_ = box("Channel", 142, 2, 60);
    label("ChannelLabel", "(1 .. 16)", 206, 2, 70, channel_);

    controllerFrom_ = box("ControllerFrom", 142, 3, 60);
    controllerTo_ = box("ControllerTo", 240, 3, 60);
    label("ControllerToLabel", "into", 206, 3, 30, controllerTo_);

    // The same positions as in the velocity list, without the ramp. Leaving out the last item
    // keeps the other four in step with ValueMode.
    controllerMode_ = modes("ControllerMode", 4, {"Set to", "Plus", "Minus", "Times"});
    controllerValue_ = box("ControllerValue", 226, 4, 60);

    shiftTicks_ = box("ShiftTicks", 142, 5, 100);
    label("ShiftTicksLabel", "ticks", 246, 5, 40, shiftTicks_);

    grid_ = box("Grid", 142, 6, 60);
    strength_ = box("Strength", 300, 6, 50);
    label("StrengthLabel", "ticks, strength", 206, 6, 90, strength_);
    label("PercentLabel", "%", 354, 6, 20, strength_);
    // Both of these calls fire Revalidate(), which touches the controls of every operation, so
    // they must come after all the boxes and lists have been created.
    strength_->setText(QStringLiteral("100"));
    operations_[0]->setChecked(true);

    // Each box is named for assistive technology by what it holds; the labels beside them only finish a sentence.
    const std::pair<QWidget*, const char*> names[] = {
        {semitones_, "Semitones"},          {velocityMode_, "Velocity change"},
        {velocityValue_, "Velocity value"}, {velocityLast_, "Last velocity"},
        {channel_, "Channel"},              {controllerFrom_, "Controller number"},
        {controllerTo_, "New controller number"}, {controllerMode_, "Controller value change"},
        {controllerValue_, "Controller value"},   {shiftTicks_, "Ticks"},
        {grid_, "Grid in ticks"},           {strength_, "Strength in percent"}};
    for (const auto& [control, name] : names)
        control->setAccessibleName(QString::fromLatin1(name));

    AddButtonPair(QStringLiteral("Can&cel"), QRect(4, 208, 204, 33), QRect(212, 208, 204, 33));
    Revalidate();
}

// Sets no box itself, so what was typed for an earlier change is offered again.
void ChangeEventsDialog::Prepare()
{
    ClearResult();
    Revalidate();
}

ChangeOperation ChangeEventsDialog::ChosenOperation() const
{
    for (std::size_t i = 0; i < operations_.size(); ++i)
        if (operations_[i]->isChecked())
            return static_cast<ChangeOperation>(i);
    // Reached while no option is checked yet, as when the constructor fills in the strength before
    // it checks the first option.
    return ChangeOperation::Transpose;
}

// Only the chosen operation's boxes are read. Bad text left in another operation's box therefore
// does not block OK, and the fields of the other operations keep their defaults.
std::optional<EventChange> ChangeEventsDialog::Change() const
{
    EventChange change;
    change.Operation = ChosenOperation();
    // Reads a box into field; false when it holds no number within bounds.
    const auto read = [](const QLineEdit* edit, SignedBounds bounds, auto& field) {
        // The bounds are applied before the cast to the field's own type. Text that is refused
        // leaves the field at its default and makes the whole change invalid.
        const std::optional<std::int32_t> value = SignedValue(edit->text(), bounds);
        if (value)
            field = static_cast<std::remove_reference_t<decltype(field)>>(*value);
        return value.has_value();
    };
    // A value change: its mode and its one value (or factor).
    const auto readValue = [&](const QComboBox* mode, const QLineEdit* edit) {
        change.Mode = static_cast<ValueMode>(mode->currentIndex());
        // A factor may be fractional, so it is read as a double into Factor, and Value stays
        // untouched.
        if (change.Mode == ValueMode::Multiply) {
            const std::optional<double> factor = FactorValue(edit->text(), LargestFactor);
            if (factor)
                change.Factor = *factor;
            return factor.has_value();
        }
        return read(edit, change.Mode == ValueMode::Ramp ? RampBounds : DataBounds,
                    change.Mode == ValueMode::Ramp ? change.RampFirst : change.Value);
    };
    bool valid = false;
    switch (change.Operation) {
    case ChangeOperation::Transpose:
        valid = read(semitones_, SignedBounds{-127, 127}, change.Semitones);
        change.LeaveChannel10 = leaveChannel10_->isChecked();
        break;
    case ChangeOperation::Velocity:
        // The second box counts only for a ramp. Ramp from 20 to 100 gives RampFirst 20 and
        // RampLast 100, while Set to 64 gives Value 64 whatever the last box holds.
        valid = readValue(velocityMode_, velocityValue_)
                && (change.Mode != ValueMode::Ramp || read(velocityLast_, RampBounds, change.RampLast));
        break;
    case ChangeOperation::Channel:
        // The channel is stored as typed, 1 to 16, not as the 0 to 15 of a MIDI status byte.
        valid = read(channel_, SignedBounds{1, 16}, change.Channel);
        break;
    case ChangeOperation::ControllerNumber:
        valid = read(controllerFrom_, DataBounds, change.ControllerFrom)
                && read(controllerTo_, DataBounds, change.ControllerTo);
        break;
    case ChangeOperation::ControllerValue:
        valid = readValue(controllerMode_, controllerValue_);
        break;
    case ChangeOperation::Shift:
        // Negative shifts are allowed. Whether one would move an event before time 0 cannot be
        // judged here, since the dialog does not see the events.
        valid = read(shiftTicks_, SignedBounds{-LargestTime, LargestTime}, change.Ticks);
        break;
    case ChangeOperation::Quantise:
        // A grid of 0 ticks is refused, but a strength of 0 percent passes this check.
        valid = read(grid_, SignedBounds{1, LargestTime}, change.Grid) && read(strength_, SignedBounds{0, 100}, change.Strength);
        break;
    }
    // The boxes are checked one by one above; ChangeParameterError then judges the change as a
    // whole and can still refuse it.
    if (!valid || !ChangeParameterError(change).empty())
        return std::nullopt;
    return change;
}

// Works from the current state of the controls alone, so it may run at any time and more than once
// for one click: switching operation toggles the old option off as well as the new one on.
void ChangeEventsDialog::Revalidate()
{
    const ChangeOperation chosen = ChosenOperation();
    const auto enable = [chosen](ChangeOperation operation, std::initializer_list<QWidget*> controls) {
        for (QWidget* control : controls)
            control->setEnabled(operation == chosen);
    };
    enable(ChangeOperation::Transpose, {semitones_, leaveChannel10_});
    enable(ChangeOperation::Velocity, {velocityMode_, velocityValue_, velocityLast_});
    enable(ChangeOperation::Channel, {channel_});
    enable(ChangeOperation::ControllerNumber, {controllerFrom_, controllerTo_});
    enable(ChangeOperation::ControllerValue, {controllerMode_, controllerValue_});
    enable(ChangeOperation::Shift, {shiftTicks_});
    enable(ChangeOperation::Quantise, {grid_, strength_});
    // The ramp's last value is the only second value a velocity change has.
    if (chosen == ChangeOperation::Velocity)
        velocityLast_->setEnabled(velocityMode_->currentIndex() == static_cast<int>(ValueMode::Ramp));
    // There may be no OK button yet, because the constructor triggers this before it calls
    // AddButtonPair. Its own last call then sets the button's first state.
    if (OkButton())
        OkButton()->setEnabled(Change().has_value());
}

// The focus is set after the base class has handled the event, and on each showing, so the
// keyboard starts at the chosen operation instead of where it was left.
void ChangeEventsDialog::showEvent(QShowEvent* event)
{
    FixedDialog::showEvent(event);
    for (QRadioButton* option : operations_)
        if (option->isChecked())
            option->setFocus();
}
