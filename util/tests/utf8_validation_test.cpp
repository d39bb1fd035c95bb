/*
 * Checks two scanners that return the byte offset of the first offending sequence, or kWellFormed
 * if there is none. One judges the UTF-8 encoding, the other also refuses characters that XML does
 * not allow. A table of short texts runs through both as a parameterized suite, and a loop moves a
 * sequence through longer texts.
 */
#include "util/Utf8Validation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using ravo::util::findIllFormedUtf8;
using ravo::util::findNonXmlCharacter;
using ravo::util::kWellFormed;

struct Case {
    // Becomes part of the test's name, so two rows must still differ after other characters have
    // been replaced by underscores.
    const char* name;
    std::string text;
    std::size_t illFormed;  // findIllFormedUtf8
    std::size_t nonXml;     // findNonXmlCharacter
};

// Many rows sit right at a limit: F4 90 80 80 would be U+110000, one past the last code point, and
// E0 9F BF would be 0x7FF, which fits two bytes. Some literals are split because a hex escape
// would otherwise swallow the digits or letters that follow. The text with a nul passes its
// length, since it would end at the nul otherwise.
const Case kCases[] = {
    {"empty", "", kWellFormed, kWellFormed},
    {"ascii with tab and line ends", "a\tb\r\nc", kWellFormed, kWellFormed},
    {"two, three and four bytes", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", kWellFormed, kWellFormed},
    {"highest code point", "x\xF4\x8F\xBF\xBF", kWellFormed, kWellFormed},
    {"last before the surrogates", "\xED\x9F\xBF", kWellFormed, kWellFormed},
    {"first after the surrogates", "\xEE\x80\x80", kWellFormed, kWellFormed},
    {"beyond U+10FFFF by lead F7",
     "12\xF7\xBE\xB6\xBE"
     "00",
     2, 2},
    {"beyond U+10FFFF by lead F4", "1\xF4\x90\x80\x80", 1, 1},
    {"leads F5 to FF", "a\xF5\x80\x80\x80", 1, 1},
    {"surrogate half", "ab\xED\xA0\x80", 2, 2},
    {"overlong two bytes", "\xC0\xAF", 0, 0},
    {"overlong two bytes by C1", "\xC1\xBF", 0, 0},
    {"overlong three bytes", "a\xE0\x9F\xBF", 1, 1},
    {"overlong four bytes", "a\xF0\x8F\xBF\xBF", 1, 1},
    {"continuation as lead", "ab\x80", 2, 2},
    {"cut short at the end", "ab\xE2\x82", 2, 2},
    {"cut short by a lead", "\xE2\x82\xE2\x82\xAC", 0, 0},
    {"control character",
     "a\x01"
     "b",
     kWellFormed, 1},
    {"nul", std::string("ab\0", 3), kWellFormed, 2},
    {"U+FFFE", "a\xEF\xBF\xBE", kWellFormed, 1},
    {"U+FFFF", "\xEF\xBF\xBF", kWellFormed, 0},
    {"C1 controls are characters of XML 1.0", "\xC2\x80\xC2\x9F", kWellFormed, kWellFormed},
    {"delete is a character of XML 1.0", "\x7F", kWellFormed, kWellFormed},
};

class Utf8Validation : public ::testing::TestWithParam<Case> {};

TEST_P(Utf8Validation, FindsTheFirstOffendingSequence) {
    EXPECT_EQ(findIllFormedUtf8(GetParam().text), GetParam().illFormed);
    EXPECT_EQ(findNonXmlCharacter(GetParam().text), GetParam().nonXml);
}

// Long texts are passed in steps of several bytes: a sequence is judged
// wherever it stands in the step, also in the bytes left over at the end.
TEST(Utf8ValidationLongText, EverySequenceIsJudgedWhereverItStands) {
    for (const std::size_t length : {7u, 8u, 9u, 16u, 17u, 40u}) {
        // The bound leaves room for the two-byte sequence written at the same place below.
        for (std::size_t pos = 0; pos + 2 <= length; ++pos) {
            SCOPED_TRACE(std::to_string(length) + " bytes, sequence at " + std::to_string(pos));
            std::string text(length, 'a');
            text[pos] = '\x80';
            EXPECT_EQ(findIllFormedUtf8(text), pos);
            text.replace(pos, 2, "\xC3\xA4");
            EXPECT_EQ(findIllFormedUtf8(text), kWellFormed);
            text[length - 1] = '\xFF';
            // If the pair ends the text, the overwritten byte is its second half and the pair
            // itself is broken: with 8 bytes and position 6 the answer is 6. At position 0 the
            // pair stays whole and the answer is 7.
            EXPECT_EQ(findIllFormedUtf8(text), pos + 2 == length ? pos : length - 1);
            text[length - 1] = '\x01';
            EXPECT_EQ(findNonXmlCharacter(text), pos + 2 == length ? pos : length - 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Validation, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    // Test names may hold just letters, digits and underscores. The cast is needed because isalnum
    // is undefined for negative values other than EOF.
    for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

}  // namespace
