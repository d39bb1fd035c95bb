/*
 * Pins down exact rational arithmetic in which each number also carries marks about how far it can
 * be relied on. Operands come from literals, field values or the shared constants, go through a
 * static operation of ZALRationalNumber, and are compared as the text that describe() gives: the
 * reduced fraction or NaN, followed by mark letters. L says the true value may be larger than the
 * one shown, H that it may be smaller, A goes with absent input and E with a number that has no
 * value of its own. The tables therefore check value and marks in one string.
 */
#include "rules-runtime/values/ZALRationalNumber.h"

#include "NumberTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using number_test::describe;
using number_test::num;
using Z = ZALRationalNumber;

TEST(RationalNumberTest, LiteralArithmeticIsExact) {
    EXPECT_EQ(describe(Z::add(Z::fromLiteral("500"), Z::fromLiteral("100"))), "600");
    // A third has no finite decimal form, so multiplying back to exactly 1 shows that nothing is
    // rounded in between.
    const Z third = Z::divide(Z::fromLiteral("1"), Z::fromLiteral("3"));
    EXPECT_EQ(describe(third), "1/3");
    EXPECT_EQ(describe(Z::multiply(third, Z::fromLiteral("3"))), "1");
    EXPECT_EQ(describe(Z::fromLiteral("0,1")), "1/10");
    EXPECT_EQ(describe(Z::add(Z::fromLiteral("0,1"), Z::fromLiteral("0,2"))), "3/10");
    // Literals use a decimal comma, and exponent notation is refused.
    EXPECT_THROW((void)Z::fromLiteral("1e3"), std::runtime_error);
}

TEST(RationalNumberTest, UndefinedOperandsAndZeroDivisorNeverRaise) {
    // Zero is among the operands, so 0/0 is covered too, and the marked ones show that NaN comes
    // out without marks.
    const std::vector<Z> operands = {num("5"),       num("0"),       num("-3", "L"),
                                     num("2", "AH"), EMPTY_NUMBER(), ABSENT_NUMBER()};
    for (const Z& x : operands) {
        SCOPED_TRACE(describe(x));
        EXPECT_EQ(describe(Z::divide(x, num("0"))), "NaN");
        // The empty number counts as 0 in arithmetic and is therefore a zero divisor as well.
        EXPECT_EQ(describe(Z::divide(x, EMPTY_NUMBER())), "NaN");
        EXPECT_EQ(describe(Z::add(UNDEFINED_NUMBER(), x)), "NaN");
        EXPECT_EQ(describe(Z::subtract(x, UNDEFINED_NUMBER())), "NaN");
        EXPECT_EQ(describe(Z::multiply(UNDEFINED_NUMBER(), x)), "NaN");
        EXPECT_EQ(describe(Z::max(x, UNDEFINED_NUMBER())), "NaN");
        EXPECT_EQ(describe(Z::min(UNDEFINED_NUMBER(), x)), "NaN");
        EXPECT_EQ(describe(Z::power(UNDEFINED_NUMBER(), x)), "NaN");
    }
    EXPECT_EQ(describe(Z::abs(UNDEFINED_NUMBER())), "NaN");
    EXPECT_EQ(describe(Z::round(UNDEFINED_NUMBER(), 2, 0)), "NaN");
    EXPECT_TRUE(Z::divide(num("1", "AL"), num("0")).isUndefined());
    // The marks of an undefined operand are not carried on.
    const Z markedUndefined = Z::fromParts(NO_RATIONAL(), true, true, true, true);
    EXPECT_EQ(describe(Z::add(markedUndefined, num("1"))), "NaN");
}

struct FieldCase {
    ZALString field;
    // Matters for an empty field: if negatives are ruled out, the unknown value can only be 0 or
    // more, so the assumed 0 cannot be too high and H is dropped. nullopt gives the same result as
    // true.
    std::optional<bool> negativeAllowed;
    std::string expected;
};

