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
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setTabChangesFocus(false);
    Place(m_text, 4, 4, 421, 217);
    AddButtonPair(QStringLiteral("Can&cel"), QRect(4, 228, 208, 37), QRect(217, 228, 208, 37));
}

void TextEventDialog::Prepare(std::uint8_t metaType, const ByteString& data)
{
    setWindowTitle(Latin1Text(editmsg::TextEventCaption(metaType)));
    m_text->setPlainText(QString::fromStdU16String(DataToEditText(data)));
}

ByteString TextEventDialog::NewData() const
{
    // The raw text keeps no-break spaces (byte 160), which toPlainText turns into blanks.
    return EditTextToData(m_text->document()->toRawText().toStdU16String());
}
