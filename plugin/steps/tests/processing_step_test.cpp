/*
 * Checks how processing steps are chained, how their status codes are folded into one and when a
 * chain stops. Fake leaf steps for requests, blocks and declaration blocks return preset codes and
 * note their runs and destruction in a shared Journal. Composites, the declaration adapter and the
 * block loop are built around these fakes, and the tests compare result code, journal, log lines
 * and the recorded progress calls. The fakes hold the Journal by reference, so it has to outlive
 * the steps that write to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "testing/ModelTestSupport.h"
#include "plugin/steps/ProcessingStep.h"
#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"

using model_test::Line;
using model_test::loggedLines;
using ravo::zal2::combineResults;
using ravo::zal2::continueProcessing;
using ravo::zal2::ErklProcessingStepAdapter;
using ravo::zal2::ErklProcessingSteps;
using ravo::zal2::HostStatusCode;
using ravo::zal2::IErklProcessingStep;
using ravo::zal2::INutzdatenProcessingStep;
using ravo::zal2::IProcessingStep;
using ravo::zal2::LeafErklProcessingStep;
using ravo::zal2::LeafNutzdatenProcessingStep;
using ravo::zal2::LeafProcessingStep;
using ravo::zal2::LoopNutzdaten;
using ravo::zal2::NutzdatenProcessingSteps;
using ravo::zal2::ProcessingContext;
using ravo::zal2::ProcessingSteps;
using ravo::zal2::ZALDaten;
using ravo::zal2::ZALErklDaten;
using ravo::zal2::ZALNutzdatenListe;
namespace iface = ravo::plugin2::iface;

namespace {

// Processing goes on after OK, FEHLER and HINWEISE; the other codes here are fatal and end a chain
// at once.
constexpr HostStatusCode OK = 0;
constexpr HostStatusCode FEHLER = 610001002;
constexpr HostStatusCode HINWEISE = 610001003;
constexpr HostStatusCode UNKNOWN = 610001001;
constexpr HostStatusCode ILLEGAL_STATE = 610001017;
constexpr HostStatusCode INTERN = 610001032;

// What the fake steps did, in order.
struct Journal {
    std::vector<std::string> events;
};

// One leaf step per level: returns its code (or throws) and notes its run,
// the ticket of the block it saw and its destruction.
class RequestStep : public LeafProcessingStep {
public:
    RequestStep(Journal& journal, std::string name, HostStatusCode code)
        : j_(journal), name_(std::move(name)), code_(code) {}
    // Writes to the journal during destruction, so a composite holding this step must go out of
    // scope before the journal does.
    ~RequestStep() override { j_.events.push_back("~" + name_); }
    HostStatusCode run(iface::IRequest&, ProcessingContext&, iface::IErrorCollector&) override {
        // Noted before the throw, so a step that fails still shows up in the journal as having
        // run.
        j_.events.push_back(name_);
        if (code_ == kThrow) throw std::runtime_error("step failed");
        return code_;
    }
    // A marker, not a result: a step given this value throws, so run() cannot return 1 as a code.
    static constexpr HostStatusCode kThrow = 1;

private:
    Journal& j_;
    std::string name_;
    HostStatusCode code_;
};

class BlockStep : public LeafNutzdatenProcessingStep {
public:
    // Codes by block ticket; blocks not listed give the default code.
    BlockStep(Journal& journal, std::string name, HostStatusCode code,
              std::vector<std::pair<std::string, HostStatusCode>> byTicket = {})
        : j_(journal), name_(std::move(name)), code_(code), byTicket_(std::move(byTicket)) {}
    ~BlockStep() override { j_.events.push_back("~" + name_); }
    HostStatusCode run(iface::IProcessingObject* processing, ZALDaten& block, ProcessingContext&,
                       iface::IErrorCollector&) override {
        j_.events.push_back(name_ + "(" + block.getNutzdatenTicket() + ")");
        lastProcessing = processing;
        // The first entry with the block's ticket wins; later entries for the same ticket are not
        // reached.
        for (const auto& [ticket, code] : byTicket_)
            if (ticket == block.getNutzdatenTicket()) return code;
        return code_;
    }
    // Kept so that a test can compare addresses and see which processing object the loop handed
    // in.
    iface::IProcessingObject* lastProcessing = nullptr;

private:
    Journal& j_;
    std::string name_;
    HostStatusCode code_;
    std::vector<std::pair<std::string, HostStatusCode>> byTicket_;
};

// Runs only on ZALErklDaten, so to sit in a chain over general blocks it has to be wrapped in an
// ErklProcessingStepAdapter.
class ErklStep : public LeafErklProcessingStep {
public:
    ErklStep(Journal& journal, std::string name, HostStatusCode code)
        : j_(journal), name_(std::move(name)), code_(code) {}
    ~ErklStep() override { j_.events.push_back("~" + name_); }
    HostStatusCode run(iface::IProcessingObject*, ZALErklDaten& block, ProcessingContext&,
                       iface::IErrorCollector&) override {
        j_.events.push_back(name_ + "(" + block.getNutzdatenTicket() + ")");
        return code_;
    }

private:
    Journal& j_;
    std::string name_;
    HostStatusCode code_;
};

std::unique_ptr<ZALDaten> dataBlock(const std::string& ticket) {
    auto block = std::make_unique<ZALDaten>("");
    block->setNutzdatenTicket(ticket);
    return block;
}

// Returns the declaration block through a ZALDaten pointer, as a list stores it. The static type
// no longer tells the two kinds apart, so the adapter has to find out at run time.
std::unique_ptr<ZALDaten> erklBlock(const std::string& ticket) {
    auto block = std::make_unique<ZALErklDaten>();
    block->setNutzdatenTicket(ticket);
    return block;
}

std::vector<std::string> progressReports() {
    std::vector<std::string> out;
    // Keeps only the calls that begin with "Progress."; rfind with position 0 matches at the start
    // and nowhere else. The reporter's destructor is recorded under the same prefix, so its end
    // appears in the list too.
    for (const auto& call : ravo::host::recordedCalls())
        if (call.rfind("Progress.", 0) == 0) out.push_back(call);
    return out;
}

class StepFixture : public model_test::LoggerFixture {
protected:
    void SetUp() override {
        LoggerFixture::SetUp();
        // The recorded calls are kept outside the fixture, so calls from an earlier test would
        // otherwise count in this one.
        ravo::host::clearRecordedCalls();
    }

    ravo::host::HostContext hostContext;
    ProcessingContext context{&hostContext, nullptr};
    ravo::host::Request request{""};
    ravo::host::ErrorCollector collector;
    Journal journal;
};

// ---------------------------------------------------------------------------

struct FoldCase {
    HostStatusCode accumulated, next, expected;
};

// Two rules show in the rows. Among the codes that allow going on, FEHLER outranks HINWEISE and
// HINWEISE outranks OK, whichever comes first. A fatal code replaces a non-fatal one and then
// stays: FEHLER + INTERN gives INTERN, but ILLEGAL_STATE + INTERN remains ILLEGAL_STATE, so the
// first fatal code is the one reported.
TEST(StatusFolding, CombineFollowsTheTableForEveryPair) {
    const std::vector<FoldCase> cases = {
        {OK, OK, OK},
        {OK, HINWEISE, HINWEISE},
        {OK, FEHLER, FEHLER},
        {OK, ILLEGAL_STATE, ILLEGAL_STATE},
        {HINWEISE, OK, HINWEISE},
        {HINWEISE, HINWEISE, HINWEISE},
        {HINWEISE, FEHLER, FEHLER},
        {HINWEISE, ILLEGAL_STATE, ILLEGAL_STATE},
        {FEHLER, OK, FEHLER},
        {FEHLER, HINWEISE, FEHLER},
        {FEHLER, FEHLER, FEHLER},
        {FEHLER, INTERN, INTERN},
        {ILLEGAL_STATE, OK, ILLEGAL_STATE},
        {ILLEGAL_STATE, HINWEISE, ILLEGAL_STATE},
        {ILLEGAL_STATE, FEHLER, ILLEGAL_STATE},
        {ILLEGAL_STATE, INTERN, ILLEGAL_STATE},
        {INTERN, ILLEGAL_STATE, INTERN},
        {UNKNOWN, OK, UNKNOWN},
        // codes next to the three that allow going on are fatal
        {OK, 1, 1},
        {1, OK, 1},
        {610001004, HINWEISE, 610001004},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.accumulated) + " + " + std::to_string(c.next));
        EXPECT_EQ(combineResults(c.accumulated, c.next), c.expected);
    }
}

// The allowed codes do not form an open range: 610001002 and 610001003 pass, while their
// neighbours 610001001 and 610001004 do not. The largest 32-bit value guards against a comparison
// that treats big codes as negative.
TEST(StatusFolding, GoOnOnlyForNoFindingsErrorsAndHints) {
    const std::vector<std::pair<HostStatusCode, bool>> cases = {
        {OK, true},      {FEHLER, true}, {HINWEISE, true},   {UNKNOWN, false},     {ILLEGAL_STATE, false},
        {INTERN, false}, {1, false},     {610001004, false}, {0xFFFFFFFFu, false},
    };
    for (const auto& [code, goOn] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(continueProcessing(code), goOn);
    }
}

// ---------------------------------------------------------------------------

struct SequenceCase {
    std::vector<HostStatusCode> codes;
    HostStatusCode expected;
    // Includes the step that returned the fatal code, since that step did run.
    std::size_t stepsRun;
};

// Trace of the last row: HINWEISE, then FEHLER, which outranks it, then UNKNOWN, which is fatal.
// The result is UNKNOWN after three steps, and the fourth step is never started. Without steps the
// result stays at OK, the starting value of the fold.
TEST_F(StepFixture, CompositeFoldsChildrenAndStopsAfterTheFirstFatalCode) {
    const std::vector<SequenceCase> cases = {
        {{}, OK, 0},
        {{OK, HINWEISE, OK}, HINWEISE, 3},
        {{HINWEISE, FEHLER}, FEHLER, 2},
        {{FEHLER, HINWEISE, OK}, FEHLER, 3},
        {{OK, ILLEGAL_STATE, OK}, ILLEGAL_STATE, 2},
        {{FEHLER, INTERN, ILLEGAL_STATE}, INTERN, 2},
        {{HINWEISE, FEHLER, UNKNOWN, OK}, UNKNOWN, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.codes));
        Journal j;
        std::size_t runs = 0;
        {
            ProcessingSteps root("R");
            for (std::size_t i = 0; i < c.codes.size(); ++i)
                root.addStep(std::make_unique<RequestStep>(j, "s" + std::to_string(i), c.codes[i]));
            EXPECT_EQ(root.run(request, context, collector), c.expected);
            // Counts journal entries that start with 's', the first letter of the step names used
            // here; destruction entries start with '~' and would not match.
            for (const auto& e : j.events) runs += e[0] == 's' ? 1 : 0;
        }
        EXPECT_EQ(runs, c.stepsRun);
    }
}

// The C++ standard does not promise that a container such as std::vector destroys its elements
// front to back, so this order has to be kept on purpose when the storage of the steps changes.
TEST_F(StepFixture, CompositeDestroysItsStepsFromFirstToLast) {
    {
        ProcessingSteps root("R");
        for (const char* name : {"a", "b", "c"}) root.addStep(std::make_unique<RequestStep>(journal, name, OK));
    }
    EXPECT_EQ(journal.events, (std::vector<std::string>{"~a", "~b", "~c"}));
}

// A null step is refused when it is handed over, not when the chain runs. The refused call leaves
// the composite as it was, with a count of 0, and the loop and the adapter reject null in their
// constructors in the same way.
TEST_F(StepFixture, CompositeRefusesANullStep) {
    ProcessingSteps root("R");
    EXPECT_THROW(root.addStep(nullptr), std::invalid_argument);
    EXPECT_EQ(root.getStepCount(), 0U);
    EXPECT_THROW(LoopNutzdaten(nullptr), std::invalid_argument);
    EXPECT_THROW(ErklProcessingStepAdapter(nullptr), std::invalid_argument);
}

// The composite neither catches the exception nor turns it into a status code. Step c does not
// run, but it is still owned by root and is destroyed with the others when the scope ends.
TEST_F(StepFixture, CompositePassesAnExceptionOnAndSkipsTheRest) {
    {
        ProcessingSteps root("R");
        root.addStep(std::make_unique<RequestStep>(journal, "a", OK));
        root.addStep(std::make_unique<RequestStep>(journal, "b", RequestStep::kThrow));
        root.addStep(std::make_unique<RequestStep>(journal, "c", OK));
        EXPECT_THROW((void)root.run(request, context, collector), std::runtime_error);
    }
    EXPECT_EQ(journal.events, (std::vector<std::string>{"a", "b", "~a", "~b", "~c"}));
}

// A named composite writes one line before and one after its steps, even when it has none. An
// empty name turns both lines off, which lets a composite be nested without adding to the log.
TEST_F(StepFixture, CompositesWriteTheirBoundaryLinesAtLevelOne) {
    const auto boundary = [](const std::string& name) {
        return std::vector<Line>{{1, "Beginne Verarbeitung von " + name}, {1, "Beende Verarbeitung von " + name}};
    };
    ZALErklDaten block;
    {
        ProcessingSteps root("EUER-Verarbeitung");
        (void)root.run(request, context, collector);
        EXPECT_EQ(loggedLines(), boundary("EUER-Verarbeitung"));
    }
    // The log collects across runs, so it is emptied before the next composite is compared.
    ravo::host::hostLogger().clear();
    {
        ErklProcessingSteps erkl("Anreicherungen für die EUER");
        erkl.addStep(std::make_unique<ErklStep>(journal, "e", OK));
        EXPECT_EQ(erkl.run(nullptr, block, context, collector), OK);
        EXPECT_EQ(loggedLines(), boundary("Anreicherungen für die EUER"));
    }
    ravo::host::hostLogger().clear();
    {
        NutzdatenProcessingSteps unnamed("");
        unnamed.addStep(std::make_unique<BlockStep>(journal, "b", HINWEISE));
        EXPECT_EQ(unnamed.run(nullptr, block, context, collector), HINWEISE);
        EXPECT_TRUE(loggedLines().empty());

        NutzdatenProcessingSteps named("Block");
        EXPECT_EQ(named.run(nullptr, block, context, collector), OK);
        EXPECT_EQ(loggedLines(), boundary("Block"));
    }
}

// ---------------------------------------------------------------------------

TEST_F(StepFixture, AdapterRunsTheDeclarationStepOnADeclarationBlock) {
    ErklProcessingStepAdapter adapter(std::make_unique<ErklStep>(journal, "e", FEHLER));
    const auto block = erklBlock("T1");
    EXPECT_EQ(adapter.run(nullptr, *block, context, collector), FEHLER);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"e(T1)"}));
    EXPECT_TRUE(loggedLines().empty());
}

// The inner step would return OK, so ILLEGAL_STATE can only come from the adapter. The empty
// journal shows that the block is refused before the step is called.
TEST_F(StepFixture, AdapterRefusesAPlainDataBlock) {
    ErklProcessingStepAdapter adapter(std::make_unique<ErklStep>(journal, "e", OK));
    const auto block = dataBlock("T1");
    EXPECT_EQ(adapter.run(nullptr, *block, context, collector), ILLEGAL_STATE);
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(
        loggedLines(),
        (std::vector<Line>{{4, "Inkonsistenter Zustand: Es liegen keine Erklaerungssteuerdaten zur Validierung vor"}}));
}

// ---------------------------------------------------------------------------

class LoopFixture : public StepFixture {
protected:
    // A loop over one BlockStep; the step stays reachable through step.
    LoopNutzdaten makeLoop(HostStatusCode code, std::vector<std::pair<std::string, HostStatusCode>> byTicket = {}) {
        auto inner = std::make_unique<BlockStep>(journal, "b", code, std::move(byTicket));
        // Taken before the move below, which empties inner. The pointer does not own the step and
        // dangles as soon as the returned loop is destroyed.
        step = inner.get();
        return LoopNutzdaten(std::move(inner));
    }
    void setBlocks(std::vector<std::unique_ptr<ZALDaten>> blocks) {
        auto list = std::make_unique<ZALNutzdatenListe>();
        // Moves each block out, so the list owns the blocks and the local vector is left with null
        // pointers.
        for (auto& b : blocks) list->add(std::move(b));
        request.nutzdaten = std::move(list);
    }
    std::vector<std::string> blocksRun() const {
        std::vector<std::string> out;
        // Drops the destruction entries, so a loop destroyed earlier in the same test does not
        // disturb the comparison.
        for (const auto& e : journal.events)
            if (e[0] != '~') out.push_back(e);
        return out;
    }
    BlockStep* step = nullptr;
};

// A null list and a list of another class are treated alike: one error line, ILLEGAL_STATE, and no
// progress reporter. The check therefore comes before anything is reported or run.
TEST_F(LoopFixture, WithoutTheModulesBlockListTheLoopReportsAnIllegalState) {
    // Satisfies the host interface but is not a ZALNutzdatenListe, so the loop has no blocks it
    // could read from it.
    struct ForeignList : iface::INutzdaten {};
    for (const bool foreign : {false, true}) {
        SCOPED_TRACE(foreign);
        ravo::host::hostLogger().clear();
        ravo::host::clearRecordedCalls();
        request.nutzdaten = foreign ? std::make_unique<ForeignList>() : nullptr;
        auto loop = makeLoop(OK);
        EXPECT_EQ(loop.run(request, context, collector), ILLEGAL_STATE);
        EXPECT_EQ(loggedLines(),
                  (std::vector<Line>{{4, "Inkonsistenter Zustand: Nutzdaten liegen nicht im erwarteten Format vor"}}));
        EXPECT_TRUE(progressReports().empty());
        EXPECT_TRUE(blocksRun().empty());
    }
}

// The inner step is set to FEHLER, so the OK result proves that it was not called. The final
// report comes even with nothing to do, as 0 of 0.
TEST_F(LoopFixture, AnEmptyBlockListGivesNoFindingsAndOnlyTheFinalReport) {
    setBlocks({});
    auto loop = makeLoop(FEHLER);
    EXPECT_EQ(loop.run(request, context, collector), OK);
    EXPECT_EQ(progressReports(), (std::vector<std::string>{"Progress.report(30, 0, 0)", "Progress.~Progress()"}));
}

// The loop reports before each block with the number already done, then once more at the end: 0, 1
// and 2 of 3, followed by 3 of 3. FEHLER from block A survives the HINWEISE of B and the OK of C,
// because folding keeps the higher rank.
TEST_F(LoopFixture, EveryBlockRunsInOrderWithTheRequestsProcessingObject) {
    std::vector<std::unique_ptr<ZALDaten>> blocks;
    blocks.push_back(dataBlock("A"));
    blocks.push_back(erklBlock("B"));
    blocks.push_back(dataBlock("C"));
    setBlocks(std::move(blocks));
    auto loop = makeLoop(OK, {{"A", FEHLER}, {"B", HINWEISE}});
    // errors in the first block do not stop the others
    EXPECT_EQ(loop.run(request, context, collector), FEHLER);
    EXPECT_EQ(blocksRun(), (std::vector<std::string>{"b(A)", "b(B)", "b(C)"}));
    EXPECT_EQ(step->lastProcessing, &request.processing);
    EXPECT_EQ(progressReports(), (std::vector<std::string>{"Progress.report(30, 0, 3)", "Progress.report(30, 1, 3)",
                                                           "Progress.report(30, 2, 3)", "Progress.report(30, 3, 3)",
                                                           "Progress.~Progress()"}));
}

// HINWEISE from A lets the loop go on; INTERN from B ends it, so the code set for C is never
// returned. The reports jump from 1 of 3 straight to 3 of 3, which means the final report tells
// that the loop has ended and not that each block was processed.
TEST_F(LoopFixture, AFatalCodeStopsTheLoopAndTheFinalReportStillComes) {
    std::vector<std::unique_ptr<ZALDaten>> blocks;
    for (const char* t : {"A", "B", "C"}) blocks.push_back(dataBlock(t));
    setBlocks(std::move(blocks));
    auto loop = makeLoop(OK, {{"A", HINWEISE}, {"B", INTERN}, {"C", ILLEGAL_STATE}});
    EXPECT_EQ(loop.run(request, context, collector), INTERN);
    EXPECT_EQ(blocksRun(), (std::vector<std::string>{"b(A)", "b(B)"}));
    EXPECT_EQ(progressReports(), (std::vector<std::string>{"Progress.report(30, 0, 3)", "Progress.report(30, 1, 3)",
                                                           "Progress.report(30, 3, 3)", "Progress.~Progress()"}));
}

// Stopping works across both levels. For A both steps run. For B the adapter returns
// ILLEGAL_STATE, so the composite skips its second step and the loop skips C; that is why b(B) is
// missing from the journal and the third report is already the final one.
TEST_F(LoopFixture, APlainBlockStopsTheLoopThroughTheDeclarationAdapter) {
    std::vector<std::unique_ptr<ZALDaten>> blocks;
    blocks.push_back(erklBlock("A"));
    blocks.push_back(dataBlock("B"));
    blocks.push_back(erklBlock("C"));
    setBlocks(std::move(blocks));
    auto composite = std::make_unique<NutzdatenProcessingSteps>("");
    composite->addStep(std::make_unique<ErklProcessingStepAdapter>(std::make_unique<ErklStep>(journal, "e", OK)));
    composite->addStep(std::make_unique<BlockStep>(journal, "b", OK));
    LoopNutzdaten loop(std::move(composite));
    EXPECT_EQ(loop.run(request, context, collector), ILLEGAL_STATE);
    EXPECT_EQ(blocksRun(), (std::vector<std::string>{"e(A)", "b(A)"}));
    EXPECT_EQ(progressReports().at(2), "Progress.report(30, 3, 3)");
}

// The reporter is optional: without one the loop leaves the reports out, and the blocks and the
// result are not affected.
TEST_F(LoopFixture, WithoutAProgressReporterTheBlocksStillRun) {
    std::vector<std::unique_ptr<ZALDaten>> blocks;
    blocks.push_back(dataBlock("A"));
    setBlocks(std::move(blocks));
    ProcessingContext noHost(nullptr, nullptr);  // the stand-in host makes no reporter without a context
    auto loop = makeLoop(HINWEISE);
    EXPECT_EQ(loop.run(request, noHost, collector), HINWEISE);
    EXPECT_EQ(blocksRun(), (std::vector<std::string>{"b(A)"}));
    EXPECT_TRUE(progressReports().empty());
}

// ---------------------------------------------------------------------------

TEST_F(StepFixture, StepsAreCountedByTheirRunTimeTypeName) {
    // The fakes live in an unnamed namespace, whose spelling in type names differs between
    // compilers, so the names are computed here and not written out.
    const std::string requestStep = ravo::zal2::runtimeTypeName(typeid(RequestStep));
    const std::string blockStep = ravo::zal2::runtimeTypeName(typeid(BlockStep));
    const std::string erklStep = ravo::zal2::runtimeTypeName(typeid(ErklStep));

    ProcessingSteps root("R");
    root.addStep(std::make_unique<RequestStep>(journal, "r1", OK));
    auto blockSteps = std::make_unique<NutzdatenProcessingSteps>("");
    blockSteps->addStep(std::make_unique<BlockStep>(journal, "b1", OK));
    auto erkl = std::make_unique<ErklProcessingSteps>("E");
    erkl->addStep(std::make_unique<ErklStep>(journal, "e1", OK));
    erkl->addStep(std::make_unique<ErklStep>(journal, "e2", OK));
    blockSteps->addStep(std::make_unique<ErklProcessingStepAdapter>(std::move(erkl)));
    blockSteps->addStep(std::make_unique<BlockStep>(journal, "b2", OK));
    root.addStep(std::make_unique<LoopNutzdaten>(std::move(blockSteps)));
    root.addStep(std::make_unique<RequestStep>(journal, "r2", OK));

    // A name has to match in full, namespace included: "LoopNutzdaten" alone finds nothing
    // although one loop is in the tree.
    const std::vector<std::pair<std::string, std::uint32_t>> cases = {
        {requestStep, 2},
        {blockStep, 2},
        {erklStep, 2},
        {"ravo::zal2::LoopNutzdaten", 1},
        {"ravo::zal2::ErklProcessingStepAdapter", 1},
        // composites count their children, not themselves
        {"ravo::zal2::ProcessingSteps", 0},
        {"ravo::zal2::NutzdatenProcessingSteps", 0},
        {"ravo::zal2::ErklProcessingSteps", 0},
        {"LoopNutzdaten", 0},
        {"", 0},
    };
    for (const auto& [name, count] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(root.countStepsOfType(name), count);
    }
}

}  // namespace
