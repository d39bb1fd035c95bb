#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/ModelTestSupport.h"
#include "plugin/validation/ApplikationsBedingungen.h"
#include "plugin/steps/ProcessingStep.h"
#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"

using kavrelrules_54_0::IdentifierPointerSet;
using model_test::Line;
using model_test::loggedLines;
using ravo::zal2::ApplikationsBedingungen;
using ravo::zal2::CheckBescheid;
using ravo::zal2::CheckFreigabedatumPruefen;
using ravo::zal2::ProcessingContext;
using ravo::zal2::ZalApplikationsbedingung;
using ravo::zal2::ZALDaten;
using ravo::zal2::ZALErklDaten;
using ravo::zal2::ZALIdentifier;
namespace iface = ravo::plugin2::iface;

namespace {

// Asks the condition as the rules runtime does, with arguments of its own.
bool ask(ZalApplikationsbedingung& condition) {
    // Deliberately a different block from the one given to setContext, and no logger is passed.
    // The expected answers and log lines can therefore come only from what the condition holds
    // itself, not from these arguments.
    ZALDaten other("");
    const ZALIdentifier field("/EUER/X/1", std::vector<int>{1, 1});
    IdentifierPointerSet identifiers;
    IdentifierPointerSet rejected{&field};
    return condition.evaluate(&other, field, identifiers, rejected, nullptr);
}

class ConditionFixture : public model_test::LoggerFixture {
protected:
    // The active profile outlives the test that set it, so it is put back here; otherwise the next
    // test would run with foreign flags and producer ids.
    void TearDown() override {
        ravo::host::setActiveProfile(ravo::host::HostProfile::defaults());
        LoggerFixture::TearDown();
    }
    static void useProfile(const std::string& json) {
        ravo::host::setActiveProfile(ravo::host::HostProfile::fromJson(json));
    }
    // Compares the whole recorded text, so the call must be written as the host records it,
    // parentheses included.
    static bool wasCalled(const std::string& call) {
        const auto calls = ravo::host::recordedCalls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // Conditions receive the addresses of these two members. GoogleTest builds a new fixture for
    // every test, so no state in them carries over.
    ravo::host::ProcessingObject processing;
    ProcessingContext context{nullptr, nullptr};
};

// ---------------------------------------------------------------------------

TEST_F(ConditionFixture, BescheidAnswersTrueOnlyForJa) {
    const std::string odd =
        "Attribut bescheid im Vorsatz-Element Rueckuebermittlung ist weder gleich ja noch gleich nein";
    struct Case {
        const char* bescheid;
        bool expected;
        std::vector<Line> log;
    };
    // The comparison is exact, without trimming or case folding: "Ja" and "ja " count as neither
    // value. Such a text answers false like "nein", but leaves one line at level 4, whereas "nein"
    // is silent.
    const std::vector<Case> cases = {
        {"ja", true, {}},          {"nein", false, {}},        {"", false, {{4, odd}}},
        {"Ja", false, {{4, odd}}}, {"ja ", false, {{4, odd}}}, {"1", false, {{4, odd}}},
    };
    for (const auto& c : cases) {
        // The quotes keep the empty text and the trailing blank visible in a failure message.
        SCOPED_TRACE(std::string("'") + c.bescheid + "'");
        ravo::host::hostLogger().clear();
        ZALErklDaten block;
        block.setBescheid(c.bescheid);
        CheckBescheid condition;
        condition.setContext(&processing, &block, &context, nullptr);
        EXPECT_EQ(ask(condition), c.expected);
        EXPECT_EQ(loggedLines(), c.log);
    }
}

TEST_F(ConditionFixture, BescheidWithoutADeclarationBlockAnswersFalse) {
    ZALDaten plain("");
    CheckBescheid condition;
    // The cast gives the null the type ZALDaten*; with a bare nullptr the element type of the list
    // could not be deduced. A block of the wrong type and no block at all must lead to the same
    // line and answer.
    for (ZALDaten* block : {&plain, static_cast<ZALDaten*>(nullptr)}) {
        SCOPED_TRACE(block != nullptr);
        ravo::host::hostLogger().clear();
        condition.setContext(&processing, block, &context, nullptr);
        EXPECT_FALSE(ask(condition));
        EXPECT_EQ(loggedLines(), (std::vector<Line>{{4, "Nutzdaten liegen nicht im erwarteten Format vor"}}));
    }
}

// ---------------------------------------------------------------------------

TEST_F(ConditionFixture, ReleaseDateChecksRunWithoutControlData) {
    // setContext is left out on purpose, so the condition still holds its initial null pointers.
    // It reports that and answers true: in doubt the release-date checks run.
    CheckFreigabedatumPruefen condition;
    EXPECT_TRUE(ask(condition));
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{4, "Kontrolldaten nicht verfuegbar"}}));
}

