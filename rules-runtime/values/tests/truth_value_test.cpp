/*
 * Checks the three-valued or and and on every pair of 0, 1 and 2, then their treatment of operands
 * outside that range.
 */
#include "rules-runtime/values/TruthValue.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kavrelrules_54_0 {
namespace {

TEST(TruthValueTest, OrIsTheSmallerAndAndTheLarger) {
    // [a][b]
    const TruthValue orTable[3][3] = {{0, 0, 0}, {0, 1, 1}, {0, 1, 2}};
    // Rows are the first operand: and(1, 2) is 2, or(1, 2) is 1.
    const TruthValue andTable[3][3] = {{0, 1, 2}, {1, 1, 2}, {2, 2, 2}};
    for (TruthValue a = 0; a <= 2; ++a) {
        for (TruthValue b = 0; b <= 2; ++b) {
            SCOPED_TRACE(testing::Message() << a << "," << b);
            EXPECT_EQ(truthOr(a, b), orTable[a][b]);
            EXPECT_EQ(truthAnd(a, b), andTable[a][b]);
        }
    }
}

TEST(TruthValueTest, OnlyTheSecondOperandIsChecked) {
    for (const TruthValue bad : {-1, 3, 100}) {
        SCOPED_TRACE(bad);
        try {
            (void)truthOr(0, bad);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid validation result type.");
        }
        EXPECT_THROW((void)truthAnd(0, bad), std::invalid_argument);
        // A bad first operand is returned unchanged beside 2 or 0. Beside 1, and yields the
        // reservation value even for 100, where the larger would be 100.
        EXPECT_EQ(truthOr(bad, 2), bad);
        EXPECT_EQ(truthAnd(bad, 0), bad);
        EXPECT_EQ(truthAnd(bad, 1), TRUTH_TRUE_WITH_RESERVATION);
    }
}

}  // namespace
}  // namespace kavrelrules_54_0
