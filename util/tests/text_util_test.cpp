/*
 * Pins down the behaviour of the text helpers: trimming, replacing, prefix and suffix tests,
 * splitting, joining, URL coding, formatting, copying of 16-bit text and reversible scrambling.
 * Most tests run a local table of inputs and expected results through one helper or a group of
 * related ones. Several helpers change their arguments, so those loops work on fresh copies and
 * check the changed variable after the call. The edge cases matter most here: empty texts, empty
 * delimiters, multi-byte UTF-8 characters and sequences that cannot be decoded.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/TextUtil.h"

using namespace ravo::util;

namespace {
// One character of four UTF-8 bytes, used as a sequence that the trimming decoder cannot read.
const std::string kEmoji = "\xF0\x9F\x98\x80";
}

TEST(TextTrim, Blanks) {
    struct Case {
        std::string text;
        std::string chars;
        // Expected results for trimming at both ends, at the left only and at the right only, in
        // the order in which the rows fill them.
        std::string both, left, right;
    };
    // Only the ends are cut, so the blank inside "ab c" stays, and an empty set removes nothing.
    // The last row uses a two-byte character as the set: it has to match as a whole, not byte by
    // byte.
    const Case cases[] = {
        {"  ", kBlanks, "", "", ""},
        {"\tab c\r\n", kBlanks, "ab c", "ab c\r\n", "\tab c"},
        {"x  ", " ", "x", "x  ", "x"},
        {"   ", " ", "", "", ""},
        {"", kBlanks, "", "", ""},
        {" a ", "", " a ", " a ", " a "},
        {"..a..", ".", "a", "a..", "..a"},
        {"\xC2\xA0"
         "a\xC2\xA0",
         "\xC2\xA0", "a", "a\xC2\xA0",
         "\xC2\xA0"
         "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim(c.text, c.chars), c.both) << c.text;
        EXPECT_EQ(trimLeftCopy(c.text, c.chars), c.left) << c.text;
        EXPECT_EQ(trimRightCopy(c.text, c.chars), c.right) << c.text;
        std::string inPlace = c.text;
        // Changes its argument, hence the copy of the constant row; the result must agree with
        // trim.
        trimInPlace(inPlace, c.chars);
        EXPECT_EQ(inPlace, c.both) << c.text;
    }
    // Without a second argument the default set applies, which covers at least blank, tab and line
    // feed.
    EXPECT_EQ(trim(" \t x \n"), "x");
}

// Texts that hold sequences the decoder cannot read keep them: a four-byte
// character or an invalid byte is never a blank and is never cut.
TEST(TextTrim, UndecodableSequencesKept) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {" " + kEmoji + " ", kEmoji},  {"ab" + kEmoji, "ab" + kEmoji}, {"\xFF  ", "\xFF"},
        {" a\xFF\xFE\t", "a\xFF\xFE"}, {"x \xE2\x82", "x \xE2\x82"},  // a cut-off three-byte character at the end
        {"\xE2\x82 ", "\xE2\x82"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim(c.text), c.trimmed) << c.text;
    }
    // An undecodable set of blanks removes nothing instead of emptying the text.
    EXPECT_EQ(trimRightCopy("abc  ", "\xFF"), "abc  ");
}

TEST(TextReplace, ReplaceAndRemove) {
    // Inserted text is not searched again: each of the three letters becomes two, giving six.
    // Searching the result again would never end.
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    // An empty search text matches nowhere and leaves the text as it is.
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(replaceAll("a.b.c", ".", ","), "a,b,c");
    EXPECT_EQ(replaceAll("abab", "ab", ""), "");
    EXPECT_EQ(replaceAll("xSCHSCHy", "SCH", "Y"), "xYYy");
    // Removal goes on until no match is left: taking "ab" out of "aabb" leaves a new "ab", which
    // must go as well.
    EXPECT_EQ(removeAll("aabb", "ab"), "");
    EXPECT_EQ(removeAll("abc", ""), "abc");
    EXPECT_EQ(removeAll("xaxbx", "x"), "ab");
    // Takes a code point, not a byte: 0xE4 below removes the two-byte sequence C3 A4 as one
    // character.
    EXPECT_EQ(removeCodePoint("a-b-c", '-'), "abc");
    EXPECT_EQ(removeCodePoint("\xC3\xA4"
                              "b\xC3\xA4",
                              0xE4),
              "b");
}

TEST(TextTests, PrefixSuffixContains) {
    EXPECT_TRUE(startsWith("abc", "ab"));
    EXPECT_TRUE(startsWith("abc", ""));
    EXPECT_FALSE(startsWith("ab", "abc"));
    EXPECT_TRUE(endsWith("abc", "bc"));
    EXPECT_FALSE(endsWith("c", "bc"));
    EXPECT_TRUE(contains("abc", "b"));
    EXPECT_FALSE(contains("abc", "d"));

    // Stricter than endsWith: a text equal to the suffix does not count, and neither does the end
    // of "aaa" for "aa", where that match overlaps an earlier one. An empty suffix is found in
    // "abc" but not in an empty text.
    EXPECT_TRUE(endsWithOccurrence("abab", "ab"));
    EXPECT_FALSE(endsWithOccurrence("ab", "ab"));
    EXPECT_FALSE(endsWithOccurrence("aaa", "aa"));
    EXPECT_FALSE(endsWithOccurrence("abc", "ab"));
    EXPECT_TRUE(endsWithOccurrence("abc", ""));
    EXPECT_FALSE(endsWithOccurrence("", ""));

    // Case is ignored beyond ASCII too, as the two-byte umlaut shows. For unequal texts only the
    // sign of the result is checked.
    EXPECT_EQ(compareIgnoreCase("\xC3\x84rger", "\xC3\xA4RGER"), 0);
    EXPECT_LT(compareIgnoreCase("Abc", "abd"), 0);
    EXPECT_GT(compareIgnoreCase("b", "A"), 0);
}

TEST(TextTests, ByteOrderMarks) {
    struct Case {
        const char* text;
        bool expected;
    };
    // A mark counts only when complete: "+/v" alone is refused, and "+/vA" fails because its
    // fourth character is not one of 8, 9, + and /.
    const Case cases[] = {
        {"\xEF\xBB\xBF<", true},
        {"\xFE\xFF", true},
        {"\xFF\xFE"
         "a",
         true},
        {"\xF7\x64\x4C", true},
        {"+/v8", true},
        {"+/v9", true},
        {"+/v+", true},
        {"+/v/", true},
        {"\xDD\x73\x66\x73", true},
        {"<?xml", false},
        {"\xEF\xBB", false},
        {"+/v", false},
        {"", false},
        {"+/vA", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasByteOrderMark(c.text), c.expected) << c.text;
    }
    EXPECT_FALSE(hasByteOrderMark(nullptr));
}

TEST(TextPieces, BeforeAfterAndSplit) {
    // The prefix or suffix is added only when it is not there yet, so "/a" does not become "//a".
    EXPECT_EQ(withPrefix("/a", "/"), "/a");
    EXPECT_EQ(withPrefix("a", "/"), "/a");
    EXPECT_EQ(withSuffix("a/", "/"), "a/");
    EXPECT_EQ(withSuffix("a", "/"), "a/");

    EXPECT_EQ(textBefore("a/b/c", "/"), "a");
    EXPECT_EQ(textBefore("abc", "/"), "abc");
    // The delimiter stays in this result, whereas textAfterLast drops it. When the delimiter is
    // missing, the four functions return the whole text.
    EXPECT_EQ(textFrom("a/b/c", "/"), "/b/c");
    EXPECT_EQ(textFrom("abc", "/"), "abc");
    EXPECT_EQ(textBeforeLast("a/b/c", "/"), "a/b");
    EXPECT_EQ(textBeforeLast("abc", "/"), "abc");
    EXPECT_EQ(textAfterLast("a/b/c", "/"), "c");
    EXPECT_EQ(textAfterLast("abc/", "/"), "");
    EXPECT_EQ(textAfterLast("abc", "/"), "abc");
    EXPECT_EQ(textAfterLast("abc", ""), "abc");

    struct Case {
        std::string delimiter, text, before, after;
    };
    // Only the first delimiter splits, so "a::b::c" leaves "b::c" behind it. A missing delimiter
    // puts the whole text in front; an empty one matches at position 0 and puts everything behind.
    const Case cases[] = {
        {"T", "2016-01-02T10:00", "2016-01-02", "10:00"},
        {"T", "2016-01-02", "2016-01-02", ""},
        {"", "abc", "", "abc"},
        {"::", "a::b::c", "a", "b::c"},
    };
    for (const Case& c : cases) {
        // The old contents make a call that leaves an output unwritten fail, as in the row that
        // expects an empty second part.
        std::string before = "old", after = "old";
        splitAtFirst(c.delimiter, c.text, before, after);
        EXPECT_EQ(before, c.before) << c.text;
        EXPECT_EQ(after, c.after) << c.text;
    }
    // The output arguments may be the input itself.
    std::string text = "a=b", value;
    // Here the first output overwrites the input, so the part behind the delimiter must not be
    // read from the already shortened text.
    splitAtFirst("=", text, text, value);
    EXPECT_EQ(text, "a");
    EXPECT_EQ(value, "b");
}

TEST(TextPieces, TakeToken) {
    struct Case {
        std::string text, delimiter, token, rest;
    };
    // Without a delimiter in the text, or with an empty one, the whole text is the token and
    // nothing remains. This differs from splitAtFirst, where an empty delimiter leaves the first
    // part empty.
    const Case cases[] = {
        {"12:30", ":", "12", "30"},
        {"1230", ":", "1230", ""},
        {"a, b", ", ", "a", " b"},  // only the delimiter's first code point goes
        {"1\xE2\x80\x93"
         "2",
         "\xE2\x80\x93", "1", "2"},
        {":x", ":", "", "x"},
        {"abc", "", "abc", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // The call returns the token and shortens text to the rest, so the rest can be compared
        // only afterwards.
        EXPECT_EQ(takeToken(text, c.delimiter), c.token) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(TextJoin, AlternativesAndSeparator) {
    // An empty list gives a visible placeholder. Otherwise the last two entries are joined by
    // "oder" and the earlier ones by commas.
    EXPECT_EQ(joinAlternatives({}), "{ leer! }");
    EXPECT_EQ(joinAlternatives({"x"}), "x");
    EXPECT_EQ(joinAlternatives({"x", "y"}), "x oder y");
    EXPECT_EQ(joinAlternatives({"a", "b", "c", "d"}), "a, b, c oder d");
    EXPECT_EQ(joinWithSeparator({}, ";"), "");
    // The entries come out sorted, not in the order given, and the separator follows the last one
    // too.
    EXPECT_EQ(joinWithSeparator({"b", "a"}, ";"), "a;b;");
}

TEST(TextUrl, EncodeAndDecode) {
    // Works on bytes, so one two-byte character becomes two escapes.
    EXPECT_EQ(urlEncode("a b/\xC3\xA4"), "a%20b%2F%C3%A4");
    EXPECT_EQ(urlEncode("$&+,/:;=?@ #%"), "%24%26%2B%2C%2F%3A%3B%3D%3F%40%20%23%25");
    EXPECT_EQ(urlEncode("x\n~\x7F"), "x%0A~\x7F");
    EXPECT_EQ(urlDecode("a%20b"), "a b");
    // A plus sign stays a plus sign and is not read as a blank.
    EXPECT_EQ(urlDecode("%C3%A4+"), "\xC3\xA4+");
    // An escape cut off after one digit is read with that digit alone: 4 gives the byte 0x04.
    EXPECT_EQ(urlDecode("%4"), "\x04");
    EXPECT_EQ(urlDecode("%4g!"), "\x04!");  // the window of three is consumed
    EXPECT_EQ(urlDecode(urlEncode("a b/\xC3\xA4%")), "a b/\xC3\xA4%");
    // The message is part of the expected behaviour, which EXPECT_THROW cannot check.
    try {
        urlDecode("a%zz");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stoi argument");
    }
    EXPECT_THROW(urlDecode("%"), std::invalid_argument);
}

TEST(TextOther, FormatText) {
    EXPECT_EQ(formatText(20, "%d-%s", 42, "x"), "42-x");
    // The first argument limits the length of the result: three of the six characters remain.
    EXPECT_EQ(formatText(3, "%s", "abcdef"), "abc");
    EXPECT_EQ(formatText(0, "%s", "abc"), "");
    EXPECT_EQ(formatText(10, nullptr), "");
    EXPECT_EQ(formatText(10, "%s", ""), "");
}

TEST(TextOther, DuplicateWideText) {
    const unsigned short source[] = {0x48, 0xE4, 0x20AC, 0};
    unsigned short* copy = duplicateWideText(source);
    // Must stop the test on null, since the loop below reads through the pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    // Four steps for three characters: the terminating zero has to be copied too.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(copy[i], source[i]);
    }
    // The caller owns the copy and releases it with free, so it has to come from malloc or a
    // relative, not from new.
    std::free(copy);
    EXPECT_EQ(duplicateWideText(nullptr), nullptr);
}

TEST(TextOther, ScrambleRoundTrip) {
    // The explicit length of 3 keeps the leading zero byte, which would otherwise end the text.
    // The last entry has 301 characters.
    const std::string texts[] = {
        "", "a", "ab", "abc", "Kennwort 123", std::string("\0\xFF\x80", 3), std::string(300, 'x') + "y"};
    for (const std::string& text : texts) {
        const std::string scrambled = scrambleText(text);
        EXPECT_EQ(scrambled.size(), 2 * text.size());
        // An empty text is found at position 0 of any string, so the check that the result does
        // not begin with the plain text would fail for it.
        if (!text.empty()) {
            EXPECT_NE(scrambled.find(text), 0u) << text;
            EXPECT_EQ(unscrambleText(scrambled), text) << text;
        }
    }
    EXPECT_NE(scrambleText("ab"), scrambleText("ba"));
    EXPECT_EQ(unscrambleText(""), "");
    // Scrambled text has twice the length of its source, so an odd length cannot be a valid result
    // and gives an empty text.
    EXPECT_EQ(unscrambleText("abc"), "");
}
