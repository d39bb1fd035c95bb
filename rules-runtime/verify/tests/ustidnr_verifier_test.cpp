/*
 * These tests check VAT identification numbers on three levels: the arithmetic helpers, the
 * country validators found through a registry, and the two verifiers that turn a failure into a
 * numeric code. The validators receive the number without its country prefix, whereas
 * UStIdNrVerifier takes the full text and reports the step that refused it. Some national rules
 * contain dates and therefore depend on the current day. Tests of such rules replace the module's
 * clock for their duration, which keeps the results the same whenever they run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <typeinfo>

#include "rules-runtime/verify/UStIdNrVerifier.h"
#include "rules-runtime/verify/UstIdNrValidators.h"
#include "rules-runtime/verify/VatHelpers.h"
#include "util/Clock.h"

using namespace kavrelrules_54_0;

namespace {

const UstIdNrValidatorRegistry& registry() { return UstIdNrValidatorRegistry::instance(); }

bool valid(const std::string& code, const std::string& national) {
    // A code without a validator counts as invalid here, so a false result alone does not prove
    // that a country rule refused the number. The registry test covers that gap by asserting that
    // each code is found.
    const IUstIdNrValidator* v = registry().find(code);
    return v != nullptr && v->isValid(national);
}

ravo::util::SystemTimePoint onDay(int year, unsigned month, unsigned day) {
    // Noon UTC rather than midnight keeps the calendar day the same in time zones less than twelve
    // hours away from UTC.
    return std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} +
           std::chrono::hours{12};
}

// Country rules are read against a fixed day in 2016 unless a test says otherwise.
class VatRules : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the override begins before the test body
    // and ends with the fixture object.
    ravo::util::ScopedClockOverride clock{onDay(2016, 6, 15)};
};

struct Case {
    const char* code;
    const char* national;
    bool valid;
};

}  // namespace

TEST(UstIdNrRegistry, TwentyNineCodesAndASeparateGermanValidator) {
    const char* codes[] = {"AT", "BE", "GB", "BG", "DK", "DE", "EE", "FI", "FR", "EL", "IE", "IT", "HR", "LV", "LT",
                           "LU", "MT", "NL", "XI", "PL", "PT", "RO", "SE", "SK", "SI", "ES", "CZ", "HU", "CY"};
    // Together with the loop over 29 different codes, the size shows that nothing else is
    // registered.
    EXPECT_EQ(registry().validators().size(), 29u);
    for (const char* code : codes) {
        const IUstIdNrValidator* v = registry().find(code);
        // The assertion ends the test on a missing validator, since the next lines dereference the
        // pointer.
        ASSERT_NE(v, nullptr) << code;
        EXPECT_EQ(v->countryCode(), code);
        EXPECT_NE(dynamic_cast<const UstIdNrValidatorBase*>(v), nullptr) << code;
    }
    EXPECT_EQ(registry().find("GR"), nullptr);
    EXPECT_EQ(registry().find("de"), nullptr);
    EXPECT_EQ(registry().find(""), nullptr);
    const IUstIdNrValidator* xi = registry().find("XI");
    const IUstIdNrValidator* el = registry().find("EL");
    ASSERT_NE(xi, nullptr);
    ASSERT_NE(el, nullptr);
    // With a dereferenced pointer to a polymorphic type, typeid names the class of the actual
    // object, so this shows which rules a code shares. A null pointer would throw here, hence the
    // assertions before.
    EXPECT_EQ(typeid(*xi), typeid(BritannienValidator));
    EXPECT_EQ(typeid(*el), typeid(GriechenlandValidator));
    ASSERT_NE(registry().germanValidator(), nullptr);
    // The cast brings both pointers to the same interface type, so the comparison is about the
    // identity of the objects.
    EXPECT_NE(static_cast<const IUstIdNrValidator*>(registry().germanValidator()), registry().find("DE"));
    // The separate one accepts a leading zero, the registered one does not.
    EXPECT_TRUE(registry().germanValidator()->isValid("012345679"));
    EXPECT_FALSE(registry().find("DE")->isValid("012345679"));
}

TEST(UStIdNrVerifier, StepsAndTheirIds) {
    struct IdCase {
        const char* value;
        int expected;
    };
    // The codes show the order of the steps. 901 is the form of the text, and "DE" alone already
    // passes it. 902 is the German length, tested before the general limits: thirteen characters
    // after DE give 902, after FR they give 904. For other prefixes, four characters give 903,
    // while five (QQ12345) and twelve (NL12345675+B15) pass on to the rules. 905 covers both a
    // prefix without a validator and a number its country rule refuses.
    const IdCase cases[] = {
        {"DE136695976", 0},
        {"de123456789", 901},
        {"DE 136695976", 901},
        {"DE-136695976", 901},
        {"DE13669597\xC3\xA4", 901},
        {"D", 901},
        {"", 901},
        {"DE", 902},
        {"DE13669597", 902},
        {"DE1366959760000", 902},
        {"FR", 903},
        {"FR1234", 903},
        {"FR1234567890123", 904},
        {"DE012345678", 905},
        {"DE136695977", 905},
        // Greece is held under EL.
        {"GR123456783", 905},
        {"EL123456783", 0},
        // XI follows the British rules.
        {"XI123456782", 0},
        {"GB123456782", 0},
        // "+" and "*" reach only the Dutch rules.
        {"NL12345675+B15", 0},
        {"FR12345675+B15", 905},
        {"AT*12345675", 905},
        {"QQ12345", 905},
        {"ATU12345675", 0},
    };
    for (const IdCase& c : cases) {
        EXPECT_EQ(UStIdNrVerifier::instance().check(c.value, nullptr), c.expected) << c.value;
    }
}

TEST(DeutscheUStIdNrVerifier, NineDigitsWithoutPrefix) {
    struct IdCase {
        const char* value;
        int expected;
    };
    // 1101 stands for the length, 1102 for nine characters of the wrong form and 1103 for the
    // check digit. 012345679 has a correct check digit and the separate German validator accepts
    // it, so the refusal of the leading zero with 1102 must not be left to that validator.
    const IdCase cases[] = {
        {"136695976", 0},     {"123456788", 0},    {"123456789", 1103}, {"012345679", 1102}, {"12345678", 1101},
        {"1234567890", 1101}, {"DE1366959", 1102}, {"13669597a", 1102}, {"", 1101},
    };
    for (const IdCase& c : cases) {
        EXPECT_EQ(DeutscheUStIdNrVerifier::instance().check(c.value, nullptr), c.expected) << c.value;
    }
}

// Examples the Parts give and numbers the member states publish, each with a
// variant that one changed character makes invalid.
TEST_F(VatRules, CountryRulesSingleForm) {
    // Some refused numbers have a correct check digit and fail for another reason. DE 012345679
    // only has a leading zero, and SK 2002749606 is divisible by 11 like the accepted 2022749619
    // but has a 0 in third place. In the accepted BE 0123456749, 1234567 leaves 48 modulo 97, and
    // 97 - 48 = 49 gives the last two digits.
    const Case cases[] = {
        {"AT", "U12345675", true},     {"AT", "U13585627", true},     {"AT", "u12345675", false},
        {"AT", "U12345676", false},    {"AT", "12345675", false},     {"BE", "0123456749", true},
        {"BE", "0411905847", true},    {"BE", "2123456749", false},   {"BE", "0123456748", false},
        {"CY", "10259033P", true},     {"CY", "10259033Q", false},    {"DE", "123456788", true},
        {"DE", "136695976", true},     {"DE", "123456789", false},    {"DE", "012345679", false},
        {"DK", "13585628", true},      {"DK", "13585627", false},     {"EE", "100931558", true},
        {"EE", "100931559", false},    {"EL", "123456783", true},     {"EL", "094259216", true},
        {"EL", "123456784", false},    {"FI", "20774740", true},      {"FI", "20774741", false},
        {"HR", "12345678903", true},   {"HR", "33392005961", true},   {"HR", "12345678904", false},
        {"HU", "12892312", true},      {"HU", "12892313", false},     {"IT", "00743110157", true},
        {"IT", "00743110158", false},  {"IT", "00743100009", false},  {"LU", "12345613", true},
        {"LU", "15027442", true},      {"LU", "12345614", false},     {"MT", "11679112", true},
        {"MT", "11679113", false},     {"MT", "10000037", false},     {"PL", "8567346215", true},
        {"PL", "8567346216", false},   {"PT", "123456789", true},     {"PT", "501964843", true},
        {"PT", "123456788", false},    {"RO", "18547290", true},      {"RO", "18547291", false},
        {"RO", "1234", false},         {"RO", "12345678901", false},  {"SE", "123456789701", true},
        {"SE", "123456789702", false}, {"SE", "123456789801", false}, {"SI", "50223054", true},
        {"SI", "50223055", false},     {"SK", "2022749619", true},    {"SK", "2022749618", false},
        {"SK", "2002749606", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valid(c.code, c.national), c.valid) << c.code << c.national;
    }
}

TEST_F(VatRules, CountryRulesMultiForm) {
    // Several countries have more than one scheme, and one that fits is enough. For GB the first
    // seven digits 1234567 weigh 112: 112 + 82 = 194 = 2 · 97 accepts 123456782, and 112 + 55 + 27
    // = 194 accepts 123456727. NL 123456789B13 fails the older test modulo 11, which needs a 2 in
    // ninth place, and passes through the remainder modulo 97 over the whole number. In CZ
    // 7551010005 the month 51 is January plus 50.
    const Case cases[] = {
        {"BG", "123456786", true},     {"BG", "175074752", true},     {"BG", "123456787", false},
        {"BG", "7501011232", true},    {"BG", "7552011233", true},    {"BG", "1234567893", true},
        {"BG", "1234567892", true},    {"BG", "1234567894", false},   {"BG", "12345678", false},
        {"CZ", "12345679", true},      {"CZ", "25123891", true},      {"CZ", "92345679", false},
        {"CZ", "12345678", false},     {"CZ", "612345670", true},     {"CZ", "612345671", false},
        {"CZ", "530101123", true},     {"CZ", "540101123", false},    {"CZ", "535101123", true},
        {"CZ", "7551010005", true},    {"CZ", "7551010006", false},   {"ES", "12345678Z", true},
        {"ES", "X1234567L", true},     {"ES", "Y1234567X", true},     {"ES", "B7654321D", true},
        {"ES", "B76543214", true},     {"ES", "A58818501", true},     {"ES", "A28015865", true},
        {"ES", "Q2826000H", true},     {"ES", "12345678A", false},    {"ES", "B7654321E", false},
        {"ES", "J7654321D", false},    {"ES", "N76543214", false},    {"ES", "B7654X214", false},
        {"FR", "32123456789", true},   {"FR", "40303265045", true},   {"FR", "A8123456789", true},
        {"FR", "33123456789", false},  {"FR", "I8123456789", false},  {"FR", "O8123456789", false},
        {"GB", "GD499", true},         {"GB", "HA500", true},         {"GB", "GD500", false},
        {"GB", "HA499", false},        {"GB", "123456782", true},     {"GB", "123456727", true},
        {"GB", "980780684", true},     {"GB", "123456783", false},    {"GB", "123456782001", true},
        {"GB", "123456782000", false}, {"GB", "000000000", false},    {"IE", "1234567T", true},
        {"IE", "6433435F", true},      {"IE", "1A23456W", true},      {"IE", "1234567FA", true},
        {"IE", "1234567TW", false},    {"IE", "1234567U", false},     {"IE", "1+23456T", false},
        {"LT", "123456715", true},     {"LT", "123456789011", true},  {"LT", "119511515", true},
        {"LT", "123456725", false},    {"LT", "123456716", false},    {"LV", "12345678909", true},
        {"LV", "40003521600", true},   {"LV", "12345678908", false},  {"LV", "29020012345", true},
        {"NL", "123456782B01", true},  {"NL", "123456789B13", true},  {"NL", "004495445B01", true},
        {"NL", "123456782B00", false}, {"NL", "123456704B99", false}, {"NL", "12345675+B15", true},
        {"NL", "12345675+B16", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valid(c.code, c.national), c.valid) << c.code << c.national;
    }
}

TEST_F(VatRules, PrefixesAndSumsThatAdmitNoCheckDigit) {
    // Running through each possible last digit shows that the front part is to blame and not just
    // one wrong check digit.
    for (char d = '0'; d <= '9'; ++d) {
        // Poland: 123456789 weighs 230, remainder 10.
        EXPECT_FALSE(valid("PL", std::string("123456789") + d));
        // Finland: 1000008 leaves 1 modulo 11.
        EXPECT_FALSE(valid("FI", std::string("1000008") + d));
        // Estonia must begin with 1 and 0.
        EXPECT_FALSE(valid("EE", std::string("20093155") + d));
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Cyprus refuses 7, 8 and 12 at the start.
        for (const char* start : {"72345678", "82345678", "12345678"}) {
            EXPECT_FALSE(valid("CY", std::string(start) + letter)) << start << letter;
        }
    }
    // United Kingdom: a first seven digits from 100000 to 999999 fail every scheme.
    for (int cd = 0; cd < 100; ++cd) {
        // The zero before a single digit keeps the number at nine digits; without it the first ten
        // candidates would be refused for their length alone.
        const std::string n = "0123456" + std::string(cd < 10 ? "0" : "") + std::to_string(cd);
        EXPECT_FALSE(valid("GB", n)) << n;
    }
}

TEST(VatRulesOverTime, DatedFormsReadTheModulesClock) {
    {
        // Each block has its own override, which ends at the closing brace, so this test does not
        // use the fixture with the fixed day.
        const ravo::util::ScopedClockOverride clock(onDay(2016, 6, 15));
        // Czech ten-digit number of 2020: after the current two-digit year.
        EXPECT_FALSE(valid("CZ", "2001010000"));
        // 29 February 2000.
        EXPECT_TRUE(valid("LV", "29020012345"));
    }
    {
        const ravo::util::ScopedClockOverride clock(onDay(2025, 1, 1));
        // The number is divisible by 11 on both days, so the date alone decides: year 20 lies
        // after 16 but not after 25.
        EXPECT_TRUE(valid("CZ", "2001010000"));
    }
    {
        // Year 00 is 2100 now, which is no leap year.
        const ravo::util::ScopedClockOverride clock(onDay(2150, 1, 1));
        // Only the clock differs from the first block. 2000 is divisible by 400 and has a 29
        // February; 2100 is divisible by 100 but not by 400.
        EXPECT_FALSE(valid("LV", "29020012345"));
    }
}

TEST(VatHelpers, ConversionsAndSums) {
    EXPECT_EQ(digitsToVector("0190"), (std::vector<int>{0, 1, 9, 0}));
    // A single foreign character empties the whole result, which makes it the same as the result
    // for empty text. A caller cannot tell the two apart.
    EXPECT_TRUE(digitsToVector("12a").empty());
    EXPECT_TRUE(digitsToVector("").empty());
    for (int v = 0; v <= 9; ++v) {
        // Doubling 7 gives 14 and so 5. One digit doubled is at most 18, so tens plus units is the
        // full digit sum.
        EXPECT_EQ(crossSumOfDouble(v), (2 * v) / 10 + (2 * v) % 10);
    }
    EXPECT_EQ(toInt("+12"), 12);
    EXPECT_EQ(toInt("-0"), 0);
    EXPECT_EQ(toInt("007"), 7);
    // The whole text must be a number: unlike strtol, the function neither skips a leading space
    // nor stops quietly at a foreign character. The last value is one above the largest 32-bit
    // integer.
    for (const char* bad : {"", "+", "-", " 1", "1 ", "1a", "++1", "2147483648"}) {
        EXPECT_FALSE(toInt(bad).has_value()) << bad;
    }
    EXPECT_EQ(toInt64("9999999999"), 9999999999LL);
    EXPECT_EQ(modOfDigitText("123456", 97), 123456 % 97);
    // Empty text counts as 0 here, whereas toInt refuses it, so a caller that needs digits has to
    // test for them first.
    EXPECT_EQ(modOfDigitText("", 97), 0);
    EXPECT_FALSE(modOfDigitText("12x", 97).has_value());
    EXPECT_EQ(check10(35), 5);
    // A sum that already ends in 0 gives 0 and not 10, which would be no digit.
    EXPECT_EQ(check10(40), 0);
    // ISO 7064 MOD 11,10 of 0794 is 5.
    EXPECT_EQ(iso7064Mod11_10({0, 7, 9, 4}, 4), 5);
}
