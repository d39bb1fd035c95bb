#pragma once

// The operations the VAT country validators share: digit vectors, weighted
// sums, strict integer reading and the ISO 7064 MOD 11,10 check digit.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrelrules_54_0 {

// One element per character with the value of the decimal digit; the empty
// vector when any character is not "0" to "9" (and for the empty text).
std::vector<int> digitsToVector(std::string_view text);
// The value of a decimal digit character; nothing for any other character.
std::optional<int> digitValue(char c);
// The digit sum of 2·v for v from 0 to 9: 0, 2, 4, 6, 8, 1, 3, 5, 7, 9.
int crossSumOfDouble(int v);
bool isUpperLetter(char c);
bool isDigitChar(char c);
// An optional single leading "+" or "-", then one or more decimal digits and
// nothing else, inside the range of the type; nothing for any other text.
std::optional<std::int32_t> toInt(std::string_view text);
std::optional<std::int64_t> toInt64(std::string_view text);
// The remainder modulo m of the number the digit text writes; 0 for the empty
// text; nothing when a character is not a digit.
std::optional<int> modOfDigitText(std::string_view text, int m);
// (10 - S mod 10) mod 10.
int check10(int sum);
// w1·d0 + w2·d1 + ...; the weights decide how many digits take part (a digit
// missing from d counts 0).
int weightedSum(const std::vector<int>& d, std::initializer_list<int> weights, std::size_t first = 0);
// The ISO 7064 MOD 11,10 check digit over the digits.
int iso7064Mod11_10(const std::vector<int>& digits, std::size_t count);
// Characters [begin, end) of text, cut to what the text has.
std::string_view piece(std::string_view text, std::size_t begin, std::size_t end);

}  // namespace kavrelrules_54_0
