// Work on a stream of items spread over threads, with the results handed on in
// the items' order, and only a few items in flight whatever the stream's length.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

// Calls work(item) for every item next() gives until it gives nothing, on up to
// jobs threads, and done(result) on this thread in the order of the items. At
// most twice jobs items are between next() and done() at any time. next() and
// done() run on this thread only; work must not touch shared state.
template <class Item, class Result>
void RunInOrder(int jobs, const std::function<std::optional<Item>()>& next,
                const std::function<Result(Item&)>& work, const std::function<void(Result&)>& done)
{
    struct Slot {
        std::optional<Item> Work;
        std::optional<Result> Done;
    };
    std::deque<Slot> queue; // from the oldest item not yet handed to done()
    std::size_t first = 0;  // the number of that item
    std::size_t taken = 0;  // items a worker has started
    std::size_t given = 0;  // items next() gave
    bool ended = false;
    std::mutex lock;
    std::condition_variable workWaiting;
    std::condition_variable resultWaiting;

    const auto worker = [&] {
        std::unique_lock guard(lock);
        for (;;) {
            workWaiting.wait(guard, [&] { return taken < given || ended; });
            if (taken == given)
                return;
            // References into a deque survive pushes at its back and pops at its
            // front; this slot is not popped before it has its result.
            Slot& slot = queue[taken++ - first];
            guard.unlock();
            Result result = work(*slot.Work);
            guard.lock();
            slot.Work.reset();
            slot.Done = std::move(result);
            resultWaiting.notify_one();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < jobs && jobs > 1; ++i) {
        try {
            threads.emplace_back(worker);
        } catch (const std::system_error&) {
            break; // fewer threads, or none: this thread does the work below
        }
    }
    if (threads.empty()) {
        while (std::optional<Item> item = next()) {
            Result result = work(*item);
            done(result);
        }
        return;
    }

    const std::size_t window = 2 * threads.size();
    for (;;) {
        while (!ended && given - first < window) {
            std::optional<Item> item = next();
            const std::lock_guard guard(lock);
            if (item) {
                queue.push_back({std::move(item), std::nullopt});
                ++given;
                workWaiting.notify_one();
            } else {
                ended = true;
                workWaiting.notify_all();
            }
        }
        std::unique_lock guard(lock);
        resultWaiting.wait(guard, [&] { return (!queue.empty() && queue.front().Done) || (ended && queue.empty()); });
        if (queue.empty())
            break;
        Result result = std::move(*queue.front().Done);
        queue.pop_front();
        ++first;
        guard.unlock();
        done(result);
    }
    for (std::thread& thread : threads)
        thread.join();
}
