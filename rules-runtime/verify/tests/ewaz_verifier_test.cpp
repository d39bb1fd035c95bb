/*
 * Tests the verifier for file references in both of its forms: the internal digits, which carry a
 * Kennziffer as fifth digit, and the display form, which drops it and names the Land after an @.
 * The check returns 0 or a code for the first rule broken, and the conversions return a value with
 * a message that is empty on success. Each operation needs reference data, which the tests supply
 * through a fake whose offices, layouts and call counter they adjust.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "FakeReferenzdaten.h"
#include "rules-runtime/verify/EWAzVerifier.h"

using namespace kavrelrules_54_0;
using verify_test::FakeReferenzdaten;

namespace {

const EWAzVerifier& verifier() { return EWAzVerifier::instance(); }

const std::string E = "Sie haben ein ungültiges Aktenzeichen angegeben.";

// Knows the Länder codes, no tax office beyond the built-in sets, and the
// tax-number data of Schleswig-Holstein (21) for its file references.
FakeReferenzdaten referenzdaten() {
    FakeReferenzdaten ref = FakeReferenzdaten::beispiel();
    // The three numbers are digit counts for tax office, district and the digits after it without
    // the check digit: 71/123/12358 has 2, 3 and 4 + 1 digits. Rows for 21 need both the layout
    // and the method set here.
    ref.layouts[21] = verify_test::Layout(2, 3, 4, "", "/", "/", "");
    ref.methods[21] = verify_test::elferVerfahren();
    return ref;
}

struct Case {
    const char* name;
    const char* value;
    int expected;
};

}  // namespace

TEST(EWAzCheck, FormKennzifferOfficeAndCheckDigitPerLand) {
    const FakeReferenzdaten ref = referenzdaten();
    // The codes separate the causes: 1601 for the form, 1602 for the tax office, 1603 for the
    // check digit and 1606 for the Kennziffer. The Kennziffer depends on the Land: 4 is right for
    // BY, BW and NI, 5 for NW and 0 for SH. SH districts run from 001 to 898, so 000 and 899 are
    // already errors of form.
    const Case cases[] = {
        {"BY, method 0", "9123445678901234562", 0},
        {"BY, last digit changed", "9123445678901234563", 1603},
        {"BY, Kennziffer 0", "9123045678901234562", 1606},
        {"BY, one digit less", "912344567890123456", 1601},
        {"BY, one digit more", "91234456789012345620", 1601},
        {"BW, method 1", "2801412345678901236", 0},
        {"BW, check digit", "2801412345678901237", 1603},
        {"NI, method 2", "2313412345678901231", 0},
        {"NI, check digit", "2313412345678901232", 1603},
        {"NW, method 4", "510151231567899", 0},
        {"NW, ninth character 3", "510151233567899", 1603},
        {"NW, ninth character neither 1 nor 3", "510151232567899", 1601},
        {"NW, Kennziffer 4", "510141231567899", 1606},
        {"SH, the tax-number check", "2171012312358", 0},
        {"SH, district 898", "2171089812345", 0},
        {"SH, the tax-number check fails", "2171012312357", 1603},
        {"SH, district 000", "2171000012345", 1601},
        {"SH, district 899", "2171089912345", 1601},
        {"SH, Kennziffer 4", "2171412312358", 1606},
        {"office not in the built-in set of 91", "9116445678901234562", 1602},
        {"office 9118 is not in the set of 91", "9118445678901234562", 1602},
        {"BY takes the offices of 92 too", "9201445678901234562", 1603},
        {"letters", "91234456789012345AB", 1601},
        {"empty", "", 1601},
        {"a letter first", "A123445678901234562", 1601},
        {"no Land for 01", "0123445678901234562", 1601},
        {"one digit", "1", 1601},
        {"display form", "12345678901234562@BY", 1601},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verifier().check(c.value, &ref), c.expected) << c.name;
    }
}

TEST(EWAzCheck, ReferenceDataAdmitOfficesOnlyBeyondTheBuiltInSets) {
    FakeReferenzdaten ref = referenzdaten();
    EXPECT_EQ(verifier().check("9123445678901234562", &ref), 0);
    // An office of the built-in set is settled without a question to the reference data.
    EXPECT_EQ(ref.zugelassenCalls, 0);
    ref.zugelassen = {9116};
    // Now that 9116 is admitted the result moves from 1602 to 1603: the office passes and the
    // check digit is the next thing to fail.
    EXPECT_EQ(verifier().check("9116445678901234562", &ref), 1603);
    EXPECT_EQ(ref.zugelassenCalls, 1);
}

// The empty text is in the list to show that the missing reference data are noticed before the
// form, which would give 1601 otherwise.
TEST(EWAzCheck, WithoutReferenceDataEveryOperationThrows) {
    for (const char* value : {"9123445678901234562", ""}) {
        try {
            (void)verifier().check(value, nullptr);
            // Non-fatal, so that the two conversions below are still tried for this value.
            ADD_FAILURE();
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Der Parameter IDefdatenSteuernummer ist nullptr.");
        }
        EXPECT_THROW((void)verifier().convert(value, nullptr), std::invalid_argument);
        EXPECT_THROW((void)verifier().convertForOutput(value, nullptr), std::invalid_argument);
    }
}

TEST(EWAzCheck, CheckDigitMethodsAndLandesnummer) {
    // These 18 digits are the valid BY number 9123445678901234562 without its Kennziffer. A text
    // shorter than the given length yields false, while an unknown method number is an exception.
    EXPECT_TRUE(EWAzVerifier::checkPruefziffer("912345678901234562", 18, 0));
    EXPECT_FALSE(EWAzVerifier::checkPruefziffer("912345678901234563", 18, 0));
    EXPECT_FALSE(EWAzVerifier::checkPruefziffer("9123", 18, 0));
    try {
        (void)EWAzVerifier::checkPruefziffer("912345678901234562", 18, 3);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Es wird kein Prüfziffernverfahren mit der Bezeichnung \"3\" unterstützt.");
    }
    // The number of digits read depends on the start: 9123 and 5101 give one digit, 2801 gives
    // two. That is why BY is found under 9 and not under 91.
    EXPECT_EQ(EWAzVerifier::landesnummerAus("9123"), 9);
    EXPECT_EQ(EWAzVerifier::landesnummerAus("5101"), 5);
    EXPECT_EQ(EWAzVerifier::landesnummerAus("2801"), 28);
    EXPECT_EQ(EWAzVerifier::landesnummerAus("1"), 1);
    EXPECT_THROW((void)EWAzVerifier::landesnummerAus(""), std::invalid_argument);
    EXPECT_EQ(laenderkuerzelFuer(9), "BY");
    EXPECT_EQ(laenderkuerzelFuer(21), "SH");
    EXPECT_EQ(laenderkuerzelFuer(91), "");
}

TEST(EWAzConvert, DisplayFormToInternalForm) {
    FakeReferenzdaten ref = referenzdaten();
    struct ConvertCase {
        const char* value;
        const char* converted;  // null: unchanged with the message E
    };
    // The Land prefix goes in front and the Kennziffer behind the fourth digit: 123 +
    // 45678901234562 with BY becomes 9 + 123 + 4 + 45678901234562, and 01 + 12345678901236 with BW
    // becomes 28 + 01 + 4 + 12345678901236. Blank, dot, hyphen and slash may be mixed as
    // separators, but two in a row are refused, and the Land code must be in capitals.
    const ConvertCase cases[] = {
        {"123/456/7890/123/456/2@BY", "9123445678901234562"},
        {"12345678901234562@BY", "9123445678901234562"},
        {"123 456.7890-123/456 2@BY", "9123445678901234562"},
        {"0112345678901236@BW", "2801412345678901236"},
        {"1011231567899@NW", "510151231567899"},
        {"71/123/12358@SH", "2171012312358"},
        {"12345678901234562@by", nullptr},
        // "BB" is accepted, but the tax-office text 3123 does not begin with 30.
        {"123/456/7890/123/456/2@BB", nullptr},
        {"123//456/7890/123/456/2@BY", nullptr},
        {"12345678901234562@XX", nullptr},
        {"12345678901234562", nullptr},
        {"12345678901234562@", nullptr},
        {"@BY", nullptr},
        {"", nullptr},
    };
    for (const ConvertCase& c : cases) {
        const VordefiniertConvertResult r = verifier().convert(c.value, &ref);
        if (c.converted != nullptr) {
            EXPECT_EQ(r.value, c.converted) << c.value;
            EXPECT_EQ(r.message, "") << c.value;
        } else {
            EXPECT_EQ(r.value, c.value);
            EXPECT_EQ(r.message, E) << c.value;
        }
    }
    // A code the reference data do not accept.
    ref.laenderkuerzel.erase("BY");
    EXPECT_EQ(verifier().convert("12345678901234562@BY", &ref).message, E);
}

TEST(EWAzConvert, InternalFormToDisplayFormAndBack) {
    const FakeReferenzdaten ref = referenzdaten();
    struct RoundTrip {
        const char* internal;
        const char* display;
    };
    // The output has no separators, not even for SH, whose layout has slashes. It still has to be
    // accepted as input, so the way back must give the same digits.
    const RoundTrip cases[] = {
        {"9123445678901234562", "12345678901234562@BY"},
        {"2801412345678901236", "0112345678901236@BW"},
        {"510151231567899", "1011231567899@NW"},
        {"2171012312358", "7112312358@SH"},
    };
    for (const RoundTrip& c : cases) {
        const VordefiniertConvertResult out = verifier().convertForOutput(c.internal, &ref);
        EXPECT_EQ(out.value, c.display);
        EXPECT_EQ(out.message, "");
        EXPECT_EQ(verifier().convert(out.value, &ref).value, c.internal);
    }
    // The number is checked before it is converted. A wrong check digit, an empty text or a
    // display form therefore comes back unchanged with the message.
    for (const char* invalid : {"9123445678901234563", "", "12345678901234562@BY"}) {
        const VordefiniertConvertResult r = verifier().convertForOutput(invalid, &ref);
        EXPECT_EQ(r.value, invalid);
        EXPECT_EQ(r.message,
                  "Konvertiere nur gültige Aktenzeichen. "
                  "Sie haben ein ungültiges Aktenzeichen angegeben.");
    }
}
