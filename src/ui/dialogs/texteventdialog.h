// The Text Event dialog: the data of a text meta event (types 1..7) as text.
#pragma once

#include "bytestring.h"
#include "fixeddialog.h"
#include "textencoding.h"

#include <cstdint>

class Prompter;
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

    // Before Prepare: the encoding the text is shown and stored in (resolved,
    // Latin-1 by default), and where a character it cannot hold is told.
    void SetEncoding(TextEncoding resolved, Prompter* refusals);

protected:
    // "O&k" keeps the dialog open, after a message, while the text holds a
    // character the encoding cannot store.
    void Command1_Click(int index) override;

private:
    QString RawText() const;

    QPlainTextEdit* text_ = nullptr;
    TextEncoding encoding_ = TextEncoding::Latin1;
    Prompter* refusals_ = nullptr;
    ByteString prepared_;
    bool preparedValid_ = true; // the prepared bytes are a valid text in the encoding
    QString shown_;
};
