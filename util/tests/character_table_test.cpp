// The tables of this file are laid out by hand, one row per case.
// clang-format off
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "util/Utf8.h"

using ravo::util::CharacterInfo;
using ravo::util::characterInfo;
using ravo::util::CodePoint;

namespace {

// Both ends of a range are included, so {0xA5, 0xA5} adds one code point.
std::set<unsigned> rangesToSet(std::initializer_list<std::pair<unsigned, unsigned>> ranges) {
    std::set<unsigned> result;
    for (const auto& [lo, hi] : ranges) {
        for (unsigned cp = lo; cp <= hi; ++cp) {
            result.insert(cp);
        }
    }
    return result;
}

// The length is bounded by the field size, so a decomposition that fills its field without a
// terminating zero is still read correctly. The bytes are UTF-8: U+00C4 gives "A" followed by CC
// 88.
std::string decomposition(const CharacterInfo& row) {
    return std::string(reinterpret_cast<const char*>(row.decomposition),
                       strnlen(reinterpret_cast<const char*>(row.decomposition), sizeof row.decomposition));
}

}  // namespace

// The table has three parts. Rows 0 to 511 are indexed directly by code point, rows 512 to 919 are
// sorted by code point, and row 920 is a placeholder. Adding or removing a character shifts the
// later rows and changes the numbers below.
TEST(CharacterTable, LayoutAndCounts) {
    const CharacterInfo* table = ravo::util::characterTable();
    // Fatal on a mismatch, because the loops below index up to row 920.
    ASSERT_EQ(ravo::util::characterTableSize(), 921u);
    std::size_t repertoire = 0;
    std::size_t permitted = 0;
    for (std::size_t i = 0; i < 921; ++i) {
        // 0xFFFF marks a row without a character. 921 rows less 781 characters leave 140 such
        // rows: 139 gaps among the first 512 and the last row.
        if (table[i].codePoint != 0xFFFF) {
            ++repertoire;
            // Adding up the flags counts the permitted characters only as long as a flag is 0 or
            // 1.
            permitted += table[i].permitted;
        } else {
            // Placeholders need neutral contents, since a lookup that finds nothing hands out such
            // a row.
            EXPECT_EQ(table[i].category, 22u) << i;
            EXPECT_EQ(table[i].subCategory, 22u) << i;
            EXPECT_EQ(table[i].permitted, 0u) << i;
            EXPECT_EQ(table[i].otherCase, 0u) << i;
        }
    }
    EXPECT_EQ(repertoire, 781u);
    EXPECT_EQ(permitted, 186u);
    for (std::size_t i = 0; i < 512; ++i) {
        // A character below U+0200 has to sit at its own index; a gap is allowed, a shifted row is
        // not.
        EXPECT_TRUE(table[i].codePoint == i || table[i].codePoint == 0xFFFF) << i;
    }
    for (std::size_t i = 512; i < 920; ++i) {
        EXPECT_GE(table[i].codePoint, 0x200u) << i;
        EXPECT_NE(table[i].codePoint, 0xFFFFu) << i;
        // Row 511 belongs to the directly indexed part and may be a placeholder, so the comparison
        // starts with the second sorted row. Strictly rising code points also rule out duplicates.
        if (i > 512) {
            EXPECT_LT(table[i - 1].codePoint, table[i].codePoint) << i;
        }
    }
    EXPECT_EQ(table[920].codePoint, 0xFFFFu);
}

TEST(CharacterTable, PermittedSetIsLatin9Printables) {
    const std::set<unsigned> expected =
        rangesToSet({{0x20, 0x7E}, {0xA1, 0xA3}, {0xA5, 0xA5}, {0xA7, 0xA7}, {0xAA, 0xAC}, {0xAE, 0xB3},
                     {0xB5, 0xB5}, {0xB9, 0xBB}, {0xBF, 0xFF}, {0x152, 0x153}, {0x160, 0x161}, {0x178, 0x178},
                     {0x17D, 0x17E}, {0x20AC, 0x20AC}});
    // Guards the hand-written ranges themselves: 95 characters from 0x20 to 0x7E, 65 from 0xBF to
    // 0xFF and 26 from the other ranges make 186.
    ASSERT_EQ(expected.size(), 186u);
    // The counter is wider than 16 bits so that it can reach 0x10000 and end the loop; a 16-bit
    // counter would wrap to 0 after 0xFFFF. Code points without a row are covered too and must
    // come out as not permitted.
    for (unsigned cp = 0; cp <= 0xFFFF; ++cp) {
        EXPECT_EQ(characterInfo(static_cast<CodePoint>(cp)).permitted != 0, expected.count(cp) == 1)
            << std::hex << cp;
    }
}

