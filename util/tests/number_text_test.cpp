/*
 * Checks the helpers that classify, normalise and format numbers held as text, with a comma as
 * decimal sign and a dot between thousands. Most tests run a table of inputs through one or more
 * functions and compare each result with its column. The tables also fix what happens to text that
 * is no number, since the form functions return a result for it instead of refusing it.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/NumberText.h"

using namespace ravo::util;

TEST(NumberTextTests, CharacterTests) {
    EXPECT_TRUE(isDigit('0'));
    EXPECT_TRUE(isDigit('9'));
    EXPECT_FALSE(isDigit(0x0661));  // Arabic-Indic one
    EXPECT_TRUE(isAsciiLetter('z'));
    EXPECT_FALSE(isAsciiLetter(0xE4));
    EXPECT_TRUE(isAsciiLetterOrDigit('Q'));
    EXPECT_FALSE(isAsciiLetterOrDigit('_'));
}

TEST(NumberTextTests, Shapes) {
    struct Case {
        std::string text;
        bool integer, decimal, twoPlaces;
    };
    // The decimal check is the looser one: a lone sign or comma passes it but is no integer, while
    // empty or blank text fails both. Two places need a comma with exactly two digits after it, so
    // "1,50" and ",50" pass, but "150" and "1,5" do not.
    const Case cases[] = {
        {" +42 ", true, true, false},      {"007", true, true, false},     {"", false, false, false},
        {"  ", false, false, false},       {"-", false, true, false},      {"+", false, true, false},
        {",", false, true, false},         {"4,2", false, true, false},    {"4 2", false, false, false},
        {"\xD9\xA1", false, false, false},  // a non-ASCII digit
        {"1,5", false, true, false},       {"-1", true, true, false},      {",5", false, true, false},
        {"1,2,3", false, false, false},    {"1.5", false, false, false},   {"1,50", false, true, true},
        {",50", false, true, true},        {" -3,25 ", false, true, true}, {"150", true, true, false},
        {"- 5", true, true, false},  // the rest is trimmed again after the sign
        {"--5", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isIntegerText(c.text), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(isDecimalText(c.text), c.decimal) << '"' << c.text << '"';
        EXPECT_EQ(hasTwoDecimalPlaces(c.text), c.twoPlaces) << '"' << c.text << '"';
    }
    // Empty text has no character that breaks the rule, so it passes here although
    // isIntegerText("") is false.
    EXPECT_TRUE(allDigits(""));
    EXPECT_TRUE(allDigits("0123"));
    EXPECT_FALSE(allDigits("\xC3\x89"));
    EXPECT_FALSE(allDigits("1\xC9"));
    EXPECT_FALSE(allDigits(" 1"));
}

TEST(NumberTextForms, SignAndDigits) {
    struct Case {
        std::string text, stripped, digits, integer, signNormalized;
    };
    // Only the first sign is taken off, so "--5" leaves "-5". When nothing is left, digitsPart
    // gives "0", and integerText puts a minus back in front of it, hence "-0" for "-".
    // normalizeNumberSign inserts a zero where the rest does not start with a digit, as in "-,5"
    // to "-0,5" and "abc" to "0abc", but leaves empty text empty.
    const Case cases[] = {
        {" -12 ", "12", "12", "-12", "-12"}, {"+12", "12", "12", "12", "12"}, {" -,5", ",5", ",5", "-,5", "-0,5"},
        {"-", "", "0", "-0", "-0"},          {"+", "", "0", "0", "0"},        {"", "", "0", "0", ""},
        {"--5", "-5", "-5", "--5", "-0-5"},  {"- 7", "7", "7", "-7", "-7"},   {"abc", "abc", "abc", "abc", "0abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stripSign(c.text), c.stripped) << c.text;
        EXPECT_EQ(digitsPart(c.text), c.digits) << c.text;
        EXPECT_EQ(integerText(c.text), c.integer) << c.text;
        EXPECT_EQ(normalizeNumberSign(c.text), c.signNormalized) << c.text;
    }
}

TEST(NumberTextForms, NormalizeDecimalText) {
    struct Case {
        std::string text, expected;
    };
    // Leading zeros go, but one digit stays before the comma or the end: "000" gives "0" and ",25"
    // gains a zero. Zeros at the end of the fraction stay, as in "7,50".
    const Case cases[] = {
        {"  -007,50 ", "-7,50"} /* only the zeros go */,
        {"000", "0"},
        {"-0", "-0"},
        {"00,5", "0,5"},
        {"+5", "5"},
        {"abc", "abc"},
        {"", "0"},
        {",25", "0,25"},
        {"120", "120"},
        {"-,5", "-0,5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeDecimalText(c.text), c.expected) << c.text;
    }
}

