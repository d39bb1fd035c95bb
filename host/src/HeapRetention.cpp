#include "ravo/host/HeapRetention.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace ravo::host {

namespace {

bool environmentSetsThreshold() {
    if (std::getenv("MALLOC_TRIM_THRESHOLD_") != nullptr) return true;
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables != nullptr && std::strstr(tunables, "trim_threshold") != nullptr;
}

}  // namespace

bool keepFreedHeap() {
    // Setting the trim threshold stops the C library from raising its mmap
    // threshold as blocks are freed; it is set where that raising would end,
    // so that large blocks are not mapped and unmapped anew each request.
    if (environmentSetsThreshold()) return false;
    // Both are asked for, also when the C library refuses the first.
    const bool largestSet = ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock)) == 1;
    const bool keptSet = ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeHeap)) == 1;
    return largestSet && keptSet;
}

}  // namespace ravo::host
