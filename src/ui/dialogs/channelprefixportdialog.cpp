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
    QGroupBox* frame = Place(MakeControl<QGroupBox>(this, {}, QStringLiteral("Value")), 4, 4, 229, 45);
    lists_[0] = Place(MakeList(frame, ControlName("Combo1", 0), ChannelPrefixItems()), 8, 16, 213, 21);
    lists_[1] = Place(MakeList(frame, ControlName("Combo1", 1), ByteValueItems()), 8, 16, 213, 21);
    // Both lists share one rectangle, so both start hidden and Prepare reveals the one that fits
    // the meta type.
    lists_[0]->hide();
    lists_[1]->hide();
    AddButtonPair(QStringLiteral("Ca&ncel"), QRect(4, 56, 112, 41), QRect(121, 56, 112, 41));
}

void ChannelPrefixPortDialog::Prepare(std::uint8_t metaType, const ByteString& data)
{
    setWindowTitle(Latin1Text(ChannelPrefixPortCaption(metaType)));
    const bool channel = ShowsChannelList(metaType);
    // The two calls take opposite values, so exactly one list is left unhidden. They must precede
    // ShownList, which picks its list by that flag.
    lists_[0]->setHidden(!channel);
    lists_[1]->setHidden(channel);
    ShownList()->setCurrentIndex(ChannelPrefixPortPosition(data));
}

std::optional<ByteString> ChannelPrefixPortDialog::NewData() const
{
    return ChannelPrefixPortData(ShownList()->currentIndex());
}

QComboBox* ChannelPrefixPortDialog::ShownList() const
{
    // isHidden tells whether the list itself was hidden, not whether it is on screen, so the
    // answer is the same before the dialog opens and after it closes.
    return lists_[0]->isHidden() ? lists_[1] : lists_[0];
}
