/*
 * Joins the division controls to a DivisionDialogState that holds the real values. A click or
 * keystroke reaches a handler, which passes the change to rules_ and then calls Mirror to write
 * the whole state back to the widgets. The mirroring_ flag keeps those writes from coming back as
 * user input. Prepare loads the state before a showing, and Command1_Click closes the dialog once
 * the state has accepted or cancelled.
 */
#include "timedivisiondialog.h"

#include "dialogcontrols.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TimeDivisionDialog::TimeDivisionDialog(Prompter& prompter, QWidget* parent)
    : FixedDialog(parent), prompter_(prompter)
{
    setObjectName("Form4");
    setWindowTitle("Edit Time Division");
    SetClientSize(305, 265);

    const char* modes[] = {"&Standard Mode", "SMPTE Mo&de"};
    // Tops are 4 and 4 + 112 = 116, so the second option lines up with labelTops[1], where the
    // SMPTE boxes begin.
    for (int i = 0; i < 2; ++i) {
        option1_[i] =
            Place(MakeControl<QRadioButton>(this, ControlName("Option1", i), modes[i]), 4, 4 + 112 * i, 145, 105);
        // Switching modes emits toggled twice, once for the button going off and once for the one
        // going on. Only the latter is a choice.
        connect(option1_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !mirroring_)
                Option1_Click(i);
        });
    }

    const char* labels[] = {"Ticks per beat (0 .. 32767)", "Frames per second (0 .. 127)",
                            "Ticks per frame (0 .. 255)"};
    const int labelTops[] = {4, 116, 172};
    for (int i = 0; i < 3; ++i) {
        label1_[i] = Place(MakeControl<QLabel>(this, ControlName("Label1", i), labels[i]), 156, labelTops[i], 145, 21);
        text1_[i] = Place(MakeControl<QLineEdit>(this, ControlName("Text1", i)), 156, labelTops[i] + 28, 145, 21);
        label1_[i]->setBuddy(text1_[i]);
        connect(text1_[i], &QLineEdit::textChanged, this, [this, i] {
            if (!mirroring_)
                Text1_Change(i);
        });
    }

    check1_ = Place(MakeControl<QCheckBox>(this, "Check1", "&Rescale Events"), 156, 60, 145, 21);
    check2_ = Place(MakeControl<QCheckBox>(this, "Check2", "&Auto Minimise"), 156, 88, 145, 21);
    connect(check1_, &QCheckBox::toggled, this, [this] {
        if (!mirroring_)
            Check1_Click();
    });
    connect(check2_, &QCheckBox::toggled, this, [this] {
        if (!mirroring_)
            Check2_Click();
    });

    AddButtonPair("&Cancel", QRect(4, 228, 145, 33), QRect(156, 228, 145, 33));
    // Needs every widget and the button behind OkButton(), so it comes last.
    Mirror();
}

void TimeDivisionDialog::Prepare(std::int32_t currentDivision)
{
    currentDivision_ = currentDivision;
    Form_Activate();
}

void TimeDivisionDialog::ClearChecks()
{
    rules_.SongClosed();
    Mirror();
}

void TimeDivisionDialog::Form_Activate()
{
    rules_.Activate(currentDivision_);
    Mirror();
}

void TimeDivisionDialog::Option1_Click(int index)
{
    rules_.ChooseMode(index == 0 ? DivisionMode::Standard : DivisionMode::Smpte);
    Mirror();
}

void TimeDivisionDialog::Check1_Click()
{
    rules_.SetRescale(check1_->isChecked());
    Mirror();
}

void TimeDivisionDialog::Check2_Click()
{
    rules_.SetMinimise(check2_->isChecked());
    Mirror();
}

void TimeDivisionDialog::Text1_Change(int index)
{
    rules_.SetText(index, text1_[index]->text().toStdString());
    Mirror();
}

void TimeDivisionDialog::ValidateDivisionInput()
{
    rules_.ValidateDivisionInput();
    Mirror();
}

void TimeDivisionDialog::Command1_Click(int index)
{
    if (index == 0) {
        // After a refusal the dialog stays open, and Mirror shows whatever state Accept left
        // behind.
        if (!rules_.Accept(prompter_)) {
            Mirror();
            return;
        }
    } else {
        // ChosenDivision() and RescaleRequested() read rules_ after closing, so the state has to
        // learn of a cancel too.
        rules_.Cancel();
    }
    Finish(index == 0);
}

void TimeDivisionDialog::Mirror()
{
    // setChecked and setText emit their signals before they return. Without the flag, a handler
    // would feed half-updated widgets back into rules_ and enter Mirror again.
    mirroring_ = true;
    // The two radio buttons share a parent and are auto-exclusive, so checking one clears the
    // other.
    option1_[rules_.Mode == DivisionMode::Standard ? 0 : 1]->setChecked(true);
    for (int i = 0; i < 3; ++i) {
        const QString text = QString::fromStdString(rules_.Text[i]);
        // Only a changed text is set, so typing keeps its cursor.
        if (text1_[i]->text() != text)
            text1_[i]->setText(text);
        text1_[i]->setEnabled(rules_.TextEnabled[i]);
    }
    check1_->setChecked(rules_.RescaleChecked);
    check1_->setEnabled(rules_.RescaleEnabled);
    check2_->setChecked(rules_.MinimiseChecked);
    check2_->setEnabled(rules_.MinimiseEnabled);
    OkButton()->setEnabled(rules_.OkEnabled);
    mirroring_ = false;
}
