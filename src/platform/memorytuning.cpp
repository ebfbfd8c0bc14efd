#include "memorytuning.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void TuneAllocatorForLargeSongs()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    // The values the allocator would reach by itself after the first large block
    // is freed; set from the start, the first load already has them. Up to twice
    // the threshold of freed memory stays with the process for the next load.
    constexpr int threshold = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, threshold);
    mallopt(M_TRIM_THRESHOLD, 2 * threshold);
#endif
}
