// The frame both time dialogs open with: the time box and the Top/Bottom pair of
// option buttons beneath it, Bottom chosen when the frame is made.
#pragma once

#include "timecolumn.h"
#include "trackedit.h"

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Prompter;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QWidget;

// Reads a time typed in bars or clock time, as the list shows them.
using TimeReader = std::function<TypedTime(std::string_view)>;

struct TimeFrame {
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    // While the list shows bars or clock time: the box takes those too
    // (otherwise ticks alone), and a refusal is told through the prompter.
    TimeReader Reader;
    Prompter* Refusals = nullptr;
    QString Caption; // the frame's title without the tick a typed time is

    // Whether the time text is a time within the bounds; a text in bars or clock
    // time counts as one until the accepting button says why it is not.
    bool TimeValid(TimeBounds bounds) const;
    // The value of a valid time text.
    std::int32_t Time() const;
    Placement ChosenPlacement() const;

    // Sets the caption, with the tick of a text in bars or clock time after it.
    void ShowCaption(const QString& caption);
    void ShowTypedTick();
    // The accepting button pressed: false, after a message that says why, when
    // the text names no time within the bounds.
    bool Accept(TimeBounds bounds) const;

private:
    bool IsUnitText() const;
    std::optional<std::string> Refusal(TimeBounds bounds) const;
};

// Places a control by its rectangle at 96 dots per inch.
using PlaceControl = std::function<void(QWidget*, const QRect&)>;

// frame is placed already; the box spans its width less 8 pixels each side and the
// options sit side by side under it, each optionWidth wide.
TimeFrame MakeTimeFrame(QGroupBox* frame, int frameWidth, int optionWidth, const QString& topCaption,
                        const QString& bottomCaption, const PlaceControl& place);
