// The predefined-type format: the verifier's finding under the type's error
// key, test identification numbers, e-mail lengths, tax numbers converted
// from their display form under "KonvertiereSteuernummer" (and a conversion
// that fails reported as the field's finding), the check without report,
// and the type tables.

#include <gtest/gtest.h>

#include <string>

#include "FormatTestSupport.h"
#include "rules-runtime/formats/FormatDefinitionVordefiniert.h"
#include "rules-runtime/verify/tests/FakeReferenzdaten.h"

namespace {

using format_test::Checker;
using format_test::info;
using kavrelrules_54_0::FormatDefinitionVordefiniert;

// Expected for both failing conversions below, which shows that the cause inside the conversion
// does not reach the message.
const std::string kInvalidTaxNumber = "Feld '$Feld$': Sie haben eine ungültige Steuernummer angegeben.";

TEST(PredefinedFormat, ReportsTheVerifiersFindingUnderTheTypesKey) {
    Checker checker;
    // Minimum length, maximum length and type name; the name decides which check runs and which
    // error key is used.
    const FormatDefinitionVordefiniert idNr(11, 11, "IDNr");
    EXPECT_EQ(checker.keyOf(idNr, "86095742719"), "");
    // Differs from the accepted number in the last digit alone, which is the check digit.
    EXPECT_EQ(checker.keyOf(idNr, "86095742718"), "ungueltigeIDNummer");
    // A test identification number is reported and kept.
    const format_test::Outcome test = checker.check(idNr, "02943716553");
    // Result 2 sets a test number apart from a plain rejection, which gives 1, although both leave
    // one finding.
    EXPECT_EQ(test.result, 2);
    ASSERT_EQ(test.findings.size(), 1u);
    EXPECT_EQ(test.findings[0].first, "testIDNummer");
    EXPECT_EQ(test.findings[0].second,
              "Feld '$Feld$' ist eine Test-Identifikationsnummer und nur für den Testbetrieb zugelassen.");
    // The lengths of other types than e-mail are never checked.
    const FormatDefinitionVordefiniert shortIdNr(20, 30, "IDNr");
    EXPECT_EQ(checker.keyOf(shortIdNr, "86095742719"), "");
}

TEST(PredefinedFormat, EMailLengthsAreMeasuredOnlyAfterTheVerifierAccepted) {
    Checker checker;
    const FormatDefinitionVordefiniert email(8, 20, "EMail");
    EXPECT_EQ(checker.keyOf(email, "erika@beispiel.de"), "");
    // Six characters are also below the minimum of 8, yet the finding is the verifier's: a
    // malformed address does not reach the length check.
    EXPECT_EQ(checker.keyOf(email, "erika@"), "ungueltigeEmail");
    // A well-formed address of six characters, so now the minimum of 8 decides.
    EXPECT_EQ(checker.keyOf(email, "e@b.de"), "stringZuKurz");
    EXPECT_EQ(checker.check(email, "e@b.de").findings.at(0).second,
              "Das Feld '$Feld$' muss mindestens 8 Zeichen enthalten.");
    // 26 characters against a maximum of 20.
    EXPECT_EQ(checker.check(email, "erika.beispiel@beispiel.de").findings.at(0).second,
              "Das Feld '$Feld$' darf maximal 20 Zeichen enthalten.");
}

TEST(PredefinedFormat, TaxNumbersAreConvertedFromTheirDisplayFormFirst) {
    verify_test::FakeReferenzdaten ref = verify_test::FakeReferenzdaten::beispiel();
    Checker checker;
    // The checker gets the address of ref, so ref must live as long as the checks use it.
    checker.referenceData = &ref;
    const FormatDefinitionVordefiniert stnr(13, 13, "Steuernummer");
    const auto convert = info({{"KonvertiereSteuernummer", "j"}});
    EXPECT_EQ(checker.keyOf(stnr, "9181081508155"), "");
    // Without the option the display form goes to the verifier as it stands and is rejected.
    EXPECT_EQ(checker.keyOf(stnr, "181/815/08155@91"), "ungueltigeSteuernummer");
    // The value is converted to 9181081508155 first and then verified: the groups 181, 815 and
    // 08155 reappear behind a leading 9 and with a 0 between the first two. The part after the @
    // is the Land number.
    EXPECT_EQ(checker.keyOf(stnr, "181/815/08155@91", convert), "");
    EXPECT_EQ(checker.keyOf(stnr, "181/815/08154@91", convert), "ungueltigeSteuernummer");
    // A value without the Land number cannot be converted: the field's finding.
    const format_test::Outcome noLand = checker.check(stnr, "9181081508155", convert);
    ASSERT_EQ(noLand.findings.size(), 1u);
    EXPECT_EQ(noLand.findings[0].first, "ungueltigeSteuernummer");
    EXPECT_EQ(noLand.findings[0].second, kInvalidTaxNumber);
    // So is a conversion without reference data, where the verifier gives up.
    checker.referenceData = nullptr;
    const format_test::Outcome noData = checker.check(stnr, "181/815/08155@91", convert);
    ASSERT_EQ(noData.findings.size(), 1u);
    EXPECT_EQ(noData.findings[0].first, "ungueltigeSteuernummer");
    EXPECT_EQ(noData.findings[0].second, kInvalidTaxNumber);
    // A failed conversion counts as an ordinary rejection and does not throw out of the check.
    EXPECT_EQ(noData.result, 1);
}

TEST(PredefinedFormat, ConvertsOnlyTaxNumberLikeTypesUnderTheOption) {
    verify_test::FakeReferenzdaten ref = verify_test::FakeReferenzdaten::beispiel();
    const FormatDefinitionVordefiniert stnr(13, 13, "Steuernummer");
    const kavrelrules_54_0::DarstellungsOptionen convert(',', info({{"KonvertiereSteuernummer", "j"}}), 2016);
    const kavrelrules_54_0::DarstellungsOptionen plain(',', {}, 2016);
    // True converts toward the display form, false back to the plain number; the two results are
    // each other's input.
    EXPECT_EQ(stnr.convertForOutput("9181081508155", &convert, true, &ref), "181/815/08155@91");
    EXPECT_EQ(stnr.convertForOutput("181/815/08155@91", &convert, false, &ref), "9181081508155");
    EXPECT_EQ(stnr.convertForOutput("9181081508155", &plain, true, &ref), "9181081508155");
    // Without reference data the output keeps the value unchanged, while the check above reports a
    // finding in the same situation.
    EXPECT_EQ(stnr.convertForOutput("9181081508155", &convert, true, nullptr), "9181081508155");
    // convertValue() returns the value together with a message, so a caller can learn why nothing
    // was converted; convertForOutput() hands out just the value.
    const auto empty = FormatDefinitionVordefiniert::convertValue(stnr.typeTables(), "", &convert, true, &ref);
    EXPECT_EQ(empty.value, "");
    EXPECT_EQ(empty.message, "Wert mit der Laenge 0 wird nicht konvertiert.");
    const FormatDefinitionVordefiniert idNr(11, 11, "IDNr");
    // Option and reference data are both present, so the type alone keeps this value from being
    // converted.
    EXPECT_EQ(idNr.convertForOutput("86095742719", &convert, true, &ref), "86095742719");
}

TEST(PredefinedFormat, CheckValueNeverReports) {
    const FormatDefinitionVordefiniert idNr(-1, -1, "IDNr");
    EXPECT_EQ(idNr.checkValue("86095742719", nullptr), 0);
    EXPECT_EQ(idNr.checkValue("86095742718", nullptr), 1);
    // checkValue() knows just 0 and 1 here: a test number counts as invalid, where the reporting
    // check returns 2.
    EXPECT_EQ(idNr.checkValue("02943716553", nullptr), 1);
}

TEST(PredefinedFormat, TypeTablesAndUnknownTypes) {
    const auto tables = FormatDefinitionVordefiniert::initTypeTables("IBAN");
    EXPECT_EQ(tables.typeName, "IBAN");
    // The sizes are pinned, so a new type or key has to be entered here as well.
    EXPECT_EQ(tables.errorKeys.size(), 17u);
    EXPECT_EQ(tables.errorKeys.at("deutscheUStIdNr"), "ungueltigeDeutscheUStIDNr");
    EXPECT_EQ(tables.taxNumberLikeTypes.size(), 5u);
    EXPECT_EQ(FormatDefinitionVordefiniert::errorKeyFor(tables, 601), "ungueltigeIBAN");
    // The code decides before the type: 705 leads to the test number's key even with the tables of
    // "IBAN".
    EXPECT_EQ(FormatDefinitionVordefiniert::errorKeyFor(tables, 705), "testIDNummer");
    // An unknown name is accepted when the tables are built; the failure comes with the first
    // lookup of a key.
    const auto unknown = FormatDefinitionVordefiniert::initTypeTables("Unbekannt");
    try {
        (void)FormatDefinitionVordefiniert::errorKeyFor(unknown, 1);
        ADD_FAILURE() << "an unknown type has no key";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "FeldtypName nicht unterstuetzt!");
    }
    Checker checker;
    const FormatDefinitionVordefiniert format(-1, -1, "Unbekannt");
    // Construction succeeds here too, and the check throws instead of reporting a finding. The
    // published values below remain usable.
    EXPECT_THROW(checker.check(format, "x"), std::runtime_error);
    EXPECT_EQ(boost::any_cast<std::string>(format.getWert("Feldtyp")), "Unbekannt");
    EXPECT_EQ(boost::any_cast<int>(format.getWert("MinLaenge")), -1);
    EXPECT_EQ(format.getTypCode(), 6);
    EXPECT_EQ(format.compare("abc", "ABC"), 0);
}

}  // namespace
