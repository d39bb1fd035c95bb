/*
 * Builds an exact rational from the digit runs of a decimal text by one of two routes. Short input
 * is gathered and reduced in 64-bit integers and then handed to fromLowestTerms, which does no
 * reducing of its own. Longer input is gathered in a BigInt, and RationalNumber's constructor
 * receives the unreduced fraction. In both routes the sign is applied to the numerator alone,
 * after the digits have been read.
 */
#include "rules-runtime/values/DecimalValue.h"

#include "rules-runtime/values/LowestTerms.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

namespace kavrelrules_54_0 {

namespace {

// Digits that surely fit an unsigned 64-bit integer (10^19 - 1 < 2^64).
constexpr std::size_t MAX_SMALL_DIGITS = 19;
// Powers of ten that fit.
constexpr std::size_t MAX_SMALL_DECIMALS = 19;

std::uint64_t powerOfTen(std::size_t exponent) {
    std::uint64_t result = 1;
    for (std::size_t i = 0; i < exponent; ++i) {
        result *= 10;
    }
    return result;
}

void appendDigits(std::uint64_t& value, std::string_view digits) {
    for (const char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
}

// The integer of a run of ASCII digits (leading zeros allowed).
void appendDigits(BigInt& result, std::string_view digits) {
    std::size_t p = 0;
    while (p < digits.size()) {
        // Eighteen digits at a time keep part below 10^18 and factor at 10^18 or less, so both fit
        // 64 bits; twenty digits take one chunk of 18 and one of 2.
        const std::size_t chunk = std::min<std::size_t>(18, digits.size() - p);
        std::uint64_t part = 0;
        std::uint64_t factor = 1;
        for (std::size_t i = 0; i < chunk; ++i) {
            part = part * 10 + static_cast<std::uint64_t>(digits[p + i] - '0');
            factor *= 10;
        }
        result *= factor;
        result += part;
        p += chunk;
    }
}

}  // namespace

BigInt powerOf(const BigInt& base, std::uint64_t exponent) {
    BigInt result = 1;
    BigInt square = base;
    while (exponent != 0) {
        if ((exponent & 1U) != 0) {
            result *= square;
        }
        exponent >>= 1U;
        // No square is taken after the highest set bit, since it would be the largest product and
        // go unused. For exponent 5 the result picks up base and then base^4.
        if (exponent != 0) {
            square *= square;
        }
    }
    return result;
}

RationalNumber exactDecimalValue(bool negative, std::string_view intDigits, std::string_view fractionDigits,
                                 std::size_t decimals) {
    BigInt numerator = 0;
    appendDigits(numerator, intDigits);
    appendDigits(numerator, fractionDigits);
    if (negative) {
        numerator = -numerator;
    }
    return RationalNumber(numerator, powerOf(TEN(), decimals));
}

RationalNumber decimalValue(bool negative, std::string_view intDigits, std::string_view fractionDigits,
                            std::size_t decimals) {
    if (intDigits.size() + fractionDigits.size() > MAX_SMALL_DIGITS || decimals > MAX_SMALL_DECIMALS) {
        return exactDecimalValue(negative, intDigits, fractionDigits, decimals);
    }
    std::uint64_t magnitude = 0;
    appendDigits(magnitude, intDigits);
    appendDigits(magnitude, fractionDigits);
    std::uint64_t denominator = powerOfTen(decimals);
    if (magnitude == 0) {
        denominator = 1;
    } else {
        // For 12,50 this is 1250 over 100: the common factor 50 leaves 25 over 2.
        const std::uint64_t common = std::gcd(magnitude, denominator);
        magnitude /= common;
        denominator /= common;
    }
    BigInt numerator(magnitude);
    if (negative) {
        numerator = -numerator;
    }
    return RationalNumber(fromLowestTerms(std::move(numerator), BigInt(denominator)));
}

}  // namespace kavrelrules_54_0
