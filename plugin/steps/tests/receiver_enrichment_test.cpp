/*
 * Checks the step that takes the receiver from the first data block of a request and writes it, as
 * a text and a kind, into the request's procedure record. The tests put a block list into the
 * shared request, run the step and read the record back through a reference into that same
 * request. Recorded service calls and log lines show by which way a result came about: asked from
 * the tax number service, copied from the block, or not written at all for want of blocks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/CheckTestSupport.h"
#include "testing/ModelTestSupport.h"
#include "plugin/steps/ProcessingStep.h"
#include "plugin/steps/ReceiverEnrichment.h"
#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"
#include "testing/TestNames.h"

using model_test::Line;
using model_test::loggedLines;
using ravo::zal2::AnreichernEmpfaenger;
using ravo::zal2::HostStatusCode;
using ravo::zal2::ProcessingContext;
using ravo::zal2::ZALErklDaten;
using ravo::zal2::ZALNutzdatenListe;

using check_test::taxServiceCalls;

namespace {

const std::string kKeineNutzdaten = "Es liegen keine Nutzdaten vor";

std::unique_ptr<ZALErklDaten> block(const std::string& id, const std::string& empfaenger) {
    auto b = std::make_unique<ZALErklDaten>();
    b->setEmpfaengerId(id);
    b->setEmpfaenger(empfaenger);
    return b;
}

class ReceiverEnrichmentTest : public model_test::HostFixture {
protected:
    // The profile is set after the base set-up, so nothing done there can replace it.
    void SetUp() override {
        HostFixture::SetUp();
        // The keys are two-digit texts, but the service is asked with numbers: 9 finds "09" and
        // gives BY. The code for 0 is the four-letter text "NULL", not a missing value.
        ravo::host::setActiveProfile(
            ravo::host::HostProfile::fromJson(R"({"laender": {"26": "HE", "09": "BY", "00": "NULL"}})"));
    }

    // The request with a block list of the given blocks.
    void withBlocks(std::vector<std::unique_ptr<ZALErklDaten>> blocks) {
        // The order of the vector becomes the order of the list, which matters because the first
        // block decides. The pointers are moved out, so the vector holds only nulls afterwards.
        auto liste = std::make_unique<ZALNutzdatenListe>();
        for (auto& b : blocks) liste->add(std::move(b));
        request.nutzdaten = std::move(liste);
    }

    // Each call uses a new step object, so results can carry over only through the request, the
    // log and the recorded calls.
    HostStatusCode run() { return AnreichernEmpfaenger().run(request, context, collector); }

    const ravo::host::ProcedureRecord& record() const { return request.processing.procedure; }

    ravo::host::Request request{""};
    ravo::host::TaxNumberService taxService;
    ravo::host::ErrorCollector collector;
    // Declared after taxService because it keeps that object's address: the service must exist
    // first and be destroyed last. The null first argument means that these tests run without a
    // host context.
    ProcessingContext context{nullptr, &taxService};
};

struct EmpfaengerCase {
    std::string id;
    std::string empfaenger;
    std::string expectedText;
    // The exact calls in order; an empty list demands that the service is not asked.
    std::vector<std::string> hostCalls;
};

// GoogleTest finds this by the argument's namespace and prints a failing case by its two input
// texts instead of its raw bytes.
void PrintTo(const EmpfaengerCase& c, std::ostream* os) { *os << "id '" << c.id << "' text '" << c.empfaenger << "'"; }

class ReceiverEnrichmentCases : public ReceiverEnrichmentTest, public ::testing::WithParamInterface<EmpfaengerCase> {};

TEST_P(ReceiverEnrichmentCases, WritesReceiverAsLandCode) {
    const EmpfaengerCase& c = GetParam();
    std::vector<std::unique_ptr<ZALErklDaten>> blocks;
    blocks.push_back(block(c.id, c.empfaenger));
    withBlocks(std::move(blocks));

    EXPECT_EQ(run(), 0U);
    // The optional is compared as a whole: for "9999" the expected empty text must have been
    // written, and an unset text would fail.
    EXPECT_EQ(record().receiverText, std::optional<std::string>(c.expectedText));
    EXPECT_EQ(record().receiverKind, std::optional<std::string>("L"));
    EXPECT_EQ(taxServiceCalls(), c.hostCalls);
    EXPECT_TRUE(loggedLines().empty());
}

// The last argument names each case after its id and text. GoogleTest rejects duplicate names, so
// a new row needs a pair that yields a name of its own.
INSTANTIATE_TEST_SUITE_P(Cases, ReceiverEnrichmentCases,
                         ::testing::Values(
                             // A tax-office number: the host gives the Land code of its first two
                             // digits, which it takes as a number.
                             EmpfaengerCase{"F", "2613", "HE", {"TaxNumberService.getLandCode(26)"}},
                             EmpfaengerCase{"F", "9", "BY", {"TaxNumberService.getLandCode(9)"}},
                             EmpfaengerCase{"F", "0912", "BY", {"TaxNumberService.getLandCode(9)"}},
                             // Not beginning with digits (the text is not trimmed): Land number 0.
                             EmpfaengerCase{"F", "XY12", "NULL", {"TaxNumberService.getLandCode(0)"}},
                             EmpfaengerCase{"F", " 2613", "NULL", {"TaxNumberService.getLandCode(0)"}},
                             EmpfaengerCase{"F", "", "NULL", {"TaxNumberService.getLandCode(0)"}},
                             // A Land number the host does not know gives the empty code, which is written.
                             EmpfaengerCase{"F", "9999", "", {"TaxNumberService.getLandCode(99)"}},
                             // Any other id: the text unchanged; the host is not asked.
                             EmpfaengerCase{"L", "BY", "BY", {}}, EmpfaengerCase{"L", " by ", " by ", {}},
                             EmpfaengerCase{"f", "2613", "2613", {}}, EmpfaengerCase{" F", "2613", "2613", {}},
                             EmpfaengerCase{"", "", "", {}}),
                         [](const auto& info) { return testnames::from(info.param.id, info.param.empfaenger); });

TEST_F(ReceiverEnrichmentTest, OnlyTheFirstBlockCounts) {
    std::vector<std::unique_ptr<ZALErklDaten>> blocks;
    blocks.push_back(block("L", "NW"));
    // Had this block been used, the text would be HE and the service would have one recorded call.
    blocks.push_back(block("F", "2613"));
    withBlocks(std::move(blocks));

    EXPECT_EQ(run(), 0U);
    EXPECT_EQ(record().receiverText, std::optional<std::string>("NW"));
    EXPECT_EQ(record().receiverKind, std::optional<std::string>("L"));
    EXPECT_TRUE(taxServiceCalls().empty());
}

TEST_F(ReceiverEnrichmentTest, WithoutBlocksLogsAndLeavesTheRecordAlone) {
    // Fulfils the interface but is no ZALNutzdatenListe, so the step finds no blocks in it.
    class ForeignList : public ravo::plugin2::iface::INutzdaten {};

    // No list, an empty list and a list of another type must all end alike. The request is shared
    // by the passes, so the record must still be untouched after the third.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        ravo::host::hostLogger().clear();
        if (variant == 0) request.nutzdaten.reset();
        if (variant == 1) request.nutzdaten = std::make_unique<ZALNutzdatenListe>();
        if (variant == 2) request.nutzdaten = std::make_unique<ForeignList>();

        // Missing blocks are no failure of the step: it logs one line and still returns 0.
        EXPECT_EQ(run(), 0U);
        EXPECT_EQ(loggedLines(), (std::vector<Line>{{4, kKeineNutzdaten}}));
        EXPECT_FALSE(record().receiverText.has_value());
        EXPECT_FALSE(record().receiverKind.has_value());
    }
}

TEST_F(ReceiverEnrichmentTest, WithoutTaxNumberServiceTheLandCodeIsEmpty) {
    std::vector<std::unique_ptr<ZALErklDaten>> blocks;
    blocks.push_back(block("F", "2613"));
    withBlocks(std::move(blocks));
    ProcessingContext noService(nullptr, nullptr);

    // Called directly because run() would pass the fixture's context, which has a service. With
    // that service the same block gives HE; here the text is empty, yet it is written together
    // with the kind.
    EXPECT_EQ(AnreichernEmpfaenger().run(request, noService, collector), 0U);
    EXPECT_EQ(record().receiverText, std::optional<std::string>(""));
    EXPECT_EQ(record().receiverKind, std::optional<std::string>("L"));
}

}  // namespace
