// The Text Event dialog: the data of a text meta event (types 1..7) as text.
#pragma once

#include "bytestring.h"
#include "fixeddialog.h"

#include <cstdint>

class QPlainTextEdit;

class TextEventDialog final : public FixedDialog {
    Q_OBJECT
public:
    explicit TextEventDialog(QWidget* parent = nullptr);

    // Caption "Edit <name> Meta Event" and the data, one character per byte;
    // control bytes show as their Control Pictures signs, CR LF as a line break.
    void Prepare(std::uint8_t metaType, const ByteString& data);
    // The text as bytes again; an untouched text gives back the prepared data.
    ByteString NewData() const;

private:
    QPlainTextEdit* text_ = nullptr;
};
