// What the heap tests need of the C library's allocator: whether the build
// replaced it (the sanitizers keep a heap of their own, whose settings the
// C library's mallopt() does not reach), and a way to keep an allocation
// that is never read from being left out.
#pragma once

namespace ravo::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kOwnAllocator = true;
#else
inline constexpr bool kOwnAllocator = false;
#endif
#else
inline constexpr bool kOwnAllocator = false;
#endif

inline void* used(void* p) {
    asm volatile("" : : "r"(p) : "memory");
    return p;
}

}  // namespace ravo::testing
