// The existence index: every prefix of a registered vector is known, and a
// wildcard position matches any index there.

#include "rules-runtime/eval/ExistenceIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavrelrules_54_0 {
namespace {

TEST(ExistenceIndex, KnowsEveryPrefixAndNothingElse) {
    ExistenceIndex index;
    index.registerIdentifier(RtInternalIdentifier("f", {2, 3}, 1));
    EXPECT_TRUE(index.contains({1}, -1));
    EXPECT_TRUE(index.contains({1, 2}, -1));
    EXPECT_TRUE(index.contains({1, 2, 3}, -1));
    EXPECT_FALSE(index.contains({1, 4}, -1));
    EXPECT_FALSE(index.contains({1, 2, 3, 9}, -1));  // no layer of length 4
    EXPECT_FALSE(index.contains({}, -1));
}

TEST(ExistenceIndex, WildcardPositionMatchesAnyIndexExceptAtThePrefixEnd) {
    ExistenceIndex index;
    index.registerIdentifier(RtInternalIdentifier("f", {2, 3}, 1));
    index.registerIdentifier(RtInternalIdentifier("g", {5, 3}, 4));
    EXPECT_TRUE(index.contains({1, 7, 3}, 0));  // position 1 is a wildcard
    EXPECT_FALSE(index.contains({1, 7}, 0));    // the last position is compared as it is
    EXPECT_TRUE(index.contains({1, 2}, 0));
    EXPECT_FALSE(index.contains({1, 7, 4}, 0));
    EXPECT_TRUE(index.contains({4, 1, 3}, 0));
    // The copies made for the wildcard do not disturb exact lookups.
    EXPECT_FALSE(index.contains({1, 7, 3}, -1));
    EXPECT_TRUE(index.contains({1, -4, 3}, -1));
}

}  // namespace
}  // namespace kavrelrules_54_0
