// The Time Signature dialog: numerator, denominator exponent, metronome pulse and
// 32nd notes per beat, each byte picked from a list of its 256 values.
#pragma once

#include "bytestring.h"
#include "fixeddialog.h"

#include <array>
#include <optional>

class QComboBox;

class TimeSignatureDialog final : public FixedDialog {
    Q_OBJECT
public:
    explicit TimeSignatureDialog(QWidget* parent = nullptr);

    // List k selects data byte k + 1.
    void Prepare(const ByteString& data);
    // The four list positions as bytes, in list order.
    std::optional<ByteString> NewData() const;

private:
    // Combo1_0 .. Combo1_3 beside the labels Label1_0 .. Label1_3.
    std::array<QComboBox*, 4> lists_{};
};
