#pragma once

// Sums and differences of exact rationals. Rationals whose numerators and
// denominators stay below 2^62 are added in 128-bit machine integers and
// reduced there; others by the multiprecision arithmetic.

#include "rules-runtime/values/RationalNumber.h"

namespace kavrelrules_54_0 {

BigRational sumOf(const BigRational& a, const BigRational& b);
BigRational differenceOf(const BigRational& a, const BigRational& b);

// The same, always by the multiprecision arithmetic (the reference).
BigRational exactSumOf(const BigRational& a, const BigRational& b);
BigRational exactDifferenceOf(const BigRational& a, const BigRational& b);

}  // namespace kavrelrules_54_0
