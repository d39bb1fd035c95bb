// The repetition-uniqueness cache: partners are recorded both ways, and a
// cleared cache is empty and unfilled.

#include "rules-runtime/eval/RepetitionNotUniqueErrorCache.h"

#include <gtest/gtest.h>

namespace kavrelrules_54_0 {
namespace {

TEST(RepetitionNotUniqueErrorCache, RecordsPartnersBothWays) {
    RepetitionNotUniqueErrorCache cache;
    cache.addPair({-2, 1, 1}, {-2, 1, 2});
    cache.addPair({-2, 1, 5}, {-2, 1, 5});
    EXPECT_TRUE(cache.contains({-2, 1, 1}));
    EXPECT_TRUE(cache.contains({-2, 1, 2}));
    EXPECT_FALSE(cache.contains({-2, 1, 3}));
    EXPECT_EQ(cache.partnersOf({-2, 1, 5})->size(), 1u);
    EXPECT_EQ(cache.partnersOf({-2, 1, 2})->size(), 2u);
    cache.setFilled();
    cache.clear();
    EXPECT_FALSE(cache.isFilled());
    EXPECT_FALSE(cache.contains({-2, 1, 1}));
}

}  // namespace
}  // namespace kavrelrules_54_0
