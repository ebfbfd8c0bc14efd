/*
 * Converts between numbers and their two written forms, big-endian bytes and decimal text. Text
 * input takes two steps: ValidateNumber decides whether it is acceptable, and only then may
 * ParseValidNumber read it, as that reports no errors.
 */
#include "numbers.h"

#include <charconv>

std::optional<std::int32_t> BytesToNumber(const std::uint8_t* bytes, std::size_t length)
{
    if (length < 2 || length > 4)
        return -1;
    // Checked ahead of the loop, since a top byte of 128 or more would overflow the signed value.
    if (length == 4 && bytes[0] >= 128)
        return std::nullopt;
    std::int32_t value = 0;
    for (std::size_t i = 0; i < length; ++i)
        value = value * 256 + bytes[i];
    return value;
}

ByteString NumberToBytes(std::int64_t n, int size)
{
    if (n < 0 || size < 2 || size > 4)
        return {};
    if ((size == 2 && n > 0xFFFF) || (size == 3 && n > 0xFFFFFF) || (size == 4 && n > 0xFFFFFFFFLL))
        return {};
    ByteString out(static_cast<std::size_t>(size));
    // Filled from the last byte backwards, so unused leading bytes become zero: 5 in 3 bytes is 00
    // 00 05.
    for (int i = size - 1; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n & 255);
        n >>= 8;
    }
    return out;
}

void AppendNumber(std::string& out, std::int64_t n)
{
    // Event lines are mostly numbers below 100; they skip the general routine.
    if (n >= 0 && n < 100) {
        if (n >= 10)
            out += static_cast<char>('0' + n / 10);
        out += static_cast<char>('0' + n % 10);
        return;
    }
    // The longest 64-bit number takes 20 characters with its sign, so the conversion cannot run
    // out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    out.append(buffer, result.ptr);
}

std::string NumberToText(std::int64_t n)
{
    std::string out;
    AppendNumber(out, n);
    return out;
}

static std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

int ValidateNumber(std::string_view text, std::int64_t maximum, std::int64_t minimum)
{
    text = Trimmed(text);
    if (text.empty())
        return 1;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 1;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps the sum from overflowing on long input and ensures that
        // accepted text fits ParseValidNumber's 32 bits.
        if (value > 2147483647)
            return 1;
    }
    return (value < minimum || value > maximum) ? 1 : 0;
}

std::int32_t ParseValidNumber(std::string_view text)
{
    // from_chars does not skip leading blanks; without the trimming, " 12" would give 0.
    text = Trimmed(text);
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string GeneralNumberText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    // The exponent form writes a capital E: 1.12589990684262E+15.
    if (const auto e = text.find('e'); e != std::string::npos)
        text[e] = 'E';
    return text;
}
