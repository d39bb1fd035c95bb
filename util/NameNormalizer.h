#pragma once

// The name code of the order key: a person's or firm's name reduced to a fixed
// number of capital letters.

#include <cstdint>
#include <string>

namespace ravo::util {

// Turns a person's or firm's name into a code of exactly `length` capital
// letters: firm-type words removed, consonants first, then the vowels from the
// end, then "X". Never fails.
std::string normalizeName(std::string name, std::uint32_t length);

}  // namespace ravo::util
