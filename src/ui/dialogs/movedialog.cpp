/*
 * Asks for a signed number of ticks and keeps the accept button in step with what the box holds.
 * Prepare stores the bounds, shows them in the frame title and checks the kept text again, and
 * each later edit runs the same check. Ticks parses the text anew against those bounds, so it
 * agrees with the button.
 */
#include "movedialog.h"

#include "dialogcontrols.h"
#include "numbers.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

MoveDialog::MoveDialog(QWidget* parent)
    : FixedDialog(parent)
{
    setObjectName(QStringLiteral("MoveDialog"));
    setWindowTitle(QStringLiteral("Move Events"));
    SetClientSize(309, 101);
    frame_ = Place(MakeControl<QGroupBox>(this, "Frame1", QString()), 4, 4, 301, 49);
    text_ = Place(MakeControl<QLineEdit>(frame_, "Text1", QStringLiteral("0")), 8, 18, 285, 21);
    // Nothing may edit the box between here and AddButtonPair: Text1_Change uses OkButton(), which
    // is null until then.
    connect(text_, &QLineEdit::textChanged, this, &MoveDialog::Text1_Change);
    AddButtonPair(QStringLiteral("Can&cel"), QRect(4, 60, 147, 37), QRect(158, 60, 147, 37));
}

void MoveDialog::Prepare(int count, SignedBounds bounds)
{
    ClearResult();
    bounds_ = bounds;
    std::string caption = "Move the ";
    AppendNumber(caption, count);
    caption += " events by ticks (";
    AppendNumber(caption, bounds.Lower);
    caption += " .. ";
    AppendNumber(caption, bounds.Upper);
    caption += ')';
    frame_->setTitle(Latin1Text(caption));
    // The box has no label of its own: the frame's caption says what it holds.
    text_->setAccessibleName(frame_->title());
    // The bounds can change while the text does not, and then no textChanged comes: a kept 500
    // must disable the button once Upper is 480.
    Text1_Change();
}

std::int32_t MoveDialog::Ticks() const
{
    return SignedValue(text_->text(), bounds_).value_or(0);
}

void MoveDialog::Text1_Change()
{
    OkButton()->setEnabled(SignedValue(text_->text(), bounds_).has_value());
}

void MoveDialog::showEvent(QShowEvent* event)
{
    FixedDialog::showEvent(event);
    text_->setFocus();
    text_->selectAll();
}
