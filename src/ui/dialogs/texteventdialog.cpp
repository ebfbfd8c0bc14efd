// The Text Event dialog: a plain text box whose characters map one to one onto the data bytes.
#include "texteventdialog.h"

#include "editmessages.h"
#include "metaedit.h"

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

void TextEventDialog::Prepare(std::uint8_t metaType, const ByteString& data)
{
    setWindowTitle(Latin1Text(editmsg::TextEventCaption(metaType)));
    text_->setPlainText(QString::fromStdU16String(DataToEditText(data)));
}

ByteString TextEventDialog::NewData() const
{
    // The raw text keeps no-break spaces (byte 160), which toPlainText turns into blanks.
    return EditTextToData(text_->document()->toRawText().toStdU16String());
}
