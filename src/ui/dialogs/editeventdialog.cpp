// The Edit Event dialog's lists, laid out as one row of type and one of channel and parameters.
#include "editeventdialog.h"

#include <QComboBox>
#include <QGroupBox>

EditEventDialog::EditEventDialog(QWidget* parent)
    : FixedDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Edit Event"));
    SetClientSize(245, 141);

    std::vector<std::string> types(TypeListItems.begin(), TypeListItems.end());
    QGroupBox* typeFrame = Place(MakeControl<QGroupBox>(this, {}, QStringLiteral("Type")), 4, 4, 237, 45);
    lists_[3] = Place(MakeList(typeFrame, ControlName("Combo1", 3), types), 8, 16, 221, 21);
    QGroupBox* channelFrame = Place(MakeControl<QGroupBox>(this, {}, QStringLiteral("Channel")), 4, 52, 81, 45);
    // The channel and parameter lists start empty; FillLists gives them their items at the end of
    // the constructor.
    lists_[0] = Place(MakeList(channelFrame, ControlName("Combo1", 0), {}), 8, 16, 65, 21);
    QGroupBox* parameterFrame = Place(MakeControl<QGroupBox>(this, {}, QStringLiteral("Parameters")), 88, 52, 153, 45);
    lists_[1] = Place(MakeList(parameterFrame, ControlName("Combo1", 1), {}), 8, 16, 65, 21);
    lists_[2] = Place(MakeList(parameterFrame, ControlName("Combo1", 2), {}), 80, 16, 65, 21);
    AddButtonPair(QStringLiteral("Canc&el"), QRect(4, 104, 116, 33), QRect(125, 104, 116, 33));

    // Connected only once all four lists exist. FillLists then sends changes for lists 0 to 2,
    // which Combo1_Click ignores.
    for (int i = 0; i < 4; ++i)
        connect(lists_[i], &QComboBox::currentIndexChanged, this, [this, i] { Combo1_Click(i); });
    FillLists();
}

// Refilling puts these three lists back at their first item, so a later call must be followed by
// Prepare to show an event's values again. The type list keeps its items and position.
void EditEventDialog::FillLists()
{
    const auto channels = ChannelListItems();
    const auto parameters = ParameterListItems();
    FillList(lists_[0], {channels.begin(), channels.end()});
    FillList(lists_[1], {parameters.begin(), parameters.end()});
    FillList(lists_[2], {parameters.begin(), parameters.end()});
}

void EditEventDialog::Prepare(const ChannelEventValues& values)
{
    // Values are list positions, not the numbers shown: channel position 9 selects "10", while in
    // the parameter lists, which start at "0", position and number agree.
    lists_[0]->setCurrentIndex(values.Channel);
    lists_[1]->setCurrentIndex(values.Data1);
    lists_[2]->setCurrentIndex(values.Data2);
    lists_[3]->setCurrentIndex(values.TypePosition);
    // A type equal to the previous one sends no change, yet the rule must hold.
    Combo1_Click(3);
}

// Reads the positions back in the form Prepare takes, so values that are prepared and not touched
// come back the same.
ChannelEventValues EditEventDialog::Values() const
{
    ChannelEventValues values;
    values.Channel = lists_[0]->currentIndex();
    values.Data1 = lists_[1]->currentIndex();
    values.Data2 = lists_[2]->currentIndex();
    values.TypePosition = lists_[3]->currentIndex();
    return values;
}

void EditEventDialog::Combo1_Click(int index)
{
    if (index != 3)
        return;
    // Only the visibility changes. The second parameter keeps its position, so switching to a type
    // without one and back again brings the earlier value back.
    lists_[2]->setHidden(!SecondParameterShown(lists_[3]->currentIndex()));
}
