/*
 * Shows one box for a time and hands its text back unparsed; Prepare runs before each showing and
 * TimeText after it, and the box keeps its text in between.
 */
#include "gotodialog.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QShowEvent>

GoToDialog::GoToDialog(QWidget* parent)
    : FixedDialog(parent)
{
    setObjectName(QStringLiteral("FormG"));
    setWindowTitle(QStringLiteral("Go To"));
    SetClientSize(309, 101);
    auto* frame = Place(MakeControl<QGroupBox>(this, QStringLiteral("Frame1"),
                                               QStringLiteral("Time (ticks, bars:beats:ticks or minutes:seconds)")),
                        4, 4, 301, 49);
    text_ = Place(MakeControl<QLineEdit>(frame, QStringLiteral("Text1"), QString()), 8, 18, 285, 21);
    AddButtonPair(QStringLiteral("Can&cel"), QRect(4, 60, 147, 37), QRect(158, 60, 147, 37));
    FitTexts();
}

void GoToDialog::Prepare()
{
    ClearResult();
    text_->selectAll();
}

QString GoToDialog::TimeText() const
{
    return text_->text();
}

void GoToDialog::showEvent(QShowEvent* event)
{
    FixedDialog::showEvent(event);
    // Focus moves to the box once the base has fitted the fonts, so typing at once replaces the
    // text that Prepare selected.
    text_->setFocus();
}
