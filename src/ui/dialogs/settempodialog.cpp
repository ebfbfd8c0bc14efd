// The Set Tempo dialog: the label follows every change of the text.
#include "settempodialog.h"

#include "metaedit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SetTempoDialog::SetTempoDialog(Prompter& prompter, QWidget* parent)
    : FixedDialog(parent)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Edit Set Tempo Meta Event"));
    SetClientSize(213, 177);
    QGroupBox* tempoFrame = AddFrame(this, QStringLiteral("Microseconds per Beat (0 .. 16777215)"), 4, 4, 205, 45);
    m_text = new QLineEdit(tempoFrame);
    m_text->setObjectName(QStringLiteral("Text1"));
    Place(m_text, 8, 16, 189, 21);
    QGroupBox* meaningFrame = AddFrame(this, QStringLiteral("Which means..."), 4, 56, 205, 45);
    m_label = new QLabel(meaningFrame);
    m_label->setObjectName(QStringLiteral("Label1"));
    Place(m_label, 8, 16, 189, 21);
    AddButtonPair(QStringLiteral("Ca&ncel"), QRect(4, 108, 205, 29), QRect(4, 144, 205, 29));
    connect(m_text, &QLineEdit::textChanged, this, &SetTempoDialog::Text1_Change);
}

void SetTempoDialog::Prepare(const ByteString& data)
{
    m_text->setText(Latin1Text(TempoText(data)));
    Text1_Change();
}

std::optional<ByteString> SetTempoDialog::NewData() const
{
    return TempoData(m_text->text().toStdString());
}

void SetTempoDialog::Command1_Click(int index)
{
    if (index == 0 && !AcceptTempo(m_prompter, m_text->text().toStdString()))
        return;
    Finish(index == 0);
}

void SetTempoDialog::Text1_Change()
{
    const TempoTextCheck check = CheckTempoText(m_text->text().toStdString());
    OkButton()->setEnabled(check.OkEnabled);
    m_label->setText(Latin1Text(check.Label));
}
