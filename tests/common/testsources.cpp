/*
 * Copies bytes from an offset into the caller's span and returns the count, where 0 can mean the
 * end or a failed read.
 */
#include "testsources.h"

#include <algorithm>

MemorySource::MemorySource(ByteString bytes, std::size_t piece, std::size_t failFrom)
    : bytes_(std::move(bytes)), piece_(piece), failFrom_(failFrom)
{
}

std::size_t MemorySource::Size() const
{
    return bytes_.size();
}

std::size_t MemorySource::ReadAt(std::size_t offset, std::span<std::uint8_t> out) const
{
    if (offset >= bytes_.size())
        return 0;
    const std::size_t count = std::min({out.size(), piece_, bytes_.size() - offset});
    // A read crossing failFrom_ fails whole: with 10, 4 bytes at 6 succeed but 4 at 7 give 0.
    if (failFrom_ != Never && offset + count > failFrom_)
        return 0;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, out.begin());
    return count;
}

std::size_t ShrinkingSource::ReadAt(std::size_t offset, std::span<std::uint8_t> out) const
{
    // The count goes up first, so reads past the end use up reads_ too.
    if (made_++ >= reads_ || offset >= bytes_.size())
        return 0;
    const std::size_t count = std::min(out.size(), bytes_.size() - offset);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, out.begin());
    return count;
}

std::size_t CountingSource::ReadAt(std::size_t offset, std::span<std::uint8_t> out) const
{
    const std::size_t got = inner_.ReadAt(offset, out);
    bytes_ += got;
    ++reads_;
    return got;
}
