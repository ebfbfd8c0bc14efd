// A read position in a file image that never leaves it: every read checks the
// bytes left first and gives nothing when they run out, so the reader above it
// has no index arithmetic of its own. Inline, for the reader's inner loop.
#pragma once

#include "numbers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes, std::size_t position = 0)
        : bytes_(bytes), pos_(std::min(position, bytes.size()))
    {
    }

    std::size_t Position() const { return pos_; }
    // A position past the end stops at the end.
    void MoveTo(std::size_t position) { pos_ = std::min(position, bytes_.size()); }
    bool Has(std::size_t count) const { return count <= bytes_.size() - pos_; }

    // Single bytes come through a reference, not an optional: the reader's inner
    // loop ran a fifth slower with the optionals' flags kept on the stack.
    bool Peek(std::uint8_t& value) const
    {
        if (pos_ >= bytes_.size())
            return false;
        value = bytes_[pos_];
        return true;
    }

    void Skip() { pos_ += pos_ < bytes_.size(); }

    bool Byte(std::uint8_t& value)
    {
        if (pos_ >= bytes_.size())
            return false;
        value = bytes_[pos_++];
        return true;
    }

    // Both bytes or, when only one is left, neither.
    bool TwoBytes(std::uint8_t& first, std::uint8_t& second)
    {
        if (!Has(2))
            return false;
        first = bytes_[pos_];
        second = bytes_[pos_ + 1];
        pos_ += 2;
        return true;
    }

    // The next count bytes, which the cursor passes; nothing when fewer are left.
    std::optional<std::span<const std::uint8_t>> Take(std::size_t count)
    {
        if (!Has(count))
            return std::nullopt;
        const auto taken = bytes_.subspan(pos_, count);
        pos_ += count;
        return taken;
    }

    // A big-endian number of 2, 3 or 4 bytes; nothing when the bytes run out or
    // a 4-byte number does not fit.
    std::optional<std::int32_t> BigEndian(std::size_t count)
    {
        const auto bytes = Take(count);
        if (!bytes)
            return std::nullopt;
        return BytesToNumber(bytes->data(), count);
    }

    // Passes four bytes; true when they are the tag.
    bool Tag(std::string_view tag)
    {
        const auto bytes = Take(4);
        return bytes && std::equal(tag.begin(), tag.end(), bytes->begin(), bytes->end());
    }

    // A variable-length quantity of at most four bytes; -1 when the fourth byte
    // still has its top bit set, nothing when the bytes run out.
    std::optional<std::int32_t> VarLen()
    {
        // Most delta times and lengths are one or two bytes: those take no loop.
        const std::size_t left = bytes_.size() - pos_;
        if (left >= 1 && bytes_[pos_] < 128)
            return bytes_[pos_++];
        if (left >= 2 && bytes_[pos_ + 1] < 128) {
            const std::int32_t value = (bytes_[pos_] & 127) << 7 | bytes_[pos_ + 1];
            pos_ += 2;
            return value;
        }
        std::int32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b))
                return std::nullopt;
            value = (value << 7) | (b & 127);
            if (b < 128)
                return value;
        }
        return -1;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};
