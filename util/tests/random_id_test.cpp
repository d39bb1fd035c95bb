/*
 * Tests the seed, the identifiers and the integers drawn from a std::mt19937. The engine is passed
 * in and advanced by each draw, so a fixed seed makes a whole test repeatable, and inserting a
 * draw changes what later calls return. The C++ standard fixes the output of this engine, which is
 * why exact numbers can be expected.
 */
#include "util/RandomId.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "util/RavoException.h"

namespace {

using namespace ravo::util;

// Nine digits and 25 letters, 34 characters in all; '0' and 'O' are left out.
const std::string kAlphabet = "123456789ABCDEFGHIJKLMNPQRSTUVWXYZ";

TEST(RandomSeedTest, ChainedDigestOfTimeProcessAndClock) {
    // The seed depends on nothing but the three arguments, so literal values can be compared.
    // Three zeros still give a non-zero seed.
    EXPECT_EQ(randomSeedOf(1454281198123LL, 4242u, 777u), 18027976345522660905ULL);
    EXPECT_EQ(randomSeedOf(0, 0, 0), 5713947174755458983ULL);
}

TEST(RandomSeedTest, FreshEnginesDraw) {
    std::mt19937 engine = seedRandomEngine();
    EXPECT_EQ(randomId(engine, 3).size(), 3u);
}

TEST(RandomIdTest, UsesExactlyTheAlphabet) {
    std::mt19937 engine(12345);
    std::set<char> seen;
    // 15000 characters are drawn, about 440 for each of the 34, so a character missing from the
    // set points to the mapping and not to chance.
    for (int i = 0; i < 5000; ++i) {
        const std::string id = randomId(engine, 3);
        ASSERT_EQ(id.size(), 3u);
        for (const char c : id) {
            ASSERT_NE(kAlphabet.find(c), std::string::npos) << id;
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), kAlphabet.size());
    EXPECT_EQ(seen.count('0'), 0u);
    EXPECT_EQ(seen.count('O'), 0u);
    EXPECT_EQ(kRandomIdAlphabetSize, 34u);
}

TEST(RandomIdTest, SameSeedSameIdentifiers) {
    std::mt19937 a(99), b(99);
    // Both engines stay in step only because each round draws the same length from both.
    for (const std::size_t length : {1u, 3u, 8u}) {
        EXPECT_EQ(randomId(a, length), randomId(b, length));
    }
    EXPECT_EQ(randomId(a, 50000).size(), 50000u);  // a long identifier is no failed attempt
    EXPECT_EQ(randomId(a, 0), "");
}

TEST(RandomIdTest, ExcludedTextNeverOccurs) {
    std::mt19937 engine(7);
    for (int i = 0; i < 3000; ++i) {
        const std::string id = randomIdExcluding(engine, 3, {"AB"});
        ASSERT_EQ(id.size(), 3u);
        ASSERT_EQ(id.find("AB"), std::string::npos) << id;
    }
}

TEST(RandomIdTest, NewOccurrenceFormedByRemovalIsRemovedToo) {
    // Only "A" and "B" survive, and never next to each other in that order:
    // removing a single character often joins an "A" and a "B".
    std::set<std::string> excluded = {"AB"};
    for (const char c : kAlphabet) {
        if (c != 'A' && c != 'B') {
            excluded.insert(std::string(1, c));
        }
    }
    // Without "AB" no B may follow an A, so all Bs come first. For three characters that leaves
    // four of the eight combinations.
    const std::set<std::string> allowed = {"AAA", "BAA", "BBA", "BBB"};
    std::mt19937 engine(2016);
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        const std::string id = randomIdExcluding(engine, 3, excluded);
        ASSERT_EQ(allowed.count(id), 1u) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen, allowed);
}

TEST(RandomIdTest, GivesUpWhenTheExcludedTextsRuleOutEveryIdentifier) {
    std::set<std::string> everyCharacter;
    for (const char c : kAlphabet) {
        everyCharacter.insert(std::string(1, c));
    }
    // The length appears in the message, as does the number of excluded texts, so both lengths
    // must fail with their own wording.
    for (const std::size_t length : {1u, 3u}) {
        std::mt19937 engine(1);
        try {
            randomIdExcluding(engine, length, everyCharacter);
            FAIL() << "no exception for length " << length;
        } catch (const ravo::exception::RavoException& e) {
            EXPECT_EQ(e.getCode(), 610001032u);
            EXPECT_EQ(e.getText(), "Es konnte keine Zufallskennung der Laenge " + std::to_string(length) +
                                       " erzeugt werden, die keinen der 34 ausgeschlossenen Texte enthaelt "
                                       "(10000 Versuche)");
        }
    }
    // A single identifier left is still found.
    std::set<std::string> allButZ = everyCharacter;
    allButZ.erase("Z");
    std::mt19937 engine(1);
    // Three random characters give "ZZZ" only once in 34 * 34 * 34 = 39304 draws on average.
    // Discarding whole identifiers would probably exhaust the 10000 attempts, so surviving
    // characters have to be kept.
    EXPECT_EQ(randomIdExcluding(engine, 3, allButZ), "ZZZ");
}

TEST(RandomIntTest, Range) {
    std::mt19937 engine(5489u);
    EXPECT_EQ(randomInt(engine, 0, 10), 8);  // first output 3499211612: 3499211612 * 10 >> 32
    std::mt19937 again(5489u);
    // A new engine with the same seed repeats the first output, 3499211612. Halved to fit 31 bits
    // it gives 1749605806.
    EXPECT_EQ(randomNonNegativeInt(again), 1749605806);

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = randomInt(engine, -3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        seen.insert(v);
        ASSERT_EQ(randomInt(engine, 41, 42), 41);
        // The width of this interval, 4294967295, does not fit into an int, so it must not be
        // computed as one.
        const std::int32_t wide = randomInt(engine, INT32_MIN, INT32_MAX);
        ASSERT_LT(wide, INT32_MAX);
        ASSERT_GE(randomNonNegativeInt(engine), 0);
    }
    // The upper bound is excluded, which leaves the six values from -3 to 2.
    EXPECT_EQ(seen.size(), 6u);
}

TEST(RandomIntTest, EmptyIntervalThrows) {
    std::mt19937 engine(1);
    // {5, 5} is empty because the upper bound does not belong to the interval. The last pair needs
    // a real comparison of the bounds, since their difference overflows an int.
    for (const auto& [min, max] : std::vector<std::pair<int, int>>{{5, 5}, {6, 5}, {INT32_MAX, INT32_MIN}}) {
        try {
            randomInt(engine, min, max);
            ADD_FAILURE() << min << " " << max;
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), "Zufallszahl im ungueltigen Intervall angefordert: min ist nicht kleiner max");
        }
    }
}

}  // namespace
