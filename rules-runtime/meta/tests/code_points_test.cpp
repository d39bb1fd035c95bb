/*
 * Checks UTF-8 decoding at three levels: one raw sequence, one validated code point, and the
 * character count of a whole text. The two decoding functions take the position by reference and
 * move it, so their tables state the expected position after failures as well as successes. The
 * levels differ in strictness: the first accepts overlong forms, the second refuses them, and the
 * count falls back to the number of bytes where decoding fails.
 */
#include "rules-runtime/meta/CodePoints.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kavrelrules_54_0 {
namespace {

// The position expected after a read that starts at or past the end. Being the largest value, it
// also ends a loop that runs while pos is less than the size.
constexpr std::size_t kNoPosition = std::numeric_limits<std::size_t>::max();

// For rows with ok false, byteCount and codePoint are not compared; their zeros say nothing about
// the result.
struct SequenceCase {
    const char* label;
    std::string bytes;
    std::size_t pos;
    bool ok;
    std::uint32_t byteCount;
    std::uint32_t codePoint;
    std::size_t posAfter;
    bool continuationBytesValid;
};

TEST(DecodeUtf8Sequence, ReadsOneSequenceAndMovesThePosition) {
    // For "\xC3\xA4" the lead gives 3 << 6 = 0xC0 and the second byte adds 0x24, which makes 0xE4.
    // On failure the position depends on the cause: a byte that cannot lead a supported sequence
    // is stepped over, a cut sequence leaves the position where it was, and a start at or past the
    // end sets kNoPosition.
    const SequenceCase cases[] = {
        {"ascii", "A", 0, true, 1, 0x41, 1, true},
        {"umlaut", "\xC3\xA4", 0, true, 2, 0xE4, 2, true},
        {"euro", "x\xE2\x82\xAC", 1, true, 3, 0x20AC, 4, true},
        {"four bytes", "\xF0\x9F\x98\x80", 0, true, 4, 0x1F600, 4, true},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, true, 4, 0x110000, 4, true},
        // Continuation bytes are not tested: their low seven bits are taken.
        {"lead then ascii", "\xC3\x41", 0, true, 2, 0xC1, 2, false},
        {"lead then lead", "\xC3\xC3", 0, true, 2, 0x03u << 6 | 0x43u, 2, false},
        {"overlong zero", "\xC0\x80", 0, true, 2, 0, 2, true},
        {"lone continuation", "\x80\x41", 0, false, 0, 0, 1, false},
        {"five-byte lead", "\xF8\x80\x80\x80\x80", 0, false, 0, 0, 1, false},
        {"cut sequence", "A\xE2\x82", 1, false, 0, 0, 1, false},
        {"0xFF with fewer than eight bytes left", "\xFF\x41\x42", 0, false, 0, 0, 0, false},
        {"at the end", "A", 1, false, 0, 0, kNoPosition, false},
        {"past the end", "A", 5, false, 0, 0, kNoPosition, false},
        {"empty", "", 0, false, 0, 0, kNoPosition, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::size_t pos = c.pos;
        const Utf8Sequence s = decodeUtf8Sequence(c.bytes, pos);
        EXPECT_EQ(s.ok, c.ok);
        EXPECT_EQ(pos, c.posAfter);
        EXPECT_EQ(s.continuationBytesValid, c.continuationBytesValid);
        if (c.ok) {
            EXPECT_EQ(s.byteCount, c.byteCount);
            EXPECT_EQ(s.codePoint, c.codePoint);
        }
    }
}

// ok and wellFormed are separate because a sequence can be accepted as one character and still not
// be valid UTF-8.
struct CodePointCase {
    const char* label;
    std::string bytes;
    bool ok;
    bool wellFormed;
    std::uint32_t codePoint;
    std::size_t posAfter;
};

TEST(DecodeNextCodePoint, RejectsOverlongAndSurrogatesAndTellsMalformedSequencesApart) {
    // The refused sequences are still stepped over as a whole: "\xE0\x80\xAF" yields 0x2F, which
    // fits in one byte, and moves the position by 3. "\xED\xA0\x80" gives 0xD000 | 0x800 = 0xD800,
    // the first surrogate.
    const CodePointCase cases[] = {
        {"ascii", "z", true, true, 0x7A, 1},
        {"two bytes", "\xC3\xBC", true, true, 0xFC, 2},
        {"largest code point", "\xF4\x8F\xBF\xBF", true, true, 0x10FFFF, 4},
        {"overlong zero", "\xC0\x80", false, false, 0, 2},
        {"overlong slash", "\xE0\x80\xAF", false, false, 0x2F, 3},
        {"surrogate", "\xED\xA0\x80", false, false, 0xD800, 3},
        // Accepted by the count of characters, but not well-formed UTF-8.
        {"above U+10FFFF", "\xF4\x90\x80\x80", true, false, 0x110000, 4},
        {"continuation byte that is not one", "\xC3\x41", true, false, 0xC1, 2},
        {"lone continuation", "\xBF", false, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::size_t pos = 0;
        const DecodedCodePoint d = decodeNextCodePoint(c.bytes, pos);
        EXPECT_EQ(d.ok, c.ok);
        EXPECT_EQ(d.wellFormed, c.wellFormed);
        EXPECT_EQ(pos, c.posAfter);
        if (c.ok) {
            EXPECT_EQ(d.codePoint, c.codePoint);
        }
    }
}

TEST(DecodeNextCodePoint, WalksATextCodePointByCodePoint) {
    // Sequences of one, two and three bytes, so the position goes 0, 1, 3, 6 and the loop stops at
    // the size of 6. One more call from there must fail and set kNoPosition.
    const std::string text = "a\xC3\xA4\xE2\x82\xAC";
    std::size_t pos = 0;
    std::vector<std::uint32_t> seen;
    while (pos < text.size()) seen.push_back(decodeNextCodePoint(text, pos).codePoint);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0x61, 0xE4, 0x20AC}));
    EXPECT_FALSE(decodeNextCodePoint(text, pos).ok);
    EXPECT_EQ(pos, kNoPosition);
}

TEST(CodePointLength, CountsCharactersAndFallsBackToBytes) {
    // The fallback applies to the whole text: "ab\xE2\x82" counts 4 bytes, not two letters and a
    // remainder. Sequences that are accepted though malformed still count as one character.
    // Letters after an escape are written in hex too, since a plain "b" would be read as a further
    // digit of the escape.
    const struct {
        const char* label;
        std::string bytes;
        std::size_t length;
    } cases[] = {
        {"empty", "", 0},
        {"umlaut and letter", "\xC3\xA4\x62", 2},
        {"overlong zero", "\xC0\x80", 2},
        {"surrogate", "\xED\xA0\x80", 3},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 1},
        {"lead byte then ascii", "\xC3\x41", 1},
        {"cut off at the end", "ab\xE2\x82", 4},
        {"failure in the middle", "ab\x80\x63\x64", 5},
        {"euro signs", "\xE2\x82\xAC\xE2\x82\xAC", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(codePointLength(c.bytes), c.length);
    }
}

}  // namespace
}  // namespace kavrelrules_54_0
