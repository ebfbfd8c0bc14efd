/*
 * Offers two conversions and a cancel button, using three buttons of its own in place of the
 * base's pair. A click runs Command1_Click, which has a conversion confirmed, stores the button's
 * index and closes the dialog. Direction later turns the stored index into the answer, and Prepare
 * sets it back to cancel before the next showing.
 */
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
    : FixedDialog(parent), prompter_(prompter)
{
    setObjectName("Form8");
    setWindowTitle("Note Off Converter");
    SetClientSize(161, 213);

    const char* captions[] = {"Note Off to Note Off&*", "Note Off* t&o Note Off", "&Cancel"};
    for (int i = 0; i < 3; ++i) {
        command1_[i] = Place(MakeButton(this, ControlName("Command1", i), captions[i]), 4, 4 + 40 * i, 153, 33);
        // The index is captured by value because the loop variable is gone by the time of a click.
        connect(command1_[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    label1_ = Place(MakeControl<QLabel>(this, "Label1",
                                        "Trivia: Note Off* events are actually Note On events with a velocity of 0. "
                                        "They can reduce the file size because they allow for better data "
                                        "optimisation, especially in Format 1 Midi files."),
                    4, 124, 153, 85);
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::optional<NoteOffDirection> NoteOffConverterDialog::Direction() const
{
    // This test must come first, as DirectionOf maps every index but 0 to ToNoteOff, the cancel
    // index included.
    if (resultIndex_ == CancelIndex)
        return std::nullopt;
    return DirectionOf(resultIndex_);
}

void NoteOffConverterDialog::Command1_Click(int index)
{
    // A refused confirmation returns before anything is stored, so the dialog stays open for
    // another choice. Cancelling skips the question.
    if (index != CancelIndex && !ConfirmNoteOffConversion(prompter_, DirectionOf(index)))
        return;
    resultIndex_ = index;
    Finish(index != CancelIndex);
}
