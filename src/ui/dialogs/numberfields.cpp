/*
 * Turns the text of number boxes into values, or into nothing when the text is not wholly a number
 * within its limits. ReadRange uses SignedValue for each filled box and takes the bound for an
 * empty one, while FactorValue reads decimals on its own. No state is kept between calls.
 */
#include "numberfields.h"

std::optional<std::int32_t> SignedValue(const QString& text, SignedBounds bounds)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    const bool negative = trimmed.startsWith(QLatin1Char('-'));
    if (negative || trimmed.startsWith(QLatin1Char('+')))
        i = 1;
    // Blank text and a lone sign both end here; without this test they would read as 0.
    if (i == trimmed.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // The limit below is tested after each digit, so value is at most 2^32 here and the
        // product stays far inside 64 bits.
        value = value * 10 + (c.unicode() - '0');
        // Past every bound a 32-bit number can have: no need to read on.
        if (value > (std::int64_t{1} << 32))
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < bounds.Lower || value > bounds.Upper)
        return std::nullopt;
    // The cast keeps the value only while the caller's 64-bit bounds themselves fit 32 bits.
    return static_cast<std::int32_t>(value);
}

RangeField ReadRange(const QString& from, const QString& to, SignedBounds bounds)
{
    RangeField range;
    const bool fromEmpty = from.trimmed().isEmpty();
    const bool toEmpty = to.trimmed().isEmpty();
    const std::optional<std::int32_t> low = fromEmpty ? std::optional<std::int32_t>(static_cast<std::int32_t>(bounds.Lower))
                                                      : SignedValue(from, bounds);
    const std::optional<std::int32_t> high = toEmpty ? std::optional<std::int32_t>(static_cast<std::int32_t>(bounds.Upper))
                                                     : SignedValue(to, bounds);
    // With bounds 0 .. 127, an empty box and "64" give 0 .. 64, while "64" and "10" are refused
    // because the first is above the second.
    range.Valid = low && high && *low <= *high;
    // Given looks only at whether a box is blank, so it says nothing about validity; two blank
    // boxes are valid but not given.
    range.Given = !fromEmpty || !toEmpty;
    if (range.Valid) {
        range.Low = *low;
        range.High = *high;
    }
    return range;
}

std::optional<double> FactorValue(const QString& text, double maximum)
{
    const QString trimmed = text.trimmed();
    int digits = 0;
    int points = 0;
    for (const QChar c : trimmed) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else
            return std::nullopt;
    }
    // A long text cannot be a factor of a 7-bit value that matters; it is not read.
    if (digits == 0 || points > 1 || trimmed.size() > 12)
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // The loop let no minus sign through, so only the upper end needs a test.
    if (!ok || value > maximum)
        return std::nullopt;
    return value;
}
