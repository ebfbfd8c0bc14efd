/*
 * Collects a time division directly in the widgets, with a few fields for what they cannot hold.
 * Prepare stores the current division and Form_Activate fills the controls while Loading holds
 * back validation and the check box handlers. After that, each handler adjusts which controls are
 * enabled or what they show, and ValidateDivisionInput decides whether the accepting button works.
 * Command1_Click turns the controls into a division word and leaves it in ResultValue for the
 * caller.
 */
#include "timedivisiondialog.h"

#include "dialogcontrols.h"
#include "numbers.h"
#include "timedivision.h"
#include "transformmessages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int TicksPerBeatBox = 0;
constexpr int FramesPerSecondBox = 1;
constexpr int TicksPerFrameBox = 2;

// Serves as both the text shown and the marker that AutoDetectShown compares against.
const QString AutoDetectText = Latin1Text(transformmsg::AutoDetect);

int ValidateText(const QLineEdit* box, std::int64_t maximum)
{
    return ValidateNumber(box->text().toStdString(), maximum, 0);
}

std::int32_t NumberOf(const QLineEdit* box)
{
    // Expects a text that ValidateText has passed; the accepting button is disabled for other
    // numbers.
    return ParseValidNumber(box->text().toStdString());
}

} // namespace

TimeDivisionDialog::TimeDivisionDialog(Prompter& prompter, QWidget* parent)
    : FixedDialog(parent), Prompts(prompter)
{
    setObjectName("Form4");
    setWindowTitle("Edit Time Division");
    SetClientSize(305, 265);

    const char* modes[] = {"&Standard Mode", "SMPTE Mo&de"};
    for (int i = 0; i < 2; ++i) {
        Option1[i] = MakeControl<QRadioButton>(this, ControlName("Option1", i), modes[i]);
        Place(Option1[i], 4, 4 + 112 * i, 145, 105);
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
    }

    const char* labels[] = {"Ticks per beat (0 .. 32767)", "Frames per second (0 .. 127)",
                            "Ticks per frame (0 .. 255)"};
    const int labelTops[] = {4, 116, 172};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = MakeControl<QLabel>(this, ControlName("Label1", i), labels[i]);
        Place(Label1[i], 156, labelTops[i], 145, 21);
        Text1[i] = MakeControl<QLineEdit>(this, ControlName("Text1", i), QString());
        Place(Text1[i], 156, labelTops[i] + 28, 145, 21);
        Label1[i]->setBuddy(Text1[i]);
        connect(Text1[i], &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
    }

    Check1 = MakeControl<QCheckBox>(this, ControlName("Check1"), "&Rescale Events");
    Place(Check1, 156, 60, 145, 21);
    Check2 = MakeControl<QCheckBox>(this, ControlName("Check2"), "&Auto Minimise");
    Place(Check2, 156, 88, 145, 21);
    Check2->setEnabled(false);
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::toggled, this, [this] { Check2_Click(); });

    AddButtonPair("&Cancel", QRect(4, 228, 145, 33), QRect(156, 228, 145, 33));
}

void TimeDivisionDialog::Prepare(std::int32_t currentDivision)
{
    CurrentDivision = currentDivision;
    // Set at once, so ChosenDivision() already returns the current division before a button is
    // pressed.
    ResultValue = currentDivision;
    Form_Activate();
}

bool TimeDivisionDialog::RescaleRequested() const
{
    // Switching to SMPTE only disables Check1 and leaves its tick in place, so the mode has to be
    // tested as well.
    return Check1->isChecked() && StandardMode();
}

void TimeDivisionDialog::ClearChecks()
{
    Check1->setChecked(false);
    Check2->setChecked(false);
    // Unchecking Check2 runs Check2_Click, which enables the ticks-per-beat box whatever the mode.
    // This call disables it again in SMPTE mode.
    ApplyTextBoxStates();
}

bool TimeDivisionDialog::StandardMode() const
{
    return Option1[0]->isChecked();
}

bool TimeDivisionDialog::AutoDetectShown() const
{
    return Text1[TicksPerBeatBox]->text() == AutoDetectText;
}

