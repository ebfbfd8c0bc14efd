#include "bytecursor.h"

#include <cstring>

bool CursorWindow::Refill(std::span<const std::uint8_t>& bytes, std::size_t& pos, std::size_t count)
{
    if (!Source || Failed)
        return false;
    const std::size_t at = Base + pos;
    const std::size_t kept = bytes.size() - pos;
    const std::size_t left = Size - at; // up to the end of the file
    // A length read from the file may claim more than the file holds: that
    // costs no reading and no memory.
    if (kept >= left || count > left)
        return false;
    const std::size_t ahead = at < ExpectedEnd ? std::min(Window, ExpectedEnd - at) : 0;
    const std::size_t want = std::min(std::max(count, ahead), left);
    if (want > Capacity) {
        auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(want);
        if (kept > 0)
            std::memcpy(larger.get(), bytes.data() + pos, kept);
        Buffer = std::move(larger);
        Capacity = want;
    } else if (kept > 0 && pos > 0) {
        std::memmove(Buffer.get(), bytes.data() + pos, kept);
    }
    // At least what the read at hand needs; a source that gives less than the
    // window at a time (only ever at the end of a regular file) is asked again
    // only when that is short.
    const std::size_t needed = std::min(count, want);
    std::size_t filled = kept;
    while (filled < needed) {
        const std::size_t got = Source->ReadAt(at + filled, {Buffer.get() + filled, want - filled});
        if (got == 0) {
            Failed = true;
            break;
        }
        filled += got;
    }
    Base = at;
    pos = 0;
    bytes = {Buffer.get(), filled};
    return filled >= count;
}
