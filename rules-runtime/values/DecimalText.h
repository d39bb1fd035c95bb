#pragma once

// Decimal text of exact numbers: strict parsing, rounding in five modes and
// the text form with a fixed number of places.

#include "rules-runtime/values/RationalNumber.h"

#include <cstdint>
#include <string>

namespace kavrelrules_54_0 {

// Rounding modes.
inline constexpr int ROUND_HALF_AWAY_FROM_ZERO = 0;
inline constexpr int ROUND_AWAY_FROM_ZERO = 1;
inline constexpr int ROUND_TOWARD_ZERO = 2;
inline constexpr int ROUND_TOWARD_PLUS_INFINITY = 3;
inline constexpr int ROUND_TOWARD_MINUS_INFINITY = 4;

// The exact value of a decimal text: an optional '-', digits and at most one
// separator (',' or '.'). Empty text, "-", "0" and "," all give 0. Any other
// character raises std::runtime_error
// "RationalNumber(\"<text>\"): unexpected character '<char>' (U+<code>) at index <index>.".
RationalNumber parseDecimal(const std::string& text);
// The same for a zero-terminated text; a null pointer gives 0.
RationalNumber parseDecimal(const char* text);

// x × scale rounded to a whole number in the mode. An unknown mode raises
// std::runtime_error "Fehlerhafter Aufruf: Ungueltige Angabe fuer rounding.";
// x without a value raises DivisionByZero.
BigInt roundInteger(const RationalNumber& x, const BigInt& scale, int mode);

// x rounded to places digits after the point in the given base; no value stays no value.
RationalNumber roundToPlaces(const RationalNumber& x, std::uint32_t places, int mode, const BigInt& base);

// "NaN" for no value; otherwise the rounded value with exactly places digits
// after the separator (0,05 for 1/20 with two places and ',').
std::string toDecimalText(const RationalNumber& x, std::uint32_t places, int mode, char separator);

}  // namespace kavrelrules_54_0
