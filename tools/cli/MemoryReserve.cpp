#include "MemoryReserve.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>

#include "CliBasics.h"

namespace ravo::cli {

namespace {

// Mapped, not taken from the heap: it holds address space and commit
// charge, never touched pages, and unmapping it hands both back whatever the
// heap's thresholds are.
std::atomic<void*> g_reserve{nullptr};
// Whether an allocation of the process failed.
std::atomic<bool> g_allocationFailed{false};
std::terminate_handler g_previousTerminate = nullptr;

void release(void* reserve) {
    if (reserve != nullptr) ::munmap(reserve, kMemoryReserve);
}

void onAllocationFailure() {
    g_allocationFailed.store(true);
    release(g_reserve.exchange(nullptr));
    throw std::bad_alloc();
}

// Whether the exception being handled, if any, is a std::bad_alloc.
bool handlingBadAlloc() noexcept {
    const std::exception_ptr current = std::current_exception();
    if (current == nullptr) return false;
    try {
        std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
    }
    return false;
}

// The end of the process that the C++ runtime calls where it finds no
// memory for an exception (the heap is used up and its emergency pool with
// it, or its start-up found no memory to set that pool aside: then no
// exception can be thrown at all), or where a std::bad_alloc leaves a
// function that may not throw. The run ran out of memory, and says so with
// a line written without the heap; any other end is the runtime's own.
[[noreturn]] void onTerminate() {
    const bool noException = std::current_exception() == nullptr;
    if ((noException && g_allocationFailed.load()) || handlingBadAlloc()) {
        static constexpr char kLine[] = "euer2016: the run ran out of memory, with none left for its report\n";
        static_cast<void>(!::write(STDERR_FILENO, kLine, sizeof kLine - 1));
        ::_exit(EXIT_USAGE);
    }
    if (g_previousTerminate != nullptr) g_previousTerminate();
    std::abort();
}

}  // namespace

void keepMemoryReserve() {
    void* reserve = ::mmap(nullptr, kMemoryReserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    release(g_reserve.exchange(reserve == MAP_FAILED ? nullptr : reserve));
    std::set_new_handler(&onAllocationFailure);
    const std::terminate_handler previous = std::set_terminate(&onTerminate);
    if (previous != &onTerminate) g_previousTerminate = previous;
}

}  // namespace ravo::cli
