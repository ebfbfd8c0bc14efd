#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

void ForEachIndex(std::size_t count, bool parallel, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    // An exception (running out of memory) must not end the program from a helper
    // thread: the first one is passed on from this thread once all have stopped.
    std::mutex failure;
    std::exception_ptr first;
    const auto run = [&] {
        try {
            for (std::size_t i = next++; i < count; i = next++)
                work(i);
        } catch (...) {
            next = count;
            const std::lock_guard<std::mutex> lock(failure);
            if (!first)
                first = std::current_exception();
        }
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
    if (first)
        std::rethrow_exception(first);
}
