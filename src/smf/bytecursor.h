// A read position in a file that never leaves it: every read checks the bytes
// left first and gives nothing when they run out, so the reader above it has no
// index arithmetic of its own. The file is an image in memory, or a ByteSource
// read through a window that is refilled as the cursor reaches its end. Inline,
// for the reader's inner loop; only a refill leaves it.
#pragma once

#include "bytesource.h"
#include "numbers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

// The part of a cursor over a source that reads it: the window's storage, where
// reading should stop and how much one read takes. It lives apart from the
// cursor and hands back the new window by value, so that the cursor's position
// never has its address taken and stays in a register in the reader's loop.
class CursorWindow {
public:
    CursorWindow(const ByteSource& source, std::size_t expectedEnd, std::size_t window)
        : source_(source), expectedEnd_(expectedEnd), window_(window)
    {
    }

    // The window from file position at on, which begins with unread (the bytes
    // at that position the old window still held) and holds at least count
    // bytes, as far as the file has them: fewer at its end or after a failed read.
    std::span<const std::uint8_t> Refill(std::span<const std::uint8_t> unread, std::size_t at, std::size_t count);
    std::size_t FileSize() const { return source_.Size(); }
    bool Failed() const { return failed_; }
    const std::uint8_t* Storage() const { return buffer_.get(); }
    // Gives the storage away; the next refill makes new.
    std::unique_ptr<std::uint8_t[]> Release()
    {
        capacity_ = 0;
        return std::move(buffer_);
    }

private:
    const ByteSource& source_;
    std::size_t expectedEnd_;
    std::size_t window_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    bool failed_ = false;
};

// Windowed is false for an image in memory: no refill is ever compiled in, so
// the reader's inner loop over memory stays as tight as a plain span's.
template <bool Windowed>
class BasicByteCursor {
public:
    explicit BasicByteCursor(std::span<const std::uint8_t> bytes, std::size_t position = 0)
        requires(!Windowed)
        : bytes_(bytes), pos_(std::min(position, bytes.size()))
    {
    }

    // Reads source from position on, at most window bytes at a time up to
    // expectedEnd, where the reading should stop; past it each refill reads only
    // what the read at hand needs.
    BasicByteCursor(const ByteSource& source, std::size_t position, std::size_t expectedEnd, std::size_t window)
        requires Windowed
        : window_(std::make_unique<CursorWindow>(source, expectedEnd, window))
    {
        base_.Position = std::min(position, source.Size());
    }

    std::size_t Position() const
    {
        if constexpr (Windowed)
            return base_.Position + pos_;
        else
            return pos_;
    }
    // A position past the end stops at the end.
    void MoveTo(std::size_t position)
    {
        if constexpr (Windowed) {
            position = std::min(position, window_->FileSize());
            if (position >= base_.Position && position - base_.Position <= bytes_.size()) {
                pos_ = position - base_.Position;
            } else {
                base_.Position = position;
                pos_ = 0;
                bytes_ = {};
            }
        } else {
            pos_ = std::min(position, bytes_.size());
        }
    }
    bool Has(std::size_t count) { return count <= bytes_.size() - pos_ || Refill(count); }
    // The bytes from the position on that are at hand without reading.
    std::size_t Left() const { return bytes_.size() - pos_; }
    std::span<const std::uint8_t> Rest() const { return bytes_.subspan(pos_); }
    // The window's storage, when it holds the file from its start through end:
    // the cursor is left with nothing at hand (a later read refills). Null when
    // it does not.
    std::unique_ptr<std::uint8_t[]> TakeStart(std::size_t end)
        requires Windowed
    {
        if (base_.Position != 0 || bytes_.size() < end || bytes_.data() != window_->Storage())
            return nullptr;
        base_.Position += pos_;
        bytes_ = {};
        pos_ = 0;
        return window_->Release();
    }
    // Whether the source failed to give bytes it holds: the file cannot be read,
    // which is more than running out of bytes.
    bool ReadFailed() const
    {
        if constexpr (Windowed)
            return window_->Failed();
        else
            return false;
    }

    // Single bytes come through a reference, not an optional: the reader's inner
    // loop ran a fifth slower with the optionals' flags kept on the stack.
    bool Peek(std::uint8_t& value)
    {
        if (pos_ >= bytes_.size() && !Refill(1))
            return false;
        value = bytes_[pos_];
        return true;
    }

    void Skip()
    {
        if (pos_ < bytes_.size() || Refill(1))
            ++pos_;
    }

    bool Byte(std::uint8_t& value)
    {
        if (pos_ >= bytes_.size() && !Refill(1))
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
    // They stay valid until the next read.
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
        if (Windowed && bytes_.size() - pos_ < 4)
            Refill(4);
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
    bool Refill(std::size_t count)
    {
        if constexpr (Windowed) {
            // A length read from the file may claim more than the file holds:
            // that costs no reading and no memory.
            if (count > window_->FileSize() - Position())
                return false;
            base_.Position += pos_;
            bytes_ = window_->Refill(bytes_.subspan(pos_), base_.Position, count);
            pos_ = 0;
            return count <= bytes_.size();
        } else {
            return false;
        }
    }

    struct Nothing {};
    struct Base {
        std::size_t Position = 0; // of bytes_[0] in the file
    };

    std::span<const std::uint8_t> bytes_; // the whole image, or the window
    std::size_t pos_ = 0;                 // within bytes_
    [[no_unique_address]] std::conditional_t<Windowed, Base, Nothing> base_;
    [[no_unique_address]] std::conditional_t<Windowed, std::unique_ptr<CursorWindow>, Nothing> window_;
};

// A cursor over an image in memory, and one over a source read a window at a time.
using ByteCursor = BasicByteCursor<false>;
using SourceCursor = BasicByteCursor<true>;
