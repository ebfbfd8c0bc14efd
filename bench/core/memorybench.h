// What the in-memory benchmarks of the reader share: a prompter that accepts
// every question, a file's bytes behind the source interface a file on disk
// has (so reading through a window is measured without the disk), and the
// median of several timed runs.
#pragma once

#include "bytesource.h"
#include "bytestring.h"
#include "prompter.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <span>
#include <vector>

class SilentPrompter final : public Prompter {
public:
    PromptAnswer Show(std::string_view, PromptIcon, PromptButtons buttons) override
    {
        return buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
    }
};

class MemoryFile final : public ByteSource {
public:
    explicit MemoryFile(const ByteString& bytes) : bytes_(bytes) {}
    std::size_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::size_t offset, std::span<std::uint8_t> out) const override
    {
        const std::size_t count = std::min(out.size(), bytes_.size() - offset);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, out.begin());
        return count;
    }

private:
    const ByteString& bytes_;
};

inline double MedianSeconds(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
