/*
 * Turns decimal text into exact fractions with parseDecimal, then checks cutting them to 32-bit
 * integers, rounding them to a number of places and writing them back as text. Most tests walk a
 * table whose rows are parsed first, so a parser fault also shows up in the rounding and writing
 * tests. ratText gives the reduced fraction as text, which makes an inexact result visible. The
 * state without a value, written as "NaN", is followed through rounding, writing, powers and
 * getInt(). The tests share no state and can run in any order.
 */
#include "rules-runtime/values/DecimalText.h"

#include "NumberTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using number_test::ratText;

// The expected text is a reduced fraction in the table of valid input and the complete error
// message in the table of refused input.
struct ParseCase {
    std::string text;
    std::string expected;
};

TEST(DecimalTextTest, ParsesExactValues) {
    // Comma and point both work as the decimal separator, and missing digits on either side count
    // as zero, so ",", "" and "-" give 0. "-12,345" is -12345/1000, which divided by 5 on both
    // sides gives -2469/200. The long rows do not fit a 64-bit integer and must still come out
    // exact.
    const std::vector<ParseCase> cases = {
        {"12,50", "25/2"},
        {"12.5", "25/2"},
        {"007", "7"},
        {"-0,0", "0"},
        {",5", "1/2"},
        {"1,", "1"},
        {",", "0"},
        {"", "0"},
        {"-", "0"},
        {"0", "0"},
        {"-0", "0"},
        {"000", "0"},
        {"0,05", "1/20"},
        {",000100", "1/10000"},
        {"-12,345", "-2469/200"},
        {"00012.0100", "1201/100"},
        {"100", "100"},
        {"1.000", "1"},
        {"-500", "-500"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"-0,000000000000000000000000000001", "-1/1000000000000000000000000000000"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ratText(parseDecimal(c.text)), c.expected);
        // The pointer form must agree with the std::string form; none of these texts holds a zero
        // byte, so both see the same characters.
        EXPECT_EQ(ratText(parseDecimal(c.text.c_str())), c.expected);
    }
}

TEST(DecimalTextTest, NullPointerParsesAsZero) {
    // The cast picks the const char* form. A null pointer has to give the same value as the empty
    // text instead of being read.
    EXPECT_EQ(ratText(parseDecimal(static_cast<const char*>(nullptr))), "0");
}

TEST(DecimalTextTest, RefusesUnexpectedCharactersWithExactText) {
    // The index counts from zero and includes the sign, so "-+1" fails at index 1. Only one
    // separator is accepted: in "1.000,5" the point is already taken as the decimal separator, so
    // the comma at index 5 is refused and grouped thousands are not understood. The message
    // escapes the text byte by byte, which is why the two bytes C3 A4 appear as two separate
    // escapes.
    const std::vector<ParseCase> cases = {
        {"+5", R"(RationalNumber("+5"): unexpected character '+' (U+002B) at index 0.)"},
        {" 5", R"(RationalNumber(" 5"): unexpected character ' ' (U+0020) at index 0.)"},
        {"5 ", R"(RationalNumber("5 "): unexpected character ' ' (U+0020) at index 1.)"},
        {"1.000,5", R"(RationalNumber("1.000,5"): unexpected character ',' (U+002C) at index 5.)"},
        {"1e3", R"(RationalNumber("1e3"): unexpected character 'e' (U+0065) at index 1.)"},
        {"12a", R"(RationalNumber("12a"): unexpected character 'a' (U+0061) at index 2.)"},
        {"1,2,3", R"(RationalNumber("1,2,3"): unexpected character ',' (U+002C) at index 3.)"},
        {",5x", R"(RationalNumber(",5x"): unexpected character 'x' (U+0078) at index 2.)"},
        {",00x", R"(RationalNumber(",00x"): unexpected character 'x' (U+0078) at index 3.)"},
        {"-+1", R"(RationalNumber("-+1"): unexpected character '+' (U+002B) at index 1.)"},
        {"0x1", R"(RationalNumber("0x1"): unexpected character 'x' (U+0078) at index 1.)"},
        {"\t1", R"(RationalNumber("\t1"): unexpected character '\t' (U+0009) at index 0.)"},
        {"\"", R"(RationalNumber("\""): unexpected character '"' (U+0022) at index 0.)"},
        {"'", R"(RationalNumber("'"): unexpected character '\'' (U+0027) at index 0.)"},
        {"\xC3\xA4", R"(RationalNumber("\u00C3\u00A4"): unexpected character '\u00C3' (U+FFFFFFC3) at index 0.)"},
        {"5\x7F", R"(RationalNumber("5\u007F"): unexpected character '\u007F' (U+007F) at index 1.)"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)parseDecimal(c.text);
            // ADD_FAILURE records the failure without leaving the test, so the pointer form and
            // the remaining rows are still checked.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
        EXPECT_THROW((void)parseDecimal(c.text.c_str()), std::runtime_error);
    }
}