TEST(NumberTextForms, ZeroPad) {
    struct Case {
        std::string text;
        std::size_t width;
        std::string padded, paddedDigits;
    };
    // The width counts digits without the sign, so "-5" at width 2 becomes the three characters
    // "-05". Text that is already wider is not cut, a plus is dropped, and zeroPadDigits drops the
    // minus as well.
    const Case cases[] = {
        {"5", 2, "05", "05"}, {"-5", 2, "-05", "05"},     {"+5", 2, "05", "05"},       {"123", 2, "123", "123"},
        {"", 2, "00", "00"},  {" 7 ", 4, "0007", "0007"}, {"2016", 4, "2016", "2016"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zeroPad(c.text, c.width), c.padded) << c.text;
        EXPECT_EQ(zeroPadDigits(c.text, c.width), c.paddedDigits) << c.text;
    }
}

TEST(NumberTextForms, ThousandsSeparators) {
    struct Case {
        std::string text, expected;
    };
    // Groups of three are counted leftwards from the last comma, or from the end if there is none,
    // until a sign or the start is reached. What stands left of that sign is lost: "x-1234" gives
    // "-1.234", and "1234567-" gives just "-". No dot is put directly after a sign or at the
    // start, so "123456" becomes "123.456".
    const Case cases[] = {
        {"1234567,891", "1.234.567,891"},
        {"-1234", "-1.234"},
        {"123", "123"},
        {"1234,5", "1.234,5"},
        {"x-1234", "-1.234"},
        {"", ""},
        {"1234", "1.234"},
        {"123456", "123.456"},
        {"+1234567", "+1.234.567"},
        {"12 345", "12 .345"},     // every character of the integer part counts
        {"1,2,3456", "1,2,3456"},  // only the last comma ends the fraction
        {",5", ",5"},
        {"\xC3\xA4"
         "1234",
         "\xC3\xA4"
         "1.234"},
        {"\xC3\xA4"
         "123",
         "\xC3\xA4.123"},  // a multi-byte character stays whole
        {"-", "-"},
        {"+,5", "+,5"},
        {"-0,00", "-0,00"},
        {"12-34567", "-34.567"},  // the sign nearest the comma ends the number
        {"1234567-", "-"},
        {"1234,5678,90", "123.4,5.678,90"},  // an earlier comma counts as a digit
        {"12345678901234567890,12", "12.345.678.901.234.567.890,12"},
        {"100000", "100.000"},
        {"1000000", "1.000.000"},
        {"-1234,", "-1.234,"},
        {"1234 ", "12.34 "},
        {"\xFF"
         "1234",
         "\xFF"
         "1.234"},  // a byte that is no character counts as one
        {"1234,\xC3\xA4", "1.234,\xC3\xA4"},
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "\xC3\xA4.\xC3\xB6\xC3\xBC\xC3\x9F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(insertThousandsSeparators(c.text), c.expected) << c.text;
    }
}

TEST(NumberTextForms, DigitSum) {
    EXPECT_EQ(digitSum("a1b2c3"), 6u);
    EXPECT_EQ(digitSum(""), 0u);
    EXPECT_EQ(digitSum("999"), 27u);
    // These two bytes are the Arabic-Indic digit one in UTF-8; it adds nothing to the sum.
    EXPECT_EQ(digitSum("\xD9\xA1"), 0u);
}
