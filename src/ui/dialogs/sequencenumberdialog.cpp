// The Sequence Number dialog: "O&k" is usable only while the typed number is.
#include "sequencenumberdialog.h"

#include "metaedit.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

SequenceNumberDialog::SequenceNumberDialog(QWidget* parent)
    : FixedDialog(parent)
{
    setObjectName(QStringLiteral("FormC"));
    setWindowTitle(QStringLiteral("Edit Sequence Number Meta Event"));
    SetClientSize(253, 53);
    QGroupBox* frame = Place(MakeControl<QGroupBox>(this, {}, QStringLiteral("(0 .. 65535)")), 4, 4, 77, 45);
    text_ = Place(MakeControl<QLineEdit>(frame, QStringLiteral("Text1")), 8, 16, 61, 21);
    AddButtonPair(QStringLiteral("Ca&ncel"), QRect(88, 8, 77, 41), QRect(172, 8, 77, 41));
    // Connected after AddButtonPair because Text1_Change uses OkButton(), which is null before it.
    connect(text_, &QLineEdit::textChanged, this, &SequenceNumberDialog::Text1_Change);
}

void SequenceNumberDialog::Prepare(const ByteString& data)
{
    text_->setText(Latin1Text(SequenceNumberText(data)));
    // setText emits textChanged only when the text differs, so this call sets the button when the
    // same number is shown again.
    Text1_Change();
}

std::optional<ByteString> SequenceNumberDialog::NewData() const
{
    // Nothing from Prepare is kept but the text, which is converted as it stands at the call.
    return SequenceNumberData(text_->text().toStdString());
}

void SequenceNumberDialog::Text1_Change()
{
    // The text is converted just as in NewData, so the button judges the same bytes that NewData
    // passes on.
    OkButton()->setEnabled(SequenceNumberTextValid(text_->text().toStdString()));
}
