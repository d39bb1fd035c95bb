#pragma once

// A process that checks one declaration after another can keep the heap it
// freed for the next request. By default the C library hands the top of its
// heap back to the system as soon as more than 128 KB of it are free, so each
// request of a few hundred KB or more meets fresh pages again and pays a page
// fault for every 4 KB it touches. keepFreedHeap() keeps up to kKeptFreeHeap
// of freed heap instead and takes blocks up to kLargestHeapBlock from the
// heap, unless the environment already sets the threshold
// (MALLOC_TRIM_THRESHOLD_, or trim_threshold in GLIBC_TUNABLES). Memory in
// use and its peak are not changed by it.
//
// The settings hold for the whole process, every thread's arena included,
// and replace the program's own mallopt() settings: they are the process
// owner's to choose. The host library never makes them by itself; a program
// that wants them calls keepFreedHeap() once, before its first request (the
// command-line host euer2016 does so at start).

#include <cstddef>

#include "ravo/plugin2/iface/HostExport.h"

namespace ravo::host {

inline constexpr std::size_t kKeptFreeHeap = std::size_t{64} << 20;
// Blocks up to this size come from the heap, larger ones are mapped.
inline constexpr std::size_t kLargestHeapBlock = std::size_t{32} << 20;

// Sets both thresholds; false when the environment sets them or the C library refuses.
RAVO_HOST_API bool keepFreedHeap();

}  // namespace ravo::host
