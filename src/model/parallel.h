// Runs independent pieces of work, such as the tracks of a large song, on
// several threads when there is enough of it to pay for them.
#pragma once

#include <cstddef>
#include <functional>

// Calls work(i) once for every i below count, on up to one thread per core when
// parallel is true (otherwise, or when no thread can be started, on this thread
// alone), and returns once all calls have returned. The calls must not touch
// shared state other than what belongs to their own index. An exception from a
// call stops the others from starting and is thrown again here.
void ForEachIndex(std::size_t count, bool parallel, const std::function<void(std::size_t)>& work);
