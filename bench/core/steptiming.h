// Timing one step of a benchmark: the median (and worst) of several runs, with an
// optional preparation before each run that is not timed.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

struct Timing {
    double Median = 0; // milliseconds
    double Worst = 0;
};

inline Timing Measure(int runs, const std::function<void()>& step, const std::function<void()>& prepare = {})
{
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(std::max(runs, 1)));
    for (int i = 0; i < std::max(runs, 1); ++i) {
        if (prepare)
            prepare();
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

inline double MedianMs(int runs, const std::function<void()>& step, const std::function<void()>& prepare = {})
{
    return Measure(runs, step, prepare).Median;
}
