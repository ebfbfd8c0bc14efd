// The Channel Prefix/Port dialog: one data byte picked from the channel list
// (Midi Channel Prefix) or the port list (Midi Port).
#pragma once

#include "bytestring.h"
#include "fixeddialog.h"

#include <array>
#include <cstdint>
#include <optional>

class QComboBox;

class ChannelPrefixPortDialog final : public FixedDialog {
    Q_OBJECT
public:
    explicit ChannelPrefixPortDialog(QWidget* parent = nullptr);

    // metaType 32 shows the channel list, 33 the port list, with its caption;
    // the shown list selects the data byte.
    void Prepare(std::uint8_t metaType, const ByteString& data);
    // One byte: the shown list's position.
    std::optional<ByteString> NewData() const;

private:
    QComboBox* ShownList() const;

    // Combo1_0 channel list, Combo1_1 port list, one on top of the other.
    std::array<QComboBox*, 2> lists_{};
};
