// The Key Signature dialog: the accidentals count and the key mode, each picked
// from a list of the 256 values of its byte.
#pragma once

#include "bytestring.h"
#include "fixeddialog.h"

#include <optional>

class QComboBox;

class KeySignatureDialog final : public FixedDialog {
    Q_OBJECT
public:
    explicit KeySignatureDialog(QWidget* parent = nullptr);

    // Accidentals list at (byte 1 + 128) mod 256, mode list at byte 2.
    void Prepare(const ByteString& data);
    // Byte 1 = (accidentals position + 128) mod 256, byte 2 = mode position.
    std::optional<ByteString> NewData() const;

private:
    QComboBox* accidentals_ = nullptr;   // Combo1
    QComboBox* mode_ = nullptr;          // Combo2
};
