/*
 * Checks the header of a declaration block in three layers: the relations used to compare lengths,
 * the single checks on one text field, and CheckVorsatz, which runs eight such checks in a fixed
 * order. A failing check writes a log line and usually a finding to the collector and returns an
 * error code. CheckVorsatz carries on after ordinary errors, so one run can gather several
 * findings, but stops at a fatal one. The tests compare codes, findings and log lines in their
 * exact order, so reordering the checks changes the expected results.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "testing/CheckTestSupport.h"
#include "plugin/steps/HeaderChecks.h"
#include "plugin/steps/ReturnTransmissionChecks.h"

using check_test::CheckFixture;
using check_test::erklBlock;
using check_test::kDetail;
using check_test::kError;
using check_test::Line;
using check_test::loggedLines;
using check_test::Numbered;
using ravo::plugin2::iface::DetailedFinding;
using ravo::zal2::CheckErklContent;
using ravo::zal2::CheckNotEmpty;
using ravo::zal2::CheckSize;
using ravo::zal2::CheckSteuerungszeichen;
using ravo::zal2::CheckVorsatz;
using ravo::zal2::ErklTextGetter;
using ravo::zal2::HostStatusCode;
using ravo::zal2::Relation;
using ravo::zal2::relationHolds;
using ravo::zal2::relationText;
using ravo::zal2::runtimeTypeName;
using ravo::zal2::ZALDaten;
using ravo::zal2::ZALErklDaten;

using check_test::repeat;

namespace {

constexpr HostStatusCode OK = 0;
constexpr HostStatusCode PRUEF_FEHLER = 610001002;
constexpr HostStatusCode INTERN = 610001032;
// The fatal code: it ends the sequence at once and is returned in place of a PRUEF_FEHLER from an
// earlier check.
constexpr HostStatusCode SCHLUESSEL_UNGUELTIG = 610001048;

// ---------------------------------------------------------------------------
// Relations

TEST(Relation, HoldsAndTexts) {
    struct Case {
        Relation relation;
        const char* text;
        bool below, equal, above;  // length 4, 5, 6 against the limit 5
    };
    // The measured length is the left operand and the limit the right one, so "kleiner als" holds
    // for 4 against 5. The texts are checked too, because they become part of the log message of
    // CheckSize.
    const Case cases[] = {
        {ravo::zal2::RelationKleiner, "kleiner als", true, false, false},
        {ravo::zal2::RelationKleinerGleich, "kleiner als oder gleich", true, true, false},
        {ravo::zal2::RelationGleich, "gleich", false, true, false},
        {ravo::zal2::RelationGroesserGleich, "groesser als oder gleich", false, true, true},
        {ravo::zal2::RelationGroesser, "groesser als", false, false, true},
        {ravo::zal2::RelationUngleich, "ungleich", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(relationText(c.relation), c.text);
        EXPECT_EQ(relationHolds(4, c.relation, 5), c.below);
        EXPECT_EQ(relationHolds(5, c.relation, 5), c.equal);
        EXPECT_EQ(relationHolds(6, c.relation, 5), c.above);
    }
}

TEST(Relation, AnyOtherCodeIsRefused) {
    // Values that match none of the six relations above, up to the largest 32-bit number. Both
    // helpers must throw and not fall back to some default result.
    for (const std::uint32_t code : {6u, 99u, 0xFFFFFFFFu}) {
        const auto relation = static_cast<Relation>(code);
        try {
            relationHolds(1, relation, 1);
            // Reached only when nothing was thrown. ADD_FAILURE, unlike FAIL, does not leave the
            // test, so the remaining codes are still tried.
            ADD_FAILURE() << "relationHolds accepted " << code;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Ungueltige Relation");
        }
        EXPECT_THROW(relationText(relation), std::runtime_error);
    }
}

// ---------------------------------------------------------------------------
// The single checks

class SingleHeaderChecks : public CheckFixture {
protected:
    template <typename Step>
    HostStatusCode runOn(Step& step, const std::string& copyright) {
        // Only the log is emptied. The collector keeps its findings across the runs of one test,
        // which is why the tests below expect a running total.
        ravo::host::hostLogger().clear();
        auto block = erklBlock("T1");
        block->setCopyright(copyright);
        return step.run(nullptr, *block, context, collector);
    }
};

TEST_F(SingleHeaderChecks, ContentAgainstPermittedValueList) {
    // Comma, colon and semicolon all separate entries, and 77 is the finding number that a
    // mismatch reports.
    CheckErklContent<ErklTextGetter> step("Feld", &ZALErklDaten::getCopyright, "1,2:3;4", 77);
    EXPECT_EQ(step.getPermittedValues(), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(runOn(step, " 3\t"), OK);
    EXPECT_TRUE(loggedLines().empty());
    EXPECT_EQ(runOn(step, "5"), PRUEF_FEHLER);
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{kError, "\"Feld\" ist nicht 1, 2, 3 oder 4"}}));
    // Comparison is byte-wise after trimming only.
    EXPECT_EQ(runOn(step, "1,2"), PRUEF_FEHLER);
    // Two of the three runs failed, so the same finding appears twice; repeated findings are not
    // merged.
    EXPECT_EQ(collector.numberedFindings, (std::vector<Numbered>{{"T1", 77}, {"T1", 77}}));
}

TEST_F(SingleHeaderChecks, SizeCountsCodePointsOfTheUntrimmedText) {
    CheckSize<ErklTextGetter> exactly3("Feld", &ZALErklDaten::getCopyright, ravo::zal2::RelationGleich, 3, 88);
    // Three code points but six bytes in UTF-8; counting bytes would reject it.
    EXPECT_EQ(runOn(exactly3, "äöü"), OK);
    // The leading blank counts, so " ab" has length 3, whereas the content check above trims
    // first.
    EXPECT_EQ(runOn(exactly3, " ab"), OK);
    EXPECT_EQ(runOn(exactly3, "ab"), PRUEF_FEHLER);
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{kError, "Die Laenge von \"Feld\" ist nicht gleich 3"}}));
    EXPECT_EQ(collector.numberedFindings, (std::vector<Numbered>{{"T1", 88}}));

    // The constructor accepts the invalid relation; the exception comes only when the step runs.
    CheckSize<ErklTextGetter> invalid("Feld", &ZALErklDaten::getCopyright, static_cast<Relation>(9), 3, 88);
    EXPECT_THROW(runOn(invalid, "abc"), std::runtime_error);
}

TEST_F(SingleHeaderChecks, ControlCharactersPermittedOnlyWithTheFlag) {
    CheckSteuerungszeichen strict(&ZALErklDaten::getCopyright, "Feld", false);
    CheckSteuerungszeichen lenient(&ZALErklDaten::getCopyright, "Feld", true);
    for (const std::string text : {"a\tb", "a\nb", "a\rb"}) {
        EXPECT_EQ(runOn(strict, text), PRUEF_FEHLER);
        EXPECT_EQ(runOn(lenient, text), OK);
    }
    // The bytes of an umlaut in UTF-8 lie above the control range, so ordinary German text passes
    // the strict check.
    EXPECT_EQ(runOn(strict, "Müller & Söhne GmbH"), OK);
    // Three texts failed the strict check once each; the lenient check and the ordinary text added
    // nothing.
    EXPECT_EQ(collector.detailedFindings.size(), 3u);
}

// ---------------------------------------------------------------------------
// CheckVorsatz

// A header that passes every check.
std::unique_ptr<ZALErklDaten> goodHeader() {
    auto block = erklBlock("T1");
    block->setVersionsnummerDatensatz("2");
    block->setCopyright("(C) Beispiel-Software GmbH");
    // With "nein" a filled return address is itself a finding, so the case that looks only for a
    // tab in the address has to switch to "ja" first.
    block->setBescheid("nein");
    return block;
}

// Logged before the first check and after the last one; the closing line also appears when a fatal
// check cuts the sequence short.
const Line kBegin{kDetail, "Beginne Verarbeitung von Allgemeiner Vorsatz-Check"};
const Line kEnd{kDetail, "Beende Verarbeitung von Allgemeiner Vorsatz-Check"};

// Numbered and detailed findings are kept in separate lists, so the order between the two kinds
// shows only in the error lines.
struct Expected {
    HostStatusCode code;
    std::vector<Numbered> numbered;
    std::vector<std::string> detailedCodes;  // finding codes of detailed findings
    std::vector<std::string> errorLines;     // level-4 lines between begin and end
};

class Vorsatz : public CheckFixture {
protected:
    void expectRun(ZALErklDaten& block, const Expected& e) {
        ravo::host::hostLogger().clear();
        // A collector of its own for each run, so findings of one case cannot leak into the next.
        ravo::host::ErrorCollector findings;
        CheckVorsatz step;
        EXPECT_EQ(step.run(request.getProcessingObject(), block, context, findings), e.code);
        EXPECT_EQ(findings.numberedFindings, e.numbered);
        std::vector<std::string> codes;
        for (const auto& d : findings.detailedFindings) codes.push_back(d.findingCode);
        EXPECT_EQ(codes, e.detailedCodes);
        std::vector<Line> lines{kBegin};
        for (const auto& text : e.errorLines) lines.push_back({kError, text});
        lines.push_back(kEnd);
        EXPECT_EQ(loggedLines(), lines);
        // The local collector ends with this method; the copy lets a test look at single values of
        // a finding afterwards.
        lastFindings = findings;
    }
    // Needed for its processing object, which expectRun hands to the step.
    ravo::host::Request request{"<xml/>"};
    ravo::host::ErrorCollector lastFindings;
};

TEST_F(Vorsatz, GoodHeaderPasses) {
    auto block = goodHeader();
    expectRun(*block, {OK, {}, {}, {}});
}

TEST_F(Vorsatz, EveryCheckRunsAndReports) {
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to a plain function pointer.
        // Each one spoils a fresh good header in one respect or, in the last case, in several.
        void (*edit)(ZALErklDaten&);
        Expected expected;
    };
    const Case cases[] = {
        {"empty version: two findings",
         [](ZALErklDaten& b) { b.setVersionsnummerDatensatz(""); },
         {PRUEF_FEHLER,
          {{"T1", 10421}, {"T1", 10432}},
          {},
          {"\"VersionsnummerDatensatz\" ist leer", "\"VersionsnummerDatensatz\" ist nicht 2"}}},
        {"version is trimmed", [](ZALErklDaten& b) { b.setVersionsnummerDatensatz(" 2 "); }, {OK, {}, {}, {}}},
        {"other version",
         [](ZALErklDaten& b) { b.setVersionsnummerDatensatz("3"); },
         {PRUEF_FEHLER, {{"T1", 10432}}, {}, {"\"VersionsnummerDatensatz\" ist nicht 2"}}},
        {"copyright of 50 umlauts", [](ZALErklDaten& b) { b.setCopyright(repeat("ä", 50)); }, {OK, {}, {}, {}}},
        {"copyright of 51 code points",
         [](ZALErklDaten& b) { b.setCopyright(repeat("ä", 50) + "x"); },
         {PRUEF_FEHLER, {{"T1", 10411}}, {}, {"Die Laenge von \"Copyright\" ist nicht kleiner als oder gleich 50"}}},
        {"empty copyright: finding 6 only",
         [](ZALErklDaten& b) { b.setCopyright(""); },
         {PRUEF_FEHLER, {{"T1", 6}}, {}, {"\"Copyright\" ist leer"}}},
        {"copyright with line feed",
         [](ZALErklDaten& b) { b.setCopyright("Zeile 1\nZeile 2"); },
         {PRUEF_FEHLER, {}, {"ZeichenNichtImZeichensatz"}, {"\"Copyright\" enthaelt ungueltige Zeichen"}}},
        {"address with tab, return wanted",
         [](ZALErklDaten& b) {
             // Kind, key and address are all filled so that the return data raises no finding and
             // the tab is the only one left.
             b.setBescheid("ja");
             b.setArtRueckuebermittlung("INTERNET");
             b.setSchluesselRueckuebermittlung("QUJDREVG");
             b.setAdresseRueckuebermittlung("Weg 1\tBerlin");
         },
         {PRUEF_FEHLER,
          {},
          {"ZeichenNichtImZeichensatz"},
          {"\"AdresseRueckuebermittlung\" enthaelt ungueltige Zeichen"}}},
        {"findings of several checks",
         [](ZALErklDaten& b) {
             b.setVersionsnummerDatensatz("");
             b.setCopyright("\r");
             b.setAdresseRueckuebermittlung("Weg 1");
         },
         {PRUEF_FEHLER,
          // A lone carriage return is empty once trimmed, and a control character untrimmed.
          {{"T1", 10421}, {"T1", 10432}, {"T1", 6}, {"T1", 10158}},
          {"ZeichenNichtImZeichensatz"},
          {"\"VersionsnummerDatensatz\" ist leer", "\"VersionsnummerDatensatz\" ist nicht 2", "\"Copyright\" ist leer",
           "\"Copyright\" enthaelt ungueltige Zeichen",
           "Das Element <AdresseRueckuebermittlung> ist nicht leer, obwohl das Attribut bescheid des Elements "
           "<Rueckuebermittlung> den Wert \"nein\" hat"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto block = goodHeader();
        c.edit(*block);
        expectRun(*block, c.expected);
    }
}

TEST_F(Vorsatz, ControlCharacterFindingCarriesItsValues) {
    auto block = goodHeader();
    block->setCopyright("a\tb");
    expectRun(*block, {PRUEF_FEHLER, {}, {"ZeichenNichtImZeichensatz"}, {"\"Copyright\" enthaelt ungueltige Zeichen"}});
    // Stops the test when there is no finding, since the next line takes a reference to element 0.
    ASSERT_EQ(lastFindings.detailedFindings.size(), 1u);
    const DetailedFinding& d = lastFindings.detailedFindings[0];
    EXPECT_EQ(d.ticket, "T1");
    EXPECT_EQ(d.fieldName, "name");
    EXPECT_EQ(d.lastIndex, "");
    EXPECT_EQ(d.firstIndex, "");
    EXPECT_EQ(d.furtherText, "");
    EXPECT_TRUE(d.pairs.empty());
    EXPECT_EQ(d.fieldValue, "");
    EXPECT_EQ(d.privateNumber, "");
    EXPECT_EQ(d.checkKind, "formalePruefung");
    EXPECT_EQ(d.findingCode, "ZeichenNichtImZeichensatz");
    // The checked field is named in the message between dollar signs, using the label that the log
    // line shows in quotes.
    EXPECT_EQ(d.message, "Das Feld '$Copyright$' enthält ein oder mehrere ungültige Zeichen.");
}

TEST_F(Vorsatz, FatalKeyCheckStopsTheLastCheck) {
    // A producer id as key without permission: fatal; the address check does not run.
    auto block = goodHeader();
    block->setBescheid("");
    // Gives an ordinary error first. It stays recorded as 10432, but the returned code is that of
    // the later fatal check.
    block->setVersionsnummerDatensatz("1");
    block->setSchluesselRueckuebermittlung("PID");
    // The tab would give a detailed finding if the address were checked; the empty list of
    // detailed codes expected below proves that the check did not run.
    block->setAdresseRueckuebermittlung("a\tb");
    // The key error shows up in the code and the log only: no numbered finding is added for it.
    expectRun(*block, {SCHLUESSEL_UNGUELTIG,
                       {{"T1", 10432}},
                       {},
                       {"\"VersionsnummerDatensatz\" ist nicht 2",
                        "Das Element <SchluesselRueckuebermittlung> enthaelt keinen gueltigen oeffentlichen "
                        "Schluessel"}});
}

TEST_F(Vorsatz, BlockMustBeADeclarationBlock) {
    // A block of the base type lacks the declaration fields that the checks read. The step refuses
    // it before any check, so not even the opening line is logged.
    ZALDaten plain("");
    CheckVorsatz step;
    EXPECT_EQ(step.run(nullptr, plain, context, collector), INTERN);
    EXPECT_TRUE(loggedLines().empty());
}

TEST_F(Vorsatz, CountsItselfAndItsEightChecks) {
    const CheckVorsatz step;
    // The eight are 2 + 1 + 1 + 2 + 1 + 1, as counted by type below. Adding or removing a check
    // means changing this number and the count of its type.
    EXPECT_EQ(step.getSteps().getStepCount(), 8u);
    EXPECT_EQ(step.getSteps().getName(), "Allgemeiner Vorsatz-Check");
    EXPECT_EQ(step.countStepsOfType(runtimeTypeName(typeid(CheckVorsatz))), 1u);
    EXPECT_EQ(step.countStepsOfType(runtimeTypeName(typeid(CheckNotEmpty<ErklTextGetter>))), 2u);
    EXPECT_EQ(step.countStepsOfType(runtimeTypeName(typeid(CheckErklContent<ErklTextGetter>))), 1u);
    EXPECT_EQ(step.countStepsOfType(runtimeTypeName(typeid(CheckSize<ErklTextGetter>))), 1u);
    EXPECT_EQ(step.countStepsOfType(runtimeTypeName(typeid(CheckSteuerungszeichen))), 2u);
    EXPECT_EQ(step.countStepsOfType(runtimeTypeName(typeid(ravo::zal2::CheckRueckuebermittlung))), 1u);
    EXPECT_EQ(step.countStepsOfType(runtimeTypeName(typeid(ravo::zal2::CheckSchluesselRueckuebermittlung))), 1u);
    // The list that holds the checks is not counted as a step, although the outer CheckVorsatz
    // counts itself once.
    EXPECT_EQ(step.countStepsOfType("ravo::zal2::ErklProcessingSteps"), 0u);
}

}  // namespace
