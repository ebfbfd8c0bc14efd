// Number routines shared by the reader, the writer, the dialogs and the event lines.
#pragma once

#include "bytestring.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Big-endian value of 2, 3 or 4 bytes; -1 for any other length. A 4-byte value
// of 2147483648 or more does not fit and gives nothing (an overflow).
std::optional<std::int32_t> BytesToNumber(const std::uint8_t* bytes, std::size_t length);
inline std::optional<std::int32_t> BytesToNumber(const ByteString& s)
{
    return BytesToNumber(s.data(), s.size());
}

// Big-endian bytes of n (n >= 0) in 2, 3 or 4 bytes; empty when n does not fit or size is other.
ByteString NumberToBytes(std::int64_t n, int size);

// Decimal digits, "-" before negative numbers, no blanks.
std::string NumberToText(std::int64_t n);
void AppendNumber(std::string& out, std::int64_t n);

// 0 when text (trimmed of blanks) is digits only and lies in minimum..maximum; 1 otherwise.
int ValidateNumber(std::string_view text, std::int64_t maximum, std::int64_t minimum);

// The value of a text ValidateNumber accepted.
std::int32_t ParseValidNumber(std::string_view text);

// A double in at most 15 significant digits, no trailing zeros, a full stop as
// decimal point. Past 15 digits before the point (and below 1E-04) it takes the
// exponent form: mantissa, "E", the sign, at least two digits (1.12589990684262E+15).
std::string GeneralNumberText(double value);
