#include "timeframe.h"

#include "dialogcontrols.h"
#include "numbers.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

bool TimeFrame::TimeValid(TimeBounds bounds) const
{
    return TimeTextValid(Text1->text().toStdString(), bounds);
}

std::int32_t TimeFrame::Time() const
{
    return ParseValidNumber(Text1->text().toStdString());
}

Placement TimeFrame::ChosenPlacement() const
{
    return Option1[0]->isChecked() ? Placement::Top : Placement::Bottom;
}

TimeFrame MakeTimeFrame(QGroupBox* frame, int frameWidth, int optionWidth, const QString& topCaption,
                        const QString& bottomCaption, const PlaceControl& place)
{
    TimeFrame controls;
    controls.Frame1 = frame;
    frame->setObjectName(ControlName("Frame1"));
    controls.Text1 = MakeControl<QLineEdit>(frame, ControlName("Text1"), QString());
    place(controls.Text1, QRect(8, 16, frameWidth - 16, 21));
    const QString captions[] = {topCaption, bottomCaption};
    for (int i = 0; i < 2; ++i) {
        controls.Option1[i] = MakeControl<QRadioButton>(frame, ControlName("Option1", i), captions[i]);
        place(controls.Option1[i], QRect(i == 0 ? 8 : frameWidth - 8 - optionWidth, 44, optionWidth, 25));
    }
    controls.Option1[1]->setChecked(true);
    return controls;
}
