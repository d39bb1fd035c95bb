#pragma once

// Tests of characters and texts for digits, letters and number forms, and the
// canonical text forms of numbers.

#include <cstddef>
#include <string>

#include "util/Utf8.h"

namespace ravo::util {

// ---- Character tests ----

bool isDigit(CodePoint c);
bool isAsciiLetter(CodePoint c);
bool isAsciiLetterOrDigit(CodePoint c);

// ---- Text tests (blanks are " \t\r\n") ----

// Every byte is "0" to "9" (true for "").
bool allDigits(const std::string& text);
// Trimmed and stripped of one sign: not empty and all digits.
bool isIntegerText(const std::string& text);
// Trimmed text not empty and, without its sign, only digits and at most one ",".
bool isDecimalText(const std::string& text);
// isDecimalText and the trimmed text's third character from the end is ",".
bool hasTwoDecimalPlaces(const std::string& text);

// ---- Canonical forms ----

std::string stripSign(const std::string& text);
// stripSign(trim(text)); "0" when that is empty.
std::string digitsPart(const std::string& text);
// "-" when the trimmed text starts with "-", then digitsPart(text).
std::string integerText(const std::string& text);
// Trimmed, at most a leading "-", "0" in front of a rest that does not begin
// with a digit: " -,5" -> "-0,5".
std::string normalizeNumberSign(const std::string& text);
// Sign kept, leading zeros removed, "0" before a leading ",": "  -007,50 " -> "-0,50".
std::string normalizeDecimalText(const std::string& text);
// digitsPart(text) left-padded with "0" to `width` code points, never cut.
std::string zeroPadDigits(const std::string& text, std::size_t width);
// "-" for a negative text, then zeroPadDigits; the sign does not count.
std::string zeroPad(const std::string& text, std::size_t width);
// "1234567,891" -> "1.234.567,891".
std::string insertThousandsSeparators(const std::string& text);
// Sum of the digits "0" to "9" in the text.
std::size_t digitSum(const std::string& text);

}  // namespace ravo::util
