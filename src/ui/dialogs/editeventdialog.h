// The Edit Event dialog: type, channel and the two data bytes of a channel event.
#pragma once

#include "eventedit.h"
#include "fixeddialog.h"

#include <array>

class QComboBox;

class EditEventDialog final : public FixedDialog {
    Q_OBJECT
public:
    explicit EditEventDialog(QWidget* parent = nullptr);

    // Empties the channel and parameter lists and fills them again ("1".."16", "0".."127").
    void FillLists();
    // Selects channel, first parameter, second parameter and, last, the type.
    void Prepare(const ChannelEventValues& values);
    // The four list positions; the second parameter is read even while hidden.
    ChannelEventValues Values() const;

private:
    void Combo1_Click(int index);

    // Combo1_0 channel, Combo1_1 first parameter, Combo1_2 second parameter, Combo1_3 type.
    std::array<QComboBox*, 4> lists_{};
};
