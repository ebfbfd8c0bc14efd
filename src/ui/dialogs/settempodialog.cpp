// The Set Tempo dialog: the label follows every change of the text.
#include "settempodialog.h"

#include "metaedit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SetTempoDialog::SetTempoDialog(Prompter& prompter, QWidget* parent)
    : FixedDialog(parent)
    , prompter_(prompter)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Edit Set Tempo Meta Event"));
    SetClientSize(213, 177);
    QGroupBox* tempoFrame =
        Place(MakeControl<QGroupBox>(this, {}, QStringLiteral("Microseconds per Beat (0 .. 16777215)")), 4, 4, 205, 45);
    text_ = Place(MakeControl<QLineEdit>(tempoFrame, QStringLiteral("Text1")), 8, 16, 189, 21);
    QGroupBox* meaningFrame = Place(MakeControl<QGroupBox>(this, {}, QStringLiteral("Which means...")), 4, 56, 205, 45);
    label_ = Place(MakeControl<QLabel>(meaningFrame, QStringLiteral("Label1")), 8, 16, 189, 21);
    AddButtonPair(QStringLiteral("Ca&ncel"), QRect(4, 108, 205, 29), QRect(4, 144, 205, 29));
    // Connected last because Text1_Change writes to label_ and OkButton(), so both must exist
    // before the first signal can arrive.
    connect(text_, &QLineEdit::textChanged, this, &SetTempoDialog::Text1_Change);
}

void SetTempoDialog::Prepare(const ByteString& data)
{
    text_->setText(Latin1Text(TempoText(data)));
    // QLineEdit emits textChanged only when the text really differs. Preparing the same tempo
    // twice would therefore leave the label and the button unrefreshed without this direct call.
    Text1_Change();
}

std::optional<ByteString> SetTempoDialog::NewData() const
{
    return TempoData(text_->text().toStdString());
}

void SetTempoDialog::Command1_Click(int index)
{
    // Only button 0 asks AcceptTempo. A refusal returns before Finish, so the dialog stays open
    // with the typed text intact, while the other button closes without any check of the text.
    if (index == 0 && !AcceptTempo(prompter_, text_->text().toStdString()))
        return;
    Finish(index == 0);
}

void SetTempoDialog::Text1_Change()
{
    const TempoTextCheck check = CheckTempoText(text_->text().toStdString());
    OkButton()->setEnabled(check.OkEnabled);
    label_->setText(Latin1Text(check.Label));
}
