/*
 * Lets the user type a new time for an event and choose its placement. Each change of the text
 * runs Text1_Change, which enables "O&k" by testing the time against the bounds Prepare stored;
 * pressing it tests the same bounds again through Accept before the base class closes the dialog.
 * A caller sets the time reader, calls Prepare, shows the dialog and then reads Time and
 * TimePlacement.
 */
#include "changetimedialog.h"

#include "editmessages.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

ChangeTimeDialog::ChangeTimeDialog(QWidget* parent)
    : FixedDialog(parent)
{
    setObjectName("FormE");
    setWindowTitle("Change time of Event...");
    SetClientSize(309, 141);

    QGroupBox* frame = Place(MakeControl<QGroupBox>(this, {}, QString()), 4, 4, 301, 77);
    timeFrame_ = MakeTimeFrame(frame, 301, 139, "To&p", "Bot&tom", [this](QWidget* w, const QRect& r) { Place(w, r); });
    connect(timeFrame_.Text1, &QLineEdit::textChanged, this, &ChangeTimeDialog::Text1_Change);

    AddButtonPair("Can&cel", QRect(4, 88, 147, 49), QRect(158, 88, 147, 49));
}

void ChangeTimeDialog::Prepare(TimeBounds bounds, std::int32_t currentTime)
{
    ClearResult();
    // Stored before the text is set, because setText can run Text1_Change at once and that tests
    // against bounds_.
    bounds_ = bounds;
    timeFrame_.ShowCaption(Latin1Text(editmsg::ChangeTimeCaption(bounds.Lower, bounds.Upper)));
    timeFrame_.Text1->setText(QString::number(currentTime));
    // The text may be unchanged while the bounds are not.
    Text1_Change();
}

std::int32_t ChangeTimeDialog::Time() const
{
    return timeFrame_.Time();
}

Placement ChangeTimeDialog::TimePlacement() const
{
    return timeFrame_.ChosenPlacement();
}

void ChangeTimeDialog::Form_Activate()
{
    timeFrame_.Text1->setFocus();
}

void ChangeTimeDialog::SetTimeReader(TimeReader reader, Prompter* refusals)
{
    timeFrame_.Reader = std::move(reader);
    timeFrame_.Refusals = refusals;
}

void ChangeTimeDialog::Text1_Change()
{
    OkButton()->setEnabled(timeFrame_.TimeValid(bounds_));
    timeFrame_.ShowTypedTick();
}

void ChangeTimeDialog::Command1_Click(int index)
{
    // Index 0 is "O&k": a refused time returns before the base handler, so the dialog stays open.
    // Any other index skips the test.
    if (index == 0 && !timeFrame_.Accept(bounds_))
        return;
    FixedDialog::Command1_Click(index);
}

void ChangeTimeDialog::showEvent(QShowEvent* event)
{
    FixedDialog::showEvent(event);
    Form_Activate();
}