TEST(DecimalTextTest, ZeroTerminatedTextEndsAtItsZeroByte) {
    // The explicit length of 4 keeps the zero byte and the x in the string; built from the literal
    // alone it would end after "12".
    const std::string withZero("12\0x", 4);
    EXPECT_EQ(ratText(parseDecimal(withZero.c_str())), "12");
    // The std::string form sees the whole text and refuses the zero byte.
    EXPECT_THROW((void)parseDecimal(withZero), std::runtime_error);
}

TEST(DecimalTextTest, GetIntTruncatesAndClamps) {
    // Fractions are cut toward zero, so -3,5 gives -3 and not -4, and values beyond the 32-bit
    // range stop at its limits. The pairs around 2147483647 and -2147483648 test the last value
    // that fits and the first that does not. The minimum is written as a subtraction because C++
    // has no negative literals and 2147483648 does not fit a 32-bit int.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"3,5", 3},
        {"-3,5", -3},
        {"1000000000000", 2147483647},
        {"-1000000000000", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"0,999", 0},
        {"-0,999", 0},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseDecimal(text).getInt(), expected);
    }
}

TEST(DecimalTextTest, GetIntOfNoValueRaisesDivisionByZero) {
    try {
        (void)NO_RATIONAL().getInt();
        ADD_FAILURE() << "no error";
    } catch (const DivisionByZero& e) {
        EXPECT_STREQ(e.what(), "RationalNumber::getInt() called on NaN.");
    }
}

struct RoundCase {
    std::string value;
    std::uint32_t places;
    std::vector<std::string> byMode;  // expected result for the modes 0 to 4
};

TEST(DecimalTextTest, RoundsInAllFiveModes) {
    // Read by column, mode 0 rounds to the nearest with ties away from zero, 1 away from zero, 2
    // toward zero, 3 up and 4 down. Positive and negative rows are both needed, since 1 and 3
    // agree above zero and 1 and 4 agree below it. The rows with 2,344 separate mode 0 (2,34) from
    // mode 1 (2,35), which give the same result on ties.
    const std::vector<RoundCase> cases = {
        {"2,345", 2, {"2,35", "2,35", "2,34", "2,35", "2,34"}},
        {"-2,345", 2, {"-2,35", "-2,35", "-2,34", "-2,34", "-2,35"}},
        {"0,125", 2, {"0,13", "0,13", "0,12", "0,13", "0,12"}},
        {"-0,125", 2, {"-0,13", "-0,13", "-0,12", "-0,12", "-0,13"}},
        {"2,5", 0, {"3", "3", "2", "3", "2"}},
        {"-2,5", 0, {"-3", "-3", "-2", "-2", "-3"}},
        {"2,30", 2, {"2,3", "2,3", "2,3", "2,3", "2,3"}},
        {"-2,30", 2, {"-2,3", "-2,3", "-2,3", "-2,3", "-2,3"}},
        {"0", 2, {"0", "0", "0", "0", "0"}},
        {"2,344", 2, {"2,34", "2,35", "2,34", "2,35", "2,34"}},
        {"-2,344", 2, {"-2,34", "-2,35", "-2,34", "-2,34", "-2,35"}},
        {"0,001", 2, {"0", "0,01", "0", "0,01", "0"}},
        {"-0,001", 2, {"0", "-0,01", "0", "0", "-0,01"}},
    };
    for (const RoundCase& c : cases) {
        for (int mode = 0; mode <= 4; ++mode) {
            SCOPED_TRACE(c.value + " mode " + std::to_string(mode));
            const RationalNumber rounded = roundToPlaces(parseDecimal(c.value), c.places, mode, TEN());
            // The comparison is by value and not by text, so "2,3" also stands for 2,30.
            EXPECT_EQ(rounded, parseDecimal(c.byMode[static_cast<std::size_t>(mode)]));
        }
    }
}

TEST(DecimalTextTest, OneThirdRoundsByModeAndSign) {
    // One third has no finite decimal form, so it is built from numerator and denominator. It is
    // never a tie: mode 0 gives 0,33, while mode 1 still moves away from zero to 0,34.
    const RationalNumber third(BigInt(1), BigInt(3));
    const RationalNumber minusThird(BigInt(-1), BigInt(3));
    const std::vector<std::string> positive = {"0,33", "0,34", "0,33", "0,34", "0,33"};
    const std::vector<std::string> negative = {"-0,33", "-0,34", "-0,33", "-0,33", "-0,34"};
    for (int mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(roundToPlaces(third, 2, mode, TEN()), parseDecimal(positive[static_cast<std::size_t>(mode)]));
        EXPECT_EQ(roundToPlaces(minusThird, 2, mode, TEN()), parseDecimal(negative[static_cast<std::size_t>(mode)]));
    }
}

TEST(DecimalTextTest, UnknownRoundingModeIsRefused) {
    // 5 and -1 lie directly outside the valid modes 0 to 4. The value 1,5 needs no rounding at two
    // places, so the mode must be checked even when the result is already exact.
    for (const int mode : {5, -1, 100}) {
        SCOPED_TRACE(mode);
        try {
            (void)roundToPlaces(parseDecimal("1,5"), 2, mode, TEN());
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Fehlerhafter Aufruf: Ungueltige Angabe fuer rounding.");
        }
        EXPECT_THROW((void)toDecimalText(parseDecimal("1,5"), 2, mode, ','), std::runtime_error);
    }
}

