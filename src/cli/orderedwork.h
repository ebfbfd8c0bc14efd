// Work on a stream of items spread over threads, with the results handed on in
// the items' order, and only a few items in flight whatever the stream's length.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// How many results, per job, may wait for an earlier one: they are only text,
// while the items being worked on hold whole files. A slow file (a large song
// among small ones) holds back the printing of everything after it, so the
// window must be wide enough for the other threads to go on meanwhile.
inline constexpr std::size_t OrderedBacklog = 64;

// The most items a thread takes at once: one lock for many small files instead
// of one (and a wake-up of the others) for each. A thread starts with one and
// doubles up to this, so that a short stream is still spread over every thread.
inline constexpr std::size_t OrderedBatch = 16;

// Calls work(item) for every item next() gives until it gives nothing, on up to
// jobs threads, and done(result) for every result in the order of the items.
// Fewer than OrderedBacklog × jobs items are given and not yet handed on at any
// time, so only a few items are in flight whatever the stream's length. The
// calls of next() are one at a time, and so are those of done(), but the two
// may run beside each other (a folder is read while a result is printed), from
// whichever thread is free; work must not touch shared state. Each thread takes
// a few items at a time and hands on what is ready itself, so a stream of tiny
// items costs little hand-over between threads. Each thread made for the work
// first calls startThread, when given (the calling thread does not).
template <class Item, class Result>
void RunInOrder(int jobs, const std::function<std::optional<Item>()>& next,
                const std::function<Result(Item&)>& work, const std::function<void(Result&)>& done,
                const std::function<void()>& startThread = {})
{
    if (jobs <= 1) {
        while (std::optional<Item> item = next()) {
            Result result = work(*item);
            done(result);
        }
        return;
    }
    const std::size_t window = OrderedBacklog * static_cast<std::size_t>(jobs);
    const std::size_t mostPerBatch = std::min(OrderedBatch, OrderedBacklog);

    // The source's side: next() and what it gave.
    std::mutex sourceLock;
    std::size_t given = 0; // items next() gave
    bool ended = false;
    // The output's side: the results not handed on, each in the slot of its
    // number modulo the window, and the number of the oldest.
    std::mutex outputLock;
    std::condition_variable room;
    std::vector<std::optional<Result>> held(window);
    std::vector<std::size_t> maker(window); // the thread that made each held result
    std::atomic<std::size_t> first{0};
    int sleepers = 0; // threads waiting for room in the window
    bool passingOn = false; // a thread hands results on, outside the lock
    // The results it hands on, with their makers: one list, as there is only
    // ever one such thread.
    std::vector<std::pair<Result, std::size_t>> toPass;
    // The results handed on, back to the thread that made them: a thread that
    // frees what another allocated waits for that thread's allocator.
    std::vector<std::vector<Result>> handedBack(static_cast<std::size_t>(jobs));
    std::atomic<std::size_t> threadNumbers{0};

    const auto worker = [&] {
        const std::size_t self = threadNumbers++;
        std::vector<Item> items;
        std::vector<Result> results;
        std::vector<Result> printed;
        std::size_t batch = 1;
        for (;;) {
            std::size_t number = 0;
            {
                const std::lock_guard guard(sourceLock);
                if (ended)
                    return;
                number = given;
                const std::size_t open = window - (given - first.load(std::memory_order_acquire));
                while (items.size() < std::min(batch, open)) {
                    std::optional<Item> item = next();
                    if (!item) {
                        ended = true;
                        break;
                    }
                    items.push_back(std::move(*item));
                }
                given += items.size();
            }
            if (items.empty()) {
                if (ended)
                    return;
                // The window is full: wait until the oldest result is handed on.
                std::unique_lock guard(outputLock);
                ++sleepers;
                room.wait(guard, [&] { return first.load(std::memory_order_relaxed) + window > number; });
                --sleepers;
                continue;
            }
            batch = std::min(mostPerBatch, batch * 2);
            for (Item& item : items)
                results.push_back(work(item));
            items.clear();
            // The results go to their slots; the oldest ones ready are handed
            // on by one thread at a time outside the lock, so that the others
            // leave theirs without waiting for the printing. Their slots stay
            // theirs until the oldest number moves past them.
            std::unique_lock guard(outputLock);
            for (std::size_t i = 0; i < results.size(); ++i) {
                held[(number + i) % window] = std::move(results[i]);
                maker[(number + i) % window] = self;
            }
            const bool hands = !passingOn;
            passingOn = true;
            while (hands) {
                const std::size_t oldest = first.load(std::memory_order_relaxed);
                for (std::size_t at = oldest % window; held[at]; at = (oldest + toPass.size()) % window) {
                    toPass.emplace_back(std::move(*held[at]), maker[at]);
                    held[at].reset();
                }
                if (toPass.empty()) {
                    passingOn = false;
                    break;
                }
                guard.unlock();
                for (auto& [result, made] : toPass)
                    done(result);
                guard.lock();
                for (auto& [result, made] : toPass)
                    handedBack[made].push_back(std::move(result));
                first.store(oldest + toPass.size(), std::memory_order_release);
                toPass.clear();
                if (sleepers > 0)
                    room.notify_all();
            }
            printed.swap(handedBack[self]);
            guard.unlock();
            results.clear();
            printed.clear(); // freed outside the lock, by the thread that made them
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(jobs) - 1);
    for (int i = 1; i < jobs; ++i) {
        try {
            threads.emplace_back([&] {
                if (startThread)
                    startThread();
                worker();
            });
        } catch (const std::system_error&) {
            break; // fewer threads
        }
    }
    worker(); // this thread is one of the jobs
    for (std::thread& thread : threads)
        thread.join();
}
