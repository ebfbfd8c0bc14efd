// The song's bytes as the repairing reader reaches them: an image in memory, or
// a source read a block at a time. The repair looks back and ahead within a
// track, so it needs positions, not only a cursor; a file too large to copy is
// read where the repair reaches it, and a file that shrinks while it is read
// only marks the reading failed. Internal to the repairing reader.
#pragma once

#include "bytecursor.h"
#include "bytesource.h"
#include "prompter.h"
#include "song.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace repairbytes {

using Bytes = std::span<const std::uint8_t>;
inline constexpr std::size_t None = std::numeric_limits<std::size_t>::max();

// How far a cursor is meant to read: a track's events, or a glance of a few
// events ahead, which a whole block would cost more to read than to look at.
enum class Reach { Track, Glance };

// The whole image in memory: every read is an index.
class MemoryBytes {
public:
    using Cursor = ByteCursor;

    explicit MemoryBytes(Bytes bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    std::uint8_t operator[](std::size_t pos) const { return bytes_[pos]; }
    MemoryBytes Sub(std::size_t from, std::size_t count) const { return MemoryBytes(bytes_.subspan(from, count)); }
    // A cursor at begin that reads no further than limit.
    Cursor CursorAt(std::size_t limit, std::size_t begin, Reach = Reach::Track) const
    {
        return Cursor(bytes_.first(limit), begin);
    }
    bool Tag(std::size_t pos, std::string_view tag) const
    {
        return pos <= bytes_.size() && bytes_.size() - pos >= 4 && std::memcmp(bytes_.data() + pos, tag.data(), 4) == 0;
    }
    std::size_t Find(std::size_t from, std::string_view tag) const;
    void Copy(std::size_t from, std::size_t to, ByteString& out) const
    {
        out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(from), bytes_.begin() + static_cast<std::ptrdiff_t>(to));
    }
    std::optional<Song> ReadStrictly(Prompter& prompter) const;
    // An image in memory has been read already.
    bool ReadFailed() const { return false; }

private:
    Bytes bytes_;
};

// A part of a source, read as if it were the whole; a read that fails marks
// every slice of the same reading failed.
class SliceSource final : public ByteSource {
public:
    SliceSource(const ByteSource& source, std::size_t begin, std::size_t size,
                std::shared_ptr<std::atomic<bool>> failed)
        : source_(source), begin_(begin), size_(size), failed_(std::move(failed))
    {
    }
    std::size_t Size() const override { return size_; }
    std::size_t ReadAt(std::size_t offset, std::span<std::uint8_t> out) const override;

private:
    const ByteSource& source_;
    std::size_t begin_;
    std::size_t size_;
    std::shared_ptr<std::atomic<bool>> failed_;
};

// A cursor that holds the slice it reads, so that it can be handed out by value.
class SliceCursor : private std::unique_ptr<SliceSource>, public SourceCursor {
public:
    SliceCursor(std::unique_ptr<SliceSource> slice, std::size_t begin, std::size_t window)
        : std::unique_ptr<SliceSource>(std::move(slice)), SourceCursor(*get(), begin, get()->Size(), window)
    {
    }
};

// The file read from a source a block at a time. Each copy keeps a block of
// its own, so that the tracks read side by side each read through their own
// copy; the failure they share.
class SourceBytes {
public:
    using Cursor = SliceCursor;

    explicit SourceBytes(const ByteSource& source)
        : source_(&source), size_(source.Size()), failed_(std::make_shared<std::atomic<bool>>(false))
    {
    }
    SourceBytes(const SourceBytes& other)
        : source_(other.source_), begin_(other.begin_), size_(other.size_), failed_(other.failed_)
    {
    }
    SourceBytes& operator=(const SourceBytes& other)
    {
        if (this != &other) {
            source_ = other.source_;
            begin_ = other.begin_;
            size_ = other.size_;
            failed_ = other.failed_;
            blockAt_ = 0;
            blockSize_ = 0;
        }
        return *this;
    }

    std::size_t size() const { return size_; }
    std::uint8_t operator[](std::size_t pos) const
    {
        if (pos - blockAt_ >= blockSize_)
            Load(pos);
        return block_[pos - blockAt_];
    }
    SourceBytes Sub(std::size_t from, std::size_t count) const
    {
        SourceBytes part(*this);
        part.begin_ = begin_ + from;
        part.size_ = std::min(count, size_ - from);
        return part;
    }
    Cursor CursorAt(std::size_t limit, std::size_t begin, Reach reach = Reach::Track) const
    {
        return Cursor(Slice(std::min(limit, size_)), begin, reach == Reach::Track ? Block : GlanceWindow);
    }
    bool Tag(std::size_t pos, std::string_view tag) const
    {
        if (pos > size_ || size_ - pos < 4)
            return false;
        for (std::size_t i = 0; i < 4; ++i)
            if ((*this)[pos + i] != static_cast<std::uint8_t>(tag[i]))
                return false;
        return true;
    }
    std::size_t Find(std::size_t from, std::string_view tag) const;
    void Copy(std::size_t from, std::size_t to, ByteString& out) const;
    std::optional<Song> ReadStrictly(Prompter& prompter) const;
    bool ReadFailed() const { return failed_->load(std::memory_order_relaxed); }

private:
    static constexpr std::size_t Block = 64 * 1024;
    static constexpr std::size_t GlanceWindow = 1024;

    std::unique_ptr<SliceSource> Slice(std::size_t size) const
    {
        return std::make_unique<SliceSource>(*source_, begin_, size, failed_);
    }
    void Load(std::size_t pos) const;

    const ByteSource* source_;
    std::size_t begin_ = 0; // where these bytes begin in the source
    std::size_t size_;
    std::shared_ptr<std::atomic<bool>> failed_;
    mutable std::unique_ptr<std::uint8_t[]> block_;
    mutable std::size_t blockAt_ = 0;
    mutable std::size_t blockSize_ = 0;
};

template <class View>
bool TagAt(const View& f, std::size_t pos, std::string_view tag)
{
    return f.Tag(pos, tag);
}

// The first tag at or after from; None when there is none.
template <class View>
std::size_t FindTag(const View& f, std::size_t from, std::string_view tag)
{
    return f.Find(from, tag);
}

} // namespace repairbytes