TEST(DecimalTextTest, NoValueStaysNoValue) {
    // A missing value passes through roundToPlaces and is written as "NaN" for two places as well
    // as for none. roundInteger yields a plain integer, which has no such state, so it throws.
    EXPECT_FALSE(roundToPlaces(NO_RATIONAL(), 2, 0, TEN()).hasValue());
    EXPECT_EQ(toDecimalText(NO_RATIONAL(), 2, 0, ','), "NaN");
    EXPECT_EQ(toDecimalText(NO_RATIONAL(), 0, 0, ','), "NaN");
    EXPECT_THROW((void)roundInteger(NO_RATIONAL(), BigInt(1), 0), DivisionByZero);
}

TEST(DecimalTextTest, RoundIntegerScalesFirst) {
    // 1,005 times 100 is 100,5, a tie that mode 0 takes to 101 and mode 2 cuts to 100. Rounding
    // before scaling would lose the fraction and give 100 in mode 0 too.
    EXPECT_EQ(roundInteger(parseDecimal("1,005"), BigInt(100), 0), BigInt(101));
    EXPECT_EQ(roundInteger(parseDecimal("-1,005"), BigInt(100), 0), BigInt(-101));
    EXPECT_EQ(roundInteger(parseDecimal("1,005"), BigInt(100), 2), BigInt(100));
}

struct TextCase {
    std::string value;
    std::uint32_t places;
    int mode;
    char separator;
    std::string expected;
};

TEST(DecimalTextTest, WritesFixedPlaces) {
    // Short fractions are padded with zeros (1234,5 becomes 1234,50), and with zero places the
    // separator is left out as well. The sign is decided after rounding: -0,001 becomes "0,00"
    // without a minus. The separator affects the output only, as the input is read with comma in
    // either case.
    const std::vector<TextCase> cases = {
        {"1234,5", 2, 0, ',', "1234,50"}, {"-1234,5", 2, 0, ',', "-1234,50"}, {"0", 2, 0, ',', "0,00"},
        {"2,5", 0, 0, ',', "3"},          {"-2,5", 0, 0, ',', "-3"},          {"2,5", 0, 4, ',', "2"},
        {"0,05", 2, 0, ',', "0,05"},      {"-0,05", 2, 0, ',', "-0,05"},      {"0,5", 2, 0, ',', "0,50"},
        {"-0,5", 2, 0, '.', "-0.50"},     {"0,125", 2, 4, '.', "0.12"},       {"-0,125", 2, 3, '.', "-0.12"},
        {"-0,001", 2, 0, ',', "0,00"},    {"10", 2, 0, ',', "10,00"},         {"0,3333", 3, 0, ',', "0,333"},
        {"123", 1, 0, ',', "123,0"},      {"0,0001", 4, 0, ',', "0,0001"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(toDecimalText(parseDecimal(c.value), c.places, c.mode, c.separator), c.expected);
    }
}

TEST(DecimalTextTest, PowRaisesNumeratorAndDenominator) {
    // A negative exponent swaps numerator and denominator and keeps the sign on top, so -2/3 to
    // the power -1 is -3/2. Zero to the power 0 is 1, while a negative power of zero gives the
    // missing value and does not throw.
    const RationalNumber minusTwoThirds(BigInt(-2), BigInt(3));
    EXPECT_EQ(ratText(minusTwoThirds.pow(-1)), "-3/2");
    EXPECT_EQ(ratText(minusTwoThirds.pow(3)), "-8/27");
    EXPECT_EQ(ratText(minusTwoThirds.pow(-2)), "9/4");
    EXPECT_EQ(ratText(minusTwoThirds.pow(0)), "1");
    EXPECT_EQ(ratText(ZERO_RATIONAL().pow(0)), "1");
    EXPECT_EQ(ratText(ZERO_RATIONAL().pow(3)), "0");
    EXPECT_EQ(ratText(ZERO_RATIONAL().pow(-1)), "NaN");
    EXPECT_EQ(ratText(NO_RATIONAL().pow(2)), "NaN");
}

TEST(DecimalTextTest, RationalNumberIsKeptInLowestTerms) {
    // The sign moves to the numerator and common factors are removed: 4/-6 becomes -2/3. Equality
    // and the text form rely on this single form. A zero denominator with a zero numerator gives
    // the missing value.
    EXPECT_EQ(ratText(RationalNumber(BigInt(-4), BigInt(-6))), "2/3");
    EXPECT_EQ(ratText(RationalNumber(BigInt(4), BigInt(-6))), "-2/3");
    EXPECT_FALSE(RationalNumber(BigInt(0), BigInt(0)).hasValue());
    EXPECT_FALSE(NO_RATIONAL().hasValue());
    EXPECT_EQ(ratText(ZERO_RATIONAL()), "0");
}

}  // namespace
}  // namespace kavrelrules_54_0
