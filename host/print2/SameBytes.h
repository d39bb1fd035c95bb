#pragma once

// Small byte helpers of the print engine's hot paths: words read from any
// address, and the equality of two short texts compared in place a word at
// a time (variable and property names are a few dozen bytes at most).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace ravo::print2::detail {

inline std::uint64_t load64(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

inline std::uint32_t load32(const char* at) {
    std::uint32_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

inline bool sameText(const std::string& left, const std::string& right) {
    const std::size_t length = right.size();
    if (left.size() != length) return false;
    const char* a = left.data();
    const char* b = right.data();
    if (length >= 8) {
        for (std::size_t i = 0; i + 8 < length; i += 8) {
            if (load64(a + i) != load64(b + i)) return false;
        }
        return load64(a + length - 8) == load64(b + length - 8);
    }
    if (length >= 4) return load32(a) == load32(b) && load32(a + length - 4) == load32(b + length - 4);
    for (std::size_t i = 0; i < length; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

}  // namespace ravo::print2::detail
