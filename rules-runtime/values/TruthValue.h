#pragma once

// Truth value of a rule condition: 0 true, 1 true with a reservation, 2 false.
// A rule reports a finding whenever its condition is not 2.

#include <cstdint>

namespace kavrelrules_54_0 {

using TruthValue = std::int32_t;

inline constexpr TruthValue TRUTH_TRUE = 0;
inline constexpr TruthValue TRUTH_TRUE_WITH_RESERVATION = 1;
inline constexpr TruthValue TRUTH_FALSE = 2;

// The smaller of a and b in the order 0 < 1 < 2. b must be 0, 1 or 2,
// otherwise std::invalid_argument "Invalid validation result type."; a is not checked.
TruthValue truthOr(TruthValue a, TruthValue b);

// The larger of a and b in the order 0 < 1 < 2; b is checked as in truthOr.
TruthValue truthAnd(TruthValue a, TruthValue b);

}  // namespace kavrelrules_54_0