TEST(CharacterTable, SampleRows) {
    struct Row {
        unsigned cp;
        // A latin9 of 0 means that the character has no byte there, as for U+00A8, whose position
        // Latin-9 gives to U+0161. Having a byte does not make a character permitted: U+0009 has
        // 0x09 and is still refused.
        unsigned category, subCategory, latin9, permitted, otherCase;
        // Expected UTF-8 bytes, empty where the character does not decompose. U+01FE gives U+00D8
        // followed by U+0301.
        std::string decomposition;
    };
    const Row rows[] = {
        {0x0041, 5, 6, 0x41, 1, 0x0061, ""},
        {0x00C4, 5, 6, 0xC4, 1, 0x00E4, "A\xCC\x88"},
        {0x00FF, 5, 7, 0xFF, 1, 0x0178, "y\xCC\x88"},
        {0x01FE, 5, 6, 0x00, 0, 0x01FF, "\xC3\x98\xCC\x81"},
        {0x20AC, 8, 13, 0xA4, 1, 0, ""},
        {0x0009, 0, 1, 0x09, 0, 0, ""},
        {0x00A0, 14, 15, 0x00, 0, 0, ""},   // no Latin-9 byte for the no-break space
        {0x0160, 5, 6, 0xA6, 1, 0x0161, "S\xCC\x8C"},
        {0x0030, 2, 3, 0x30, 1, 0, ""},
        {0x00B2, 2, 0, 0xB2, 1, 0, ""},
        {0x2018, 4, 11, 0x00, 0, 0, ""},
        {0x2019, 4, 12, 0x00, 0, 0, ""},
        {0x0028, 4, 16, 0x28, 1, 0, ""},
        {0x005F, 4, 19, 0x5F, 1, 0, ""},
        {0x002D, 4, 18, 0x2D, 1, 0, ""},
        {0x02B0, 5, 9, 0x00, 0, 0, ""},
        {0x00AA, 5, 0, 0xAA, 1, 0, ""},
        {0x00A8, 8, 9, 0x00, 0, 0, ""},
        {0x002B, 8, 10, 0x2B, 1, 0, ""},
        {0x00AE, 8, 0, 0xAE, 1, 0, ""},
        {0x0300, 20, 21, 0x00, 0, 0, ""},
    };
    for (const Row& r : rows) {
        // Checking the code point first tells a missing row, which reads 0xFFFF, from a row with
        // wrong contents.
        const CharacterInfo& row = characterInfo(static_cast<CodePoint>(r.cp));
        EXPECT_EQ(row.codePoint, r.cp) << std::hex << r.cp;
        EXPECT_EQ(row.category, r.category) << std::hex << r.cp;
        EXPECT_EQ(row.subCategory, r.subCategory) << std::hex << r.cp;
        EXPECT_EQ(row.latin9Code, r.latin9) << std::hex << r.cp;
        EXPECT_EQ(row.permitted, r.permitted) << std::hex << r.cp;
        EXPECT_EQ(row.otherCase, r.otherCase) << std::hex << r.cp;
        EXPECT_EQ(decomposition(row), r.decomposition) << std::hex << r.cp;
    }
}

// otherCase is a plain table entry, not a symmetric relation. U+0268 names U+0197, yet U+0197
// names nothing, so going there and back does not always return to the start.
TEST(CharacterTable, CaseCounterparts) {
    struct Pair {
        unsigned cp;
        unsigned otherCase;
    };
    const Pair pairs[] = {
        // letters without a counterpart
        {0x00B5, 0}, {0x00DF, 0}, {0x0108, 0}, {0x0109, 0}, {0x0130, 0}, {0x0131, 0}, {0x0149, 0},
        {0x0197, 0}, {0x01F0, 0}, {0x0391, 0}, {0x03B1, 0}, {0x0410, 0}, {0x0430, 0}, {0x1EAC, 0},
        {0x1E96, 0},
        // counterparts outside the repertoire, and pairs that are not mutual
        {0x0227, 0x0226}, {0x1E17, 0x1E16}, {0x1E2F, 0x1E2E}, {0x0268, 0x0197}, {0x1EAD, 0x1EAC},
        {0x1E9E, 0x00DF},
        // ordinary pairs
        {0x0061, 0x0041}, {0x00E4, 0x00C4}, {0x0178, 0x00FF}, {0x0152, 0x0153}, {0x01CD, 0x01CE},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(characterInfo(static_cast<CodePoint>(p.cp)).otherCase, p.otherCase) << std::hex << p.cp;
    }
}

TEST(CharacterTable, LookupOutsideTheRepertoire) {
    // The values cover gaps in the directly indexed part, such as U+00AD, and absent code points
    // above it, such as U+20AD right after U+20AC.
    for (unsigned cp : {0x0000u, 0x007Fu, 0x00ADu, 0x0180u, 0x0200u, 0x2212u, 0x20ADu, 0xFFFEu, 0xFFFFu}) {
        const CharacterInfo& row = characterInfo(static_cast<CodePoint>(cp));
        // A miss yields a placeholder row, not an error, so a caller recognises it by a code point
        // that differs from the one asked for. U+FFFF itself cannot be told apart in this way.
        EXPECT_EQ(row.codePoint, 0xFFFFu) << std::hex << cp;
        EXPECT_EQ(row.permitted, 0u) << std::hex << cp;
    }
    EXPECT_EQ(characterInfo(0x2265).codePoint, 0x2265u);
    EXPECT_EQ(characterInfo(0x0259).codePoint, 0x0259u);
}

TEST(CharacterTable, IndexListing) {
    std::ostringstream out;
    ravo::util::printCharacterTableIndex(out);
    const std::string text = out.str();
    // Sixteen entries to a line; U+0000 is not in the table, U+0009 is row 9.
    const std::string firstLine = text.substr(0, text.find('\n'));
    // An entry is the row number in hex, or 0xffff for a code point without a row. No blank
    // follows the last entry of the line.
    EXPECT_EQ(firstLine,
              "0xffff 0xffff 0xffff 0xffff 0xffff 0xffff 0xffff 0xffff 0xffff 0x0009 0x000a 0xffff 0xffff "
              "0x000d 0xffff 0xffff");
    // The listing stops after U+20AC.
    std::size_t euroRow = 0;
    // In the sorted part the row number differs from the code point, so it has to be searched for.
    while (ravo::util::characterTable()[euroRow].codePoint != 0x20AC) {
        ++euroRow;
    }
    char expectedLast[8];
    std::snprintf(expectedLast, sizeof expectedLast, "0x%04zx", euroRow);
    // Keeps the subtraction below from wrapping around when the listing is too short.
    ASSERT_GE(text.size(), 8u);
    // Seven characters are "0x", four digits and the newline.
    EXPECT_EQ(text.substr(text.size() - 7), std::string(expectedLast) + "\n");
}
