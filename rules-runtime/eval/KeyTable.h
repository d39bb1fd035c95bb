#pragma once

// A flat, open-addressed table from non-zero 64-bit keys to 32-bit numbers:
// a key and its number side by side in one cell, so that a probe misses the
// caches at most once in the usual case. Kept at most half full.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kavrelrules_54_0 {

class KeyTable {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // The number under the key (not 0); null when the key is not entered.
    const std::uint32_t* lookup(std::uint64_t key) const noexcept;
    std::uint32_t* lookup(std::uint64_t key) noexcept {
        return const_cast<std::uint32_t*>(static_cast<const KeyTable*>(this)->lookup(key));
    }
    // The number under the key, entered with kNone when new.
    std::uint32_t& slotFor(std::uint64_t key);
    bool empty() const noexcept { return used_ == 0; }

private:
    struct Cell {
        std::uint64_t key = 0;  // 0: empty
        std::uint32_t value = kNone;
    };
    std::size_t home(std::uint64_t key) const noexcept { return (key * 0x9E3779B97F4A7C15ull) >> shift_; }
    void grow(std::size_t capacity);

    std::vector<Cell> cells_;
    std::size_t used_ = 0;
    unsigned shift_ = 64;
};

}  // namespace kavrelrules_54_0
