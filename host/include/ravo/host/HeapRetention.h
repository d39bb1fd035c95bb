#pragma once

// The host checks one declaration after another in the same process. By
// default the C library hands the top of its heap back to the system as soon
// as more than 128 KB of it are free, so each request of a few hundred KB or
// more meets fresh pages again and pays a page fault for every 4 KB it
// touches. The host keeps up to kKeptFreeHeap of freed heap for the next
// request instead, and takes blocks up to kLargestHeapBlock from the heap
// (set once per process, when the first module is loaded), unless the
// environment already sets the threshold (MALLOC_TRIM_THRESHOLD_, or
// trim_threshold in GLIBC_TUNABLES). Memory in use and its peak are not
// changed by it.

#include <cstddef>

#include "ravo/plugin2/iface/HostExport.h"

namespace ravo::host {

inline constexpr std::size_t kKeptFreeHeap = std::size_t{64} << 20;
// Blocks up to this size come from the heap, larger ones are mapped.
inline constexpr std::size_t kLargestHeapBlock = std::size_t{32} << 20;

// Sets the threshold; false when the environment sets it or the C library refuses.
RAVO_HOST_API bool keepFreedHeap();

}  // namespace ravo::host
