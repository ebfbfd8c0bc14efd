// Byte sources for the reader's tests: bytes in memory handed out in small
// pieces or failing from a position on, and a counter of what another source gives.
#pragma once

#include "bytesource.h"
#include "bytestring.h"

#include <atomic>
#include <cstddef>
#include <limits>

inline constexpr std::size_t Never = std::numeric_limits<std::size_t>::max();

// Gives at most piece bytes a read, so that a cursor's window ends wherever a
// read could, and fails every read that reaches failFrom.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(ByteString bytes, std::size_t piece = Never, std::size_t failFrom = Never);
    std::size_t Size() const override;
    std::size_t ReadAt(std::size_t offset, std::span<std::uint8_t> out) const override;

private:
    ByteString bytes_;
    std::size_t piece_;
    std::size_t failFrom_;
};

// A file that shrinks while it is read: from its reads-th read on (counted
// from 0) every read finds nothing, as a read past the new end does.
class ShrinkingSource final : public ByteSource {
public:
    ShrinkingSource(ByteString bytes, std::size_t reads) : bytes_(std::move(bytes)), reads_(reads) {}
    std::size_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::size_t offset, std::span<std::uint8_t> out) const override;

private:
    ByteString bytes_;
    std::size_t reads_;
    mutable std::atomic<std::size_t> made_{0};
};

// Passes every read on and counts the bytes given and the reads made.
class CountingSource final : public ByteSource {
public:
    explicit CountingSource(const ByteSource& inner) : inner_(inner) {}
    std::size_t Size() const override { return inner_.Size(); }
    std::size_t ReadAt(std::size_t offset, std::span<std::uint8_t> out) const override;
    std::size_t BytesRead() const { return bytes_; }
    std::size_t Reads() const { return reads_; }

private:
    const ByteSource& inner_;
    mutable std::atomic<std::size_t> bytes_{0};
    mutable std::atomic<std::size_t> reads_{0};
};