TEST_F(ConditionFixture, ReleaseDateChecksFollowTheProcessingObjectAndTheProducer) {
    const Line off{2, "Pruefungen zum Freigabedatum werden deaktiviert"};
    const Line on{3, "Pruefungen zum Freigabedatum werden nicht deaktiviert"};
    struct Case {
        bool releaseDateCheck, released;
        const char* producerId;
        bool expected;
        std::vector<Line> log;
    };
    // The answer true means that the checks run. Without the releaseDateCheck flag they run
    // silently, even for "99999". With the flag but not released they are switched off whatever
    // the producer. With both flags the producer decides: "99998" and "99999" switch them off,
    // while "00000", an empty id and " 99999" with its leading blank do not.
    const std::vector<Case> cases = {
        {false, false, "99999", true, {}},   {false, true, "99999", true, {}},   {true, false, "00000", false, {off}},
        {true, true, "00000", true, {on}},   {true, true, "", true, {on}},       {true, true, "99998", false, {off}},
        {true, true, "99999", false, {off}}, {true, true, " 99999", true, {on}},
    };
    const auto b = [](bool v) { return v ? "true" : "false"; };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(b(c.releaseDateCheck)) + "/" + b(c.released) + "/" + c.producerId);
        useProfile(std::string(R"({"flags": {"releaseDateCheck": )") + b(c.releaseDateCheck) + R"(, "released": )" +
                   b(c.released) + R"(}, "texts": {"producerId": ")" + c.producerId + R"("}})");
        // Both records are emptied before the condition is built, so the log and the calls
        // compared below belong to this case alone.
        ravo::host::hostLogger().clear();
        ravo::host::clearRecordedCalls();
        CheckFreigabedatumPruefen condition;
        condition.setContext(&processing, nullptr, &context, nullptr);
        EXPECT_EQ(ask(condition), c.expected);
        EXPECT_EQ(loggedLines(), c.log);
        // the producer is asked only when the release date is reached and checked
        EXPECT_EQ(wasCalled("TransferData.getProducerId()"), c.releaseDateCheck && c.released);
        // Without the flag the evaluation ends before the release state is asked.
        EXPECT_EQ(wasCalled("ProcessingObject.isReleased()"), c.releaseDateCheck);
    }
}

TEST_F(ConditionFixture, ReleaseProducerCodesCanBeGivenAndAnEmptyCodeMatchesNothing) {
    EXPECT_EQ(CheckFreigabedatumPruefen().getHerstellerCodes(), CheckFreigabedatumPruefen::defaultHerstellerCodes());
    // Codes given to the constructor replace the default ones: "12345" now switches the checks
    // off, and "99999", which does so by default, no longer does. The empty producer id meets an
    // empty code in the list and still does not match.
    const std::vector<std::pair<const char*, bool>> cases = {{"12345", false}, {"", true}, {"99999", true}};
    for (const auto& [producerId, expected] : cases) {
        SCOPED_TRACE(producerId);
        useProfile(std::string(R"({"flags": {"releaseDateCheck": true, "released": true}, "texts": {"producerId": ")") +
                   producerId + R"("}})");
        CheckFreigabedatumPruefen condition({"12345", ""});
        condition.setContext(&processing, nullptr, &context, nullptr);
        EXPECT_EQ(ask(condition), expected);
    }
}

// A processing object that offers no transfer data.
class NoTransferProcessing : public ravo::host::ProcessingObject {
public:
    iface::ITransferData* getTransferData() override { return nullptr; }
    // Both answers are true so that the evaluation gets as far as the producer, where the missing
    // transfer data matters.
    bool isReleaseDateCheck() const override { return true; }
    bool isReleased() const override { return true; }
};

