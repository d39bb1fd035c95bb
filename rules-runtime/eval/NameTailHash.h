#pragma once

// The hash by which the small tables of names asked lately find a field
// name's entry: field names differ mostly in their last characters, so the
// length and the last eight bytes decide it, without reading the whole name.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace kavrelrules_54_0 {

// The entry of the name in a table of 2^bits entries.
inline std::size_t nameTailHash(const std::string& name, unsigned bits) noexcept {
    std::uint64_t tail = 0;
    const std::size_t n = name.size() < sizeof tail ? name.size() : sizeof tail;
    std::memcpy(&tail, name.data() + name.size() - n, n);
    return static_cast<std::size_t>(((tail ^ name.size()) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

}  // namespace kavrelrules_54_0
