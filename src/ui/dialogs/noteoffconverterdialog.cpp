#include "noteoffconverterdialog.h"

#include "dialogcontrols.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int CancelIndex = 2;

NoteOffDirection DirectionOf(int index)
{
    return index == 0 ? NoteOffDirection::ToNoteOffStar : NoteOffDirection::ToNoteOff;
}

} // namespace

NoteOffConverterDialog::NoteOffConverterDialog(Prompter& prompter, QWidget* parent)
    : FixedDialog(parent), Prompts(prompter)
{
    setObjectName("Form8");
    setWindowTitle("Note Off Converter");
    SetClientSize(161, 213);

    const char* captions[] = {"Note Off to Note Off&*", "Note Off* t&o Note Off", "&Cancel"};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = MakeControl<QPushButton>(this, ControlName("Command1", i), captions[i]);
        Place(Command1[i], 4, 4 + 40 * i, 153, 33);
        Command1[i]->setAutoDefault(false);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Label1 = MakeControl<QLabel>(this, ControlName("Label1"),
                                 "Trivia: Note Off* events are actually Note On events with a velocity of 0. "
                                 "They can reduce the file size because they allow for better data "
                                 "optimisation, especially in Format 1 Midi files.");
    Place(Label1, 4, 124, 153, 85);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::optional<NoteOffDirection> NoteOffConverterDialog::Direction() const
{
    if (ResultIndex == CancelIndex)
        return std::nullopt;
    return DirectionOf(ResultIndex);
}

void NoteOffConverterDialog::Command1_Click(int index)
{
    if (index != CancelIndex && !ConfirmNoteOffConversion(Prompts, DirectionOf(index)))
        return;
    ResultIndex = index;
    Finish(index != CancelIndex);
}
