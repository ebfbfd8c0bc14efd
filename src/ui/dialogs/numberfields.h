// Reading the number boxes of the dialogs that work on many events: a signed
// number within bounds, and a range of two boxes either of which may be left
// empty. A text is a number when, trimmed of blanks, it is an optional sign
// followed by digits only.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct SignedBounds {
    std::int64_t Lower = 0;
    std::int64_t Upper = 0;
};

// The value of text when it is a number within bounds; nothing otherwise.
std::optional<std::int32_t> SignedValue(const QString& text, SignedBounds bounds);

// The range two boxes give, within bounds: an empty box stands for its bound.
struct RangeField {
    bool Valid = false;   // each box empty or a number within bounds, the first not above the second
    bool Given = false;   // at least one box holds a number
    std::int32_t Low = 0;
    std::int32_t High = 0;
};
RangeField ReadRange(const QString& from, const QString& to, SignedBounds bounds);

// The value of a factor text: digits with at most one decimal point (a full
// stop), no sign or exponent, at most maximum; nothing otherwise.
std::optional<double> FactorValue(const QString& text, double maximum);
