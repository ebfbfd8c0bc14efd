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

    Time1 = MakeTimeFrame(AddFrame(this, QString(), 4, 4, 301, 77), 301, 139, "To&p", "Bot&tom",
                          [this](QWidget* w, const QRect& r) { Place(w, r.x(), r.y(), r.width(), r.height()); });
    connect(Time1.Text1, &QLineEdit::textChanged, this, &ChangeTimeDialog::Text1_Change);

    AddButtonPair("Can&cel", QRect(4, 88, 147, 49), QRect(158, 88, 147, 49));
}

void ChangeTimeDialog::Prepare(TimeBounds bounds, std::int32_t currentTime)
{
    ClearResult();
    Bounds = bounds;
    Time1.Frame1->setTitle(Latin1Text(editmsg::ChangeTimeCaption(bounds.Lower, bounds.Upper)));
    Time1.Text1->setText(QString::number(currentTime));
    // The text may be unchanged while the bounds are not.
    Text1_Change();
}

std::int32_t ChangeTimeDialog::Time() const
{
    return Time1.Time();
}

Placement ChangeTimeDialog::TimePlacement() const
{
    return Time1.ChosenPlacement();
}

void ChangeTimeDialog::Form_Activate()
{
    Time1.Text1->setFocus();
}

void ChangeTimeDialog::Text1_Change()
{
    OkButton()->setEnabled(Time1.TimeValid(Bounds));
}

void ChangeTimeDialog::showEvent(QShowEvent* event)
{
    FixedDialog::showEvent(event);
    Form_Activate();
}
