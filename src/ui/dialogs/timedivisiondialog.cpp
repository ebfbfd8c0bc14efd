#include "timedivisiondialog.h"

#include "dialogcontrols.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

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
            if (on && !Mirroring)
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
        connect(Text1[i], &QLineEdit::textChanged, this, [this, i] {
            if (!Mirroring)
                Text1_Change(i);
        });
    }

    Check1 = MakeControl<QCheckBox>(this, ControlName("Check1"), "&Rescale Events");
    Place(Check1, 156, 60, 145, 21);
    Check2 = MakeControl<QCheckBox>(this, ControlName("Check2"), "&Auto Minimise");
    Place(Check2, 156, 88, 145, 21);
    connect(Check1, &QCheckBox::toggled, this, [this] {
        if (!Mirroring)
            Check1_Click();
    });
    connect(Check2, &QCheckBox::toggled, this, [this] {
        if (!Mirroring)
            Check2_Click();
    });

    AddButtonPair("&Cancel", QRect(4, 228, 145, 33), QRect(156, 228, 145, 33));
    Mirror();
}

void TimeDivisionDialog::Prepare(std::int32_t currentDivision)
{
    CurrentDivision = currentDivision;
    Form_Activate();
}

void TimeDivisionDialog::ClearChecks()
{
    Rules.SongClosed();
    Mirror();
}

void TimeDivisionDialog::Form_Activate()
{
    Rules.Activate(CurrentDivision);
    Mirror();
}

void TimeDivisionDialog::Option1_Click(int index)
{
    Rules.ChooseMode(index == 0 ? DivisionMode::Standard : DivisionMode::Smpte);
    Mirror();
}

void TimeDivisionDialog::Check1_Click()
{
    Rules.SetRescale(Check1->isChecked());
    Mirror();
}

void TimeDivisionDialog::Check2_Click()
{
    Rules.SetMinimise(Check2->isChecked());
    Mirror();
}

void TimeDivisionDialog::Text1_Change(int index)
{
    Rules.SetText(index, Text1[index]->text().toStdString());
    Mirror();
}

void TimeDivisionDialog::ValidateDivisionInput()
{
    Rules.ValidateDivisionInput();
    Mirror();
}

void TimeDivisionDialog::Command1_Click(int index)
{
    if (index == 0) {
        if (!Rules.Accept(Prompts)) {
            Mirror();
            return;
        }
    } else {
        Rules.Cancel();
    }
    Finish(index == 0);
}

void TimeDivisionDialog::Mirror()
{
    Mirroring = true;
    Option1[Rules.Mode == DivisionMode::Standard ? 0 : 1]->setChecked(true);
    for (int i = 0; i < 3; ++i) {
        const QString text = QString::fromStdString(Rules.Text[i]);
        // Only a changed text is set, so typing keeps its cursor.
        if (Text1[i]->text() != text)
            Text1[i]->setText(text);
        Text1[i]->setEnabled(Rules.TextEnabled[i]);
    }
    Check1->setChecked(Rules.RescaleChecked);
    Check1->setEnabled(Rules.RescaleEnabled);
    Check2->setChecked(Rules.MinimiseChecked);
    Check2->setEnabled(Rules.MinimiseEnabled);
    OkButton()->setEnabled(Rules.OkEnabled);
    Mirroring = false;
}
