#pragma once

// The exact value of the digits of a decimal text: sign × digits / 10^decimals
// in lowest terms. Values whose digits and decimals fit a 64-bit integer are
// reduced with machine integers; longer ones with multiprecision arithmetic.

#include "rules-runtime/values/RationalNumber.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kavrelrules_54_0 {

// The value of sign × (intDigits followed by fractionDigits) / 10^decimals,
// where the digit runs hold ASCII digits only. Chooses the machine-integer
// way when both fit, else exactDecimalValue; the result is the same either way.
RationalNumber decimalValue(bool negative, std::string_view intDigits, std::string_view fractionDigits,
                            std::size_t decimals);

// The same, always by multiprecision arithmetic (the reference of decimalValue).
RationalNumber exactDecimalValue(bool negative, std::string_view intDigits, std::string_view fractionDigits,
                                 std::size_t decimals);

// base to the power exponent, by repeated squaring.
BigInt powerOf(const BigInt& base, std::uint64_t exponent);

}  // namespace kavrelrules_54_0