TEST(RationalNumberTest, ReadsFieldValues) {
    // An explicitly built empty string gives "0 E" without L and H, unlike EMPTY_STRING(), so the
    // two are not interchangeable.
    const std::vector<FieldCase> cases = {
        {EMPTY_STRING(), true, "0 LHE"},
        {EMPTY_STRING(), false, "0 LE"},
        {EMPTY_STRING(), std::nullopt, "0 LHE"},
        {ABSENT_STRING(), true, "0 AE"},
        {ABSENT_STRING(), std::nullopt, "0 AE"},
        {ZALString("12,50", false, false), true, "25/2"},
        {ZALString("-7", false, false), std::nullopt, "-7"},
        {ZALString("", false, false), true, "0 E"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(describe(Z::fromFieldValue(c.field, c.negativeAllowed)), c.expected);
    }
    const Z empty = Z::fromFieldValue(EMPTY_STRING(), true);
    EXPECT_TRUE(empty.isMarkedEmpty());
    EXPECT_FALSE(empty.hasValue());
    EXPECT_FALSE(empty.isUndefined());
    const Z absent = Z::fromFieldValue(ABSENT_STRING(), true);
    // The absent field prints E as well, yet isMarkedEmpty() is false for it; E goes with
    // hasValue() being false, not with isMarkedEmpty().
    EXPECT_TRUE(absent.isAbsent());
    EXPECT_FALSE(absent.isMarkedEmpty());
    EXPECT_FALSE(absent.hasValue());
    EXPECT_FALSE(absent.isUndefined());
    EXPECT_THROW((void)Z::fromFieldValue(ZALString("1 000", false, false), true), std::runtime_error);
}

struct OpCase {
    const char* name;
    // Stored as a callable so that the operation runs inside the loop, where a failed expectation
    // is reported under the name of its case.
    std::function<Z()> op;
    std::string expected;
};

TEST(RationalNumberTest, PropagatesMarks) {
    const Z fieldLow = Z::fromFieldValue(EMPTY_STRING(), false);  // 0, only mayBeTooLow
    // Expected marks follow from moving each operand in its marked direction. In 6 / 2L the
    // divisor may grow, so 3 may be too high; in 6 / 2H it may shrink past zero, so the quotient
    // can go either way. A negative factor swaps L and H, and an exact zero factor cancels them.
    // For max, 3H against an exact 3 stays unmarked because the exact operand is a floor, while 5
    // against 3L gets L because the 3 might really exceed 5. A survives from one operand, but in
    // these sums E needs both: empty + 5 gives "5 LH".
    const std::vector<OpCase> cases = {
        {"7 - empty", [&] { return Z::subtract(num("7"), fieldLow); }, "7 H"},
        {"empty - 7", [&] { return Z::subtract(fieldLow, num("7")); }, "-7 L"},
        {"-2 * empty", [&] { return Z::multiply(num("-2"), fieldLow); }, "0 H"},
        {"add L+H", [] { return Z::add(num("2", "L"), num("3", "H")); }, "5 LH"},
        {"add absent", [] { return Z::add(ABSENT_NUMBER(), num("5")); }, "5 A"},
        {"add empty+empty", [] { return Z::add(EMPTY_NUMBER(), EMPTY_NUMBER()); }, "0 LHE"},
        {"add empty+5", [] { return Z::add(EMPTY_NUMBER(), num("5")); }, "5 LH"},
        {"sub L-L", [] { return Z::subtract(num("5", "L"), num("3", "L")); }, "2 LH"},
        {"sub H-H", [] { return Z::subtract(num("5", "H"), num("3", "H")); }, "2 LH"},
        {"sub absent", [] { return Z::subtract(num("5"), num("3", "A")); }, "2 A"},
        {"mul L*pos", [] { return Z::multiply(num("3", "L"), num("2")); }, "6 L"},
        {"mul L*neg", [] { return Z::multiply(num("3", "L"), num("-2")); }, "-6 H"},
        {"mul H*neg", [] { return Z::multiply(num("3", "H"), num("-2")); }, "-6 L"},
        {"mul pos*H", [] { return Z::multiply(num("2"), num("3", "H")); }, "6 H"},
        {"mul L*L", [] { return Z::multiply(num("3", "L"), num("2", "L")); }, "6 L"},
        {"mul negL*negL", [] { return Z::multiply(num("-3", "L"), num("-2", "L")); }, "6 LH"},
        {"mul L*H", [] { return Z::multiply(num("3", "L"), num("2", "H")); }, "6 LH"},
        {"mul zero L*zero", [] { return Z::multiply(num("0", "L"), num("0")); }, "0"},
        {"mul empties", [] { return Z::multiply(EMPTY_NUMBER(), EMPTY_NUMBER()); }, "0 LHE"},
        {"mul absent", [] { return Z::multiply(num("2", "A"), num("3")); }, "6 A"},
        {"div by L", [] { return Z::divide(num("6"), num("2", "L")); }, "3 H"},
        {"div by H", [] { return Z::divide(num("6"), num("2", "H")); }, "3 LH"},
        {"div by negL", [] { return Z::divide(num("6"), num("-2", "L")); }, "-3 LH"},
        {"div L by neg", [] { return Z::divide(num("6", "L"), num("-2")); }, "-3 H"},
        {"div absent", [] { return Z::divide(num("6", "A"), num("3")); }, "2 A"},
        {"div empty", [] { return Z::divide(num("6", "E"), num("3", "E")); }, "2 E"},
        {"recip L", [] { return Z::reciprocal(num("2", "L")); }, "1/2 H"},
        {"recip negL", [] { return Z::reciprocal(num("-2", "L")); }, "-1/2 LH"},
        {"recip zero H", [] { return Z::reciprocal(num("0", "HA")); }, "NaN AL"},
        {"abs -4 L", [] { return Z::abs(num("-4", "L")); }, "4 LH"},
        {"abs 0 H", [] { return Z::abs(num("0", "H")); }, "0 L"},
        {"abs 3 H", [] { return Z::abs(num("3", "H")); }, "3 LH"},
        {"abs -2 H", [] { return Z::abs(num("-2", "H")); }, "2 L"},
        {"abs absent empty", [] { return Z::abs(num("-1", "AE")); }, "1 AE"},
        {"max 3H,3", [] { return Z::max(num("3", "H"), num("3")); }, "3"},
        {"max 3H,3H", [] { return Z::max(num("3", "H"), num("3", "H")); }, "3 H"},
        {"max 5,3L", [] { return Z::max(num("5"), num("3", "L")); }, "5 L"},
        {"max 2H,5", [] { return Z::max(num("2", "H"), num("5")); }, "5"},
        {"max 5H,2", [] { return Z::max(num("5", "H"), num("2")); }, "5 H"},
        {"max absent", [] { return Z::max(ABSENT_NUMBER(), num("1")); }, "1 A"},
        {"max empties", [] { return Z::max(EMPTY_NUMBER(), EMPTY_NUMBER()); }, "0 LHE"},
        {"min 3L,3", [] { return Z::min(num("3", "L"), num("3")); }, "3"},
        {"min 3L,3L", [] { return Z::min(num("3", "L"), num("3", "L")); }, "3 L"},
        {"min 2L,5H", [] { return Z::min(num("2", "L"), num("5", "H")); }, "2 LH"},
        {"min 5L,2", [] { return Z::min(num("5", "L"), num("2")); }, "2"},
        {"min absent", [] { return Z::min(num("1"), ABSENT_NUMBER()); }, "0 A"},
        {"round empty", [] { return Z::round(EMPTY_NUMBER(), 2, 0); }, "0 LH"},
        {"round absent", [] { return Z::round(ABSENT_NUMBER(), 2, 3); }, "0 A"},
        {"round L mode 3", [] { return Z::roundMode3(num("2,345", "L"), 2); }, "47/20 L"},
        {"round H mode 4", [] { return Z::roundMode4(num("2,345", "HE"), 2); }, "117/50 H"},
        {"round mode 0", [] { return Z::roundMode0(num("-2,345"), 2); }, "-47/20"},
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(c.op()), c.expected);
    }
}

