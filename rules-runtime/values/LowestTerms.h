#pragma once

// A rational made from a numerator and a denominator already in lowest terms.

#include "rules-runtime/values/RationalNumber.h"

namespace kavrelrules_54_0 {

// numerator / denominator, which must have no common factor but 1 and a
// positive denominator (0 only over 1); the rational's own reduction (a
// multiprecision gcd and two divisions) is skipped.
BigRational fromLowestTerms(BigInt&& numerator, BigInt&& denominator);

}  // namespace kavrelrules_54_0
