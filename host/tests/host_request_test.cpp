#include <gtest/gtest.h>

#include <memory>

#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"

using namespace ravo::host;

namespace {
class HostRequest : public ::testing::Test {
protected:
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
    EXPECT_TRUE(p->isAllRules());
    EXPECT_EQ(p->getTransferData()->getProcedure(), "send-Auth");
    EXPECT_EQ(p->getProcedureRecord()->getName(), "EUER");
    p->getProcedureRecord()->setReceiverKind("F");
    EXPECT_EQ(request.processing.procedure.receiverKind, "F");
}

TEST_F(HostRequest, CollectorKeepsRecordsWithOnlyTheValuesSet) {
    ErrorCollector collector;
    std::unique_ptr<ravo::plugin2::iface::IErrorRecord> record;
    collector.newRecord(record);
    ASSERT_NE(record, nullptr);
    record->setTicket("T1");
    record->setErrorId("testIDNummer");
    collector.addError(*record);
    collector.addHint(*record);
    collector.addNumberedFinding("T1", 10153);
    ASSERT_EQ(collector.findings.size(), 2u);
    EXPECT_EQ(collector.findings[0].kind, "error");
    EXPECT_EQ(collector.findings[1].kind, "hint");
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
    EXPECT_FALSE(service.isLandCodeKnown("XX"));
    std::string code = "stale";
    service.getLandCode("09", code);
    EXPECT_EQ(code, "BY");
    service.getLandCode("99", code);
    EXPECT_EQ(code, "");
    // Admitted tax offices are the known ones.
    EXPECT_TRUE(service.answerPassedOn(9198));
    EXPECT_FALSE(service.answerPassedOn(9116));
    // The profile holds no layouts, methods or patterns: empty records, no patterns.
    const auto formatting = service.getFormatting(91);
    ASSERT_NE(formatting, nullptr);
    EXPECT_EQ(formatting->number1(), 0u);
    const auto method = service.getCheckDigitMethod(91, -1, 123);
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->name(), "");
    EXPECT_TRUE(service.getPairList(91).empty());
    setActiveProfile(HostProfile::fromJson(R"({"wordsToAvoid": ["ABC", "XYZ"]})"));
    EXPECT_EQ(service.getWordsToAvoid(), (std::set<std::string>{"ABC", "XYZ"}));
}