TEST(RationalNumberTest, RoundingANumberWithoutContentGivesAValue) {
    // Rounding drops the E mark, as 2,345 HE becoming 117/50 H shows in the table above. The
    // result counts as having a value, although isMarkedEmpty() still answers true.
    const Z rounded = Z::roundMode4(EMPTY_NUMBER(), 2);
    EXPECT_TRUE(rounded.hasValue());
    EXPECT_TRUE(rounded.isMarkedEmpty());
    // The third argument is the rounding mode, and 5 is refused even though 1,5 already fits into
    // two decimals.
    EXPECT_THROW((void)Z::round(num("1,5"), 2, 5), std::runtime_error);
}

TEST(RationalNumberTest, PowerValuesAndMarks) {
    // An exponent of 1001, a fractional exponent and zero to a negative power all give NaN, while
    // 1000 is still accepted. For an uncertain exponent the marks come from the neighbouring
    // powers. With -3^2H the lower exponents give -3, 1, -1/3 and so on, all below 9, hence H.
    // With -3^2L the next powers are -27 and 81, on both sides of 9, hence LH. With 0^0L a larger
    // exponent would give 0 instead of 1, hence H. A base of exactly 1 or an exponent of exactly 0
    // leaves no doubt and clears the marks.
    const std::vector<OpCase> cases = {
        {"2^1001", [] { return Z::power(num("2"), num("1001")); }, "NaN"},
        {"2^1.5", [] { return Z::power(num("2"), num("1,5")); }, "NaN"},
        {"0^-1", [] { return Z::power(num("0"), num("-1")); }, "NaN"},
        {"2^-2", [] { return Z::power(num("2"), num("-2")); }, "1/4"},
        {"2^10", [] { return Z::power(num("2"), num("10")); }, "1024"},
        {"(-2)^3", [] { return Z::power(num("-2"), num("3")); }, "-8"},
        {"(-2/3)^-1", [] { return Z::power(Z::divide(num("-2"), num("3")), num("-1")); }, "-3/2"},
        {"1^1000", [] { return Z::power(num("1"), num("1000")); }, "1"},
        {"2L^0", [] { return Z::power(num("2", "L"), num("0")); }, "1"},
        {"2^3 plain", [] { return Z::power(num("2"), num("3")); }, "8"},
        {"2L^3", [] { return Z::power(num("2", "L"), num("3")); }, "8 L"},
        {"2H^3", [] { return Z::power(num("2", "H"), num("3")); }, "8 H"},
        {"-2L^2", [] { return Z::power(num("-2", "L"), num("2")); }, "4 LH"},
        {"-2H^3", [] { return Z::power(num("-2", "H"), num("3")); }, "-8 H"},
        {"2^3L", [] { return Z::power(num("2"), num("3", "L")); }, "8 L"},
        {"1/2^3L", [] { return Z::power(num("0,5"), num("3", "L")); }, "1/8 H"},
        {"1^3H", [] { return Z::power(num("1"), num("3", "H")); }, "1"},
        {"0^0H", [] { return Z::power(num("0"), num("0", "H")); }, "1 L"},
        {"0^0L", [] { return Z::power(num("0"), num("0", "L")); }, "1 H"},
        {"0^2L", [] { return Z::power(num("0"), num("2", "L")); }, "0"},
        {"-1^3L", [] { return Z::power(num("-1"), num("3", "L")); }, "-1 L"},
        {"-1/2^2L", [] { return Z::power(num("-0,5"), num("2", "L")); }, "1/4 H"},
        {"-1/2^2H", [] { return Z::power(num("-0,5"), num("2", "H")); }, "1/4 LH"},
        {"-3^2H", [] { return Z::power(num("-3"), num("2", "H")); }, "9 H"},
        {"-3^2L", [] { return Z::power(num("-3"), num("2", "L")); }, "9 LH"},
        {"2L^2L", [] { return Z::power(num("2", "L"), num("2", "L")); }, "4 L"},
        {"2H^2L", [] { return Z::power(num("2", "H"), num("2", "L")); }, "4 LH"},
        {"absent^2", [] { return Z::power(ABSENT_NUMBER(), num("2")); }, "0 A"},
        {"empty^2", [] { return Z::power(EMPTY_NUMBER(), num("2")); }, "0 LE"},
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(c.op()), c.expected);
    }
}

