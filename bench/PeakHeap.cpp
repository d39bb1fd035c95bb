/*
 * Every new here passes through track and every delete through untrack, which share an atomic
 * count of live bytes and its high-water mark.
 */
#include "PeakHeap.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void* track(void* p) {
    if (p == nullptr) throw std::bad_alloc();
    const std::size_t size = malloc_usable_size(p);
    const std::size_t now = g_live.fetch_add(size) + size;
    std::size_t peak = g_peak.load();
    // A failed exchange reloads peak, so the loop ends once this total is stored or another
    // thread's is at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void untrack(void* p) noexcept {
    if (p == nullptr) return;
    // The size must be read while the block is still allocated.
    g_live.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

namespace peak_heap {

std::size_t live() { return g_live.load(); }
std::size_t peak() { return g_peak.load(); }
void restartPeak() { g_peak.store(g_live.load()); }

}  // namespace peak_heap

// malloc(0) may return null, which track would report as bad_alloc.
void* operator new(std::size_t n) { return track(std::malloc(n ? n : 1)); }
void* operator new[](std::size_t n) { return track(std::malloc(n ? n : 1)); }
void operator delete(void* p) noexcept { untrack(p); }
void operator delete[](void* p) noexcept { untrack(p); }
void operator delete(void* p, std::size_t) noexcept { untrack(p); }
void operator delete[](void* p, std::size_t) noexcept { untrack(p); }
