// Work on a stream of items spread over threads, with the results handed on in
// the items' order, and only a few items in flight whatever the stream's length.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

// How many results, per job, may wait for an earlier one: they are only text,
// while the items being worked on hold whole files.
inline constexpr std::size_t OrderedBacklog = 8;

// Calls work(item) for every item next() gives until it gives nothing, on up to
// jobs threads, and done(result) for every result in the order of the items. At
// most jobs items are worked on at a time, and fewer than OrderedBacklog × jobs
// results wait for an earlier one. next() and done() are called one at a time, never
// beside each other, from whichever thread is free; work must not touch shared
// state. Each thread takes its next item and hands on what is ready itself, so
// a stream of tiny items costs no hand-over between threads.
template <class Item, class Result>
void RunInOrder(int jobs, const std::function<std::optional<Item>()>& next,
                const std::function<Result(Item&)>& work, const std::function<void(Result&)>& done)
{
    if (jobs <= 1) {
        while (std::optional<Item> item = next()) {
            Result result = work(*item);
            done(result);
        }
        return;
    }
    const std::size_t window = OrderedBacklog * static_cast<std::size_t>(jobs);
    std::deque<std::optional<Result>> waiting; // results from the oldest not handed on
    std::size_t first = 0;                     // the number of that oldest item
    std::size_t given = 0;                     // items next() gave
    bool ended = false;
    std::mutex lock;
    std::condition_variable room;

    const auto worker = [&] {
        std::unique_lock guard(lock);
        for (;;) {
            room.wait(guard, [&] { return ended || given - first < window; });
            if (ended)
                return;
            std::optional<Item> item = next();
            if (!item) {
                ended = true;
                room.notify_all();
                return;
            }
            const std::size_t number = given++;
            waiting.emplace_back();
            guard.unlock();
            Result result = work(*item);
            guard.lock();
            waiting[number - first] = std::move(result);
            bool moved = false;
            while (!waiting.empty() && waiting.front()) {
                done(*waiting.front());
                waiting.pop_front();
                ++first;
                moved = true;
            }
            if (moved)
                room.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < jobs; ++i) {
        try {
            threads.emplace_back(worker);
        } catch (const std::system_error&) {
            break; // fewer threads
        }
    }
    worker(); // this thread is one of the jobs
    for (std::thread& thread : threads)
        thread.join();
}
