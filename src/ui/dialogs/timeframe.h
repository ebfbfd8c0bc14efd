// The frame both time dialogs open with: the time box and the Top/Bottom pair of
// option buttons beneath it, Bottom chosen when the frame is made.
#pragma once

#include "trackedit.h"

#include <QRect>

#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QString;
class QWidget;

struct TimeFrame {
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    std::array<QRadioButton*, 2> Option1{};

    // Whether the time text is a time within the bounds.
    bool TimeValid(TimeBounds bounds) const;
    // The value of a valid time text.
    std::int32_t Time() const;
    Placement ChosenPlacement() const;
};

// Places a control by its rectangle at 96 dots per inch.
using PlaceControl = std::function<void(QWidget*, const QRect&)>;

// frame is placed already; the box spans its width less 8 pixels each side and the
// options sit side by side under it, each optionWidth wide.
TimeFrame MakeTimeFrame(QGroupBox* frame, int frameWidth, int optionWidth, const QString& topCaption,
                        const QString& bottomCaption, const PlaceControl& place);
