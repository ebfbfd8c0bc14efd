#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

void ForEachIndex(std::size_t count, bool parallel, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> helpers;
    if (parallel && count > 1) {
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        try {
            for (std::size_t i = 1; i < std::min(count, cores); ++i)
                helpers.emplace_back(run);
        } catch (const std::system_error&) {
            // Fewer helpers, or none: this thread does whatever is left.
        }
    }
    run();
    for (std::thread& helper : helpers)
        helper.join();
}
