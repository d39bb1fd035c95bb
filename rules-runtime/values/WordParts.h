#pragma once

// The magnitudes of two rationals' numerators and denominators as machine
// words, for the fast paths of ordering and summing.

#include "rules-runtime/values/RationalNumber.h"

#include <cstdint>
#include <limits>

namespace kavrelrules_54_0 {

struct WordParts {
    std::uint64_t aNum = 0;
    std::uint64_t aDen = 0;
    std::uint64_t bNum = 0;
    std::uint64_t bDen = 0;
};

// The magnitude of an integer held in one machine word of at most limit, or false.
inline bool wordMagnitude(const BigInt& value, std::uint64_t limit, std::uint64_t& magnitude) {
    const auto& backend = value.backend();
    if (backend.size() != 1 || *backend.limbs() > limit) {
        return false;
    }
    magnitude = static_cast<std::uint64_t>(*backend.limbs());
    return true;
}

// The four magnitudes of a and b, each at most limit, or false.
inline bool wordParts(const BigRational& a, const BigRational& b, WordParts& parts,
                      std::uint64_t limit = std::numeric_limits<std::uint64_t>::max()) {
    return wordMagnitude(boost::multiprecision::numerator(a), limit, parts.aNum) &&
           wordMagnitude(boost::multiprecision::denominator(a), limit, parts.aDen) &&
           wordMagnitude(boost::multiprecision::numerator(b), limit, parts.bNum) &&
           wordMagnitude(boost::multiprecision::denominator(b), limit, parts.bDen);
}

}  // namespace kavrelrules_54_0
