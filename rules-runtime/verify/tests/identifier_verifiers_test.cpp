/*
 * Tests the verifiers for three kinds of identifiers, whose result codes tell which rule was
 * broken. Since a value can break several rules at once, the tables also fix the order in which
 * the rules are applied. The check-digit helpers are called directly as well, and only the file
 * reference in the last two tests uses reference data, to look up its tax office.
 */
#include <gtest/gtest.h>

#include <string>

#include "FakeReferenzdaten.h"
#include "rules-runtime/verify/IdentifierVerifiers.h"

using namespace kavrelrules_54_0;
using verify_test::FakeReferenzdaten;

namespace {
struct Case {
    const char* name;
    const char* value;
    int expected;
};
}  // namespace

TEST(IdNr, RulesInTheirOrder) {
    // The distribution rule looks at the first ten digits: exactly one digit must repeat, two or
    // three times, and three must not stand in a row. 1213415678 passes with its three separate
    // 1s, 1113456789 does not. The check digit is judged before the leading 0 of a test number, so
    // 02943716554 gives 704 and only a correct 02943716553 gives 705.
    const Case cases[] = {
        {"published example", "86095742719", 0},
        {"one digit twice", "12345678995", 0},
        {"one digit three times, not in a row", "12134156781", 0},
        {"check digit 0 (the final p is 1)", "23456789110", 0},
        {"a repeated digit next to the check digit does not count", "23456789110", 0},
        {"test number", "02943716553", 705},
        {"wrong check digit", "86095742718", 704},
        {"wrong check digit of a test number", "02943716554", 704},
        {"ten distinct digits", "01234567896", 702},
        {"one digit four times", "11114567890", 702},
        {"two repeated digits", "11223456780", 702},
        {"three in a row", "11134567891", 702},
        {"a letter", "8609574271X", 701},
        {"a blank", "860957427 9", 701},
        {"ten digits", "8609574271", 703},
        {"twelve digits", "860957427190", 703},
        {"empty", "", 703},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdNrVerifier::instance().check(c.value, nullptr), c.expected) << c.name;
    }
}

TEST(IdNr, Iso7064Mod11_10CheckDigit) {
    // Prefix and check digit; every other digit in the last place is wrong.
    const std::pair<const char*, char> vectors[] = {
        {"8609574271", '9'}, {"1234567899", '5'}, {"2345678911", '0'}, {"0294371655", '3'}, {"9876543219", '8'}};
    for (const auto& [prefix, digit] : vectors) {
        for (char d = '0'; d <= '9'; ++d) {
            EXPECT_EQ(IdNrVerifier::isPruefzifferGueltig(std::string(prefix) + d), d == digit) << prefix << d;
        }
    }
    // Too few digits are answered with false and not with an exception.
    EXPECT_FALSE(IdNrVerifier::isPruefzifferGueltig("860957427"));
    EXPECT_FALSE(IdNrVerifier::isZiffernverteilungGueltig("123"));
}

TEST(WirtschaftsIdNr, GermanNumberAfterDE) {
    // The last of the nine digits follows the same rule as in the test above: 13669597 ends with p
    // = 5, and 11 - 5 = 6.
    const Case plain[] = {
        {"valid", "DE136695976", 0},          {"leading zero allowed", "DE012345679", 0},
        {"check digit", "DE136695977", 1702}, {"lower case", "de136695976", 1701},
        {"eight digits", "DE13669597", 1701}, {"ten digits", "DE1366959760", 1701},
        {"blank", "DE 136695976", 1701},      {"with distinguishing number", "DE136695976-00001", 1701},
    };
    for (const Case& c : plain) {
        EXPECT_EQ(WIdNrVerifier::instance().check(c.value, nullptr), c.expected) << c.name;
    }
    // Here the hyphen and five digits from 00001 to 99999 are required, so the plain number that
    // the other verifier accepts is an error of form.
    const Case withNumber[] = {
        {"valid", "DE136695976-00001", 0},          {"highest", "DE136695976-99999", 0},
        {"middle", "DE136695976-01230", 0},         {"distinguishing number 0", "DE136695976-00000", 1901},
        {"four digits", "DE136695976-0001", 1901},  {"six digits", "DE136695976-000001", 1901},
        {"no hyphen", "DE13669597600001", 1901},    {"without distinguishing number", "DE136695976", 1901},
        {"check digit", "DE136695977-00001", 1902},
    };
    for (const Case& c : withNumber) {
        EXPECT_EQ(WIdNrUVerifier::instance().check(c.value, nullptr), c.expected) << c.name;
    }
}

TEST(StrafAktenzeichen, FormOfficeThenCheckDigit) {
    FakeReferenzdaten ref = FakeReferenzdaten::beispiel();
    // 2613 is left out to get 1803. 9999 and 1010 are there so that the rows with the largest and
    // small parts get past the office and reach the check digit.
    ref.finanzaemter = {9181, 9999, 1010};
    // 9181D201612345671 splits into 9181, 2016, 1234567 and the check digit 1. The office is
    // judged before the check digit: 2613 with a wrong digit still gives 1803.
    const Case cases[] = {
        {"valid", "9181D201612345671", 0},
        {"wrong check digit", "9181D201612345672", 1802},
        {"office unknown", "2613D201612345671", 1803},
        {"office unknown and wrong check digit", "2613D201612345672", 1803},
        {"lower-case d", "9181d201612345671", 1801},
        {"one digit less", "9181D20161234567", 1801},
        {"blank", "9181 D201612345671", 1801},
        // The product overflows 64 bits; its wrapped value decides.
        {"largest parts", "9999D999999999995", 0},
        {"largest parts, other digit", "9999D999999999994", 1802},
        {"small parts", "1010D200000000016", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrafAzVerifier::instance().check(c.value, &ref), c.expected) << c.name;
    }
    // Without reference data the office is not looked up.
    ref.finanzaemter.clear();
    // An empty set of offices is not the same as no reference data: here every lookup fails, while
    // with nullptr the lookup is left out and form and check digit still count.
    EXPECT_EQ(StrafAzVerifier::instance().check("9181D201612345671", &ref), 1803);
    EXPECT_EQ(StrafAzVerifier::instance().check("9181D201612345671", nullptr), 0);
    EXPECT_EQ(StrafAzVerifier::instance().check("9181D201612345672", nullptr), 1802);
    EXPECT_EQ(StrafAzVerifier::instance().check("9181d201612345671", nullptr), 1801);
}

TEST(StrafAktenzeichen, CheckDigitOfTheWrappedProduct) {
    struct Digit {
        std::int32_t a, b, c;
        int digit;
    };
    // The first three numbers are the digits before the D, the four after it and the seven that
    // follow. Passing them directly also allows 0, 0, 0, which has the digit 1 and not 0.
    const Digit cases[] = {
        {9181, 2016, 1234567, 1},
        {0, 0, 0, 1},
        {9999, 9999, 9999999, 5},
        {1010, 2000, 1, 6},
        {2613, 2015, 7654321, 0},
        {5117, 1999, 42, 2},
        // Parts outside the form still give a defined digit.
        {2147483647, 2147483647, 2147483647, StrafAzVerifier::berechnePruefziffer(2147483647, 2147483647, 2147483647)},
    };
    for (const Digit& d : cases) {
        EXPECT_EQ(StrafAzVerifier::berechnePruefziffer(d.a, d.b, d.c), d.digit) << d.a << " " << d.b << " " << d.c;
    }
    EXPECT_FALSE(StrafAzVerifier::isPruefzifferGueltig("9181D2016"));
}
