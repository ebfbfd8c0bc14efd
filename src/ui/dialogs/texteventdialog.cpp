// The Text Event dialog: a plain text box whose characters map one to one onto the data bytes.
#include "texteventdialog.h"

#include "editmessages.h"
#include "metaedit.h"
#include "prompter.h"

#include <QPlainTextEdit>
#include <QTextDocument>

TextEventDialog::TextEventDialog(QWidget* parent)
    : FixedDialog(parent)
{
    setObjectName(QStringLiteral("Form5"));
    SetClientSize(429, 269);
    text_ = MakeControl<QPlainTextEdit>(this, QStringLiteral("Text1"));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setTabChangesFocus(false);
    Place(text_, 4, 4, 421, 217);
    AddButtonPair(QStringLiteral("Can&cel"), QRect(4, 228, 208, 37), QRect(217, 228, 208, 37));
}

void TextEventDialog::SetEncoding(TextEncoding resolved, Prompter* refusals)
{
    encoding_ = resolved;
    refusals_ = refusals;
}

void TextEventDialog::Prepare(std::uint8_t metaType, const ByteString& data)
{
    setWindowTitle(Latin1Text(editmsg::TextEventCaption(metaType)));
    prepared_ = data;
    preparedValid_ = IsValidIn(data, encoding_);
    if (encoding_ == TextEncoding::Latin1)
        text_->setPlainText(QString::fromStdU16String(DataToEditText(data)));
    else
        text_->setPlainText(QString::fromStdU16String(TextToEditText(DecodeText(data, encoding_).toStdU16String())));
    shown_ = RawText();
}

QString TextEventDialog::RawText() const
{
    // The raw text keeps no-break spaces (byte 160), which toPlainText turns into blanks.
    return text_->document()->toRawText();
}

ByteString TextEventDialog::NewData() const
{
    if (encoding_ == TextEncoding::Latin1)
        return EditTextToData(RawText().toStdU16String());
    // A text read in another encoding may not come back to its bytes (a byte
    // that was no valid sequence), so an untouched one keeps them as they are.
    const QString raw = RawText();
    if (raw == shown_)
        return prepared_;
    const EncodedText encoded = EncodeText(QString::fromStdU16String(EditTextToText(raw.toStdU16String())), encoding_);
    return encoded.Bytes ? *encoded.Bytes : prepared_;
}

void TextEventDialog::Command1_Click(int index)
{
    if (index == 0 && encoding_ != TextEncoding::Latin1 && RawText() != shown_) {
        if (!preparedValid_) {
            if (refusals_)
                refusals_->Show(InvalidTextEdit(encoding_), PromptIcon::Information, PromptButtons::Ok);
            return;
        }
        const EncodedText encoded =
            EncodeText(QString::fromStdU16String(EditTextToText(RawText().toStdU16String())), encoding_);
        if (!encoded.Bytes) {
            if (refusals_)
                refusals_->Show(UnencodableText(encoded.Refused, encoding_), PromptIcon::Information, PromptButtons::Ok);
            return;
        }
    }
    FixedDialog::Command1_Click(index);
}
