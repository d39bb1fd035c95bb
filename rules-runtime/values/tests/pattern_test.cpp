/*
 * Checks a regex wrapper at three levels: a compiled Regex, a RegexMatcher that binds one regex to
 * one subject and hands out groups after matchesWhole(), and a cache that maps pattern text to a
 * shared Regex. The first tests work on matching and value semantics, the later ones on the cache.
 * Cache behaviour is observed from outside, by comparing the addresses of returned entries and by
 * counting calls of a compile function passed to PatternCache.
 */
#include "rules-runtime/values/Pattern.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include "testing/TestNames.h"

namespace kavrelrules_54_0 {
namespace {

struct WholeCase {
    const char* pattern;
    // A std::string rather than a C string, so that a subject with an embedded NUL keeps its full
    // length.
    std::string subject;
    bool matches;
};

class WholeMatch : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeMatch, MatchesOnlyTheWholeSubject) {
    const WholeCase& c = GetParam();
    const Regex regex(c.pattern);
    RegexMatcher matcher(regex, c.subject);
    EXPECT_EQ(matcher.matchesWhole(), c.matches) << c.pattern << " on " << c.subject;
}

// Whole matching is more than a plain search whose length is checked afterwards: for "ab|abc" on
// "abc" the first alternative stops after two characters, so the second must still be tried. The
// two-byte subject "a\0" must fail against "a", which shows that the NUL counts as a character.
// Case names use pattern and subject together because several patterns occur more than once and
// GoogleTest needs unique names.
INSTANTIATE_TEST_SUITE_P(Cases, WholeMatch,
                         ::testing::Values(WholeCase{"[0-9]+", "123", true}, WholeCase{"[0-9]+", "123x", false},
                                           WholeCase{"[0-9]+", "x123", false}, WholeCase{"ab|abc", "abc", true},
                                           WholeCase{"ab|abc", "ab", true}, WholeCase{"[0-9]*", "", true},
                                           WholeCase{"a", std::string("a\0", 2), false},
                                           // UTF mode: one letter is one character, not two bytes
                                           WholeCase{".", "\xC3\xA4", true},
                                           // invalid UTF-8 is no match, not an error
                                           WholeCase{".*", "a\xC3", false}, WholeCase{".*", "\xFF", false}),
                         [](const auto& info) { return testnames::from(info.param.pattern, info.param.subject); });

TEST(RegexMatcher, GroupsOfTheLastMatch) {
    const Regex regex("(a)|(b)");
    const std::string subject = "a";
    RegexMatcher matcher(regex, subject);
    ASSERT_TRUE(matcher.matchesWhole());
    // The count includes group 0, the whole match, so two parentheses give 3.
    EXPECT_EQ(matcher.groupCount(), 3U);
    EXPECT_EQ(matcher.group(0), "a");
    EXPECT_EQ(matcher.group(1), "a");
    // A group that took no part in the match reads the same as an index out of range: empty text,
    // no exception.
    EXPECT_EQ(matcher.group(2), "");
    EXPECT_EQ(matcher.group(7), "");
    EXPECT_EQ(matcher.groupBounds(0), std::make_pair(std::size_t{0}, std::size_t{1}));
    EXPECT_EQ(matcher.groupBounds(7), std::make_pair(std::size_t{0}, std::size_t{0}));
}

TEST(RegexMatcher, DateLikeGroups) {
    const Regex regex("([0-3][0-9])(.)([0-1][0-9])(.)([0-9]{4})");
    const std::string subject = "24.12.2016";
    RegexMatcher matcher(regex, subject);
    ASSERT_TRUE(matcher.matchesWhole());
    ASSERT_EQ(matcher.groupCount(), 6U);
    const std::vector<std::string> expected = {"24.12.2016", "24", ".", "12", ".", "2016"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(matcher.group(i), expected[i]) << i;
    }
}

TEST(RegexMatcher, NoGroupsBeforeOrAfterAFailedMatch) {
    const Regex regex("(x)");
    const std::string subject = "y";
    RegexMatcher matcher(regex, subject);
    // Groups may be asked for before any match has been tried.
    EXPECT_EQ(matcher.group(1), "");
    EXPECT_FALSE(matcher.matchesWhole());
    EXPECT_EQ(matcher.group(0), "");
    EXPECT_EQ(matcher.groupBounds(1), std::make_pair(std::size_t{0}, std::size_t{0}));
}

TEST(Regex, InvalidPatternIsRefusedWithItsText) {
    try {
        Regex regex("(");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Pattern ( nicht valide");
    }
}

TEST(Regex, CopiesAndMovesKeepWorkingCode) {
    Regex original("[a-c]+");
    Regex copy(original);
    Regex moved(std::move(original));
    Regex assigned("x");
    assigned = copy;
    const std::string subject = "abc";
    // The moved-from original is left out; the copy, the move target and the assigned object must
    // each match on their own.
    for (const Regex* r : {&copy, &moved, &assigned}) {
        RegexMatcher matcher(*r, subject);
        EXPECT_TRUE(matcher.matchesWhole());
    }
    Regex target("y");
    target = std::move(moved);
    RegexMatcher matcher(target, subject);
    EXPECT_TRUE(matcher.matchesWhole());
}

TEST(CachedPattern, SameTextGivesSameEntry) {
    const Regex& first = cachedPattern("[0-9]{3}");
    const Regex& second = cachedPattern(std::string("[0-9]{3}"));
    EXPECT_EQ(&first, &second);
    // Looking up a second pattern must not invalidate the first reference, which is matched with
    // below.
    EXPECT_NE(&first, &cachedPattern("[0-9]{4}"));
    const std::string subject = "123";
    RegexMatcher matcher(first, subject);
    EXPECT_TRUE(matcher.matchesWhole());
}

TEST(CachedPattern, InvalidPatternRaisesOnEveryCall) {
    for (int i = 0; i < 2; ++i) {
        try {
            cachedPattern("(");
            FAIL() << "no error on call " << i;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Pattern ( nicht valide");
        }
    }
    // the lock was released: other patterns still work
    EXPECT_NO_THROW(cachedPattern("[a-z]"));
}

// A global because the compile function is passed as a plain function pointer and cannot capture a
// local counter.
std::atomic<int> g_compilations{0};

Regex slowCountingCompile(const std::string& pattern) {
    ++g_compilations;
    // widen the window in which a second thread could compile the same text
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Regex(pattern, 0);
}

std::atomic<int> g_failures{0};

Regex countingFailingCompile(const std::string& pattern) {
    // Counts every call, the successful ones included, and does so before the constructor can
    // throw.
    ++g_failures;
    return Regex(pattern, 0);
}

TEST(PatternCacheThreads, ConcurrentFirstUseCompilesOnce) {
    g_compilations = 0;
    PatternCache cache(&slowCountingCompile);
    constexpr int kThreads = 8;
    std::vector<const Regex*> results(kThreads, nullptr);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ++ready;
            // Spinning until all eight threads have arrived makes their get() calls start nearly
            // together; without it the first thread could finish compiling before the last one
            // exists.
            while (ready.load() < kThreads) {
                std::this_thread::yield();
            }
            // Each thread writes only its own preallocated element, so the vector needs no lock,
            // and it is read only after the joins.
            results[static_cast<std::size_t>(i)] = &cache.get("[A-Z]{2}[0-9]+");
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(g_compilations.load(), 1);
    for (const Regex* r : results) {
        EXPECT_EQ(r, results[0]);
    }
}

TEST(PatternCache, FailedCompilationIsRetried) {
    g_failures = 0;
    PatternCache cache(&countingFailingCompile);
    EXPECT_THROW(cache.get("[a-"), std::runtime_error);
    EXPECT_THROW(cache.get("[a-"), std::runtime_error);
    EXPECT_EQ(g_failures.load(), 2);
    cache.get("[a-z]");
    cache.get("[a-z]");
    // Two failed attempts plus one successful compilation make 3; the second get("[a-z]") is
    // served from the cache.
    EXPECT_EQ(g_failures.load(), 3);
}

}  // namespace
}  // namespace kavrelrules_54_0
