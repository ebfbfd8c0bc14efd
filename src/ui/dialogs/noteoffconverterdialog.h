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
    void Prepare() { ResultIndex = 2; }
    // The index of the button that closed the dialog: 0 to Note Off*, 1 to Note Off,
    // 2 "&Cancel" (also before the first showing).
    int ChosenButton() const { return ResultIndex; }
    // The chosen conversion; nothing after "&Cancel".
    std::optional<NoteOffDirection> Direction() const;

    void Command1_Click(int index) override;

private:
    Prompter& Prompts;
    int ResultIndex = 2;
    std::array<QPushButton*, 3> Command1{};
    QLabel* Label1 = nullptr;
};
