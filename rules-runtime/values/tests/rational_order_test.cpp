/*
 * Compares two ways of ordering rationals: orderOf, the function under test, and exactOrderOf, the
 * multiprecision reference. A fixed table sets the expected sign for chosen pairs, then a seeded
 * random run only demands that both functions agree. Both parts concentrate on values around and
 * beyond one 64-bit word.
 */
#include "rules-runtime/values/RationalOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

BigRational rational(const std::string& numerator, const std::string& denominator) {
    return BigRational(BigInt(numerator), BigInt(denominator));
}

struct OrderCase {
    BigRational a;
    BigRational b;
    // Exactly -1, 0 or 1, since the results are compared for equality and not just by sign.
    int expected;
};

TEST(RationalOrderTest, OrdersAcrossSignsSizesAndWords) {
    const std::string maxWord = "18446744073709551615";   // 2^64 - 1
    const std::string pastWord = "18446744073709551616";  // 2^64
    // Several pairs fit into one word while their cross products do not, such as (2^64 - 1) * 3.
    // The last pair is the tightest: with n = 2^64 - 2 it compares n/(n+1) with (n-1)/n, whose
    // cross products n * n and n * n - 1 differ by just 1, so any loss of precision would make
    // them look equal.
    const std::vector<OrderCase> cases = {
        {rational("0", "1"), rational("0", "1"), 0},
        {rational("0", "1"), rational("1", "3"), -1},
        {rational("0", "1"), rational("-1", "3"), 1},
        {rational("-1", "3"), rational("1", "3"), -1},
        {rational("1", "3"), rational("1", "3"), 0},
        {rational("1", "3"), rational("1", "2"), -1},
        {rational("-1", "3"), rational("-1", "2"), 1},
        {rational("25", "2"), rational("12", "1"), 1},
        {rational(maxWord, "1"), rational(maxWord, "1"), 0},
        {rational(maxWord, "2"), rational(maxWord, "3"), 1},
        {rational("-" + maxWord, "2"), rational("-" + maxWord, "3"), -1},
        {rational(maxWord, "1"), rational(pastWord, "1"), -1},
        {rational(pastWord, "1"), rational(maxWord, "1"), 1},
        {rational("-" + pastWord, "1"), rational("-" + maxWord, "1"), -1},
        {rational("1", pastWord), rational("1", maxWord), -1},
        {rational("18446744073709551614", maxWord), rational("18446744073709551613", "18446744073709551614"), 1},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.a.str() + " vs " + c.b.str());
        EXPECT_EQ(orderOf(c.a, c.b), c.expected);
        // Swapping the operands must flip the sign, which also runs each pair through the opposite
        // branch.
        EXPECT_EQ(orderOf(c.b, c.a), -c.expected);
        EXPECT_EQ(exactOrderOf(c.a, c.b), c.expected);
    }
}

// Near values (same magnitude, neighbouring numerators and denominators) and
// values of one and of two machine words, against the multiprecision order.
TEST(RationalOrderTest, MatchesTheMultiprecisionOrder) {
    // The fixed seed keeps a failing pair reproducible.
    std::mt19937_64 random(2016);
    std::uniform_int_distribution<int> kind(0, 3);
    const auto part = [&](bool denominator) {
        BigInt value;
        switch (kind(random)) {
            case 0: value = BigInt(random() % 1000); break;
            case 1: value = BigInt(random() % 100000000); break;
            case 2: value = BigInt(random()); break;
            default: value = (BigInt(random()) << 64) + random(); break;
        }
        // A rational cannot have denominator zero, and both small ranges can draw one.
        if (denominator && value == 0) {
            value = 1;
        }
        return value;
    };
    for (int i = 0; i < 20000; ++i) {
        BigInt an = part(false);
        BigInt ad = part(true);
        // For i % 4 == 0 neither sign is flipped below, so a and b stay non-negative with
        // neighbouring numerators.
        BigInt bn = (i % 4 == 0) ? BigInt(an + 1) : part(false);
        BigInt bd = (i % 4 == 1) ? BigInt(ad + 1) : part(true);
        // The two low bits of i run through all four sign combinations.
        if ((i & 1) != 0) {
            an = -an;
        }
        if ((i & 2) != 0) {
            bn = -bn;
        }
        const BigRational a(an, ad);
        const BigRational b(bn, bd);
        ASSERT_EQ(orderOf(a, b), exactOrderOf(a, b)) << a.str() << " vs " << b.str();
    }
}

}  // namespace
}  // namespace kavrelrules_54_0
