/*
 * Checks the answers of the request, the error collector and the tax number service. Where the
 * answers depend on a profile, a test passes a JSON document through HostProfile::fromJson to
 * setActiveProfile and then asks the objects. The active profile is shared by the whole process,
 * so the fixture puts the default back after each test. TaxNumberServiceReferenceData depends on
 * that, as it asks first and sets a profile only near its end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"

using namespace ravo::host;

namespace {
class HostRequest : public ::testing::Test {
protected:
    // Without this step a profile would reach into the next test: after one with the landCodes NW
    // alone, BY would be unknown there.
    void TearDown() override { setActiveProfile(HostProfile::defaults()); }
};
}  // namespace

TEST_F(HostRequest, ProcessingObjectAnswersFromTheProfile) {
    setActiveProfile(HostProfile::fromJson(
        R"({"flags": {"testCase": true, "ruleKindChoice": false}, "texts": {"procedure": "send-Auth"}})"));
    Request request("<xml/>");
    auto* p = request.getProcessingObject();
    EXPECT_TRUE(p->isTestCase());
    EXPECT_FALSE(p->isRuleKindChoice());
    // allRules is not named in the document, so its default answers, while the two flags above
    // answer as given.
    EXPECT_TRUE(p->isAllRules());
    EXPECT_EQ(p->getTransferData()->getProcedure(), "send-Auth");
    EXPECT_EQ(p->getProcedureRecord()->getName(), "EUER");
    // Written through the interface and read from the request's own member: the pointers lead into
    // the request and not to a copy, so they must not be used after it is gone.
    p->getProcedureRecord()->setReceiverKind("F");
    EXPECT_EQ(request.processing.procedure.receiverKind, "F");
}

TEST_F(HostRequest, CollectorKeepsRecordsWithOnlyTheValuesSet) {
    ErrorCollector collector;
    std::unique_ptr<ravo::plugin2::iface::IErrorRecord> record;
    // The collector hands the new record to the caller through the unique_ptr. addError and
    // addHint take it by reference and leave it usable, as the later look at getErrorId shows.
    collector.newRecord(record);
    ASSERT_NE(record, nullptr);
    record->setTicket("T1");
    record->setErrorId("testIDNummer");
    collector.addError(*record);
    collector.addHint(*record);
    // Raises the error count but adds no entry to findings: the three calls leave two findings,
    // and the count of 2 is made up of addError and this call.
    collector.addNumberedFinding("T1", 10153);
    ASSERT_EQ(collector.findings.size(), 2u);
    EXPECT_EQ(collector.findings[0].kind, "error");
    EXPECT_EQ(collector.findings[1].kind, "hint");
    // The ticket and the error id. What was not set is left out and not kept as an empty value.
    EXPECT_EQ(collector.findings[0].record.values.size(), 2u);
    EXPECT_FALSE(collector.findings[0].record.context.has_value());
    EXPECT_EQ(record->getErrorId(), "testIDNummer");
    // Hints do not count as errors.
    EXPECT_EQ(collector.getErrorCount(), 2u);
}

TEST_F(HostRequest, TaxNumberServiceReferenceData) {
    TaxNumberService service;
    EXPECT_TRUE(service.isTaxOfficeKnown(9198));
    EXPECT_FALSE(service.isTaxOfficeKnown(1234));
    EXPECT_TRUE(service.isLandCodeKnown("BY"));
    EXPECT_FALSE(service.isLandCodeKnown("by"));
    EXPECT_FALSE(service.isLandCodeKnown("XX"));
    // Starts with a leftover text, so that the empty answer for 99 shows that an unknown number
    // clears the variable too.
    std::string code = "stale";
    service.getLandCode(9, code);
    EXPECT_EQ(code, "BY");
    service.getLandCode(11, code);
    EXPECT_EQ(code, "BE");
    service.getLandCode(99, code);
    EXPECT_EQ(code, "");
    // The default admits no tax office beyond a verifier's own set.
    EXPECT_FALSE(service.answerPassedOn(9198));
    // The default layout and method of Bundeslandnummer 91.
    const auto formatting = service.getFormatting(91);
    ASSERT_NE(formatting, nullptr);
    EXPECT_EQ(formatting->number1(), 3u);
    EXPECT_EQ(formatting->number2(), 3u);
    EXPECT_EQ(formatting->number4(), 4u);
    std::string text = "stale";
    formatting->text1(text);
    EXPECT_EQ(text, "");
    formatting->text2(text);
    EXPECT_EQ(text, "/");
    const auto method = service.getCheckDigitMethod(91, -1, 123);
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->name(), "11er-Verfahren");
    EXPECT_EQ(method->weights(), (std::vector<std::int32_t>{0, 5, 4, 3, 0, 2, 7, 6, 5, 4, 3, 2}));
    EXPECT_TRUE(method->summands().empty());
    EXPECT_TRUE(service.getPairList(91).empty());
    // A Bundeslandnummer without reference data gets empty records.
    EXPECT_EQ(service.getFormatting(25)->number1(), 0u);
    EXPECT_EQ(service.getCheckDigitMethod(25, 2501, 1)->name(), "");
    // The service made at the start of the test answers from the profile set here, so it need not
    // be made anew after a change.
    setActiveProfile(HostProfile::fromJson(R"({"wordsToAvoid": ["ABC", "XYZ"]})"));
    EXPECT_EQ(service.getWordsToAvoid(), (std::set<std::string>{"ABC", "XYZ"}));
}

TEST_F(HostRequest, TaxNumberServiceAnswersFromAProfilesReferenceData) {
    setActiveProfile(HostProfile::fromJson(R"({
        "landCodes": ["NW"], "admittedTaxOffices": ["9116"],
        "layouts": {"53": {"districtDigits": 4, "taxOfficeDigits": 3, "distinguishingDigits": 3,
                           "textAfterTaxOffice": "/", "textAfterDistrict": "/"}},
        "checkDigitMethods": {"53": {"name": "11er-Verfahren-NRW", "factors": [3, 2, 1, 7, 0, 6, 5, 4, 3, 2, 1, 0],
                                     "summands": [-1, 2]}},
        "negativePatterns": {"53": ["530[0-9]{10}", "5399.*"]}})"));
    TaxNumberService service;
    EXPECT_TRUE(service.isLandCodeKnown("NW"));
    EXPECT_FALSE(service.isLandCodeKnown("BY"));
    EXPECT_TRUE(service.answerPassedOn(9116));
    // number1 is districtDigits: this layout has 4 there and 3 for the tax office, whereas the
    // default for 91 has 3 for both and could not tell them apart.
    EXPECT_EQ(service.getFormatting(53)->number1(), 4u);
    // The profile's layouts replace the default ones.
    EXPECT_EQ(service.getFormatting(91)->number1(), 0u);
    // The question names the tax office 5301, but the profile has a method only for the Land 53,
    // and that one answers.
    const auto method = service.getCheckDigitMethod(53, 5301, 1);
    EXPECT_EQ(method->name(), "11er-Verfahren-NRW");
    EXPECT_EQ(method->summands(), (std::vector<std::int32_t>{-1, 2}));
    // Each pattern comes as the first text of a pair whose second text is empty, in the order of
    // the document's list.
    EXPECT_EQ(service.getPairList(53),
              (std::vector<std::pair<std::string, std::string>>{{"530[0-9]{10}", ""}, {"5399.*", ""}}));
    EXPECT_TRUE(service.getPairList(91).empty());
}
