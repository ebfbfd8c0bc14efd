// Process-wide settings of the C library's allocator for large songs.
#pragma once

// Keeps blocks below 32 MiB (a track's events, a file's bytes, an image) in the
// allocator's heaps instead of giving each block a mapping of its own. With one
// mapping per track, the threads that read a large song's tracks queue for the
// kernel's lock on the address space, and a fresh process pays for every mapping
// being made and unmade, and its pages faulted in, on every load and save. Does
// nothing where the C library has no such setting.
void TuneAllocatorForLargeSongs();
