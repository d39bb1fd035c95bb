/*
 * Checks the built-in German tax reference data and the answers TaxNumberService gives from it:
 * size and order of the tables, printing of 13-digit tax numbers, choice of a check-digit method,
 * and notes about data that cannot check a Land. HostProfile::fromJson turns JSON into a profile,
 * setActiveProfile makes it current, and the service answers from the current one. Tests that need
 * other data therefore activate a profile first and ask afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ravo/host/DefaultTaxReference.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/TaxReferenceGaps.h"

using namespace ravo::host;

namespace {

// The active profile outlives a single test, so TearDown puts the defaults back. Without it a
// broken profile from one test could still be active in TheDefaultAnswersLeaveNoGap.
class TaxReference : public ::testing::Test {
protected:
    void TearDown() override { setActiveProfile(HostProfile::defaults()); }
};

// Weights by position for the twelve digits before the check digit. In 1127 0 815 0815 set A gives
// 0 to the first five digits, so the tax office plays no part; set B also weights the office's
// last two digits, 2 with 2 and 7 with 9.
const std::vector<std::int32_t> kBerlinA{0, 0, 0, 0, 0, 7, 6, 5, 8, 4, 3, 2};
const std::vector<std::int32_t> kBerlinB{0, 0, 2, 9, 0, 8, 7, 6, 5, 4, 3, 2};

}  // namespace

TEST_F(TaxReference, TablesHoldEveryLandAndEveryListedTaxOffice) {
    const auto lands = defaultLandTaxReferences();
    ASSERT_EQ(lands.size(), 19u);
    EXPECT_TRUE(std::is_sorted(lands.begin(), lands.end(),
                               [](const auto& a, const auto& b) { return a.bundeslandnummer < b.bundeslandnummer; }));
    const auto offices = defaultKnownTaxOffices();
    EXPECT_EQ(offices.size(), 597u);
    // Looks for neighbours with left >= right. Finding none proves strictly rising numbers and
    // thus no duplicates, which a plain is_sorted would let through.
    EXPECT_TRUE(std::adjacent_find(offices.begin(), offices.end(), std::greater_equal<>()) == offices.end());
    EXPECT_EQ(offices.front(), 1010);
    EXPECT_EQ(offices.back(), 9259);
    // ASSERT stops the test on null, because the next line dereferences the same answer.
    ASSERT_NE(landTaxReference(26), nullptr);
    EXPECT_STREQ(landTaxReference(26)->name, "Hessen");
    EXPECT_STREQ(landTaxReference(53)->name, "Nordrhein-Westfalen");
    EXPECT_EQ(landTaxReference(25), nullptr);
    EXPECT_EQ(landTaxReference(99), nullptr);
}

// What the tax-number verifier relies on: every tax office the default knows
// belongs to a Land with a layout that fits 13 digits and a method with 12
// factors (and 12 summands for the "2er-Verfahren").
TEST_F(TaxReference, EveryKnownTaxOfficesLandHasALayoutAndATwelveFactorMethod) {
    const HostProfile p = HostProfile::defaults();
    const std::set<std::string> names{"11er-Verfahren", "2er-Verfahren", "modifiziertes 11er-Verfahren",
                                      "11er-Verfahren-NRW"};
    for (const std::string& office : p.taxOffices) {
        SCOPED_TRACE(office);
        ASSERT_EQ(office.size(), 4u);
        const std::int32_t land = std::stoi(office.substr(0, 2));
        ASSERT_EQ(p.layouts.count(land), 1u);
        const TaxNumberLayout& l = p.layouts.at(land);
        EXPECT_LE(l.taxOfficeDigits, 4u);
        EXPECT_GE(l.taxOfficeDigits, 2u);
        // With 4 digits of tax office, one more digit and the check digit these 7 make up 13. They
        // split as 3 + 4 (815 and 0815) or, in Nordrhein-Westfalen, as 4 + 3 (8150 and 815).
        EXPECT_EQ(l.districtDigits + l.distinguishingDigits, 7u);
        ASSERT_EQ(p.checkDigitMethods.count(land), 1u);
        const CheckDigitMethod& m = p.checkDigitMethods.at(land);
        EXPECT_EQ(m.factors.size(), 12u);
        EXPECT_EQ(names.count(m.name), 1u) << m.name;
        EXPECT_EQ(m.summands.size(), m.name == "2er-Verfahren" ? 12u : 0u);
    }
}

TEST_F(TaxReference, EveryExamplePrintsInItsLandsNotation) {
    TaxNumberService service;
    std::size_t examples = 0;
    for (const LandTaxReference& land : defaultLandTaxReferences()) {
        // Entries with an empty example13 have nothing to print: 19 Länder less 3 such entries
        // give the 16 expected below. That count also keeps the loop from passing without having
        // checked anything.
        if (*land.example13 == '\0') continue;
        ++examples;
        std::string printed;
        EXPECT_EQ(service.printTaxNumber(land.example13, printed), 0u) << land.example13;
        EXPECT_EQ(printed, land.exampleDisplay) << land.example13;
    }
    EXPECT_EQ(examples, 16u);
}

TEST_F(TaxReference, TheNotationsThatAreNotSlashesEverywhere) {
    TaxNumberService service;
    // Traced for the first pair: 2613 0 815 0815 3 prints as 0, the office digits 13, the district
    // 815, then 0815 with the check digit 3. The fifth of the 13 digits is not shown.
    const std::pair<const char*, const char*> cases[] = {
        {"2613081508153", "013 815 08153"},  // Hessen: a leading 0
        {"2722081508154", "22/815/0815/4"},  // Rheinland-Pfalz: "/" before the check digit
        {"5133081508159", "133/8150/8159"},  // Nordrhein-Westfalen: a 4-digit district
        {"5333081508159", "333/8150/8159"},
        {"2893081508152", "93815/08152"},  // Baden-Württemberg: no text after the tax office
    };
    for (const auto& [number, display] : cases) {
        std::string printed;
        EXPECT_EQ(service.printTaxNumber(number, printed), 0u);
        EXPECT_EQ(printed, display);
    }
    // The Länder of 91 and 92 keep the layout they always had.
    std::string printed;
    EXPECT_EQ(service.printTaxNumber("9201081508155", printed), 0u);
    EXPECT_EQ(printed, "201/815/08155");
}

// Berlin has two factor sets; the host answers A, and a profile names B for
// the tax offices that use it. A tax office's own method comes first.
TEST_F(TaxReference, BerlinAnswersFactorSetAUnlessTheProfileNamesBForTheTaxOffice) {
    TaxNumberService service;
    EXPECT_EQ(service.getCheckDigitMethod(11, 1127, 815)->weights(), kBerlinA);
    EXPECT_EQ(service.getCheckDigitMethod(11, -1, 815)->weights(), kBerlinA);
    // The service exists before this profile becomes active and must still answer from it, so it
    // may not hold on to its earlier answers. Offices the profile does not name keep set A.
    setActiveProfile(HostProfile::fromJson(R"({"taxOfficeCheckDigitMethods": {"1127": {"name": "11er-Verfahren",
        "factors": [0, 0, 2, 9, 0, 8, 7, 6, 5, 4, 3, 2], "summands": []}}})"));
    EXPECT_EQ(service.getCheckDigitMethod(11, 1127, 815)->weights(), kBerlinB);
    EXPECT_EQ(service.getCheckDigitMethod(11, 1121, 815)->weights(), kBerlinA);
    EXPECT_EQ(service.getCheckDigitMethod(11, -1, 815)->weights(), kBerlinA);
    EXPECT_TRUE(service.referenceDataGaps().empty());
}

TEST_F(TaxReference, AProfileNamesATaxOfficesMethodByItsFourDigitNumber) {
    // Three malformed forms: a key of three digits, a method without "name", and a list in place
    // of an object keyed by office. Each has to fail while the JSON is read, before the profile
    // can become active.
    for (const char* json : {R"({"taxOfficeCheckDigitMethods": {"112": {"name": "11er-Verfahren"}}})",
                             R"({"taxOfficeCheckDigitMethods": {"1127": {"title": "11er-Verfahren"}}})",
                             R"({"taxOfficeCheckDigitMethods": ["1127"]})"}) {
        EXPECT_THROW(HostProfile::fromJson(json), std::runtime_error) << json;
    }
}

// The answers that leave a Land's tax numbers uncheckable are noted in the
// user's words, once each; the default's answers leave none.
TEST_F(TaxReference, ReferenceDataThatCannotCheckALandAreNotedInTheUsersWords) {
    struct Case {
        const char* profile;
        std::int32_t land;
        std::int32_t office;
        const char* gap;
    };
    // A profile's "checkDigitMethods" replaces the default table as a whole: naming only 91 leaves
    // 26 without a method. The third entry also checks the singular "1 factor", the fourth the
    // wording for a number without a Land name.
    const Case cases[] = {
        {R"({"checkDigitMethods": {"91": {"name": "11er-Verfahren", "factors": [0, 5, 4, 3, 0, 2, 7, 6, 5, 4, 3, 2]}}})",
         26, 2613,
         "the host profile gives Hessen (Bundeslandnummer 26) no check-digit method: \"checkDigitMethods\" has no "
         "entry \"26\"; its tax numbers cannot be checked"},
        {R"({"checkDigitMethods": {"26": {"name": "2er-Verfahren", "factors": [0, 512, 256, 0, 128, 64, 32, 16, 8, 4, 2],
            "summands": [0, 0, 9, 8, 0, 7, 6, 5, 4, 3, 2, 1]}}})",
         26, 2613,
         "the host profile's check-digit method for Hessen (Bundeslandnummer 26) has 11 factors, but a tax number "
         "needs 12, one for each digit before the check digit; its tax numbers cannot be checked"},
        {R"({"taxOfficeCheckDigitMethods": {"1127": {"name": "11er-Verfahren", "factors": [2]}}})", 11, 1127,
         "the host profile's check-digit method for tax office 1127 of Berlin (Bundeslandnummer 11) has 1 factor, "
         "but a tax number needs 12, one for each digit before the check digit; its tax numbers cannot be checked"},
        {R"({"checkDigitMethods": {}})", 99, 9901,
         "the host profile gives Bundeslandnummer 99 no check-digit method: \"checkDigitMethods\" has no entry "
         "\"99\"; its tax numbers cannot be checked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        setActiveProfile(HostProfile::fromJson(c.profile));
        TaxNumberService service;
        // Asked twice on purpose: the list expected below has one entry, so a repeated question
        // must not add a second note.
        service.getCheckDigitMethod(c.land, c.office, 815);
        service.getCheckDigitMethod(c.land, c.office, 815);
        EXPECT_EQ(service.referenceDataGaps(), (std::vector<std::string>{c.gap}));
    }

    setActiveProfile(HostProfile::fromJson(R"({"negativePatterns": {"51": ["5133.*", "5133(0"]}})"));
    TaxNumberService service;
    // Both patterns come back, the invalid one included. "5133(0" has 6 characters, so character 7
    // in the note is the place just after its end.
    EXPECT_EQ(service.getPairList(51).size(), 2u);
    EXPECT_EQ(service.referenceDataGaps(),
              (std::vector<std::string>{"the host profile's negative pattern \"5133(0\" for Nordrhein-Westfalen "
                                        "(Bundeslandnummer 51) is not a valid regular expression (missing closing "
                                        "parenthesis at character 7); its tax numbers cannot be checked"}));
}

TEST_F(TaxReference, TheDefaultAnswersLeaveNoGap) {
    TaxNumberService service;
    for (const LandTaxReference& land : defaultLandTaxReferences()) {
        // Builds an office number whose first two digits match the Land: 26 * 100 + 1 = 2601.
        service.getCheckDigitMethod(land.bundeslandnummer, land.bundeslandnummer * 100 + 1, 815);
        service.getPairList(land.bundeslandnummer);
    }
    service.getCheckDigitMethod(91, -1, 815);
    EXPECT_TRUE(service.referenceDataGaps().empty());
}
