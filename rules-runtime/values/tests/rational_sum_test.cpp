/*
 * Checks sumOf and differenceOf against literal results and against the multiprecision functions
 * exactSumOf and exactDifferenceOf. The table covers reduction, signs and operands on either side
 * of 2^62; the random run then mixes sizes from small amounts to two-word numbers. Results must
 * agree in numerator and denominator, not just in value.
 */
#include "rules-runtime/values/RationalSum.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

BigRational rational(const std::string& numerator, const std::string& denominator) {
    return BigRational(BigInt(numerator), BigInt(denominator));
}

// Both parts of a and b, which compare equal only when both are the same.
void expectSame(const BigRational& actual, const BigRational& expected) {
    // Comparing the parts catches a result left unreduced: 2/4 against 1/2 fails here.
    EXPECT_EQ(boost::multiprecision::numerator(actual), boost::multiprecision::numerator(expected));
    EXPECT_EQ(boost::multiprecision::denominator(actual), boost::multiprecision::denominator(expected));
}

struct SumCase {
    BigRational a;
    BigRational b;
    std::string sum;
    std::string difference;
};

TEST(RationalSumTest, AddsAndSubtractsInLowestTerms) {
    // With all parts below 2^62, each cross product stays below 2^124 and the sum of two below
    // 2^125, which fits into 128 bits.
    const std::string nearBound = "4611686018427387903";  // 2^62 - 1
    const std::string atBound = "4611686018427387904";    // 2^62
    // In 25/2 - 2469/200 the common denominator 400 gives 62/400, which must be reduced to 31/200.
    // For nearBound/3 + 1/nearBound the raw denominator is three times nearBound; the factor 3
    // cancels, but the numerator still needs more than one word.
    const std::vector<SumCase> cases = {
        {rational("0", "1"), rational("0", "1"), "0", "0"},
        {rational("1", "2"), rational("1", "2"), "1", "0"},
        {rational("1", "6"), rational("1", "3"), "1/2", "-1/6"},
        {rational("-1", "4"), rational("1", "4"), "0", "-1/2"},
        {rational("25", "2"), rational("-2469", "200"), "31/200", "4969/200"},
        {rational("7", "1"), rational("-7", "1"), "0", "14"},
        {rational(nearBound, "1"), rational(nearBound, "1"), "9223372036854775806", "0"},
        {rational(nearBound, "3"), rational("1", nearBound),
         "7089215977519551319079180309210245804/4611686018427387903",
         "7089215977519551319079180309210245802/4611686018427387903"},
        {rational(atBound, "1"), rational("1", "1"), "4611686018427387905", "4611686018427387903"},
        {rational("1", atBound), rational("1", "2"), "2305843009213693953/4611686018427387904",
         "-2305843009213693951/4611686018427387904"},
        {rational("-" + nearBound, "1"), rational(nearBound, "1"), "0", "-9223372036854775806"},
    };
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.a.str() + " and " + c.b.str());
        EXPECT_EQ(sumOf(c.a, c.b).str(), c.sum);
        EXPECT_EQ(differenceOf(c.a, c.b).str(), c.difference);
        expectSame(sumOf(c.a, c.b), exactSumOf(c.a, c.b));
        expectSame(differenceOf(c.a, c.b), exactDifferenceOf(c.a, c.b));
    }
}

// Amounts with few decimals, parts of one word near and past the bound and of
// two words, all signs, against the multiprecision arithmetic.
TEST(RationalSumTest, MatchesTheMultiprecisionArithmetic) {
    std::mt19937_64 random(1601);
    std::uniform_int_distribution<int> kind(0, 4);
    const auto part = [&](bool denominator) {
        BigInt value;
        switch (kind(random)) {
            case 0: value = BigInt(random() % 1000); break;
            // A denominator of 100 makes the value an amount with two decimals.
            case 1: value = denominator ? BigInt(100) : BigInt(random() % 100000000); break;
            // Dropping two bits keeps the part below 2^62, whereas the next kind uses the full
            // word and mostly lands past that bound.
            case 2: value = BigInt(random() >> 2U); break;
            case 3: value = BigInt(random()); break;
            default: value = (BigInt(random()) << 64) + random(); break;
        }
        // The random draw can be 0, which is no valid denominator.
        if (denominator && value == 0) {
            value = 1;
        }
        return value;
    };
    for (int i = 0; i < 20000; ++i) {
        BigInt an = part(false);
        BigInt bn = part(false);
        if ((i & 1) != 0) {
            an = -an;
        }
        if ((i & 2) != 0) {
            bn = -bn;
        }
        const BigRational a(an, part(true));
        const BigRational b(bn, part(true));
        SCOPED_TRACE(a.str() + " and " + b.str());
        expectSame(sumOf(a, b), exactSumOf(a, b));
        expectSame(differenceOf(a, b), exactDifferenceOf(a, b));
        // expectSame records failures without ending the caller, so the loop stops here after the
        // first bad pair instead of reporting thousands.
        if (HasFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace kavrelrules_54_0
