/*
 * Pins down how numbers and truth values become text and are read back. Written numbers use a
 * decimal comma and no digit grouping. Reading comes in several degrees of strictness: some
 * functions throw boost::bad_lexical_cast, others return a default, and the German decimal readers
 * turn unreadable text into 0. Tests on the GermanGlobalLocale fixture repeat the delicate cases
 * under a changed global locale, because streams adopt that locale when they are constructed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <new>
#include <string>

#include "util/Convert.h"

using namespace ravo::util;

namespace {

// A process-wide locale with German number punctuation and digit grouping.
struct GermanPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds the byte value 3, meaning groups of three digits; the character "3" would
    // mean groups of 51.
    std::string do_grouping() const override { return "\3"; }
};

class GermanGlobalLocale : public ::testing::Test {
protected:
    // The new locale owns the facet and deletes it with its last copy. std::locale::global returns
    // the locale it replaces, which is kept for TearDown.
    void SetUp() override { previous_ = std::locale::global(std::locale(std::locale::classic(), new GermanPunct)); }
    // Without this, later tests in the same process would run with the German punctuation.
    void TearDown() override { std::locale::global(previous_); }

private:
    std::locale previous_;
};

}  // namespace

TEST(ConvertWrite, Integers) {
    EXPECT_EQ(toText<int>(-42), "-42");
    EXPECT_EQ(toText(-42), "-42");
    EXPECT_EQ(toText<short>(-32768), "-32768");
    EXPECT_EQ(toText<unsigned short>(65535), "65535");
    EXPECT_EQ(toText<unsigned int>(4294967295u), "4294967295");
    // The 32-bit minimum is used because long has 32 bits on some platforms and 64 on others.
    EXPECT_EQ(toText<long>(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(toText<unsigned long>(1234567ul), "1234567");
    EXPECT_EQ(toText<long long>(std::numeric_limits<long long>::min()), "-9223372036854775808");
    EXPECT_EQ(toText<unsigned long long>(18446744073709551615ull), "18446744073709551615");
    EXPECT_EQ(toText<bool>(false), "false");
    EXPECT_EQ(toText<bool>(true), "true");
}

TEST(ConvertWrite, FloatingPoint) {
    struct Case {
        double value;
        const char* asDouble;
        // A float is written with four significant digits, so 1234567 becomes "1,235e+06", while a
        // double has room for all seven.
        const char* asFloat;
    };
    const Case cases[] = {
        {0.1, "0,1", "0,1"},
        {-2.5, "-2,5", "-2,5"},
        {0.5, "0,5", "0,5"},
        {1234567, "1234567", "1,235e+06"},
        {1e20, "1e+20", "1e+20"},
        {1.0 / 3.0, "0,3333333333333", "0,3333"},
        {0, "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toText<double>(c.value), c.asDouble) << c.value;
        EXPECT_EQ(toText<float>(static_cast<float>(c.value)), c.asFloat) << c.value;
    }
}

// The width follows from the type, two digits for each byte: 1 as a 32-bit value becomes
// "00000001". The flag selects upper-case digits.
TEST(ConvertWrite, HexAndAddress) {
    EXPECT_EQ(toHexText<unsigned char>(0x0A, true), "0A");
    EXPECT_EQ(toHexText<unsigned char>(0xFF, false), "ff");
    EXPECT_EQ(toHexText<unsigned short>(0xBEEF, false), "beef");
    EXPECT_EQ(toHexText<unsigned int>(1, false), "00000001");
    EXPECT_EQ(toHexText<std::uint32_t>(0xABCDEFu, true), "00ABCDEF");
    EXPECT_EQ(toHexText<unsigned long long>(0x1Full, true), "000000000000001F");
    int object = 0;
    const std::string address = toText(static_cast<const void*>(&object));
    EXPECT_FALSE(address.empty());
    // The form of an address depends on the platform, so the test only asks for some text without
    // a point.
    EXPECT_EQ(address.find('.'), std::string::npos);
}

// A stream that kept the global locale would write 1.234.567, and it would group hex digits in the
// same way.
TEST_F(GermanGlobalLocale, WritingIgnoresTheGlobalLocale) {
    EXPECT_EQ(toText<int>(1234567), "1234567");
    EXPECT_EQ(toText<unsigned long long>(1234567ull), "1234567");
    EXPECT_EQ(toText<double>(1234.5), "1234,5");
    EXPECT_EQ(toHexText<unsigned int>(0x12345678u, false), "12345678");
}

TEST(ConvertRead, StrictIntegers) {
    EXPECT_EQ(parseInt("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(parseInt("+7"), 7);
    EXPECT_EQ(parseLong("2147483647"), 2147483647);
    EXPECT_EQ(parseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parseUnsigned("+7"), 7u);
    EXPECT_EQ(parseUnsigned("4294967295"), 4294967295u);
    EXPECT_EQ(parseUnsigned64("18446744073709551615"), 18446744073709551615ull);

    // Blanks, a decimal comma, a hex prefix and a doubled sign are refused, as is a value one
    // above the 32-bit maximum.
    const char* badInts[] = {"2147483648", "", " 1", "1 ", "1,0", "0x10", "++1", "-"};
    for (const char* text : badInts) {
        EXPECT_THROW(parseInt(text), boost::bad_lexical_cast) << text;
        // parseLong has the same 32-bit range as parseInt, even where long is wider.
        EXPECT_THROW(parseLong(text), boost::bad_lexical_cast) << text;
    }
    EXPECT_THROW(parseInt64("9223372036854775808"), boost::bad_lexical_cast);
    // boost::lexical_cast on its own accepts a minus for unsigned types and wraps the value,
    // turning "-1" into 4294967295. These readers refuse any minus, even in "-0".
    const char* badUnsigned[] = {"-1", "  -1", " 7", "", "4294967296", "-0"};
    for (const char* text : badUnsigned) {
        EXPECT_THROW(parseUnsigned(text), boost::bad_lexical_cast) << text;
    }
    EXPECT_THROW(parseUnsigned64("-0"), boost::bad_lexical_cast);
    // Wrapping would turn this text into the harmless-looking value 1.
    EXPECT_THROW(parseUnsigned64("-18446744073709551615"), boost::bad_lexical_cast);
}

// The read without exception takes exactly the texts that parseInt takes,
// with the same value.
TEST(ConvertRead, TryParseInt32AgreesWithParseInt) {
    const char* texts[] = {"0",
                           "-0",
                           "+0",
                           "007",
                           "-2147483648",
                           "2147483647",
                           "2147483648",
                           "-2147483649",
                           "00000000002147483647",
                           "99999999999999999999",
                           "+",
                           "-",
                           "",
                           " 1",
                           "1 ",
                           "\t1",
                           "+-1",
                           "-+1",
                           "1e3",
                           "1,0",
                           "0x10",
                           "12a",
                           "\xD9\xA1"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // An arbitrary start value that has to survive a failed read.
        std::int32_t value = 4711;
        const bool read = tryParseInt32(text, value);
        try {
            // parseInt serves as the reference. If it throws, control skips both checks and the
            // handler expects tryParseInt32 to have refused the text as well.
            EXPECT_EQ(value, parseInt(text));
            EXPECT_TRUE(read);
        } catch (const boost::bad_lexical_cast&) {
            EXPECT_FALSE(read);
            EXPECT_EQ(value, 4711);
        }
    }
}

// The German and English words are matched without regard to case, but blanks around them are not
// removed.
TEST(ConvertRead, Bool) {
    struct Case {
        const char* text;
        bool value;
    };
    const Case cases[] = {{"JA", true}, {"Nein", false}, {"true", true}, {"YES", true},   {"ok", true},
                          {"1", true},  {"0", false},    {"No", false},  {"FALSE", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(parseBool(c.text), c.value) << c.text;
    }
    EXPECT_THROW(parseBool("2"), boost::bad_lexical_cast);
    EXPECT_THROW(parseBool(" ja"), boost::bad_lexical_cast);
    EXPECT_TRUE(parseBoolOrDefault("2", true));
    // The default stands in only for unreadable text; a readable "nein" wins over the default
    // true.
    EXPECT_FALSE(parseBoolOrDefault("nein", true));
}

TEST(ConvertRead, Doubles) {
    struct Case {
        const char* text;
        double value;
    };
    // Comma and point both serve as the decimal sign, and blanks are dropped, even between sign
    // and digits: "- 2,25" reads as -2.25.
    const Case cases[] = {{" 1,5 ", 1.5}, {"+1,5", 1.5}, {",5", 0.5},     {"-,5", -0.5},
                          {"1.5", 1.5},   {"12", 12.0},  {"1e3", 1000.0}, {"- 2,25", -2.25}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(parseDouble(c.text), c.value) << c.text;
        EXPECT_FLOAT_EQ(parseFloat(c.text), static_cast<float>(c.value)) << c.text;
    }
    // Using point and comma together is refused, so a grouped "1.234,5" throws instead of being
    // misread.
    const char* bad[] = {"1.234,5", "", "  ", "1e", "1,5x", "abc", "1+"};
    for (const char* text : bad) {
        EXPECT_THROW(parseDouble(text), boost::bad_lexical_cast) << text;
        EXPECT_THROW(parseFloat(text), boost::bad_lexical_cast) << text;
    }
    EXPECT_DOUBLE_EQ(parseDoubleOrDefault("x", 2.5), 2.5);
    EXPECT_FLOAT_EQ(parseFloatOrDefault("", -1.0f), -1.0f);
}

// The same texts have to give the same results when the global decimal sign is a comma.
TEST_F(GermanGlobalLocale, DoublesThroughTheStreamReader) {
    EXPECT_DOUBLE_EQ(parseDouble(" 1,5 "), 1.5);
    EXPECT_DOUBLE_EQ(parseDouble("-,5"), -0.5);
    EXPECT_THROW(parseDouble("1.234,5"), boost::bad_lexical_cast);
    EXPECT_THROW(parseDouble(""), boost::bad_lexical_cast);
    EXPECT_THROW(parseDouble("1,5x"), boost::bad_lexical_cast);
    EXPECT_THROW(parseDouble("1e"), boost::bad_lexical_cast);
    // Negative zero compares equal to 0.0, so the check holds for either sign.
    EXPECT_EQ(parseDouble("-"), 0.0);  // the sign alone is normalised to "-0"
    EXPECT_EQ(globalDecimalPoint(), ",");
}

// Stricter than parseDouble: only a point is accepted, a digit has to precede it, and blanks are
// refused.
TEST(ConvertRead, FromText) {
    EXPECT_DOUBLE_EQ(fromText<double>("1.25", 0.0), 1.25);
    EXPECT_DOUBLE_EQ(fromText<double>("-3", 0.0), -3.0);
    EXPECT_FLOAT_EQ(fromText<float>("+2.5e1", 0.0f), 25.0f);
    const char* bad[] = {"", " 1", ".5", "1.5 ", "1,5", "e5", "-", "1e"};
    for (const char* text : bad) {
        // The second argument is no fallback: bad text throws instead of returning it.
        EXPECT_THROW(fromText<double>(text, 0.0), boost::bad_lexical_cast) << text;
    }
}

// Overflow, empty text and a refused sign all lead to the default. "2147483648" gives 5 because it
// exceeds the 32-bit range.
TEST(ConvertRead, Defaults) {
    EXPECT_EQ(parseIntOrDefault("2147483648", 5), 5);
    EXPECT_EQ(parseIntOrDefault("", 0), 0);
    EXPECT_EQ(parseIntOrDefault("12", -1), 12);
    EXPECT_EQ(parseLongOrDefault("x", -1), -1);
    EXPECT_EQ(parseInt64OrDefault("1e3", 3), 3);
    EXPECT_EQ(parseUnsignedOrDefault("-1", 9u), 9u);
    EXPECT_EQ(parseUnsignedOrDefault("4", 9u), 4u);
    EXPECT_EQ(parseUnsigned64OrDefault("-0", 9u), 9u);
}

TEST(ConvertGerman, Decimals) {
    struct Case {
        const char* text;
        double value;
        std::int64_t integer;
    };
    // Unreadable text gives 0 without an exception, and that includes "1.234,5" with its grouping
    // point. The integer form cuts towards zero, so "-12,9" gives -12, and it stops at the 64-bit
    // maximum for 1e20.
    const Case cases[] = {
        {"1.234,5", 0.0, 0},
        {"-0,25", -0.25, 0},
        {"-12,9", -12.9, -12},
        {" 42 ", 42.0, 42},
        {"+7", 7.0, 7},
        {",5", 0.5, 0},
        {"-", 0.0, 0},
        {"abc", 0.0, 0},
        {"", 0.0, 0},
        {"1,2,3", 0.0, 0},
        {"007,5", 7.5, 7},
        {"-,5", -0.5, 0},
        {"99999999999999999999", 1e20, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(parseGermanDecimal(c.text), c.value) << c.text;
        EXPECT_EQ(parseGermanInteger(c.text), c.integer) << c.text;
        EXPECT_FLOAT_EQ(parseGermanDecimalAsFloat(c.text), static_cast<float>(c.value)) << c.text;
    }
}

// 10 to the power of 60 exceeds the float range and becomes infinity with its sign. The last value
// lies about 3.4e30 above the largest float, less than half the step of 2e31 between floats there,
// so it rounds down.
TEST(ConvertGerman, FloatRange) {
    const std::string huge = "1" + std::string(60, '0');
    EXPECT_EQ(parseGermanDecimalAsFloat(huge), std::numeric_limits<float>::infinity());
    EXPECT_EQ(parseGermanDecimalAsFloat("-" + huge), -std::numeric_limits<float>::infinity());
    // Just above the largest float still rounds to it.
    EXPECT_EQ(parseGermanDecimalAsFloat("340282350000000000000000000000000000001"), std::numeric_limits<float>::max());
}

// A comma in the text has to work whether the global decimal sign is a point or a comma.
TEST_F(GermanGlobalLocale, GermanDecimalsUseTheGlobalDecimalPoint) {
    EXPECT_DOUBLE_EQ(parseGermanDecimal("-0,25"), -0.25);
    EXPECT_EQ(parseGermanInteger("-12,9"), -12);
}

// The result has a comma, no grouping and rounded decimals. A negative value that rounds to zero
// keeps its sign, as in "-0,00".
TEST(ConvertGerman, FormatFixedAndTruth) {
    EXPECT_EQ(formatFixed(2.5, 2), "2,50");
    EXPECT_EQ(formatFixed(1234.5678, 2), "1234,57");
    EXPECT_EQ(formatFixed(-0.004, 2), "-0,00");
    EXPECT_EQ(formatFixed(3, 0), "3");
    // 1e300 has 301 digits before the comma; the comma and one decimal make 303.
    EXPECT_EQ(formatFixed(1e300, 1).size(), 303u);  // longer than any fixed buffer

    const char* yes[] = {"true", "YES", "Ja", "ok", "1"};
    for (const char* text : yes) {
        EXPECT_TRUE(isTrueText(text)) << text;
    }
    // Unlike parseBool, isTrueText does not throw for an unknown word such as "2" but answers
    // false.
    const char* no[] = {"false", "nein", "", "2", " 1", "j"};
    for (const char* text : no) {
        EXPECT_FALSE(isTrueText(text)) << text;
    }
    // Holds only while the default global locale is in place, so it also relies on the fixture
    // having restored it.
    EXPECT_EQ(globalDecimalPoint(), ".");
}
