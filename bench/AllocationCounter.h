#pragma once

// Counts the heap allocations of a benchmark's process: the replacement
// operator new adds one to `allocations` for every call and takes the memory
// from malloc. Included by exactly one source file of each benchmark that
// reports allocations per call (the replacements are the program's own).
// GCC cannot match the replacements up at inlined call sites, so such a
// benchmark is built with -Wno-mismatched-new-delete.

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
