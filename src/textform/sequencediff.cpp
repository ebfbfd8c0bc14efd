/*
 * Finds which elements of two sequences to delete and insert by dividing the problem. Run takes a
 * range off its stack, trims the equal ends, and either marks what is left on one side or has
 * Split choose a point where the range falls into two smaller ones. Split searches from both
 * corners at once, keeping for each diagonal x - y the furthest x reached, and Furthest picks a
 * point when that search runs too long. The two diagonal arrays are shared by all ranges, since
 * each Split sets up the entries it reads.
 */
#include "sequencediff.h"

#include <algorithm>
#include <climits>

namespace textform {

namespace {

// Half-open on both axes: XLim and YLim are one past the last element.
struct Range {
    std::int64_t XOff, XLim, YOff, YLim;
};

class Differ {
public:
    // Diagonals run from -M to N, and Split also writes one beyond each end. With the offset M + 1
    // those indexes become 0 to N + M + 2, hence the + 3.
    Differ(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b)
        : x_(a), y_(b), offset_(static_cast<std::int64_t>(b.size()) + 1),
          forward_(a.size() + b.size() + 3), backward_(a.size() + b.size() + 3)
    {
        changes_.Deleted.assign(a.size(), 0);
        changes_.Inserted.assign(b.size(), 0);
        // As a classic diff does: a search may try about the square root of the
        // lengths' diagonals, but never fewer than 4096, before it gives up minimality.
        tooExpensive_ = 1;
        // Dropping two bits for each doubling approximates the root: a total of 100 million takes
        // 14 rounds and gives 16384.
        for (std::size_t diagonals = a.size() + b.size() + 3; diagonals != 0; diagonals >>= 2)
            tooExpensive_ <<= 1;
        tooExpensive_ = std::max<std::int64_t>(4096, tooExpensive_);
    }

    SequenceChanges Run()
    {
        // The halves wait on a stack of their own: the depth of a recursion would follow D.
        std::vector<Range> work{{0, static_cast<std::int64_t>(x_.size()), 0, static_cast<std::int64_t>(y_.size())}};
        while (!work.empty()) {
            Range r = work.back();
            work.pop_back();
            // Trimming also establishes what Split requires: unequal elements at both ends.
            while (r.XOff < r.XLim && r.YOff < r.YLim && x_[r.XOff] == y_[r.YOff])
                ++r.XOff, ++r.YOff;
            while (r.XOff < r.XLim && r.YOff < r.YLim && x_[r.XLim - 1] == y_[r.YLim - 1])
                --r.XLim, --r.YLim;
            // With nothing left of the first sequence, the rest of the second is inserted; if both
            // are empty the fill covers nothing.
            if (r.XOff == r.XLim) {
                std::fill(changes_.Inserted.begin() + r.YOff, changes_.Inserted.begin() + r.YLim, 1);
            } else if (r.YOff == r.YLim) {
                std::fill(changes_.Deleted.begin() + r.XOff, changes_.Deleted.begin() + r.XLim, 1);
            } else {
                const auto [xMid, yMid] = Split(r);
                work.push_back({r.XOff, xMid, r.YOff, yMid});
                work.push_back({xMid, r.XLim, yMid, r.YLim});
            }
        }
        // Gives the member away, so Run works once per Differ.
        return std::move(changes_);
    }

private:
    std::int64_t& Fd(std::int64_t d) { return forward_[static_cast<std::size_t>(d + offset_)]; }
    std::int64_t& Bd(std::int64_t d) { return backward_[static_cast<std::size_t>(d + offset_)]; }

