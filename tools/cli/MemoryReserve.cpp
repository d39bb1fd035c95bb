#include "MemoryReserve.h"

#include <sys/mman.h>

#include <atomic>
#include <new>

namespace ravo::cli {

namespace {

// Mapped, not taken from the heap: it holds address space and commit
// charge, never touched pages, and unmapping it hands both back whatever the
// heap's thresholds are.
std::atomic<void*> g_reserve{nullptr};

void release(void* reserve) {
    if (reserve != nullptr) ::munmap(reserve, kMemoryReserve);
}

void onAllocationFailure() {
    release(g_reserve.exchange(nullptr));
    throw std::bad_alloc();
}

}  // namespace

void keepMemoryReserve() {
    void* reserve = ::mmap(nullptr, kMemoryReserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    release(g_reserve.exchange(reserve == MAP_FAILED ? nullptr : reserve));
    std::set_new_handler(&onAllocationFailure);
}

}  // namespace ravo::cli
