/*
 * Builds exact fractions from separate integer and fraction digits plus a count of decimals, and
 * holds decimalValue against exactDecimalValue, the multiprecision reference. A fixed table pins
 * results near the limits of 64-bit integers, then random digit strings compare the two functions
 * with each other. The last test feeds results of decimalValue into further arithmetic.
 */
#include "rules-runtime/values/DecimalValue.h"

#include "NumberTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using number_test::ratText;

// The value is the two digit strings joined and divided by ten to the power of decimals: "12" and
// "345" with 3 decimals are 12345/1000. The decimals may exceed the number of fraction digits, as
// in "1250" with 2, which is 12,5.
struct ValueCase {
    bool negative;
    std::string intDigits;
    std::string fractionDigits;
    std::size_t decimals;
    std::string expected;
};

// Values around the edge between the machine-integer and the multiprecision way.
TEST(DecimalValueTest, GivesValuesInLowestTerms) {
    // 18446744073709551615 is the largest unsigned 64-bit value, and the row after it is the first
    // that no longer fits. Leading zeros must not count as size: 27 digits that amount to 7 are
    // still 7. Empty digit strings give 0, and a sign on zero is dropped.
    const std::vector<ValueCase> cases = {
        {false, "", "", 0, "0"},
        {true, "", "", 0, "0"},
        {false, "0", "", 3, "0"},
        {false, "1250", "", 2, "25/2"},
        {true, "12", "345", 3, "-2469/200"},
        {false, "", "05", 2, "1/20"},
        {false, "", "0001", 4, "1/10000"},
        {false, "", "25", 2, "1/4"},
        {false, "", "2", 1, "1/5"},
        {false, "", "8", 3, "1/125"},
        {true, "", "5", 19, "-1/2000000000000000000"},
        {false, "9999999999999999999", "", 0, "9999999999999999999"},
        {true, "9999999999999999999", "", 0, "-9999999999999999999"},
        {false, "9999999999", "9999999999", 10, "99999999999999999999/10000000000"},
        {false, "999999999", "9999999999", 10, "9999999999999999999/10000000000"},
        {false, "18446744073709551615", "", 0, "18446744073709551615"},
        {false, "18446744073709551616", "", 0, "18446744073709551616"},
        {false, "", "1", 20, "1/100000000000000000000"},
        {false, "1", "000000000000000000", 19, "1/10"},
        {false, "000000000000000000000000007", "", 0, "7"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.intDigits + "|" + c.fractionDigits + "|" + std::to_string(c.decimals));
        EXPECT_EQ(ratText(decimalValue(c.negative, c.intDigits, c.fractionDigits, c.decimals)), c.expected);
        EXPECT_EQ(ratText(exactDecimalValue(c.negative, c.intDigits, c.fractionDigits, c.decimals)), c.expected);
    }
}

// Leading zeros can occur, and a count of zero gives the empty string, so both kinds of input
// reach the comparison.
std::string randomDigits(std::mt19937_64& random, std::size_t count) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) {
        digits.push_back(static_cast<char>('0' + digit(random)));
    }
    return digits;
}

// The machine-integer way gives the multiprecision way's value, which compares
// equal only when numerator and denominator are the same.
TEST(DecimalValueTest, MatchesTheMultiprecisionWay) {
    // The fixed seed lets a failing input come back on the next run with the same standard
    // library.
    std::mt19937_64 random(20160101);
    // Up to 12 digits on each side make 24 together, more than the 20 digits of the largest 64-bit
    // value, so inputs fall on both sides of that limit.
    std::uniform_int_distribution<std::size_t> length(0, 12);
    std::uniform_int_distribution<std::size_t> extraDecimals(0, 8);
    for (int i = 0; i < 20000; ++i) {
        const bool negative = (i & 1) != 0;
        const std::string intDigits = randomDigits(random, length(random));
        const std::string fractionDigits = randomDigits(random, length(random));
        // The decimals are never fewer than the fraction digits. In one round of three up to 8
        // more are added, which shifts the digits further right.
        const std::size_t decimals = fractionDigits.size() + (i % 3 == 0 ? extraDecimals(random) : 0);
        const RationalNumber fast = decimalValue(negative, intDigits, fractionDigits, decimals);
        const RationalNumber exact = exactDecimalValue(negative, intDigits, fractionDigits, decimals);
        // ASSERT leaves the test at the first mismatch, so one fault does not print thousands of
        // messages.
        ASSERT_TRUE(fast == exact) << intDigits << "|" << fractionDigits << "|" << decimals << ": "
                                   << ratText(fast) << " != " << ratText(exact);
        ASSERT_EQ(boost::multiprecision::numerator(fast.get()), boost::multiprecision::numerator(exact.get()));
        ASSERT_EQ(boost::multiprecision::denominator(fast.get()), boost::multiprecision::denominator(exact.get()));
    }
}

// A value from the machine-integer way takes part in arithmetic like any other.
TEST(DecimalValueTest, ValuesWorkInArithmetic) {
    // The operands are 25/2 and -1/4. Their quotient is the whole number -50, which must come out
    // reduced and print without a denominator.
    const RationalNumber a = decimalValue(false, "12", "5", 1);
    const RationalNumber b = decimalValue(true, "", "25", 2);
    EXPECT_EQ(ratText(RationalNumber(a.get() + b.get())), "49/4");
    EXPECT_EQ(ratText(RationalNumber(a.get() * b.get())), "-25/8");
    EXPECT_EQ(ratText(RationalNumber(a.get() / b.get())), "-50");
    EXPECT_TRUE(a.get() > b.get());
}

}  // namespace
}  // namespace kavrelrules_54_0
