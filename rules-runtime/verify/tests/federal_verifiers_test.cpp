/*
 * Tests three verifiers for federal numbers and codes, each of which answers 0 for any value when
 * no reference data are given. With the fake reference data they differ in what they ask: the tax
 * number asks for a method and patterns but not for the office, while the other two look up the
 * office or the code itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "FakeReferenzdaten.h"
#include "rules-runtime/verify/FederalVerifiers.h"

using namespace kavrelrules_54_0;
using verify_test::FakeReferenzdaten;

namespace {
struct Case {
    const char* value;
    int expected;
};
}  // namespace

// Even a malformed text passes here, so a result of 0 without reference data says nothing about
// the form.
TEST(Bundessteuernummer, WithoutReferenceDataEverythingPasses) {
    for (const char* v : {"ABC", "", "9116012345678", "1234"}) {
        EXPECT_EQ(BundessteuernummerVerifier::instance().check(v, nullptr), 0) << v;
    }
}

TEST(Bundessteuernummer, CheckedAsATaxNumberOf91WithoutLookingUpTheOffice) {
    FakeReferenzdaten ref = FakeReferenzdaten::beispiel();
    // 9116 is not among the known offices: it is not asked for.
    ASSERT_EQ(ref.finanzaemter.count(9116), 0u);
    // Added to the fake for this test only; the pattern covers numbers of office 9116 whose
    // district is 099 followed by anything, or rather whose text starts with 9116099.
    ref.negativmuster[91] = {"9116099.*"};
    // 9,1,1,6,0,1,2,3,4,5,6,7 weighted: 133, remainder 1: no check digit fits.
    // 9,1,1,6,0,8,1,5,0,8,1,5 weighted: 125, remainder 4: check digit 7.
    const Case cases[] = {
        {"9116081508157", 0},  {"9116081508156", 301}, {"9116012345678", 301}, {"9117012345678", 301},
        {"911608150815", 301}, {"ABC", 301},           {"9116000008156", 301}, {"9116099999996", 301},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BundessteuernummerVerifier::instance().check(c.value, &ref), c.expected) << c.value;
    }
    // The method is asked for Bundeslandnummer 91 with no tax office (-1).
    (void)BundessteuernummerVerifier::instance().check("9116081508157", &ref);
    EXPECT_EQ(ref.lastMethodBundesland, 91);
    EXPECT_EQ(ref.lastMethodFinanzamt, -1);
    EXPECT_EQ(ref.lastMethodBezirk, 815);
}

TEST(Bundesfinanzamtsnummer, FourDigitsOfAKnownOffice) {
    const FakeReferenzdaten ref = FakeReferenzdaten::beispiel();
    // 201 stands for the form and 202 for an unknown office: 0000 has four digits and gets as far
    // as the lookup, while +918 fails because a sign is not a digit.
    const Case cases[] = {{"9181", 0},    {"9182", 202}, {"0000", 202}, {"123", 201}, {"12345", 201},
                          {"91 81", 201}, {"", 201},     {"918a", 201}, {"+918", 201}};
    for (const Case& c : cases) {
        EXPECT_EQ(BundesfinanzamtsnummerVerifier::instance().check(c.value, &ref), c.expected) << c.value;
        EXPECT_EQ(BundesfinanzamtsnummerVerifier::instance().check(c.value, nullptr), 0) << c.value;
    }
}

TEST(Laenderkuerzel, TheReferenceDataDecideOnTheCodeAsGiven) {
    const FakeReferenzdaten ref = FakeReferenzdaten::beispiel();
    // There is no separate code for the form. The text is neither trimmed nor changed to capitals,
    // so " BY" and "by" are as unknown as XX.
    const Case cases[] = {{"BY", 0}, {"NW", 0}, {"by", 801}, {" BY", 801}, {"XX", 801}, {"", 801}};
    for (const Case& c : cases) {
        EXPECT_EQ(LaenderkuerzelVerifier::instance().check(c.value, &ref), c.expected) << c.value;
        EXPECT_EQ(LaenderkuerzelVerifier::instance().check(c.value, nullptr), 0) << c.value;
    }
}
