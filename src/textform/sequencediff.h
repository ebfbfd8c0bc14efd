// The shortest edit script between two sequences of numbers (each number one
// line's identity), by Myers' O((N+M)·D) algorithm with the linear-space
// middle snake; a search that grows too expensive takes the furthest-reaching
// diagonal instead, so very different sequences still finish quickly with a
// correct, if not always shortest, script.
#pragma once

#include <cstdint>
#include <vector>

namespace textform {

struct SequenceChanges {
    std::vector<char> Deleted;  // per element of the first sequence
    std::vector<char> Inserted; // per element of the second sequence
};

SequenceChanges DiffSequences(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b);

} // namespace textform