TEST_F(ConditionFixture, ReleaseDateChecksRunWhenTheHostGivesNoTransferData) {
    NoTransferProcessing noTransfer;
    // With empty codes in the list, a missing producer treated as an empty id would match if empty
    // codes counted. The expected true rules that out.
    CheckFreigabedatumPruefen condition({"", ""});
    condition.setContext(&noTransfer, nullptr, &context, nullptr);
    EXPECT_TRUE(ask(condition));
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{3, "Pruefungen zum Freigabedatum werden nicht deaktiviert"}}));
}

// ---------------------------------------------------------------------------

// A condition that notes its destruction.
class Noted : public ZalApplikationsbedingung {
public:
    Noted(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    ~Noted() override { journal_.push_back("~" + name_); }
    bool evaluate(kavrelrules_54_0::IDaten*, const kavrelrules_54_0::IIdentifier&, IdentifierPointerSet&,
                  IdentifierPointerSet&, kavrelrules_54_0::ILogger*) override {
        return true;
    }

private:
    // Not owned, and written to by the destructor, so the journal must outlive the condition.
    std::vector<std::string>& journal_;
    std::string name_;
};

// A result that drops everything; the registry test needs nothing but its address.
class NoResult : public kavrelrules_54_0::IErgebnis {
public:
    void addInfo(const std::string&, const std::string&, const kavrelrules_54_0::IIdentifier&,
                 const std::string&) override {}
    void addHinweis(const std::string&, const std::string&, const kavrelrules_54_0::IIdentifier&,
                    const std::string&) override {}
    void addFehler(const std::string&, const std::string&, const kavrelrules_54_0::IIdentifier&,
                   const std::string&) override {}
    int getFehlerAnzahl() const override { return 0; }
};

TEST_F(ConditionFixture, RegistryMapsNamesAndKeepsEveryConditionItTookOver) {
    std::vector<std::string> journal;
    ZALErklDaten block;
    {
        // The inner scope ends the registry's life before the journal is compared, so the
        // destructions it causes are on record by then.
        ApplikationsBedingungen registry;
        auto first = std::make_unique<Noted>(journal, "first");
        auto later = std::make_unique<Noted>(journal, "later");
        auto other = std::make_unique<Noted>(journal, "other");
        // Taken before the moves below, which leave the unique_ptrs null.
        Noted* firstPtr = first.get();
        Noted* laterPtr = later.get();
        Noted* otherPtr = other.get();
        EXPECT_EQ(firstPtr->getBlock(), nullptr);
        EXPECT_EQ(firstPtr->getProcessingObject(), nullptr);
        EXPECT_EQ(firstPtr->getContext(), nullptr);
        EXPECT_EQ(firstPtr->getResult(), nullptr);

        registry.add("Bescheid_gewuenscht", std::move(first));
        registry.add("RAVO_DV_Freigabedatum_pruefen", std::move(other));
        // The second condition under this name takes over the map entry. The first must stay alive
        // all the same, as firstPtr is still used below.
        registry.add("Bescheid_gewuenscht", std::move(later));
        EXPECT_THROW(registry.add("leer", nullptr), std::invalid_argument);

        const auto& map = registry.conditions();
        // Three conditions under two names; the refused null left no entry "leer" behind.
        ASSERT_EQ(map.size(), 2U);
        EXPECT_EQ(map.at("Bescheid_gewuenscht"), laterPtr);
        EXPECT_EQ(map.at("RAVO_DV_Freigabedatum_pruefen"), otherPtr);

        // the replaced condition receives the context as well
        NoResult noResult;
        // Converted to the interface type first, so that the comparison with getResult below is
        // between pointers of one type.
        kavrelrules_54_0::IErgebnis* result = &noResult;
        registry.setContextAll(&processing, &block, &context, result);
        for (Noted* c : {firstPtr, laterPtr, otherPtr}) {
            EXPECT_EQ(c->getProcessingObject(), &processing);
            EXPECT_EQ(c->getBlock(), &block);
            EXPECT_EQ(c->getContext(), &context);
            EXPECT_EQ(c->getResult(), result);
        }
        // Nothing may have been destroyed yet, the replaced condition included.
        EXPECT_TRUE(journal.empty());
    }
    // Sorted because the order of destruction is not fixed by this test. What counts is that each
    // of the three appears exactly once.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (std::vector<std::string>{"~first", "~later", "~other"}));
}

}  // namespace
