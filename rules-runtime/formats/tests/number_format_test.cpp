// The number format: the order of its checks, the message each check gives
// for signed and unsigned money amounts and plain numbers, the sample, the
// separator conversion, the ordering, and the reading of a field value as a
// rule number.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatTestSupport.h"
#include "rules-runtime/formats/FormatDefinitionString.h"
#include "rules-runtime/formats/FormatDefinitionZahl.h"
#include "rules-runtime/meta/GeneratedTables.h"
#include "rules-runtime/values/ZALRationalNumber.h"

namespace {

using format_test::Checker;
using format_test::info;
using kavrelrules_54_0::FormatDefinitionZahl;
using kavrelrules_54_0::ZahlFormatBeschreibung;

// The money formats of the data type: signed, unsigned, bounded by a maximum
// and checked lengths, without zero, signed without zero.
constexpr ZahlFormatBeschreibung kSigned{1, 1, 0, 12, 2, 2, -1, 4, -1, 16, 1, "", ""};
// Unlike the signed record, the first member is 0 and the largest length is 15: 12 digits, the
// separator and 2 decimal places. A sign needs one character more, hence the 16 there. The second
// member says whether zero is allowed.
constexpr ZahlFormatBeschreibung kUnsigned{0, 1, 0, 12, 2, 2, -1, 4, -1, 15, 1, "", ""};
// The upper bound is written with a point whatever separator a run uses; the message later shows
// it with the separator of the run. The checked length of 9 is just enough for "200000,00".
constexpr ZahlFormatBeschreibung kBounded{0, 1, 0, 6, 2, 2, 4, 4, 9, 9, 1, "", "200000.00"};
constexpr ZahlFormatBeschreibung kNoZero{0, 0, 0, 12, 2, 2, -1, 4, -1, 15, 1, "", ""};
constexpr ZahlFormatBeschreibung kSignedNoZero{1, 0, 0, 12, 2, 2, -1, 4, -1, 16, 1, "", ""};
// Plain numbers: an integer with at most 5 digits, and one with 0 to 3 decimal places and a minimum.
constexpr ZahlFormatBeschreibung kInteger{0, 0, 0, 5, 0, -1, -1, 1, -1, 5, 0, "", ""};
// The checked lengths 2 and 6 are narrower than the lengths 1 and 8 that stand beside them.
// "1234,123" has 8 characters and is refused as too long, though its digits before and after the
// separator are within their limits.
constexpr ZahlFormatBeschreibung kDecimals{1, 1, 0, 4, 0, 3, 2, 1, 6, 8, 0, "-5.5", ""};

// Holds bare pointers. The records and the message constants live at namespace scope, so the
// pointers stay valid for as long as the tables that use them.
struct Case {
    const ZahlFormatBeschreibung* record;
    const char* value;
    const char* key;      // "" = valid
    const char* message;  // nullptr = not compared
};

// Shared by several checks: a foreign character and a wrong number of decimal places both explain
// the form with this text. The signed variant below also mentions the form with a minus.
const std::string kMoneyForm =
    "Feld '$Feld$': Geldbeträge müssen vom Format '0,00' mit genau 2 Nachkommastellen sein. Leerzeichen oder "
    "Punkte sind nicht zulässig.";
const std::string kSignedMoneyForm =
    "Feld '$Feld$': Geldbeträge müssen vom Format '0,00' oder '-0,00' mit genau 2 Nachkommastellen sein. "
    "Leerzeichen oder Punkte sind nicht zulässig.";

TEST(NumberFormat, EachCheckGivesItsFindingInOrder) {
    // A value can break several rules, and the first check to fail decides. "+5" lacks its decimal
    // places but is reported for the plus; "1234567890123456" has 16 digits and is reported for
    // the total before the integer part is counted. For "-0,00" the format matters: without zero
    // it is zahlIstNull, for plain unsigned money zahlMitVorzeichen. An integer "-0" is reported
    // for its sign, although zero is not allowed there either.
    const std::vector<Case> cases = {
        {&kUnsigned, "12,50", "", nullptr},
        {&kUnsigned, "0,50", "", nullptr},
        {&kSigned, "-12,50", "", nullptr},
        {&kUnsigned, "12.50", "zahlHatUngueltigeZeichen", kMoneyForm.c_str()},
        {&kSigned, "12.50", "zahlHatUngueltigeZeichen", kSignedMoneyForm.c_str()},
        {&kUnsigned, "", "zahlHatUngueltigeZeichen", nullptr},
        {&kUnsigned, "12,50 ", "zahlHatUngueltigeZeichen", nullptr},
        {&kUnsigned, "+5", "zahlMitPlus",
         "Feld '$Feld$': Unzulässiges Vorzeichen. Geldbeträge müssen ohne Vorzeichen eingetragen werden."},
        {&kSigned, "+5", "zahlMitPlus",
         "Feld '$Feld$': Unzulässiges Vorzeichen. Der Betrag 0,00 sowie positive Beträge müssen ohne Vorzeichen "
         "eingetragen werden."},
        {&kSigned, "+5,00", "zahlMitPlus", nullptr},
        {&kUnsigned, "1234567890123456", "stelligkeitZuLang",
         "Das Feld '$Feld$' darf nur maximal 15 Stellen umfassen."},
        // 15 digits pass the count; the integer part is then too long.
        {&kSigned, "-1234567890123,45", "zahlZuvieleVorkommastellen",
         "Das Feld '$Feld$' darf maximal 12 Vorkommastellen und ein negatives Vorzeichen enthalten."},
        {&kUnsigned, "1234567890123,45", "zahlZuvieleVorkommastellen",
         "Das Feld '$Feld$' darf maximal 12 Vorkommastellen enthalten."},
        {&kUnsigned, "-1234567890123,45", "zahlMitVorzeichen",
         "Feld '$Feld$': Unzulässiges Vorzeichen. Geldbeträge müssen ohne Vorzeichen eingetragen werden."},
        {&kUnsigned, "12,5", "zahlFalscheAnzahlNachkommastellen", kMoneyForm.c_str()},
        {&kUnsigned, "12,505", "zahlFalscheAnzahlNachkommastellen", nullptr},
        {&kSigned, "12", "zahlOhneDezimalTrenner", kSignedMoneyForm.c_str()},
        {&kUnsigned, "012,00", "zahlHatFuehrendeNullen", "Im Feld '$Feld$' sind führende Nullen nicht zulässig."},
        {&kSigned, "-012,00", "zahlHatFuehrendeNullen", nullptr},
        {&kSigned, "-0,00", "zahlNullEnthaeltVorzeichen",
         "Feld '$Feld$': Unzulässiges Vorzeichen. Der Betrag 0,00 sowie positive Beträge müssen ohne Vorzeichen "
         "eingegeben werden."},
        {&kUnsigned, "-0,00", "zahlMitVorzeichen", nullptr},
        {&kUnsigned, "0,00", "", nullptr},
        {&kNoZero, "0,00", "zahlIstNull", "Der im Feld '$Feld$' eingegebene Wert muss größer als 0 sein."},
        {&kNoZero, "-0,00", "zahlIstNull", nullptr},
        {&kNoZero, "-1,00", "zahlMitVorzeichen", nullptr},
        {&kSignedNoZero, "-0,00", "zahlIstNull", "Der im Feld '$Feld$' eingegebene Wert muss ungleich 0 sein."},
        {&kSignedNoZero, "-1,00", "", nullptr},
        {&kBounded, "200000,00", "", nullptr},
        {&kBounded, "200000,01", "zahlZuGross",
         "Der im Feld '$Feld$' eingegebene Wert muss kleiner oder gleich 200000,00 sein."},
        {&kBounded, "1000000,00", "zahlZuvieleVorkommastellen", nullptr},
        // Plain numbers take the texts of their own kind.
        {&kInteger, "12345", "", nullptr},
        {&kInteger, "12,5", "zahlHatDezimalTrenner", nullptr},
        {&kInteger, "123456", "zahlZuvieleVorkommastellen", nullptr},
        {&kInteger, "0", "zahlIstNull", nullptr},
        {&kInteger, "-0", "zahlMitVorzeichen", nullptr},
        {&kDecimals, "1", "zahlZuKurz", nullptr},
        {&kDecimals, "12,1234", "zahlFalscheAnzahlNachkommastellen", nullptr},
        {&kDecimals, "1234,123", "zahlZuLang", nullptr},
        {&kDecimals, "-6,0", "zahlZuKlein", nullptr},
        {&kDecimals, "-5,5", "", nullptr},
        {&kDecimals, "12", "", nullptr},
    };
    Checker checker;
    for (const Case& c : cases) {
        const FormatDefinitionZahl format(*c.record);
        const format_test::Outcome o = checker.check(format, c.value);
        // An empty key stands for a valid value, for which both the result and the list of
        // findings have to be clear. The loop then moves on, because there is no first finding to
        // look at.
        if (*c.key == '\0') {
            EXPECT_EQ(o.result, 0) << c.value;
            EXPECT_TRUE(o.findings.empty()) << c.value;
            continue;
        }
        // ASSERT ends the test here if the count differs, since the lines below read the first
        // entry. It also proves that checking stops at the first fault and does not collect
        // several.
        ASSERT_EQ(o.findings.size(), 1u) << c.value;
        EXPECT_EQ(o.result, 1) << c.value;
        EXPECT_EQ(o.findings[0].first, c.key) << c.value;
        if (c.message != nullptr) {
            EXPECT_EQ(o.findings[0].second, c.message) << c.value;
        }
    }
}

// A value must have its form as a whole: a sign, digits, and a separator
// with digits after it, nothing before, between or after.
TEST(NumberFormat, TheFormOfAValueIsReadWhole) {
    // The form is checked before the sign: "+1," is reported for its missing digits, while the
    // complete "+0,00" is reported for the plus. The value "-5,500" passes at two limits at once,
    // as it equals the minimum of -5.5 and has exactly 6 characters. "00012" has the permitted 5
    // digits and therefore gets as far as the check for leading zeros.
    const std::vector<Case> cases = {
        {&kUnsigned, "1,", "zahlHatUngueltigeZeichen", nullptr},
        {&kUnsigned, ",50", "zahlHatUngueltigeZeichen", nullptr},
        {&kUnsigned, "-", "zahlHatUngueltigeZeichen", nullptr},
        {&kSigned, "--1,00", "zahlHatUngueltigeZeichen", nullptr},
        {&kSigned, "1-2,00", "zahlHatUngueltigeZeichen", nullptr},
        {&kUnsigned, "1,2,3", "zahlHatUngueltigeZeichen", nullptr},
        {&kSigned, "+1,", "zahlHatUngueltigeZeichen", nullptr},
        {&kSigned, "+0,00", "zahlMitPlus", nullptr},
        {&kSigned, "+-1,00", "zahlHatUngueltigeZeichen", nullptr},
        // An Arabic-Indic digit one is no digit of the form.
        {&kUnsigned, "\xd9\xa1,00", "zahlHatUngueltigeZeichen", nullptr},
        {&kDecimals, "12,", "zahlHatUngueltigeZeichen", nullptr},
        {&kDecimals, "12,5", "", nullptr},
        {&kDecimals, "-5,500", "", nullptr},
        {&kDecimals, "1234,5", "", nullptr},
        {&kDecimals, "12345", "zahlZuvieleVorkommastellen", nullptr},
        {&kDecimals, "-0,000", "zahlNullEnthaeltVorzeichen", nullptr},
        {&kInteger, "-5", "zahlMitVorzeichen", nullptr},
        {&kInteger, "00012", "zahlHatFuehrendeNullen", nullptr},
    };
    Checker checker;
    for (const Case& c : cases) {
        const FormatDefinitionZahl format(*c.record);
        // keyOf gives an empty string when there is no finding, so valid and invalid cases share
        // one comparison.
        EXPECT_EQ(checker.keyOf(format, c.value), c.key) << c.value;
    }
}

TEST(NumberFormat, PlainNumbersNameTheirOwnForm) {
    Checker checker;
    const FormatDefinitionZahl integer(kInteger);
    // Access with at(0) throws if there is no finding, so a missing message fails the test instead
    // of reading outside the vector.
    EXPECT_EQ(checker.check(integer, "12,5").findings.at(0).second,
              "Das Feld '$Feld$' darf nur einen ganzzahligen Wert enthalten.");
    const FormatDefinitionZahl decimals(kDecimals);
    EXPECT_EQ(checker.check(decimals, "1,2345").findings.at(0).second,
              "Das Feld '$Feld$' muss eine Zahl mit 0 bis 3 Nachkommastellen sein. Leerzeichen oder Punkte sind "
              "nicht zulässig.");
    // The limit is stored as "-5.5" and shown as "-5,5", in the separator that the user types.
    EXPECT_EQ(checker.check(decimals, "-7").findings.at(0).second,
              "Der im Feld '$Feld$' eingegebene Wert muss größer oder gleich -5,5 sein.");
}

TEST(NumberFormat, TheRunsSeparatorDecides) {
    Checker checker;
    const FormatDefinitionZahl format(kUnsigned);
    // The separator given for a run replaces the comma for checking as well as for the texts. The
    // same format then accepts "12.50" and refuses "12,50", and the message warns of commas where
    // it otherwise warns of points.
    const auto point = info({{"DezimalTrenner", "."}});
    EXPECT_EQ(checker.keyOf(format, "12.50", point), "");
    EXPECT_EQ(checker.keyOf(format, "12,50", point), "zahlHatUngueltigeZeichen");
    EXPECT_EQ(checker.check(format, "12,50", point).findings.at(0).second,
              "Feld '$Feld$': Geldbeträge müssen vom Format '0.00' mit genau 2 Nachkommastellen sein. Leerzeichen "
              "oder Kommata sind nicht zulässig.");
    const FormatDefinitionZahl bounded(kBounded);
    EXPECT_EQ(checker.check(bounded, "200000.01", point).findings.at(0).second,
              "Der im Feld '$Feld$' eingegebene Wert muss kleiner oder gleich 200000.00 sein.");
}

TEST(NumberFormat, SuppressedFindingsKeepTheirResult) {
    Checker checker;
    const FormatDefinitionZahl format(kUnsigned);
    // The last argument suppresses the findings. The result of 1 still tells the caller that the
    // value is invalid, so it has to be read even when the list is empty.
    const format_test::Outcome o = checker.check(format, "abc", {}, true);
    EXPECT_EQ(o.result, 1);
    EXPECT_TRUE(o.findings.empty());
}

TEST(NumberFormat, PublishedValuesAndSample) {
    const FormatDefinitionZahl money(kSigned);
    EXPECT_EQ(boost::any_cast<std::string>(money.getWert("Feldtyp")), "GeldBetragMitCent");
    EXPECT_EQ(boost::any_cast<int>(money.getWert("Nachkommastellen")), 2);
    EXPECT_EQ(boost::any_cast<int>(money.getWert("MinLaenge")), 4);
    EXPECT_EQ(boost::any_cast<int>(money.getWert("MaxLaenge")), 16);
    // A number has no pattern to publish, so the key answers with an empty value.
    EXPECT_TRUE(money.getWert("Format").empty());
    EXPECT_EQ(money.getTypCode(), 0);
    EXPECT_TRUE(money.isNurMinusVorzeichen());
    EXPECT_FALSE(FormatDefinitionZahl(kUnsigned).isNurMinusVorzeichen());

    const FormatDefinitionZahl integer(kInteger);
    EXPECT_EQ(boost::any_cast<std::string>(integer.getWert("Feldtyp")), "Zahl");
    // A changed copy, since the shared record is constant. Without decimal places, but still
    // marked as money, the type becomes an amount without cents; the integer record above differs
    // in that mark and is a plain "Zahl".
    ZahlFormatBeschreibung whole = kUnsigned;
    whole.decimalPlaces = 0;
    whole.decimalPlacesMax = -1;
    EXPECT_EQ(boost::any_cast<std::string>(FormatDefinitionZahl(whole).getWert("Feldtyp")), "GeldBetragOhneCent");

    Checker checker;
    // The sample is a zero in the form of the format: two decimal places for money, none for an
    // integer, with the separator of the run.
    EXPECT_EQ(money.getMuster(checker.meta, {}), "0,00");
    EXPECT_EQ(money.getMuster(checker.meta, info({{"DezimalTrenner", "."}})), "0.00");
    EXPECT_EQ(integer.getMuster(checker.meta, {}), "0");
}

TEST(NumberFormat, ConvertsTheSeparatorOnlyWhenTheRunGivesOne) {
    const FormatDefinitionZahl format(kUnsigned);
    // The first argument is the separator of the stored value, the display information brings the
    // one to be shown. With true the text goes from stored to shown form, with false back again.
    const kavrelrules_54_0::DarstellungsOptionen commaOverPoint('.', info({{"DezimalTrenner", ","}}), 2016);
    EXPECT_EQ(format.convertForOutput("12.50", &commaOverPoint, true, nullptr), "12,50");
    EXPECT_EQ(format.convertForOutput("12,50", &commaOverPoint, false, nullptr), "12.50");
    const kavrelrules_54_0::DarstellungsOptionen pointOverComma(',', info({{"DezimalTrenner", "."}}), 2016);
    EXPECT_EQ(format.convertForOutput("12,50", &pointOverComma, true, nullptr), "12.50");
    // Without a separator in the display information the text stays unchanged, and the same holds
    // when no options are passed at all.
    const kavrelrules_54_0::DarstellungsOptionen none(',', {}, 2016);
    EXPECT_EQ(format.convertForOutput("12,50", &none, true, nullptr), "12,50");
    EXPECT_EQ(format.convertForOutput("", &pointOverComma, true, nullptr), "");
    EXPECT_EQ(format.convertForOutput("12,50", nullptr, true, nullptr), "12,50");
}

TEST(NumberFormat, OrdersByValue) {
    const FormatDefinitionZahl format(kSigned);
    // Compared as text, "12,50" would come before "2,00"; as numbers it is greater. The values
    // need not meet the money form, since "-3" has no decimal places, but text that is no number
    // throws. An empty value counts as zero.
    EXPECT_EQ(format.compare("12,50", "2,00"), 1);
    EXPECT_EQ(format.compare("-3", "2"), -1);
    EXPECT_EQ(format.compare("", "0,00"), 0);
    EXPECT_THROW(format.compare("x", "1"), std::runtime_error);
}

TEST(NumberFormat, AFieldWithoutContentReadsByTheSignRuleOfItsFormat) {
    using kavrelrules_54_0::ZALRationalNumber;
    using kavrelrules_54_0::ZALString;
    // Stands for a field without content. What such a value may still become depends on the format
    // passed along with it.
    const ZALString empty("", true, false);
    const FormatDefinitionZahl signedFormat(kSigned);
    const FormatDefinitionZahl unsignedFormat(kUnsigned);
    const kavrelrules_54_0::StringFormatBeschreibung text{-1, 10, 1, 10, "", "", 0, 0};
    const kavrelrules_54_0::FormatDefinitionString stringFormat(text);

    const ZALRationalNumber s = ZALRationalNumber::fromString(empty, &signedFormat);
    EXPECT_TRUE(s.mayBeTooLow());
    EXPECT_TRUE(s.mayBeTooHigh());
    // An unsigned amount cannot fall below zero, so the missing value can only make a result too
    // low. With a sign it could lie on either side, so both flags are set; a format that is not a
    // number, or none at all, also leaves the upper side open.
    const ZALRationalNumber u = ZALRationalNumber::fromString(empty, &unsignedFormat);
    EXPECT_TRUE(u.mayBeTooLow());
    EXPECT_FALSE(u.mayBeTooHigh());
    EXPECT_TRUE(ZALRationalNumber::fromString(empty, &stringFormat).mayBeTooHigh());
    EXPECT_TRUE(ZALRationalNumber::fromString(empty, nullptr).mayBeTooHigh());

    // The comma of the field value and the point of the literal lead to the same number, and the
    // trailing zero does not matter. A value that was really given carries neither uncertainty
    // flag.
    const ZALRationalNumber given = ZALRationalNumber::fromString(ZALString("12,50", false, false), &signedFormat);
    EXPECT_TRUE(ZALRationalNumber::equals(given, ZALRationalNumber::fromLiteral("12.5")));
    EXPECT_FALSE(given.mayBeTooLow() || given.mayBeTooHigh());
}

}  // namespace
