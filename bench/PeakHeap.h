#pragma once

// The heap memory in use by a benchmark's process and its peak: the source
// beside this header replaces the global operator new and delete, so every
// allocation of the process is counted (a loaded module's too, when the
// executable exports them), by the bytes that malloc hands out
// (malloc_usable_size, so the allocator's rounding counts). Linked into
// exactly one executable per benchmark; GCC cannot match the replacements up
// at inlined call sites, so such a benchmark is built with
// -Wno-mismatched-new-delete.

#include <cstddef>

namespace peak_heap {

// The bytes in use now.
std::size_t live();

// The most bytes in use since the last restartPeak().
std::size_t peak();

// Starts a new peak at the bytes in use now.
void restartPeak();

// A measurement of the peak from the bytes in use at its start.
class PeakMeter {
public:
    PeakMeter() : base_(live()) { restartPeak(); }
    // The bytes in use at the start.
    std::size_t base() const { return base_; }
    // The peak since the start, above the bytes in use then.
    std::size_t peakAbove() const {
        const std::size_t top = peak();
        return top > base_ ? top - base_ : 0;
    }

private:
    std::size_t base_;
};

}  // namespace peak_heap
