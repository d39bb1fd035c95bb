#pragma once

// The order of two exact rationals. Rationals whose numerators and
// denominators fit a machine word are compared by exact 128-bit cross
// products; others by the multiprecision comparison.

#include "rules-runtime/values/RationalNumber.h"

namespace kavrelrules_54_0 {

// -1, 0 or 1 as a is less than, equal to or greater than b.
int orderOf(const BigRational& a, const BigRational& b);

// The same, always by the multiprecision comparison (the reference of orderOf).
int exactOrderOf(const BigRational& a, const BigRational& b);

}  // namespace kavrelrules_54_0
