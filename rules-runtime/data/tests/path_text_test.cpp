/*
 * Pins down the text helpers for slash-separated paths and for UTF-8, mostly through tables of
 * inputs and expected results. The path cases concentrate on missing, doubled and trailing
 * slashes, the UTF-8 cases on sequence lengths and ill-formed bytes. The cases share no state, and
 * SCOPED_TRACE names the table row that fails.
 */
#include "rules-runtime/data/PathText.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace kavrelrules_54_0 {
namespace {

// Stands for "no limit" as a depth or a count. Adding a start position to it would wrap around: 2
// + kAll is 1, which the "to the end" case would reveal.
constexpr std::uint64_t kAll = std::numeric_limits<std::uint64_t>::max();

// The depth is the number of slashes minus one, so a name without a slash has -1 and a top-level
// path 0.
TEST(PathText, DepthAndSlashes) {
    EXPECT_EQ(pathDepth("/EUER/AnlEÜR801"), 1);
    EXPECT_EQ(pathDepth("/EUER"), 0);
    EXPECT_EQ(pathDepth("6000017"), -1);
    EXPECT_EQ(countSlashes("/a//b/"), 4u);
}

// Depth n keeps the text before slash number n + 2. For "//" at depth 0 the second slash is at
// position 1, which leaves "/".
TEST(PathText, Prefix) {
    const struct {
        const char* path;
        std::uint64_t depth;
        const char* prefix;
    } cases[] = {
        {"/EUER/AnlEÜR801/Feld", 0, "/EUER"},
        {"/EUER/AnlEÜR801/Feld", 1, "/EUER/AnlEÜR801"},
        {"/EUER/AnlEÜR801/Feld", 2, "/EUER/AnlEÜR801/Feld"},
        {"/EUER/AnlEÜR801/Feld", kAll, "/EUER/AnlEÜR801/Feld"},
        {"/EUER", 0, "/EUER"},  // no second '/': the whole path at every depth
        {"/EUER", 3, "/EUER"},
        {"/", 0, "/"},
        {"", 0, ""},
        {"//", 0, "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " " << c.depth);
        EXPECT_EQ(pathPrefix(c.path, c.depth), c.prefix);
    }
}

// The expected text runs from position 1 to the next slash. The first character is skipped even
// when it is no slash, so "x" gives an empty text, while an empty path has no character to skip
// and throws.
TEST(PathText, FirstComponent) {
    EXPECT_EQ(firstPathComponent("/EUER/AnlEÜR801"), "EUER");
    EXPECT_EQ(firstPathComponent("/SE"), "SE");
    EXPECT_EQ(firstPathComponent("/"), "");
    EXPECT_EQ(firstPathComponent("x"), "");
    EXPECT_EQ(firstPathComponent("//a"), "");
    EXPECT_THROW((void)firstPathComponent(""), std::out_of_range);
}

// A bare prefix comparison would wrongly accept "/EUERX/A" under "/EUER". A base that already ends
// in '/' counts as lying under itself, one without it does not.
TEST(PathText, SlashAndUnderPath) {
    EXPECT_EQ(prependSlash("EUER"), "/EUER");
    EXPECT_TRUE(isUnderPath("/EUER", "/EUER/A"));
    EXPECT_FALSE(isUnderPath("/EUER", "/EUERX/A"));
    EXPECT_FALSE(isUnderPath("/EUER", "/EUER"));
    EXPECT_TRUE(isUnderPath("/EUER/", "/EUER/A"));
    EXPECT_TRUE(isUnderPath("/EUER/", "/EUER/"));
}

TEST(PathText, SubstringByCodePoints) {
    // The letter b is written as \x62 because a hex escape takes in all hex digits that follow:
    // "\xACb" would be read as one escape.
    const std::string text = "a\xC3\xA4\xE2\x82\xAC\x62";  // a ä € b
    // Start and count are in code points, so "middle" returns two characters in five bytes.
    // Ill-formed input ends the result with one replacement character: in "ab\xFF\x63\x64" the two
    // letters after the bad byte are dropped although the count would allow them.
    const struct {
        const char* label;
        std::string text;
        std::uint64_t start;
        std::uint64_t count;
        std::string expected;
    } cases[] = {
        {"middle", text, 1, 2, "\xC3\xA4\xE2\x82\xAC"},
        {"to the end", text, 2, kAll, "\xE2\x82\xAC\x62"},
        {"beyond the end", text, 9, 2, ""},
        {"nothing", text, 0, 0, ""},
        {"invalid byte at position 2", "ab\xFF\x63\x64", 0, 5, "ab\xEF\xBF\xBD"},
        {"invalid before the start", "a\x80\x62\x63", 2, 1, "\xEF\xBF\xBD"},
        {"invalid after the end is not reached", "ab\x80", 0, 2, "ab"},
        // Not well-formed: the replacement character, never another character.
        {"continuation byte that is not one", "x\xC3\x41y", 0, 4, "x\xEF\xBF\xBD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 1, "\xEF\xBF\xBD"},
        {"four bytes", "\xF0\x9F\x98\x80!", 0, 1, "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(substringByCodePoints(c.text, c.start, c.count), c.expected);
    }
}

// The values sit on both sides of the length limits: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
// 0x10000. A surrogate and a value above 0x10FFFF become U+FFFD.
TEST(PathText, AppendCodePoint) {
    const struct {
        std::uint32_t codePoint;
        std::string bytes;
    } cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE4, "\xC3\xA4"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, "\xEF\xBF\xBD"},
        {0xD800, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePoint);
        // The leading "<" shows that the function appends and keeps what the string already holds.
        std::string out = "<";
        appendCodePoint(out, c.codePoint);
        EXPECT_EQ(out, "<" + c.bytes);
    }
    // Zero needs its own check: a std::string built from a literal such as "\0" stops at the zero
    // byte and would be empty.
    std::string zero;
    appendCodePoint(zero, 0);
    EXPECT_EQ(zero, std::string(1, '\0'));
}

}  // namespace
}  // namespace kavrelrules_54_0
