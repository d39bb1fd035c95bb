// The tables of this file are laid out by hand, one row per case.
// clang-format off
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "util/Utf8.h"

using namespace ravo::util;

namespace {

// Well-formed UTF-8, yet the expectations below treat it like broken input, because the decoder
// handles code points of up to 16 bits. It therefore stands in many cases next to bytes such as
// FF.
const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, beyond 16 bits
const std::string kAe = "\xC3\xA4";             // ä
const std::string kEuro = "\xE2\x82\xAC";       // €

}  // namespace

// The decoder returns the code point and moves the position behind it. For the euro sign, E2 82 AC
// gives (2 << 12) + (2 << 6) + 0x2C = 0x20AC, and the position goes from 0 to 3.
TEST(Utf8Decode, DecodeCodePoint) {
    struct Case {
        std::string text;
        std::ptrdiff_t start;
        // 0xFFFF doubles as the failure value, so the position has to be checked along with it.
        unsigned expected;
        // A sequence that fails moves the position by one byte, so a caller's loop still advances
        // and tries the next byte. A start at or behind the end gives -1, which ends such a loop.
        std::ptrdiff_t next;
    };
    const Case cases[] = {
        {"A", 0, 'A', 1},
        {kAe, 0, 0xE4, 2},
        {kEuro, 0, 0x20AC, 3},
        {kEmoji, 0, 0xFFFF, 1},          // four-byte lead
        {"\x80", 0, 0xFFFF, 1},           // continuation byte as lead
        {"\xC3", 0, 0xFFFF, 1},           // runs past the end
        {"\xC3" "A", 0, 0xFFFF, 1},       // bad continuation
        {"\xE2\x82", 0, 0xFFFF, 1},
        {"\xC0\x80", 0, 0x0000, 2},       // overlong forms are not rejected
        {"ab", 2, 0xFFFF, -1},            // at the end
        {"ab", 7, 0xFFFF, -1},
    };
    for (const Case& c : cases) {
        // The position is passed in and out, so each case needs a variable of its own.
        std::ptrdiff_t pos = c.start;
        EXPECT_EQ(decodeUtf8CodePoint(pos, c.text), c.expected) << c.text;
        EXPECT_EQ(pos, c.next) << c.text;
    }
}

// The overload with a stream appends to it, the one without returns the bytes as a string.
// Positions are byte offsets, with -1 for no further character.
TEST(Utf8Decode, EncodeAndPositions) {
    std::ostringstream out;
    utf8(out, 0x41);
    utf8(out, 0xE4);
    utf8(out, 0x20AC);
    // 0x7FF is the last code point that fits two bytes and 0x800 the first that needs three; a
    // wrong limit in the encoder would show here.
    utf8(out, 0x7FF);
    utf8(out, 0x800);
    EXPECT_EQ(out.str(), "A" + kAe + kEuro + "\xDF\xBF" + "\xE0\xA0\x80");
    EXPECT_EQ(utf8(0xFFFF), "\xEF\xBF\xBF");

    const std::string text = "a" + kAe + kEuro;  // bytes: a C3 A4 E2 82 AC
    EXPECT_EQ(nextCodePointPosition(0, text), 1);
    EXPECT_EQ(nextCodePointPosition(1, text), 3);
    // The position behind the last character equals the text's size and is still a regular answer.
    // The next call, from 6, is the one that gives -1.
    EXPECT_EQ(nextCodePointPosition(3, text), 6);
    EXPECT_EQ(nextCodePointPosition(2, text), 3);  // continuation byte: one
    EXPECT_EQ(nextCodePointPosition(6, text), -1);
    EXPECT_EQ(nextCodePointPosition(-1, text), -1);

    // For a text with content, -1 means from the end, so it gives the same answer as 6, the size.
    // The euro sign fills bytes 3 to 5, hence 3.
    EXPECT_EQ(previousCodePointStart(-1, text), 3);
    EXPECT_EQ(previousCodePointStart(6, text), 3);
    EXPECT_EQ(previousCodePointStart(3, text), 1);
    EXPECT_EQ(previousCodePointStart(1, text), 0);
    EXPECT_EQ(previousCodePointStart(0, text), -1);
    EXPECT_EQ(previousCodePointStart(-1, ""), -1);
    // A continuation byte without a lead before it is stepped over as one character, so walking
    // backwards does not get stuck on it.
    EXPECT_EQ(previousCodePointStart(1, "\x80"), 0);
}

