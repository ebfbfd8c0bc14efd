// The Set Tempo dialog: microseconds per beat typed in decimal, with the tempo in
// beats per minute shown while typing and a warning before a tempo of 0 is taken.
#pragma once

#include "bytestring.h"
#include "fixeddialog.h"

#include <optional>

class Prompter;
class QLabel;
class QLineEdit;

class SetTempoDialog final : public FixedDialog {
    Q_OBJECT
public:
    SetTempoDialog(Prompter& prompter, QWidget* parent = nullptr);

    // The tempo of the three data bytes, with its BPM figure.
    void Prepare(const ByteString& data);
    // The three big-endian bytes of the typed tempo; nothing while it is invalid.
    std::optional<ByteString> NewData() const;

protected:
    void Command1_Click(int index) override;

private:
    void Text1_Change();

    Prompter& prompter_;
    QLineEdit* text_ = nullptr;
    QLabel* label_ = nullptr;
};
