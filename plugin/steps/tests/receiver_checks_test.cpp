/*
 * Checks two steps that validate the receiver of a block: CheckEmpfaenger, which tests it against
 * the expected receiver type, and CheckErklEmpfaenger, which first compares it with the tax number
 * and then hands over to a general check it owns. The fixture loads a small host profile with
 * known tax offices and Land codes and supplies the service that looks them up. Table rows state
 * status code, log lines, findings and the exact service calls, so a lookup made too early or too
 * often fails as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testing/CheckTestSupport.h"
#include "testing/ModelTestSupport.h"
#include "plugin/steps/DataProcessingInfo.h"
#include "plugin/steps/ReceiverChecks.h"
#include "plugin/model/ZALErklDaten.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"
#include "testing/TestNames.h"

using model_test::Line;
using model_test::loggedLines;
using ravo::zal2::CheckEmpfaenger;
using ravo::zal2::CheckErklEmpfaenger;
using ravo::zal2::DataProcessingInfo;
using ravo::zal2::HostStatusCode;
using ravo::zal2::ProcessingContext;
using ravo::zal2::ZALErklDaten;

using check_test::taxServiceCalls;

namespace {

// The general check answers with the three specific codes and a log line; FEHLER goes with
// numbered findings from the comparison in CheckErklEmpfaenger.
constexpr HostStatusCode OK = 0;
constexpr HostStatusCode FEHLER = 610001002;
constexpr HostStatusCode BUFANR_UNBEKANNT = 610001038;
constexpr HostStatusCode LANDESKUERZEL_UNBEKANNT = 610001528;
constexpr HostStatusCode EMPFAENGER_NICHT_KORREKT = 610001869;

const std::string kTextIdL = "Als Empfaenger id im NutzdatenHeader ist der Wert 'L' (fuer Landeskuerzel) anzugeben";
const std::string kTextIdF = "Als Empfaenger id im NutzdatenHeader ist der Wert 'F' (fuer Finanzamtsnummer) anzugeben";
const std::string kTextCS = "Als Empfaenger im NutzdatenHeader ist der Wert 'CS' anzugeben";
const std::string kTextOP = "Als Empfaenger im NutzdatenHeader ist der Wert 'OP' anzugeben";
const std::string kTextBufaNr = "Empfaenger im NutzdatenHeader enthaelt ungueltige Bundesfinanzamtnummer";
const std::string kTextLand = "Der Empfaenger im NutzdatenHeader enthaelt ein ungueltiges Landeskuerzel";
const std::string kTextAus = "Die Pruefung des Elements <Empfaenger> in den Nutzdaten ist deaktiviert";
const std::string kTextTyp = "Interner Fehler: Unbekannter Empfaengertyp im NutzdatenHeader erwartet";

// An empty argument leaves the property out altogether, which is not the same as setting it to an
// empty value; the check then has to fall back to its default type.
DataProcessingInfo infoFor(const std::string& validReceiver) {
    ravo::zal2::PropertyList properties{{"allowMultipleData", "1"}};
    if (!validReceiver.empty()) properties.emplace_back("validReceiver", validReceiver);
    return DataProcessingInfo(properties);
}

class ReceiverCheckTest : public model_test::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The lookups in this fixture depend on this profile: 2613 and 9198 are the known tax
        // offices, BY and HE the known Land codes. Numbers such as 1234 are well formed but
        // unknown.
        ravo::host::setActiveProfile(ravo::host::HostProfile::fromJson(
            R"({"taxOffices": ["2613", "9198"], "laender": {"09": "BY", "06": "HE"}})"));
    }

    // The defaults, kind "S" without a tax number, suit CheckEmpfaenger, whose rows set only
    // receiver and id.
    ZALErklDaten block(const std::string& empfaenger, const std::string& id, const std::string& ordNrArt = "S",
                       const std::string& stNr = "") {
        ZALErklDaten b;
        b.setNutzdatenTicket("T-1");
        b.setEmpfaenger(empfaenger);
        b.setEmpfaengerId(id);
        b.setOrdNrArt(ordNrArt);
        b.setStNr(stNr);
        return b;
    }

    ravo::host::TaxNumberService taxService;
    ravo::host::ErrorCollector collector;
    ravo::host::ProcessingObject processing;
    ProcessingContext context{nullptr, &taxService};
};

// ---------------------------------------------------------------------------
// CheckEmpfaenger by the expected receiver type.

struct EmpfaengerCase {
    std::string validReceiver;  // property value; empty: the property is absent
    std::string empfaenger;
    std::string id;
    HostStatusCode expected;
    std::vector<Line> log;
    std::vector<std::string> hostCalls;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the same
// namespace as the case type; otherwise a failure prints the raw bytes of the row.
void PrintTo(const EmpfaengerCase& c, std::ostream* os) {
    *os << "type '" << c.validReceiver << "' receiver '" << c.empfaenger << "' id '" << c.id << "'";
}

class CheckEmpfaengerCases : public ReceiverCheckTest, public ::testing::WithParamInterface<EmpfaengerCase> {};

TEST_P(CheckEmpfaengerCases, ChecksReceiverByExpectedType) {
    const EmpfaengerCase& c = GetParam();
    CheckEmpfaenger check(infoFor(c.validReceiver));
    ZALErklDaten b = block(c.empfaenger, c.id);

    EXPECT_EQ(check.run(&processing, b, context, collector), c.expected);
    EXPECT_EQ(loggedLines(), c.log);
    EXPECT_EQ(taxServiceCalls(), c.hostCalls);
    // This check reports through its return code and the log only; in these rows the collector
    // stays empty even on failure.
    EXPECT_TRUE(collector.numberedFindings.empty());
    EXPECT_TRUE(collector.detailedFindings.empty());
}

// The number in the call is the parsed value, so the receivers "+2613" and " \t2613\r\n" lead to
// this same text.
const std::string kKnown2613 = "TaxNumberService.isTaxOfficeKnown(2613)";

// The first letter of the property picks the type, so "Fxy" works like "F". Id and receiver are
// trimmed, and the id is tested first: a wrong id ends the check without a service call. For "F"
// the receiver must then parse as a whole number: "26a3", "26 13" and the empty text fail, as does
// 2147483648, one more than a signed 32-bit integer can hold. Only a parsed number reaches the
// service.
INSTANTIATE_TEST_SUITE_P(
    Types, CheckEmpfaengerCases,
    ::testing::Values(
        // "F", also the type when the property list does not name one.
        EmpfaengerCase{"", "2613", "F", OK, {}, {kKnown2613}}, EmpfaengerCase{"F", "2613", "F", OK, {}, {kKnown2613}},
        EmpfaengerCase{"Fxy", " \t2613\r\n", " F ", OK, {}, {kKnown2613}},
        EmpfaengerCase{"F", "+2613", "F", OK, {}, {kKnown2613}},
        EmpfaengerCase{"F", "2613", "L", EMPFAENGER_NICHT_KORREKT, {{4, kTextIdF}}, {}},
        EmpfaengerCase{"F", "2613", "", EMPFAENGER_NICHT_KORREKT, {{4, kTextIdF}}, {}},
        EmpfaengerCase{
            "F", "1234", "F", BUFANR_UNBEKANNT, {{4, kTextBufaNr}}, {"TaxNumberService.isTaxOfficeKnown(1234)"}},
        EmpfaengerCase{"F", "26a3", "F", BUFANR_UNBEKANNT, {{4, kTextBufaNr}}, {}},
        EmpfaengerCase{"F", "26 13", "F", BUFANR_UNBEKANNT, {{4, kTextBufaNr}}, {}},
        EmpfaengerCase{"F", "", "F", BUFANR_UNBEKANNT, {{4, kTextBufaNr}}, {}},
        EmpfaengerCase{"F", "2147483648", "F", BUFANR_UNBEKANNT, {{4, kTextBufaNr}}, {}},
        // "L": a Land code.
        EmpfaengerCase{"L", "BY", "L", OK, {}, {"TaxNumberService.isLandCodeKnown(BY)"}},
        EmpfaengerCase{
            "L", "XX", "L", LANDESKUERZEL_UNBEKANNT, {{4, kTextLand}}, {"TaxNumberService.isLandCodeKnown(XX)"}},
        EmpfaengerCase{"L", "BY", "F", EMPFAENGER_NICHT_KORREKT, {{4, kTextIdL}}, {}},
        // "C" and "O": fixed receivers with the id "L"; the id is tested first.
        EmpfaengerCase{"C", "CS", "L", OK, {}, {}},
        EmpfaengerCase{"C", "OP", "F", EMPFAENGER_NICHT_KORREKT, {{4, kTextIdL}}, {}},
        EmpfaengerCase{"C", "OP", "L", EMPFAENGER_NICHT_KORREKT, {{4, kTextCS}}, {}},
        EmpfaengerCase{"O", " OP ", "L", OK, {}, {}},
        EmpfaengerCase{"O", "CS", "L", EMPFAENGER_NICHT_KORREKT, {{4, kTextOP}}, {}},
        EmpfaengerCase{"O", "OP", "X", EMPFAENGER_NICHT_KORREKT, {{4, kTextIdL}}, {}},
        // "X" switches the check off; an unknown type is only a warning.
        EmpfaengerCase{"X", "", "", OK, {{1, kTextAus}}, {}},
        EmpfaengerCase{"Q", "2613", "F", OK, {{3, kTextTyp}}, {}}),
    [](const auto& info) { return testnames::from(info.param.validReceiver, info.param.empfaenger, info.param.id); });

// A missing service counts as "not known" and not as an internal error, so a valid receiver is
// rejected with the same code and line as an unknown one.
TEST_F(ReceiverCheckTest, WithoutTaxNumberServiceNoNumberOrLandCodeIsKnown) {
    ProcessingContext noService(nullptr, nullptr);
    ZALErklDaten f = block("2613", "F");
    EXPECT_EQ(CheckEmpfaenger(infoFor("F")).run(&processing, f, noService, collector), BUFANR_UNBEKANNT);
    ZALErklDaten l = block("BY", "L");
    EXPECT_EQ(CheckEmpfaenger(infoFor("L")).run(&processing, l, noService, collector), LANDESKUERZEL_UNBEKANNT);
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{4, kTextBufaNr}, {4, kTextLand}}));
}

// ---------------------------------------------------------------------------
// CheckErklEmpfaenger.

struct ErklCase {
    std::string name;
    std::string empfaenger;
    std::string id;
    std::string ordNrArt;
    std::string stNr;
    HostStatusCode expected;
    // The order matters, since the collector's list is compared element by element.
    std::vector<std::int32_t> findings;  // for the ticket "T-1", in order
    std::vector<Line> log;
    std::vector<std::string> hostCalls;
};

void PrintTo(const ErklCase& c, std::ostream* os) { *os << c.name; }

class CheckErklEmpfaengerCases : public ReceiverCheckTest, public ::testing::WithParamInterface<ErklCase> {};

TEST_P(CheckErklEmpfaengerCases, ChecksReceiverAgainstTaxNumber) {
    const ErklCase& c = GetParam();
    // No type is named, so the owned general check works with its default "F".
    CheckErklEmpfaenger check(infoFor(""));
    ZALErklDaten b = block(c.empfaenger, c.id, c.ordNrArt, c.stNr);

    EXPECT_EQ(check.run(&processing, b, context, collector), c.expected);
    std::vector<std::pair<std::string, std::int32_t>> expectedFindings;
    for (const std::int32_t id : c.findings) expectedFindings.emplace_back("T-1", id);
    EXPECT_EQ(collector.numberedFindings, expectedFindings);
    EXPECT_TRUE(collector.detailedFindings.empty());
    EXPECT_EQ(loggedLines(), c.log);
    EXPECT_EQ(taxServiceCalls(), c.hostCalls);
    // The block is not changed.
    EXPECT_EQ(b.getStNr(), c.stNr);
    // Trimming must happen on copies: in the row with blanks around the receiver and the tax
    // number, both have to come back with the blanks still there.
    EXPECT_EQ(b.getEmpfaenger(), c.empfaenger);
}

// With id "F" and kind "S" the trimmed receiver must equal the first four characters of the tax
// number: 2613 fits 2613081508152 but not 2614081508152, which gives 10010. An empty receiver or
// the id "L" gives 10422; with "F", the empty receiver is still compared and can add 10010. Once
// there is a finding the result is FEHLER and the general check is skipped, so these rows show
// neither log lines nor service calls.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckErklEmpfaengerCases,
    ::testing::Values(
        ErklCase{"MatchingTaxNumber", "2613", "F", "S", "2613081508152", OK, {}, {}, {kKnown2613}},
        ErklCase{"TrimmedBeforeAllTests", " 2613\t", "F ", "S", " 2613081508152 ", OK, {}, {}, {kKnown2613}},
        ErklCase{"OtherTaxOffice", "2613", "F", "S", "2614081508152", FEHLER, {10010}, {}, {}},
        ErklCase{"TaxNumberOfFourBytes", "2613", "F", "S", "2613", OK, {}, {}, {kKnown2613}},
        ErklCase{"TaxNumberTooShort", "2613", "F", "S", "261", FEHLER, {10010}, {}, {}},
        ErklCase{"ReceiverShorterThanPrefix", "261", "F", "S", "2613081508152", FEHLER, {10010}, {}, {}},
        ErklCase{"EmptyReceiver", "", "F", "O", "", FEHLER, {10422}, {}, {}},
        ErklCase{"EmptyReceiverWithTaxNumber", "", "F", "S", "2613081508152", FEHLER, {10422, 10010}, {}, {}},
        ErklCase{"LandCodeGiven", "BY", "L", "S", "2613081508152", FEHLER, {10422}, {}, {}},
        // Only the kind "S" compares the tax number; the kind is not trimmed.
        ErklCase{"NewDeclarationSkipsComparison", "2613", "F", "O", "9198081508152", OK, {}, {}, {kKnown2613}},
        ErklCase{"KindNotTrimmed", "2613", "F", " S", "9198081508152", OK, {}, {}, {kKnown2613}},
        // The owned general check decides last.
        ErklCase{"LetterAmongDigits", "26a3", "F", "O", "", BUFANR_UNBEKANNT, {}, {{4, kTextBufaNr}}, {}},
        ErklCase{"UnknownTaxOffice",
                 "1234",
                 "F",
                 "S",
                 "1234081508152",
                 BUFANR_UNBEKANNT,
                 {},
                 {{4, kTextBufaNr}},
                 {"TaxNumberService.isTaxOfficeKnown(1234)"}},
        ErklCase{"OtherIdGoesToGeneralCheck",
                 "2613",
                 "X",
                 "S",
                 "9198081508152",
                 EMPFAENGER_NICHT_KORREKT,
                 {},
                 {{4, kTextIdF}},
                 {}}),
    [](const ::testing::TestParamInfo<ErklCase>& info) { return info.param.name; });

// Type "X" switches the owned check off. With the default type "F" the receiver "ABC" would not
// parse as a number and give BUFANR_UNBEKANNT, so OK shows that the setting was passed on. Kind
// "O" keeps the tax number comparison out of the way.
TEST_F(ReceiverCheckTest, OwnedCheckUsesTheSameExpectedType) {
    CheckErklEmpfaenger check(infoFor("X"));
    ZALErklDaten b = block("ABC", "F", "O");
    EXPECT_EQ(check.run(&processing, b, context, collector), OK);
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{1, kTextAus}}));
    EXPECT_TRUE(taxServiceCalls().empty());
}

}  // namespace
