/*
 * Gives the text box of a time frame two readings: a plain tick number, or, when a Reader is set
 * and the text has a colon, a time in bars or clock units. TimeValid lets the second kind through
 * unchecked, so Accept has to succeed before Time is used. ShowTypedTick puts the tick found by
 * the Reader into the frame's title.
 */
#include "timeframe.h"

#include "dialogcontrols.h"
#include "numbers.h"
#include "prompter.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

bool TimeFrame::IsUnitText() const
{
    // Calling an empty std::function throws, so each use of Reader sits behind this test. With a
    // Reader, "3:1" goes to it, while "480" is still read as ticks.
    return Reader && Text1->text().contains(QLatin1Char(':'));
}

bool TimeFrame::TimeValid(TimeBounds bounds) const
{
    if (IsUnitText())
        return true;
    return TimeTextValid(Text1->text().toStdString(), bounds);
}

std::int32_t TimeFrame::Time() const
{
    if (IsUnitText()) {
        const TypedTime typed = Reader(Text1->text().toStdString());
        // An unreadable text gives 0, which looks the same as a real tick 0; Accept tells them
        // apart.
        return typed.Tick ? static_cast<std::int32_t>(*typed.Tick) : 0;
    }
    return ParseValidNumber(Text1->text().toStdString());
}

void TimeFrame::ShowCaption(const QString& caption)
{
    Caption = caption;
    ShowTypedTick();
}

void TimeFrame::ShowTypedTick()
{
    // Starts from Caption each time, so notes from earlier texts do not pile up.
    QString title = Caption;
    if (IsUnitText()) {
        const TypedTime typed = Reader(Text1->text().toStdString());
        if (typed.Tick)
            title += Latin1Text(TypedTickNote(*typed.Tick));
    }
    Frame1->setTitle(title);
}

std::optional<std::string> TimeFrame::Refusal(TimeBounds bounds) const
{
    // No refusal here does not prove a plain number valid; TimeValid checks those.
    if (!IsUnitText())
        return std::nullopt;
    const TypedTime typed = Reader(Text1->text().toStdString());
    if (!typed.Tick)
        return typed.Error;
    // Both bounds are allowed: with 0 .. 100, tick 100 passes and 101 is refused.
    if (*typed.Tick < bounds.Lower || *typed.Tick > bounds.Upper)
        return TypedTickOutside(*typed.Tick, bounds.Lower, bounds.Upper);
    return std::nullopt;
}

bool TimeFrame::Accept(TimeBounds bounds) const
{
    const std::optional<std::string> refusal = Refusal(bounds);
    if (!refusal)
        return true;
    if (Refusals)
        Refusals->Show(*refusal, PromptIcon::Information, PromptButtons::Ok);
    return false;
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
        // With frameWidth 200 and optionWidth 80 the options start at 8 and 112, and the second
        // ends at 192, 8 short of the edge.
        place(controls.Option1[i], QRect(i == 0 ? 8 : frameWidth - 8 - optionWidth, 44, optionWidth, 25));
    }
    controls.Option1[1]->setChecked(true);
    return controls;
}
