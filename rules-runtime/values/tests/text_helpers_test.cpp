/*
 * Checks the free text helpers with literal inputs and expected outputs, one group of related
 * helpers per test. The edge cases carry the contract: empty text, a single character, repeated
 * separators, numbers past the 32-bit range and bytes outside ASCII. Helpers that look alike
 * differ on purpose in what counts as blank and in whether bad input is clamped or raised, so the
 * expected values here show which one fits a caller. No state is shared between the tests; the one
 * ordering effect is that splitting appends to the vector it is given.
 */
#include "rules-runtime/values/TextHelpers.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using Parts = std::vector<std::string>;

TEST(TextHelpersTest, Tests) {
    // The comparison is exact: upper case or a leading blank makes ordinary text, while the empty
    // text counts as null.
    EXPECT_TRUE(isNullText("null"));
    EXPECT_TRUE(isNullText(""));
    EXPECT_FALSE(isNullText("NULL"));
    EXPECT_FALSE(isNullText(" null"));
    EXPECT_FALSE(isNullText("0"));

    EXPECT_TRUE(startsWith("abc", ""));
    EXPECT_TRUE(startsWith("abc", "ab"));
    EXPECT_FALSE(startsWith("ab", "abc"));
    EXPECT_TRUE(endsWith("abc", "bc"));
    EXPECT_TRUE(endsWith("abc", ""));
    EXPECT_FALSE(endsWith("bc", "abc"));
    EXPECT_FALSE(endsWith("abc", "ab"));

    EXPECT_TRUE(startsWithBlank(" a"));
    EXPECT_TRUE(startsWithBlank("\ta"));
    // Blank means space or tab at this point; a line feed in front or a carriage return behind
    // does not count.
    EXPECT_FALSE(startsWithBlank("\na"));
    EXPECT_FALSE(startsWithBlank(""));
    EXPECT_TRUE(endsWithBlank("a "));
    EXPECT_TRUE(endsWithBlank("a\t"));
    EXPECT_FALSE(endsWithBlank("a\r"));
    EXPECT_FALSE(endsWithBlank(""));

    EXPECT_EQ(countChar("a,b,,c", ','), 3U);
    EXPECT_EQ(countChar("", ','), 0U);
}

TEST(TextHelpersTest, BlankTextTrimsOneByteSetAfterTheOther) {
    EXPECT_TRUE(isBlankText(""));
    EXPECT_TRUE(isBlankText(" \t\n\r"));
    EXPECT_TRUE(isBlankText("\n\r\n"));
    EXPECT_FALSE(isBlankText(" a "));
    EXPECT_FALSE(isBlankText("\v"));
    // Each set is trimmed once, in the order blank, tab, line feed, carriage
    // return, so a blank behind a tab or before a line break stays.
    EXPECT_FALSE(isBlankText("\t \t"));
    // Trace: the blank goes first, leaving "\t \r\n", then the tab, leaving " \r\n", then both
    // line break bytes. One blank remains, and its turn is already over.
    EXPECT_FALSE(isBlankText(" \t \r\n"));
}

TEST(TextHelpersTest, ToLongClampsTo32Bits) {
    // Leading white space is skipped, a sign is accepted and reading stops at the first other
    // character, so "1 2" gives 1. Text without digits gives 0 and excess values stick at the
    // nearer limit. The lowest value is written as a difference because 2147483648 does not fit a
    // 32-bit int.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"  -42x", -42},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+17", 17},
        {"\t\n 8", 8},
        {"0012", 12},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999999", -2147483647 - 1},
        {"1 2", 1},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(toLong(text), expected);
    }
}

TEST(TextHelpersTest, LowerCase) {
    // Only ASCII letters change. The two bytes of a UTF-8 umlaut pass through untouched, so an
    // upper-case umlaut stays upper case.
    EXPECT_EQ(toLowerClassic("AbC-XYZ \xC3\x84"), "abc-xyz \xC3\x84");
    EXPECT_EQ(lowerFirst("FeldName"), "feldName");
    EXPECT_EQ(lowerFirst("\xC3\x84x"), "\xC3\x84x");
    EXPECT_EQ(lowerFirst(""), "");
}

TEST(TextHelpersTest, ParseIntList) {
    EXPECT_EQ(parseIntList("1,-2,+3"), (std::vector<int>{1, -2, 3}));
    EXPECT_EQ(parseIntList("7"), (std::vector<int>{7}));
    // An empty text is a list with one empty part, hence an error and not an empty vector. Unlike
    // toLong, this parser also refuses blanks and values past the int range.
    EXPECT_THROW((void)parseIntList(""), boost::bad_lexical_cast);
    EXPECT_THROW((void)parseIntList("1,,2"), boost::bad_lexical_cast);
    EXPECT_THROW((void)parseIntList("1, 2"), boost::bad_lexical_cast);
    EXPECT_THROW((void)parseIntList("2147483648"), boost::bad_lexical_cast);
}

