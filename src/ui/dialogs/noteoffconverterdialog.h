// The Note Off Converter dialog: which way to convert every Note Off of the song,
// asked again before the dialog closes. The caller converts with ConvertNoteOffs.
#pragma once

#include "fixeddialog.h"
#include "noteoffs.h"

#include <array>
#include <optional>

class Prompter;
class QLabel;
class QPushButton;

class NoteOffConverterDialog final : public FixedDialog {
    Q_OBJECT
public:
    NoteOffConverterDialog(Prompter& prompter, QWidget* parent = nullptr);

    // Before every showing: no button pressed yet.
    void Prepare() { resultIndex_ = 2; }
    // The chosen conversion; nothing after "&Cancel" and before the first showing.
    std::optional<NoteOffDirection> Direction() const;

    void Command1_Click(int index) override;

private:
    Prompter& prompter_;
    int resultIndex_ = 2;  // the button that closed the dialog: 0 to Note Off*, 1 to Note Off, 2 "&Cancel"
    std::array<QPushButton*, 3> command1_{};
    QLabel* label1_ = nullptr;
};
