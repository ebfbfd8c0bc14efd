// The Channel Prefix/Port dialog: two lists in one place, one shown per meta type.
#include "channelprefixportdialog.h"

#include "metaedit.h"

#include <QComboBox>
#include <QGroupBox>

ChannelPrefixPortDialog::ChannelPrefixPortDialog(QWidget* parent)
    : FixedDialog(parent)
{
    setObjectName(QStringLiteral("FormA"));
    SetClientSize(237, 101);
    QGroupBox* frame = AddFrame(this, QStringLiteral("Value"), 4, 4, 229, 45);
    m_lists[0] = AddList(frame, QStringLiteral("Combo1_0"), ChannelPrefixItems(), 8, 16, 213, 21);
    m_lists[1] = AddList(frame, QStringLiteral("Combo1_1"), ByteValueItems(), 8, 16, 213, 21);
    m_lists[0]->hide();
    m_lists[1]->hide();
    AddButtonPair(QStringLiteral("Ca&ncel"), QRect(4, 56, 112, 41), QRect(121, 56, 112, 41));
}

void ChannelPrefixPortDialog::Prepare(std::uint8_t metaType, const ByteString& data)
{
    setWindowTitle(Latin1Text(ChannelPrefixPortCaption(metaType)));
    const bool channel = ShowsChannelList(metaType);
    m_lists[0]->setHidden(!channel);
    m_lists[1]->setHidden(channel);
    ShownList()->setCurrentIndex(ChannelPrefixPortPosition(data));
}

std::optional<ByteString> ChannelPrefixPortDialog::NewData() const
{
    return ChannelPrefixPortData(ShownList()->currentIndex());
}

QComboBox* ChannelPrefixPortDialog::ShownList() const
{
    return m_lists[0]->isHidden() ? m_lists[1] : m_lists[0];
}