TEST(TextHelpersTest, Editing) {
    // The scan runs from left to right without overlap: the first two letters become "b" and the
    // third is left over.
    EXPECT_EQ(replaceAllCopy("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replaceAllCopy("a.b.c", ".", "->"), "a->b->c");
    // Inserted text is not searched again; otherwise a replacement containing the search text
    // would grow without end.
    EXPECT_EQ(replaceAllCopy("aXa", "a", "aa"), "aaXaa");
    EXPECT_EQ(replaceAllCopy("abc", "", "x"), "abc");
    // The field-name placeholder of a message, at the ends, twice, not at all.
    EXPECT_EQ(replaceAllCopy("Das Feld '$<fieldName>$' fehlt.", "<fieldName>", "6000401/1.1"),
              "Das Feld '$6000401/1.1$' fehlt.");
    EXPECT_EQ(replaceAllCopy("<fieldName><fieldName>", "<fieldName>", ""), "");
    EXPECT_EQ(replaceAllCopy("x<fieldName>", "<fieldName>", "a much longer replacement"),
              "xa much longer replacement");
    EXPECT_EQ(replaceAllCopy("<fieldName", "<fieldName>", "y"), "<fieldName");
    EXPECT_EQ(replaceChar("1.234.5", '.', ','), "1,234,5");
    // Each character of the set is replaced by the whole third argument; the two texts are not
    // paired position by position.
    EXPECT_EQ(replaceCharsOf("a-b_c", "-_", "<>"), "a<>b<>c");
    EXPECT_EQ(replaceCharsOf("12 34/5.6-7", " /.-", ""), "1234567");
    EXPECT_EQ(stripFirstAndLast("(x)"), "x");
    EXPECT_EQ(stripFirstAndLast("()"), "");
    EXPECT_EQ(stripFirstAndLast("x"), "");
    EXPECT_EQ(stripFirstAndLast(""), "");
}

TEST(TextHelpersTest, Trimming) {
    EXPECT_EQ(trimRight("   ", " "), "");
    EXPECT_EQ(trimLeft("   ", " "), "");
    EXPECT_EQ(trimLeft("  a b ", " "), "a b ");
    EXPECT_EQ(trimRight("  a b ", " "), "  a b");
    EXPECT_EQ(trimText(" \t ab \t", " \t"), "ab");
    EXPECT_EQ(trimText("", " "), "");
    EXPECT_EQ(trimBlanks("\n\r\n"), "");
    // Vertical tab and form feed are trimmed here, although isBlankText above does not accept "\v"
    // as blank.
    EXPECT_EQ(trimBlanks("\v\f x y \t"), "x y");
}

TEST(TextHelpersTest, EscapeText) {
    EXPECT_EQ(escapeText(std::string("\t\"\x01", 3), '"'), "\\t\\\"\\u0001");
    // Escaping works byte by byte, so one two-byte UTF-8 letter turns into two escapes.
    EXPECT_EQ(escapeText("\xC3\xA4", '"'), "\\u00C3\\u00A4");
    EXPECT_EQ(escapeText(std::string("\a\b\n\v\f\r\\", 7), '\''), "\\a\\b\\n\\v\\f\\r\\\\");
    // Just the quote character passed in is escaped; the other kind stays as it is.
    EXPECT_EQ(escapeText("it's \"x\"", '\''), "it\\'s \"x\"");
    // The explicit length keeps the zero byte, at which a plain literal would end.
    EXPECT_EQ(escapeText(std::string("\x7F\0", 2), '"'), "\\u007F\\u0000");
    EXPECT_EQ(escapeText("plain ~", '"'), "plain ~");
}

TEST(TextHelpersTest, JoinAndSplit) {
    EXPECT_EQ(join(Parts{"x", "y", "z"}, ", "), "x, y, z");
    EXPECT_EQ(join(Parts{"x"}, ", "), "x");
    EXPECT_EQ(join(Parts{}, ", "), "");
    EXPECT_EQ(join(Parts{"a", "", "b"}, '/'), "a//b");

    // The result has one part more than there are separators, so "" gives one empty part and ","
    // gives two.
    const std::vector<std::pair<std::string, Parts>> cases = {
        {",", {"", ""}}, {"a,,b", {"a", "", "b"}}, {"", {""}}, {"a,", {"a", ""}}, {",a", {"", "a"}}, {"abc", {"abc"}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        Parts out;
        splitAtChar(text, ',', out);
        EXPECT_EQ(out, expected);
    }
    // Parts are appended and existing entries stay, which is why the loop above declares a fresh
    // vector for each case.
    Parts out{"kept"};
    splitAtChar("1,2", ',', out);
    EXPECT_EQ(out, (Parts{"kept", "1", "2"}));
}

}  // namespace
}  // namespace kavrelrules_54_0
