// The Data Viewer: the data of an event without an editor, read-only in
// hexadecimal, and on a right click on its label as characters.
#pragma once

#include "bytestring.h"
#include "fixeddialog.h"
#include "textencoding.h"

#include <string_view>

class Prompter;
class QLabel;
class QPlainTextEdit;

class DataViewer final : public FixedDialog {
    Q_OBJECT
public:
    DataViewer(Prompter& prompter, QWidget* parent = nullptr);

    // Caption "Display <name> data"; the hex form of data or the no-data sentence.
    // eventName is "Meta Event", "SysEx Event" or "Unrecognized Event".
    void Prepare(std::string_view eventName, const ByteString& data);
    // The raw data kept beside the visible text, for the ASCII view.
    const ByteString& Data() const { return data_; }
    // The encoding the characters are read in (resolved; Latin-1 by default).
    void SetEncoding(TextEncoding resolved) { encoding_ = resolved; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Label1_MouseDown(Qt::MouseButton button);

    Prompter& prompter_;
    ByteString data_;
    TextEncoding encoding_ = TextEncoding::Latin1;
    QLabel* label_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
};
