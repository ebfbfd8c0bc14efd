// ByteString: the bytes of a file, a chunk or an event's data, never a locale's text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

using ByteString = std::vector<std::uint8_t>;

// Bytes of an ASCII literal, for building chunk tags and fixtures.
inline ByteString BytesOf(std::string_view text)
{
    return ByteString(text.begin(), text.end());
}
