// The Sequence Number dialog: the number 0 .. 65535 typed in decimal.
#pragma once

#include "bytestring.h"
#include "fixeddialog.h"

#include <optional>

class QLineEdit;

class SequenceNumberDialog final : public FixedDialog {
    Q_OBJECT
public:
    explicit SequenceNumberDialog(QWidget* parent = nullptr);

    // The number of the two data bytes; "O&k" follows the text's validity.
    void Prepare(const ByteString& data);
    // The two big-endian bytes of the typed number; nothing while it is invalid.
    std::optional<ByteString> NewData() const;

private:
    void Text1_Change();

    QLineEdit* text_ = nullptr;
};