TEST(RationalNumberTest, PlainComparisonsIgnoreMarksAndRefuseUndefined) {
    EXPECT_FALSE(Z::equals(UNDEFINED_NUMBER(), UNDEFINED_NUMBER()));
    // With an undefined operand both equals and notEquals are false, so callers cannot replace one
    // by the negation of the other.
    EXPECT_FALSE(Z::notEquals(UNDEFINED_NUMBER(), num("1")));
    EXPECT_FALSE(Z::lessThan(UNDEFINED_NUMBER(), num("1")));
    EXPECT_FALSE(Z::greaterOrEqual(num("1"), UNDEFINED_NUMBER()));
    // Only the values are compared; differing marks do not make two numbers unequal.
    EXPECT_TRUE(Z::equals(num("3", "LH"), num("3,0", "A")));
    EXPECT_TRUE(Z::lessThan(num("-1"), num("0", "E")));
    EXPECT_TRUE(Z::lessOrEqual(num("2"), num("2")));
    EXPECT_TRUE(Z::greaterThan(num("2,01"), num("2")));
    EXPECT_TRUE(Z::notEquals(num("2,01"), num("2")));
    EXPECT_FALSE(Z::greaterOrEqual(num("1,99"), num("2")));
}

TEST(RationalNumberTest, SignAndIntegerQueries) {
    // An undefined number reports itself as negative, so a sign check alone does not filter it
    // out.
    EXPECT_TRUE(UNDEFINED_NUMBER().isNegative());
    EXPECT_FALSE(UNDEFINED_NUMBER().isPositive());
    EXPECT_FALSE(num("0").isNegative());
    EXPECT_FALSE(num("0").isPositive());
    EXPECT_TRUE(num("-0,1").isNegative());
    EXPECT_TRUE(num("0,1").isPositive());
    // The fraction is cut off towards zero; rounding down would give -8.
    EXPECT_EQ(num("-7,9").toInt(), -7);
    // Parity looks at the integer part, here 4, so a fractional number can be even.
    EXPECT_TRUE(num("4,5").isEven());
    EXPECT_FALSE(num("-3").isEven());
    // Converting an undefined number raises, in contrast to the arithmetic and the comparisons,
    // which pass it through or answer false.
    EXPECT_THROW((void)UNDEFINED_NUMBER().toInt(), DivisionByZero);
    EXPECT_THROW((void)UNDEFINED_NUMBER().isEven(), DivisionByZero);
    // The smallest int is written as a subtraction because 2147483648 does not fit into an int.
    EXPECT_EQ(describe(Z::fromInt(-2147483647 - 1, false, true, false, false)), "-2147483648 L");
}

TEST(RationalNumberTest, Constants) {
    EXPECT_EQ(describe(EMPTY_NUMBER()), "0 LHE");
    EXPECT_EQ(describe(ABSENT_NUMBER()), "0 A");
    EXPECT_EQ(describe(UNDEFINED_NUMBER()), "NaN");
    EXPECT_TRUE(EMPTY_NUMBER().isMarkedEmpty());
    EXPECT_FALSE(UNDEFINED_NUMBER().isMarkedEmpty());
    EXPECT_TRUE(UNDEFINED_NUMBER().hasValue());
    EXPECT_EQ(TEN(), BigInt(10));
    Z copy = EMPTY_NUMBER();
    // Assigning to a copy must leave the shared constant as it was.
    copy = num("5", "A");
    EXPECT_EQ(describe(EMPTY_NUMBER()), "0 LHE");
}

}  // namespace
}  // namespace kavrelrules_54_0
