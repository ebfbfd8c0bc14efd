#include "bytecursor.h"

#include <cstring>

std::span<const std::uint8_t> CursorWindow::Refill(std::span<const std::uint8_t> unread, std::size_t at,
                                                    std::size_t count)
{
    const std::size_t kept = unread.size();
    const std::size_t left = source_.Size() - at; // up to the end of the file
    if (failed_ || kept >= left)
        return unread;
    const std::size_t ahead = at < expectedEnd_ ? std::min(window_, expectedEnd_ - at) : 0;
    const std::size_t want = std::min(std::max(count, ahead), left);
    if (want > capacity_) {
        auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(want);
        if (kept > 0)
            std::memcpy(larger.get(), unread.data(), kept);
        buffer_ = std::move(larger);
        capacity_ = want;
    } else if (kept > 0 && unread.data() != buffer_.get()) {
        std::memmove(buffer_.get(), unread.data(), kept);
    }
    // At least what the read at hand needs; a source that gives less than the
    // window at a time (only ever at the end of a regular file) is asked again
    // only when that is short.
    const std::size_t needed = std::min(count, want);
    std::size_t filled = kept;
    while (filled < needed) {
        const std::size_t got = source_.ReadAt(at + filled, {buffer_.get() + filled, want - filled});
        if (got == 0) {
            failed_ = true;
            break;
        }
        filled += got;
    }
    return {buffer_.get(), filled};
}
