/*
 * Searches, copies and strictly parses a song's bytes, held either in a span or behind one cached
 * block of a source. Indexing a SourceBytes calls Load when the position lies outside that block,
 * so Find and Copy touch a byte first and then work on the block directly. A failed read is not
 * returned but set in a shared flag, so a result counts only once ReadFailed has been asked.
 */
#include "repairbytes.h"

#include "reader.h"

using namespace repairbytes;

std::size_t MemoryBytes::Find(std::size_t from, std::string_view tag) const
{
    if (from >= bytes_.size())
        return None;
    const auto found = std::search(bytes_.begin() + static_cast<std::ptrdiff_t>(from), bytes_.end(), tag.begin(), tag.end());
    return found == bytes_.end() ? None : static_cast<std::size_t>(found - bytes_.begin());
}

std::optional<Song> MemoryBytes::ReadStrictly(Prompter& prompter) const
{
    return ReadSong(bytes_, prompter);
}

std::size_t SliceSource::ReadAt(std::size_t offset, std::span<std::uint8_t> out) const
{
    // The end of the slice also gives 0, but without touching the flag: only a read within range
    // that brings nothing is a failure.
    if (offset >= size_ || out.empty())
        return 0;
    const std::size_t got = source_.ReadAt(begin_ + offset, out.first(std::min(out.size(), size_ - offset)));
    if (got == 0)
        failed_->store(true, std::memory_order_relaxed);
    return got;
}

// A block that cannot be read reads as zeros: the reading goes on to its end
// as over any other bytes, and its result is thrown away.
void SourceBytes::Load(std::size_t pos) const
{
    if (!block_)
        block_ = std::make_unique_for_overwrite<std::uint8_t[]>(Block);
    // Blocks start at multiples of Block: pos 70,000 loads from 65,536. pos must be below size_,
    // or the block would not hold it.
    blockAt_ = pos - pos % Block;
    blockSize_ = std::min(Block, size_ - blockAt_);
    std::size_t filled = 0;
    // A source may give fewer bytes than asked, so it is asked until the block is full.
    while (filled < blockSize_) {
        const std::size_t got = source_->ReadAt(begin_ + blockAt_ + filled, {block_.get() + filled, blockSize_ - filled});
        if (got == 0) {
            failed_->store(true, std::memory_order_relaxed);
            std::fill(block_.get() + filled, block_.get() + blockSize_, std::uint8_t(0));
            break;
        }
        filled += got;
    }
}

std::size_t SourceBytes::Find(std::size_t from, std::string_view tag) const
{
    std::size_t pos = from;
    while (pos < size_ && size_ - pos >= 4) {
        (void)(*this)[pos];
        // Kept now, because Tag below may load the next block and change blockAt_ and blockSize_.
        const std::size_t end = blockAt_ + blockSize_;
        const std::uint8_t* block = block_.get();
        const std::uint8_t* found =
            std::search(block + (pos - blockAt_), block + blockSize_, tag.begin(), tag.end());
        if (found != block + blockSize_)
            return blockAt_ + static_cast<std::size_t>(found - block);
        // A tag that begins in this block and ends in the next.
        for (std::size_t q = std::max(pos, end >= 3 ? end - 3 : 0); q < end; ++q)
            if (Tag(q, tag))
                return q;
        pos = end;
    }
    return None;
}

void SourceBytes::Copy(std::size_t from, std::size_t to, ByteString& out) const
{
    out.clear();
    out.reserve(to - from);
    for (std::size_t pos = from; pos < to;) {
        (void)(*this)[pos];
        // Copying 65,530 to 65,540 takes two runs, of 6 and 4 bytes.
        const std::size_t run = std::min(to, blockAt_ + blockSize_) - pos;
        const std::uint8_t* at = block_.get() + (pos - blockAt_);
        out.insert(out.end(), at, at + run);
        pos += run;
    }
}

std::optional<Song> SourceBytes::ReadStrictly(Prompter& prompter) const
{
    const SliceSource slice(*source_, begin_, size_, failed_);
    return ReadSong(slice, prompter);
}