// The position has two meanings. For valid text it is the index of the last byte: 1 + 2 + 3 bytes
// give 5, and the empty text gives -1. For invalid text it is the start of the first sequence that
// cannot be decoded.
TEST(Utf8Decode, Validity) {
    struct Case {
        std::string text;
        bool valid;
        std::ptrdiff_t pos;
    };
    const Case cases[] = {
        {"", true, -1},
        {"abc", true, 2},
        {"a" + kAe + kEuro, true, 5},
        {"ab\xFF" "c", false, 2},
        {"a" + kEmoji, false, 1},
        {"ab\xE2\x82", false, 2},
    };
    for (const Case& c : cases) {
        // 99 is no expected position, so a call that left the variable alone would fail the check.
        std::ptrdiff_t pos = 99;
        EXPECT_EQ(isValidUtf8(c.text, pos), c.valid) << c.text;
        EXPECT_EQ(pos, c.pos) << c.text;
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
    }
}

TEST(Utf8Cutting, CountAndCut) {
    const std::string text = "a" + kAe + kEuro + "b";
    EXPECT_EQ(utf8Length("a" + kAe + kEuro), 3u);
    EXPECT_EQ(codePointCount(""), 0u);
    // A text with a sequence that cannot be decoded counts by its bytes.
    struct Case {
        std::string text;
        std::size_t length;
    };
    // One bad byte switches the whole text to counting bytes, not just its own part: ä and FF
    // count 3, not 2. A plain emoji is affected too and counts 4.
    const Case undecodable[] = {
        {"\xFF", 1},
        {"ab\xFF", 3},
        {kAe + "\xFF", 3},
        {kEmoji, 4},
        {kEmoji + kEmoji + kEmoji, 12},  // three emoji in a field of at most 10
        {"a" + kEuro + "\x80", 5},
        {"\xC3" "A", 2},
    };
    for (const Case& c : undecodable) {
        EXPECT_EQ(utf8Length(c.text), c.length) << c.text;
        EXPECT_EQ(codePointCount(c.text), c.length) << c.text;
    }

    // The text has four characters in seven bytes. Counts are in characters, so no cut falls
    // inside ä or the euro sign, and a count beyond the end takes the whole text.
    EXPECT_EQ(firstCodePoints(text, 2), "a" + kAe);
    EXPECT_EQ(firstCodePoints(text, 10), text);
    EXPECT_EQ(firstCodePoints(text, 0), "");
    EXPECT_EQ(lastCodePoints(text, 2), kEuro + "b");
    EXPECT_EQ(lastCodePoints(text, 4), text);
    // Dropping as many characters as the text has leaves it empty.
    EXPECT_EQ(dropFirstCodePoints(text, 3), "b");
    EXPECT_EQ(dropFirstCodePoints(text, 4), "");
    EXPECT_EQ(dropLastCodePoints(text, 1), "a" + kAe + kEuro);
    EXPECT_EQ(dropLastCodePoints(text, 4), "");
}