void TimeDivisionDialog::Form_Activate()
{
    DivisionValue = CurrentDivision;
    // Must precede the first widget write, because setText and setChecked call the handlers
    // immediately.
    Loading = 1;
    if (!IsSmpteDivision(DivisionValue)) {
        // Option1_Click does not wait for Loading and may run here with the old RescaleLocked. The
        // enabled states it sets are overwritten further down.
        Option1[0]->setChecked(true);
        const QString division = QString::number(DivisionValue);
        // A division of 0 unchecks "&Auto Minimise" below, so it must show its number.
        if (Check2->isChecked() && DivisionValue != 0) {
            Text1[TicksPerBeatBox]->setText(AutoDetectText);
            // Kept for when Check2 is unchecked: for division 480 the box shows the Auto Detect
            // text and the tag holds "480", which Check2_Click puts back.
            TicksPerBeatTag = division;
        } else {
            Text1[TicksPerBeatBox]->setText(division);
        }
        Text1[FramesPerSecondBox]->setText("0");
        Text1[TicksPerFrameBox]->setText("0");
        if (DivisionValue == 0) {
            RescaleLocked = 1;
            Check1->setChecked(false);
            // With Loading at 1, Check2_Click returns early, so the "0" just written is not
            // replaced by TicksPerBeatTag.
            Check2->setChecked(false);
            Check1->setEnabled(false);
            Check2->setEnabled(false);
        } else {
            RescaleLocked = 0;
            Check1->setEnabled(true);
            Check2->setEnabled(Check1->isChecked());
        }
    } else {
        Option1[1]->setChecked(true);
        Text1[TicksPerBeatBox]->setText("0");
        TicksPerBeatTag = "0";
        Text1[FramesPerSecondBox]->setText(QString::number(SmpteFramesPerSecond(DivisionValue)));
        Text1[TicksPerFrameBox]->setText(QString::number(SmpteTicksPerFrame(DivisionValue)));
        Check1->setChecked(false);
        Check2->setChecked(false);
        Check1->setEnabled(false);
        Check2->setEnabled(false);
        // Keeps Check1 disabled even if the user then switches to standard mode.
        RescaleLocked = 1;
    }
    ApplyTextBoxStates();
    // Cleared before the validation, which would otherwise return early and leave the accepting
    // button in its previous state.
    Loading = 0;
    ValidateDivisionInput();
}

void TimeDivisionDialog::ApplyTextBoxStates()
{
    const bool standard = StandardMode();
    Text1[TicksPerBeatBox]->setEnabled(standard && !Check2->isChecked());
    Text1[FramesPerSecondBox]->setEnabled(!standard);
    Text1[TicksPerFrameBox]->setEnabled(!standard);
}

void TimeDivisionDialog::Option1_Click(int index)
{
    ApplyTextBoxStates();
    if (index == 0) {
        if (RescaleLocked != 1)
            Check1->setEnabled(true);
        // Check1's enabled state is read after the line above may have changed it. When
        // RescaleLocked is 1, Check1 stays disabled, and so Check2 does too.
        if (Check1->isEnabled() && Check1->isChecked())
            Check2->setEnabled(true);
    } else {
        Check1->setEnabled(false);
        Check2->setEnabled(false);
    }
    ValidateDivisionInput();
}

void TimeDivisionDialog::Check1_Click()
{
    if (Loading == 1)
        return;
    Check2->setEnabled(Check1->isChecked());
}

void TimeDivisionDialog::Check2_Click()
{
    if (Loading == 1)
        return;
    QLineEdit* box = Text1[TicksPerBeatBox];
    if (Check2->isChecked()) {
        box->setEnabled(false);
        // The typed text is saved before it is overwritten; the other way round, the tag would
        // hold the Auto Detect text. Typing "960", checking and unchecking brings "960" back. Each
        // setText that changes the text also triggers validation through Text1_Change.
        TicksPerBeatTag = box->text();
        box->setText(AutoDetectText);
    } else {
        box->setEnabled(true);
        box->setText(TicksPerBeatTag);
    }
}

void TimeDivisionDialog::Text1_Change(int)
{
    ValidateDivisionInput();
}

void TimeDivisionDialog::ValidateDivisionInput()
{
    if (Loading == 1)
        return;
    bool valid = false;
    // The Auto Detect text is accepted by comparison, and only while Check2 is checked. Any other
    // text must be a number up to 32767.
    if (StandardMode())
        valid = (Check2->isChecked() && AutoDetectShown()) || ValidateText(Text1[TicksPerBeatBox], 32767) == 0;
    else
        valid = ValidateText(Text1[TicksPerFrameBox], 255) == 0 && ValidateText(Text1[FramesPerSecondBox], 127) == 0;
    OkButton()->setEnabled(valid);
}

void TimeDivisionDialog::Command1_Click(int index)
{
    if (index == 0) {
        std::int32_t chosen = 0;
        if (StandardMode())
            chosen = AutoDetectShown() ? AutoDetectDivision : NumberOf(Text1[TicksPerBeatBox]);
        else
            chosen = SmpteDivision(NumberOf(Text1[FramesPerSecondBox]), NumberOf(Text1[TicksPerFrameBox]));
        // A refusal leaves the dialog open with DivisionValue and ResultValue unchanged.
        if (!ConfirmDivisionChoice(Prompts, chosen, Check1->isChecked()))
            return;
        DivisionValue = chosen;
    }
    // On a cancel DivisionValue still holds what Form_Activate stored, so the caller gets the
    // current division back.
    ResultValue = DivisionValue;
    Finish(index == 0);
}
