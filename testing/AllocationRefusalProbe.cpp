// Preloaded into a program under test (LD_PRELOAD), it refuses one block of
// the heap as a heap that is used up would: the first malloc() of at least
// REFUSE_MALLOC_BYTES bytes answers null with errno ENOMEM; every other call
// goes to the C library. A program's allocations below that size (and all of
// them without the variable) are met as before. Not for the sanitizer
// builds, whose allocator is their own.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);

namespace {

// The size from which on one block is refused; 0 when none is.
std::size_t refusedSize() {
    static const std::size_t size = [] {
        const char* text = std::getenv("REFUSE_MALLOC_BYTES");
        return text != nullptr ? static_cast<std::size_t>(std::strtoull(text, nullptr, 10)) : std::size_t{0};
    }();
    return size;
}

bool refusedOne = false;

}  // namespace

extern "C" __attribute__((visibility("default"))) void* malloc(std::size_t size) noexcept {
    if (!refusedOne && size >= 4096) {
        const std::size_t from = refusedSize();
        if (from != 0 && size >= from) {
            refusedOne = true;
            errno = ENOMEM;
            return nullptr;
        }
    }
    return __libc_malloc(size);
}