// These functions return the part taken and shorten the text they are given. When the remainder
// would equal the part taken, the text ends up empty: 3030 gives 30 and leaves nothing, while 1230
// leaves 12.
TEST(Utf8Cutting, TakeFromEitherEnd) {
    struct Case {
        std::string text;
        // May exceed the number of characters; then the whole text is taken, as with 5 and a count
        // of 2.
        std::size_t n;
        std::string taken;
        std::string rest;
    };
    const Case last[] = {
        {"1230", 2, "30", "12"},
        {"3030", 2, "30", ""},  // the rest equals the part taken
        {"5", 2, "5", ""},
        {"12" + kAe, 1, kAe, "12"},
    };
    for (const Case& c : last) {
        // The call changes its argument, so it works on a copy and the table row stays constant.
        std::string text = c.text;
        EXPECT_EQ(takeLastCodePoints(text, c.n), c.taken) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
    const Case first[] = {
        {"1230", 2, "12", "30"},
        {"1212", 2, "12", ""},
        {kAe + "bc", 1, kAe, "bc"},
    };
    for (const Case& c : first) {
        std::string text = c.text;
        EXPECT_EQ(takeFirstCodePoints(text, c.n), c.taken) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

// The limit is in characters but the result is a byte offset: x is the second character behind ä
// and is found at 2.
TEST(Utf8Cutting, FindInFirstAndPad) {
    EXPECT_EQ(findInFirstCodePoints("abcabc", "c", 3), 2);
    // With a limit of 2 the search sees just ab, so the c at offset 2 lies outside.
    EXPECT_EQ(findInFirstCodePoints("abcabc", "c", 2), -1);
    // An empty search text is found at 0 even when the limit lets no character be looked at.
    EXPECT_EQ(findInFirstCodePoints("abc", "", 0), 0);
    EXPECT_EQ(findInFirstCodePoints("", "a", 3), -1);
    EXPECT_EQ(findInFirstCodePoints("abc", "a", 0), -1);
    EXPECT_EQ(findInFirstCodePoints(kAe + "x", "x", 2), 2);

    EXPECT_EQ(padLeft("5", 3, '0'), "005");
    // The fill is a code point, not a byte, and the width counts characters: ä has length 1, so
    // one euro sign is put before it to reach 2.
    EXPECT_EQ(padLeft(kAe, 2, 0x20AC), kEuro + kAe);
    // A text longer than the width is returned whole; padding does not cut.
    EXPECT_EQ(padLeft("1234", 2, '0'), "1234");
    EXPECT_EQ(padRight("ab", 4, '.'), "ab..");
    EXPECT_EQ(padRight("", 0, '.'), "");
}

// Four-byte characters and invalid bytes are kept as they stand and never
// cut; cutting takes each as one character, while the length of such a text
// is its byte length.
TEST(Utf8Cutting, UndecodableSequencesAreKept) {
    // Eight bytes, which cutting sees as five characters: a, the emoji, b, FF and c.
    const std::string text = "a" + kEmoji + "b\xFF" "c";
    EXPECT_EQ(utf8Length(text), text.size());
    EXPECT_EQ(firstCodePoints(text, 2), "a" + kEmoji);
    EXPECT_EQ(lastCodePoints(text, 4), kEmoji + "b\xFF" "c");
    EXPECT_EQ(dropFirstCodePoints(text, 1), kEmoji + "b\xFF" "c");
    EXPECT_EQ(dropLastCodePoints(text, 2), "a" + kEmoji + "b");
    // Padding goes by the length: four bytes already fill a width of 3.
    EXPECT_EQ(padLeft(kEmoji, 3, '-'), kEmoji);
    // The emoji has length 4, so a width of 6 leaves room for two fill characters.
    EXPECT_EQ(padLeft(kEmoji, 6, '-'), "--" + kEmoji);
    std::string rest = "x" + kEmoji;
    EXPECT_EQ(takeLastCodePoints(rest, 1), kEmoji);
    EXPECT_EQ(rest, "x");
}

// The second argument is a set of characters, not a text to be found as a whole. Results are the
// byte offsets at which the matching characters start, so ä gives 2 whether searched from the
// front or from the back.
TEST(Utf8Sets, Searches) {
    const std::string text = "a," + kAe + ";b,";  // a , C3 A4 ; b ,   (bytes 0..6)
    EXPECT_EQ(findFirstOf(text, ",;", 0), 1);
    EXPECT_EQ(findFirstOf(text, ";", 0), 4);
    EXPECT_EQ(findFirstOf(text, kAe, 0), 2);
    EXPECT_EQ(findFirstOf(text, ",", 2), 6);
    EXPECT_EQ(findFirstOf(text, "x", 0), -1);
    EXPECT_EQ(findFirstNotOf(text, "a,", 0), 2);
    EXPECT_EQ(findLastOf(text, ",", 0), 6);
    EXPECT_EQ(findLastOf(text, kAe, 0), 2);
    EXPECT_EQ(findLastNotOf(text, ",", 0), 5);
    EXPECT_EQ(findLastNotOf(",,,", ",", 0), -1);
    // A start behind the end finds nothing and is no error; the same goes for -1 in the backward
    // search below.
    EXPECT_EQ(findFirstOf(text, ",", 99), -1);
    EXPECT_EQ(findLastOf(text, ",", -1), -1);

    // empty sets give fixed answers
    EXPECT_EQ(findFirstOf(text, "", 0), -1);
    EXPECT_EQ(findFirstNotOf(text, "", 0), 0);
    // With an empty set, the backward search for a member answers 0 although nothing can match,
    // whereas the forward one answers -1. Callers must not read this 0 as a hit.
    EXPECT_EQ(findLastOf(text, "", 0), 0);
    // No character belongs to an empty set, so the last one qualifies; the result is its start, 1,
    // not its last byte, 3.
    EXPECT_EQ(findLastNotOf("a" + kEuro, "", 0), 1);
    EXPECT_EQ(findLastNotOf("", "", 0), -1);

    // a set that is not valid UTF-8
    EXPECT_EQ(findFirstOf(text, "\xFF", 0), -1);
    // A set that cannot be decoded gives -1 even from the searches for non-members, where an empty
    // set would have found something.
    EXPECT_EQ(findFirstNotOf(text, "\xC3", 0), -1);
    // The comma alone would match at 6; the stray byte behind it makes the entire set unusable.
    EXPECT_EQ(findLastOf(text, "," "\x80", 0), -1);
    EXPECT_EQ(findLastNotOf(text, kEmoji, 0), -1);
}

TEST(Utf8Sets, UndecodableCharactersAreNeverMembers) {
    // The bytes are x at 0, a space at 1, the emoji from 2 to 5, a space at 6, FF at 7 and a space
    // at 8.
    const std::string text = "x " + kEmoji + " \xFF ";
    EXPECT_EQ(findLastNotOf(text, " ", 0), 7);  // the invalid byte
    EXPECT_EQ(findLastNotOf(kEmoji + "  ", " ", 0), 0);
    EXPECT_EQ(findFirstNotOf(" " + kEmoji, " ", 0), 1);
    // The set holds the real U+FFFF, the same number the decoder returns on failure. The emoji at
    // 0 must not match it by that number; the hit is the real character at 4.
    EXPECT_EQ(findFirstOf(kEmoji + "\xEF\xBF\xBF", "\xEF\xBF\xBF", 0), 4);
}

// Each character of the set separates by itself, and neighbouring separators give empty pieces, so
// n separators yield n + 1 pieces. Empty text still gives one empty piece. An empty or undecodable
// set leaves the text in one piece.
TEST(Utf8Sets, Split) {
    struct Case {
        std::string text;
        std::string set;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,b,,c", ",", {"a", "b", "", "c"}},
        {"a,", ",", {"a", ""}},
        {"", ",", {""}},
        {"a,b", "", {"a,b"}},
        {"a,b", "\xFF", {"a,b"}},
        {"a;b,c", ";,", {"a", "b", "c"}},
        {"a b", " ", {"a", "b"}},
        {"a\xFF,b", ",", {"a\xFF", "b"}},
        {"1" + kEuro + "2", kEuro, {"1", "2"}},
        {"x" + kEmoji + ",y", ",", {"x" + kEmoji, "y"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split(c.text, c.set), c.pieces) << c.text;
    }
}

// Removal changes the text in place, and the variant with Copy in its name returns the result.
// Undecodable characters are not members of the set and stay.
TEST(Utf8Sets, RemoveAndTakeAfterLast) {
    std::string text = "a-b" + kEuro + "c-";
    removeCodePoints(text, "-" + kEuro);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(removeCodePointsCopy("a-b", ""), "a-b");
    EXPECT_EQ(removeCodePointsCopy("a" + kEmoji + "-", "-"), "a" + kEmoji);

    std::string time = "12:30:45";
    // Returns what follows the last separator and cuts the text before that separator, which
    // itself is lost. Repeated calls thus take a time apart from the back: 45, then 30.
    EXPECT_EQ(takeAfterLast(time, ":"), "45");
    EXPECT_EQ(time, "12:30");
    EXPECT_EQ(takeAfterLast(time, ":"), "30");
    EXPECT_EQ(time, "12");
    // Without a separator the whole text is taken and an empty one remains, so a loop can stop on
    // the empty text.
    EXPECT_EQ(takeAfterLast(time, ":"), "12");
    EXPECT_EQ(time, "");
    std::string wide = "a" + kEuro + "b";
    EXPECT_EQ(takeAfterLast(wide, kEuro), "b");
    EXPECT_EQ(wide, "a");
}

TEST(Utf8Filters, Keep) {
    // The characters are A, hyphen, 1, space, b, ä, ß, euro sign, É, 9 and the emoji. É is there
    // because it is a letter but no umlaut: both letter filters drop it, while ß is kept by the
    // wider one.
    const std::string text = "A-1 b" + kAe + "\xC3\x9F" + kEuro + "\xC3\x89" "9" + kEmoji;
    EXPECT_EQ(keepAsciiLettersAndDigits(text), "A1b9");
    EXPECT_EQ(keepLettersDigitsAndUmlauts(text), "A1b" + kAe + "\xC3\x9F" "9");
    EXPECT_EQ(keepDigits(text), "19");
}

// Both conversions start from the same text, so a row also shows mappings that work in one
// direction.
TEST(Utf8Case, UpperAndLower) {
    struct Case {
        std::string text;
        std::string upper;
        std::string lower;
    };
    const Case cases[] = {
        {"stra\xC3\x9F" "e", "STRA\xC3\x9F" "E", "stra\xC3\x9F" "e"},        // ß has no counterpart
        {"\xC3\xBF", "\xC5\xB8", "\xC3\xBF"},                                // ÿ -> Ÿ
        {"\xC4\x89", "\xC4\x89", "\xC4\x89"},                                // ĉ unchanged
        {"\xCE\xB1\xD0\xB0", "\xCE\xB1\xD0\xB0", "\xCE\xB1\xD0\xB0"},        // Greek, Cyrillic unchanged
        {"\xC3\x84\xC3\x96\xC3\x9C", "\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC"},
        {"M\xC3\xBCller 12", "M\xC3\x9CLLER 12", "m\xC3\xBCller 12"},
        {"\xC9\xA8", "\xC6\x97", "\xC9\xA8"},                                // ɨ -> Ɨ, not back
        {"\xE1\xBA\x9E", "\xE1\xBA\x9E", "\xC3\x9F"},                        // ẞ -> ß
        {"\xE2\x84\xA2", "\xE2\x84\xA2", "\xE2\x84\xA2"},                    // above U+20AC
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toUpperCase(c.text), c.upper) << c.text;
        EXPECT_EQ(toLowerCase(c.text), c.lower) << c.text;
    }
    // ǰ has no single upper-case form; lower-casing composes it again.
    EXPECT_EQ(toUpperCase("\xC7\xB0"), "J\xCC\x8C");
    // The base letter is lowered and joined with the mark U+030C into one character, so three
    // bytes become two. Upper-casing goes the other way and lengthens the text.
    EXPECT_EQ(toLowerCase("J\xCC\x8C"), "\xC7\xB0");
    EXPECT_EQ(toLowerCase("j\xCC\x8C"), "\xC7\xB0");
    // The mark stays separate behind a character that has no composed form with it.
    EXPECT_EQ(toLowerCase(":\xCC\x8C"), ":\xCC\x8C");
    EXPECT_EQ(toLowerCase(toUpperCase("x\xC7\xB0y")), "x\xC7\xB0y");
}

TEST(Utf8Case, UndecodableBytesKept) {
    const std::string text = "a" + kEmoji + "\xFF" "b";
    EXPECT_EQ(toUpperCase(text), "A" + kEmoji + "\xFF" "B");
    EXPECT_EQ(toLowerCase("A" + kEmoji + "\xFF" "B"), text);
    // The bad byte stands between the letter and the mark, so the two are not neighbours and are
    // not composed.
    EXPECT_EQ(toLowerCase("J\xFF\xCC\x8C"), "j\xFF\xCC\x8C");
}

// With true as second argument each character is looked up by itself. The position is the start of
// the first refused character, or -1 for permitted text, unlike isValidUtf8, which then gives the
// last byte.
TEST(Utf8Permitted, TableMode) {
    struct Case {
        std::string text;
        bool permitted;
        std::ptrdiff_t pos;
    };
    const Case cases[] = {
        {"M\xC3\xBCller & S\xC3\xB6hne " + kEuro, true, -1},
        {"", true, -1},
        {"a\tb", false, 1},
        {"(c) \xC2\xA9", false, 4},
        {"x\xE2\x84\xA2", false, 1},            // U+2122 above U+20AC
        {"ab\xFF", false, 2},
        {"a" + kEmoji, false, 1},
        {"\xC2\xA0", false, 0},                 // no-break space
        {"M\xCC\x82", false, 1},                // a combining mark is not in the permitted set
    };
    for (const Case& c : cases) {
        std::ptrdiff_t pos = 99;
        EXPECT_EQ(isPermittedText(c.text, true, pos), c.permitted) << c.text;
        EXPECT_EQ(pos, c.pos) << c.text;
    }
}

// With false, sequences are judged as a whole: M with its combining mark passes although the mark
// alone is refused, and a tab passes too. Table mode refuses both texts.
TEST(Utf8Permitted, AutomatonMode) {
    EXPECT_TRUE(isPermittedText("M\xCC\x82", false));  // base letter with its mark
    EXPECT_TRUE(isPermittedText("a\tb", false));
    EXPECT_FALSE(isPermittedText("\xCC\x82", false));
    std::ptrdiff_t pos = 42;
    EXPECT_FALSE(isPermittedText("\x01", false, pos));
    EXPECT_EQ(pos, 42);  // not set in this mode
}

// The result lies behind the offending character, not at its start: the tab in the second case
// stands at 1 and gives 2. The flag lets tab and line ends through, but not other control
// characters such as 01.
TEST(Utf8Permitted, FirstInvalidCharacter) {
    EXPECT_EQ(findFirstInvalidCharacter("a\tb", true), -1);
    EXPECT_EQ(findFirstInvalidCharacter("a\tb", false), 2);
    EXPECT_EQ(findFirstInvalidCharacter("", false), -1);
    EXPECT_EQ(findFirstInvalidCharacter("a\r\n", true), -1);
    EXPECT_EQ(findFirstInvalidCharacter("a\x01", true), 2);
    // ä fills bytes 0 and 1 and the refused sign bytes 2 and 3, so the answer is 4.
    EXPECT_EQ(findFirstInvalidCharacter(kAe + "\xC2\xA9", false), 4);
    EXPECT_EQ(findFirstInvalidCharacter(kEuro, false), -1);
    // A sequence that cannot be decoded fails behind its first byte.
    EXPECT_EQ(findFirstInvalidCharacter("a\xFF", false), 2);
    EXPECT_EQ(findFirstInvalidCharacter("a" + kEmoji + "b", false), 2);
    EXPECT_EQ(findFirstInvalidCharacter("a" + kEmoji + "b", true), 2);
    EXPECT_EQ(findFirstInvalidCharacter(kAe + "\xE2\x82", false), 3);
}