    // The middle of a shortest path through r (both parts non-empty, ends unequal).
    std::pair<std::int64_t, std::int64_t> Split(const Range& r)
    {
        const std::int64_t dMin = r.XOff - r.YLim, dMax = r.XLim - r.YOff;
        const std::int64_t fMid = r.XOff - r.YOff, bMid = r.XLim - r.YLim;
        std::int64_t fMin = fMid, fMax = fMid, bMin = bMid, bMax = bMid;
        // An odd difference means the shortest path has an odd length, so the two searches meet
        // during a forward pass; otherwise they meet during a backward one.
        const bool odd = ((fMid - bMid) & 1) != 0;
        Fd(fMid) = r.XOff;
        Bd(bMid) = r.XLim;
        for (std::int64_t c = 1;; ++c) {
            // The window widens by one diagonal a round until it reaches the box's edge, then
            // narrows to keep its parity. The -1 outside it loses every comparison with a real x.
            if (fMin > dMin)
                Fd(--fMin - 1) = -1;
            else
                ++fMin;
            if (fMax < dMax)
                Fd(++fMax + 1) = -1;
            else
                --fMax;
            for (std::int64_t d = fMax; d >= fMin; d -= 2) {
                const std::int64_t low = Fd(d - 1), high = Fd(d + 1);
                // Coming from d + 1 inserts and keeps x; coming from d - 1 deletes and adds one.
                // With 4 and 4 the result is 5, with 4 and 6 it is 6.
                std::int64_t x = low < high ? high : low + 1;
                std::int64_t y = x - d;
                while (x < r.XLim && y < r.YLim && x_[x] == y_[y])
                    ++x, ++y;
                Fd(d) = x;
                if (odd && bMin <= d && d <= bMax && Bd(d) <= x)
                    return {x, y};
            }
            // Backward, the smallest x is the best, so the border value is the largest one.
            if (bMin > dMin)
                Bd(--bMin - 1) = LLONG_MAX;
            else
                ++bMin;
            if (bMax < dMax)
                Bd(++bMax + 1) = LLONG_MAX;
            else
                --bMax;
            for (std::int64_t d = bMax; d >= bMin; d -= 2) {
                const std::int64_t low = Bd(d - 1), high = Bd(d + 1);
                std::int64_t x = low < high ? low : high - 1;
                std::int64_t y = x - d;
                while (r.XOff < x && r.YOff < y && x_[x - 1] == y_[y - 1])
                    --x, --y;
                Bd(d) = x;
                if (!odd && fMin <= d && d <= fMax && x <= Fd(d))
                    return {x, y};
            }
            if (c >= tooExpensive_)
                return Furthest(r, fMin, fMax, bMin, bMax);
        }
    }

    // The forward diagonal that got furthest or the backward one that did,
    // whichever went further.
    std::pair<std::int64_t, std::int64_t> Furthest(const Range& r, std::int64_t fMin, std::int64_t fMax,
                                                   std::int64_t bMin, std::int64_t bMax)
    {
        std::int64_t fBestSum = -1, fBestX = r.XOff;
        for (std::int64_t d = fMax; d >= fMin; d -= 2) {
            // A stored point may lie outside the box and is pulled back along its diagonal: with
            // YLim 10, x 15 on diagonal 3 has y 12 and becomes (13, 10).
            std::int64_t x = std::min(Fd(d), r.XLim);
            std::int64_t y = x - d;
            if (r.YLim < y)
                x = r.YLim + d, y = r.YLim;
            if (fBestSum < x + y)
                fBestSum = x + y, fBestX = x;
        }
        std::int64_t bBestSum = LLONG_MAX, bBestX = r.XLim;
        for (std::int64_t d = bMax; d >= bMin; d -= 2) {
            std::int64_t x = std::max(r.XOff, Bd(d));
            std::int64_t y = x - d;
            if (y < r.YOff)
                x = r.YOff + d, y = r.YOff;
            if (x + y < bBestSum)
                bBestSum = x + y, bBestX = x;
        }
        // Compares the distance covered from each search's own corner.
        if ((r.XLim + r.YLim) - bBestSum < fBestSum - (r.XOff + r.YOff))
            return {fBestX, fBestSum - fBestX};
        return {bBestX, bBestSum - bBestX};
    }

    const std::vector<std::int32_t>& x_;
    const std::vector<std::int32_t>& y_;
    std::int64_t offset_;
    std::vector<std::int64_t> forward_, backward_;
    std::int64_t tooExpensive_;
    SequenceChanges changes_;
};

} // namespace

SequenceChanges DiffSequences(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b)
{
    return Differ(a, b).Run();
}

} // namespace textform
