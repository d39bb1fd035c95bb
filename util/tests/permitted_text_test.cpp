/*
 * Checks findFirstRejectedByte from two sides: whole texts with the position they must yield, and
 * the transition table underneath, read entry by entry. A result of 0 means the text is accepted;
 * otherwise it is the 1-based position of the byte where recognition fails, or the length of the
 * text when it ends in the middle of a sequence. In the table, 0 leads back to the start state,
 * 255 rejects, and other values are the row of the next state. The table is shared, so the last
 * test also uses it from several threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "util/PermittedText.h"
#include "util/Utf8.h"

using ravo::util::findFirstRejectedByte;

namespace {

// Joins the UTF-8 forms of the given code points, so cases can be written in code points while
// expected positions count bytes: {'C', 0x0328} becomes three bytes, not two.
std::string u8(std::initializer_list<unsigned> codePoints) {
    std::string text;
    for (unsigned cp : codePoints) {
        text += ravo::util::utf8(static_cast<ravo::util::CodePoint>(cp));
    }
    return text;
}

const std::uint8_t* table() { return ravo::util::byteSequenceTable(ravo::util::permittedTextRuns()); }

// The table is one flat array with 256 entries per state, so state 2 and byte 0x20 are found at
// index 544. The state must be below byteSequenceStateCount().
std::uint8_t entry(std::size_t state, unsigned byte) { return table()[state * 256 + byte]; }

// The single code points of the permitted language.
std::set<unsigned> permittedSingles() {
    // Both ends of a range are included, and a single code point is written as a range with equal
    // ends. Gaps matter as much as ranges: 0x00AD is missing between the fourth and the fifth pair
    // and must therefore be rejected.
    const unsigned ranges[][2] = {
        {0x0009, 0x000A}, {0x000D, 0x000D}, {0x0020, 0x007E}, {0x00A0, 0x00AC}, {0x00AE, 0x017E}, {0x0187, 0x0188},
        {0x018F, 0x018F}, {0x0192, 0x0192}, {0x0197, 0x0197}, {0x01A0, 0x01A1}, {0x01AF, 0x01B0}, {0x01B7, 0x01B7},
        {0x01CD, 0x01DC}, {0x01DE, 0x01DF}, {0x01E2, 0x01F0}, {0x01F4, 0x01F5}, {0x01F8, 0x01FF}, {0x0212, 0x0213},
        {0x0218, 0x021B}, {0x021E, 0x021F}, {0x0227, 0x0233}, {0x0259, 0x0259}, {0x0268, 0x0268}, {0x0292, 0x0292},
        {0x02B0, 0x02B0}, {0x02B3, 0x02B3}, {0x02B9, 0x02BA}, {0x02BE, 0x02BF}, {0x02C6, 0x02C6}, {0x02C8, 0x02C8},
        {0x02CC, 0x02CC}, {0x02DC, 0x02DC}, {0x02E2, 0x02E2}, {0x0386, 0x0386}, {0x0388, 0x038A}, {0x038C, 0x038C},
        {0x038E, 0x03A1}, {0x03A3, 0x03CE}, {0x040D, 0x040D}, {0x0410, 0x042A}, {0x042C, 0x042C}, {0x042E, 0x044A},
        {0x044C, 0x044C}, {0x044E, 0x044F}, {0x045D, 0x045D}, {0x1D48, 0x1D48}, {0x1D57, 0x1D57}, {0x1E02, 0x1E03},
        {0x1E06, 0x1E07}, {0x1E0A, 0x1E11}, {0x1E17, 0x1E17}, {0x1E1C, 0x1E2B}, {0x1E2F, 0x1E37}, {0x1E3A, 0x1E3B},
        {0x1E40, 0x1E49}, {0x1E52, 0x1E5B}, {0x1E5E, 0x1E63}, {0x1E6A, 0x1E6F}, {0x1E80, 0x1E87}, {0x1E8C, 0x1E97},
        {0x1E9E, 0x1E9E}, {0x1EA0, 0x1EF9}, {0x2018, 0x201A}, {0x201C, 0x201E}, {0x2020, 0x2021}, {0x2026, 0x2026},
        {0x2030, 0x2030}, {0x2032, 0x2033}, {0x2039, 0x203A}, {0x2070, 0x2070}, {0x2074, 0x2079}, {0x207F, 0x2089},
        {0x20AC, 0x20AC}, {0x2122, 0x2122}, {0x221E, 0x221E}, {0x2264, 0x2265},
    };
    std::set<unsigned> singles;
    for (const auto& r : ranges) {
        for (unsigned cp = r[0]; cp <= r[1]; ++cp) {
            singles.insert(cp);
        }
    }
    return singles;
}

}  // namespace

TEST(PermittedTextRecogniser, RejectedPositions) {
    // Positions count bytes from 1, which leaves 0 free to mean that nothing was rejected, also
    // for the empty text.
    struct Case {
        const char* label;
        std::string text;
        std::size_t expected;
    };
    // In "C+0328 needs 0306" the letter is byte 1 and the mark bytes 2 and 3, so the "x" that
    // breaks the sequence is byte 4. Without the "x" the sequence is merely unfinished, and the
    // length 3 is reported. U+2212 after "x" fails only at byte 4, because its first two bytes, E2
    // 88, also begin the permitted U+221E. Texts with a zero byte pass their length explicitly,
    // since the string constructor would otherwise stop at the zero.
    const Case cases[] = {
        {"empty", "", 0},
        {"umlauts", "M\xC3\xBCller", 0},
        {"base with mark", u8({'M', 0x0302}), 0},
        {"mark at start", u8({0x0302}), 1},
        {"mark after space", u8({'a', ' ', 0x0302}), 3},
        {"C+0328 needs 0306", u8({'C', 0x0328}) + "x", 4},
        {"C+0328+0306", u8({'C', 0x0328, 0x0306}), 0},
        {"C+0328 at end", u8({'C', 0x0328}), 3},
        {"ends inside two-byte char", "ab\xC3", 3},
        {"DEL", "ab\x7F", 3},
        {"C0", "\xC0", 1},
        {"tab lf cr", "a\tb\nc\rd", 0},
        {"other control", "a\x01", 2},
        {"vertical tab", "\x0B", 1},
        {"trailing zero ignored", std::string("abc\0", 4), 0},
        {"zero alone", std::string("\0", 1), 0},
        {"zero inside", std::string("a\0b", 3), 2},
        {"euro", u8({0x20AC}), 0},
        {"minus sign U+2212", "x" + u8({0x2212}), 4},
        {"K 035F H", u8({'K', 0x035F, 'H'}), 0},
        {"K 035F h", u8({'K', 0x035F, 'h'}), 0},
        {"k 035F H", u8({'k', 0x035F, 'H'}), 4},
        {"K 035F at end", u8({'K', 0x035F}), 3},
        {"mark not allowed for A", u8({'A', 0x0300}), 3},
        {"A+030B", u8({'A', 0x030B}), 0},
        {"L+0325+0304 then text", u8({'L', 0x0325, 0x0304, 'x'}), 0},
        {"two marks where one allowed", u8({'M', 0x0302, 0x0302}), 4},
        {"three-byte base with mark", u8({0x1EA0, 0x0308, 0x1EE4, 0x0304}), 0},
        {"y umlaut acute", u8({0x00FF, 0x0301}), 0},
        {"four-byte sequence", "a\xF0\x9F\x98\x80", 2},
        {"lone continuation", "\x80", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findFirstRejectedByte(c.text), c.expected) << c.label;
    }
}

TEST(PermittedTextRecogniser, SingleCodePointsExactlyTheLanguage) {
    const std::set<unsigned> singles = permittedSingles();
    // The count guards the hand-written ranges against a slip: a range that is lost or widened by
    // accident shows up here before the long comparison below. It has to be changed together with
    // the ranges.
    ASSERT_EQ(singles.size(), 761u);
    // Starts at 1 because a zero at the end of a text is ignored, so a lone zero would be accepted
    // without being in the set.
    for (unsigned cp = 1; cp <= 0xFFFF; ++cp) {
        const std::string text = u8({cp});
        const bool accepted = findFirstRejectedByte(text) == 0;
        EXPECT_EQ(accepted, singles.count(cp) == 1) << std::hex << "U+" << cp;
    }
}

// Takes each base with each of its marks and expects acceptance, then tries the remaining marks on
// the same base and expects a rejection at an exact byte.
TEST(PermittedTextRecogniser, SequencesAndTheirMarks) {
    // base letters | marks, as the declaration format allows them
    struct Sequence {
        // The outer list of marks holds alternatives, the inner one the code points that follow
        // the base in that order. An inner list may end in a letter, as in {0x035F, 'H'}.
        std::vector<unsigned> bases;
        std::vector<std::vector<unsigned>> marks;
    };
    // Upper and lower case share a row only where they take the same marks; H, J, K and T differ
    // from their small letters. A prefix is complete only if it is listed itself: L takes 0x0325
    // with or without 0x0304, whereas C takes 0x0328 only when 0x0306 follows.
    const std::vector<Sequence> sequences = {
        {{'A', 'a'}, {{0x030B}}},
        {{'C', 'c'}, {{0x0300}, {0x0304}, {0x0306}, {0x0308}, {0x0315}, {0x0323}, {0x0326}, {0x0328, 0x0306}}},
        {{'D', 'd'}, {{0x0302}}},
        {{'F', 'f'}, {{0x0300}, {0x0304}}},
        {{'G', 'g'}, {{0x0300}}},
        {{'H'}, {{0x0304}, {0x0326}, {0x0331}}},
        {{'h'}, {{0x0304}, {0x0326}}},
        {{'J'}, {{0x0301}, {0x030C}}},
        {{'j'}, {{0x0301}}},
        {{'K'}, {{0x0300}, {0x0302}, {0x0304}, {0x0307}, {0x0315}, {0x031B}, {0x0326}, {0x035F, 'H'}, {0x035F, 'h'}}},
        {{'k'}, {{0x0300}, {0x0302}, {0x0304}, {0x0307}, {0x0315}, {0x031B}, {0x0326}, {0x035F, 'h'}}},
        {{'L', 'l'}, {{0x0302}, {0x0325}, {0x0325, 0x0304}, {0x0326}}},
        {{'M', 'm'}, {{0x0300}, {0x0302}, {0x0306}, {0x0310}}},
        {{'N', 'n'}, {{0x0302}, {0x0304}, {0x0306}, {0x0326}}},
        {{'P', 'p'}, {{0x0300}, {0x0304}, {0x0315}, {0x0323}}},
        {{'R', 'r'}, {{0x0306}, {0x0325}, {0x0325, 0x0304}}},
        {{'S', 's'}, {{0x0300}, {0x0304}, {0x031B, 0x0304}, {0x0331}}},
        {{'T'}, {{0x0300}, {0x0304}, {0x0308}, {0x0315}, {0x031B}}},
        {{'t'}, {{0x0300}, {0x0304}, {0x0315}, {0x031B}}},
        {{'U', 'u'}, {{0x0307}}},
        {{'Z', 'z'}, {{0x0300}, {0x0304}, {0x0306}, {0x0308}, {0x0327}}},
        {{0x00C7, 0x00E7}, {{0x0306}}},
        {{0x00DB, 0x00FB}, {{0x0304}}},
        {{0x00FF}, {{0x0301}}},
        {{0x010C, 0x010D}, {{0x0315}, {0x0323}}},
        {{0x0113, 0x014D}, {{0x030D}}},
        {{0x012A, 0x012B}, {{0x0301}}},
        {{0x017D, 0x017E}, {{0x0326}, {0x0327}}},
        {{0x1E32, 0x1E33, 0x1E62, 0x1E63, 0x1E6C, 0x1E6D}, {{0x0304}}},
        {{0x1EA0, 0x1EA1, 0x1ECC, 0x1ECD}, {{0x0308}}},
        {{0x1EE4, 0x1EE5}, {{0x0304}, {0x0308}}},
    };
    const unsigned allMarks[] = {0x0300, 0x0301, 0x0302, 0x0304, 0x0306, 0x0307, 0x0308, 0x030B, 0x030C, 0x030D,
                                 0x0310, 0x0315, 0x031B, 0x0323, 0x0325, 0x0326, 0x0327, 0x0328, 0x0331, 0x035F};
    std::size_t count = 0;
    for (const Sequence& s : sequences) {
        for (unsigned base : s.bases) {
            std::set<unsigned> firstMarks;
            for (const auto& marks : s.marks) {
                ++count;
                std::string text = u8({base});
                for (unsigned m : marks) {
                    text += u8({m});
                }
                EXPECT_EQ(findFirstRejectedByte(text), 0u) << text;
                // The extra letter shows that the recogniser is ready for ordinary text after the
                // sequence and does not merely accept at the end.
                EXPECT_EQ(findFirstRejectedByte(text + "a"), 0u) << text;
                // Only the first mark is noted, because the loop below tries single marks. A first
                // mark may be complete or need a successor, so it is left out there.
                firstMarks.insert(marks[0]);
            }
            // A mark the base does not take is rejected at its second byte when
            // another mark of the base shares its first byte, else at its first.
            const std::string baseText = u8({base});
            for (unsigned m : allMarks) {
                if (firstMarks.count(m) != 0) {
                    continue;
                }
                const std::string mark = u8({m});
                bool sharesLead = false;
                for (unsigned allowed : firstMarks) {
                    sharesLead = sharesLead || u8({allowed})[0] == mark[0];
                }
                // For 'A', which takes only 0x030B (CC 8B), the mark 0x0300 (CC 80) passes its
                // first byte and fails at 1 + 2 = 3. The mark 0x035F (CD 9F) shares no first byte
                // with it and fails at 1 + 1 = 2.
                EXPECT_EQ(findFirstRejectedByte(baseText + mark), baseText.size() + (sharesLead ? 2 : 1))
                    << std::hex << base << " " << m;
            }
        }
    }
    // Counts pairs of base and mark sequence: the row of C and c alone gives 2 * 8 = 16.
    EXPECT_EQ(count, 149u);
    // A mark never stands alone.
    for (unsigned m : allMarks) {
        EXPECT_EQ(findFirstRejectedByte(u8({m})), 1u) << std::hex << m;
    }
}

TEST(PermittedTextRecogniser, StartStateRow) {
    // The ASCII letters that can take a mark. They need a state of their own to remember the
    // letter, while a letter such as 'B' leads straight back to the start state.
    const std::string leadLetters = "ACDFGHJKLMNPRSTUZacdfghjklmnprstuz";
    // First bytes of the permitted multi-byte characters. 0xCC and 0xCD are absent because they
    // begin the combining marks, which is why a mark at the start of a text fails at byte 1.
    const unsigned leadBytes[] = {0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9,
                                  0xCA, 0xCB, 0xCE, 0xCF, 0xD0, 0xD1, 0xE1, 0xE2};
    const std::size_t states = ravo::util::byteSequenceStateCount();
    for (unsigned b = 0; b < 256; ++b) {
        const std::uint8_t e = entry(0, b);
        const bool leadsToState = e != 0 && e != 255;
        const bool ownState = (b < 128 && leadLetters.find(static_cast<char>(b)) != std::string::npos) ||
                              std::find(std::begin(leadBytes), std::end(leadBytes), b) != std::end(leadBytes);
        if (ownState) {
            EXPECT_TRUE(leadsToState) << b;
            EXPECT_LT(e, states) << b;
        } else if (b == 9 || b == 10 || b == 13 || (b >= 32 && b <= 126)) {
            EXPECT_EQ(e, 0) << b;
        } else {
            EXPECT_EQ(e, 255) << b;
        }
    }
    // After the lead byte 0xC3 (Latin-1 letters).
    const std::size_t c3 = entry(0, 0xC3);
    for (unsigned b = 0; b < 256; ++b) {
        const std::uint8_t e = entry(c3, b);
        // These second bytes complete U+00C7, U+00DB, U+00E7, U+00FB and U+00FF, which can take a
        // further mark and so lead on to another state. The other continuation bytes finish a
        // character and return to the start.
        if (b == 0x87 || b == 0x9B || b == 0xA7 || b == 0xBB || b == 0xBF) {
            EXPECT_TRUE(e != 0 && e != 255) << b;
        } else if (b >= 0x80 && b <= 0xBF) {
            EXPECT_EQ(e, 0) << b;
        } else {
            EXPECT_EQ(e, 255) << b;
        }
    }
}

TEST(PermittedTextRecogniser, TableShape) {
    const std::size_t states = ravo::util::byteSequenceStateCount();
    const std::uint8_t* first = table();
    EXPECT_EQ(first, table());  // built once, the same table afterwards
    // A space belongs to no sequence, so its column tells whether the text may stop in a state: 0
    // after a plain 'C', 255 once U+0328 has followed it.
    for (std::size_t s = 0; s < states; ++s) {
        // Acceptance at the end of the text is read from the column of the space.
        EXPECT_TRUE(entry(s, ' ') == 0 || entry(s, ' ') == 255) << s;
        for (unsigned b = 0; b < 256; ++b) {
            const std::uint8_t e = entry(s, b);
            EXPECT_TRUE(e == 255 || e < states) << s << " " << b;
        }
    }
    // Reads the very last cell of the table. The byte 0xFF does not occur in UTF-8, so the cell
    // must hold the rejecting value.
    EXPECT_EQ(entry(states - 1, 255), 255);
}

// The table is built on first use, so the threads can meet during the building only if no earlier
// test in the same process has already caused it.
TEST(PermittedTextRecogniserThreads, ConcurrentFirstUse) {
    // The threads only count mismatches; the total is checked after they are joined. The joins
    // must stay before that check, as the threads hold a reference to this local counter.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&failures] {
            for (int k = 0; k < 200; ++k) {
                if (findFirstRejectedByte("M\xC3\xBCller & S\xC3\xB6hne") != 0 || findFirstRejectedByte("\x01") != 1) {
                    ++failures;
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(failures.load(), 0);
}
