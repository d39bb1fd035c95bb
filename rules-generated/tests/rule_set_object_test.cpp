// The rule set object of the data type over a small rule table: which run
// lists each rule kind runs, in which order, for which occurrence of a data
// part, the timing line of every rule call, the skipping of rules that are
// listed but not built, and the failure for a rule kind it does not know.
// The rules are hand-written conditions that record their calls.

#include "rules-generated/Meta_ravo_77_2016.h"
#include "rules-generated/R_ravo_77_2016.h"
#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/data/SingleValueAdapters.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/ValidationCommand.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "testing/FakeRuntime.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ravo_77_2016 {
namespace {

using kavrelrules_54_0::MainValidatorController;
using kavrelrules_54_0::RuleHookContext;
using kavrelrules_54_0::RuleHookEntry;
using kavrelrules_54_0::TruthValue;
using namespace kavrelrules_54_0::rules;

// The rules called, in order (the last component of the rule path).
std::vector<std::string> g_calls;

TruthValue recordCall(const RuleHookContext& context) {
    const std::string& path = context.controller.getRulePath();
    g_calls.push_back(path.substr(path.rfind('/') + 1));
    return kavrelrules_54_0::TRUTH_FALSE;
}

constexpr const char* kHookNames[] = {"record"};
const RuleHookEntry kHooks[] = {{"record", &recordCall}};

constexpr RuleDef rule(const char* name, const char* path, std::int32_t kind) {
    return RuleDef{
        .name = name, .number = "1", .path = path, .kind = kind, .reportedField = "6000016", .message = "m", .hook = 1};
}

constexpr RuleDef kRules[] = {
    rule("Ind_Fehler", "/EUER/T/Ind_Fehler", 0),   rule("Ind_Hinweis", "/EUER/T/Ind_Hinweis", 1),
    rule("Euer_Fehler", "/EUER/T/Euer_Fehler", 0), rule("Euer_Hinweis", "/EUER/T/Euer_Hinweis", 1),
    rule("SE_Fehler", "/SE/T/SE_Fehler", 0),       rule("Vorsatz_Fehler", "/Vorsatzdat/T/Vorsatz_Fehler", 0),
};
constexpr RunEntry kEntries[] = {
    {"Ind_Fehler", 0},   {"Ind_Hinweis", 1}, {"Euer_Fehler", 2},    {"Euer_NichtGebaut", -1},
    {"Euer_Hinweis", 3}, {"SE_Fehler", 4},   {"Vorsatz_Fehler", 5},
};
// In the order of the tables, which is not the order of the runs: the runner
// takes the data parts in its own order.
constexpr RunList kLists[] = {
    {nullptr, 0, {0, 1}}, {nullptr, 1, {1, 1}}, {"SE", 0, {5, 1}},
    {"EUER", 0, {2, 2}},  {"EUER", 1, {4, 1}},  {"Vorsatzdat", 0, {6, 1}},
};
constexpr RuleSet kSet{
    .rules = {kRules, 6}, .runLists = {kLists, 6}, .runEntries = {kEntries, 7}, .hooks = {kHookNames, 1}};

kavrelrules_54_0::IMetaDataValidierung& metadata() { return *Meta_ravo_77_2016::instance().getMetaDataValidierung(); }

class RuleSetObjectTest : public ::testing::Test {
protected:
    RuleSetObjectTest() : rules(&Meta_ravo_77_2016::instance(), kSet, kHooks) { g_calls.clear(); }

    void give(const std::string& field, std::vector<int> indices, int usb, const std::string& value) {
        const kavrelrules_54_0::RtExternalIdentifier id(field, std::move(indices), usb);
        daten.addWert(&id, value);
    }

    // The whole check of the data with the rule kind.
    void check(std::int32_t regelart) {
        kavrelrules_54_0::ValidierungsParameter parameters;
        parameters.Pruefmodus = 2;
        parameters.Regelart = regelart;
        kavrelrules_54_0::ValidationCommand command(&rules, parameters, &metadata(), &logger);
        command.execute(&daten, {}, &ergebnis);
    }

    // The timing lines written, in order.
    std::vector<std::string> timingLines() const {
        std::vector<std::string> out;
        for (const runtime_test::LogLine& line : logger.lines) {
            if (line.level == "info" && line.text.rfind("mvk_", 0) == 0) out.push_back(line.text);
        }
        return out;
    }

    R_ravo_77_2016 rules;
    kavrelrules_54_0::DatenImpl daten;
    runtime_test::RecordingErgebnis ergebnis;
    runtime_test::RecordingLogger logger{{"info"}};
};

using Calls = std::vector<std::string>;

TEST_F(RuleSetObjectTest, EachRuleKindRunsItsListsInTheOrderOfTheRuns) {
    give("6000016", {1, 1}, -2, "Name");
    give("6300001", {1, 1}, 3, "Beteiligte");
    give("Zeitraum", {1, 1}, -2, "2016");
    struct Case {
        std::int32_t regelart;
        Calls calls;
    };
    const Case cases[] = {
        {0, {"Ind_Fehler", "Vorsatz_Fehler", "Euer_Fehler", "SE_Fehler"}},
        {1, {"Ind_Hinweis", "Euer_Hinweis"}},
        {2, {}},
        {3, {"Ind_Fehler", "Ind_Hinweis", "Vorsatz_Fehler", "Euer_Fehler", "Euer_Hinweis", "SE_Fehler"}},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        check(c.regelart);
        EXPECT_EQ(g_calls, c.calls) << c.regelart;
    }
}

TEST_F(RuleSetObjectTest, WithoutTheDataPartsOnlyThePartIndependentListsRun) {
    give("Zeitraum", {1, 1}, -2, "2016");
    check(3);
    EXPECT_EQ(g_calls, (Calls{"Ind_Fehler", "Ind_Hinweis", "Vorsatz_Fehler"}));
    g_calls.clear();
    check(1);
    EXPECT_EQ(g_calls, (Calls{"Ind_Hinweis"}));
}

TEST_F(RuleSetObjectTest, AnotherRuleKindIsRefusedBeforeAnyRuleRuns) {
    give("6000016", {1, 1}, -2, "Name");
    for (const std::int32_t regelart : {4, -1, 7}) {
        try {
            check(regelart);
            FAIL() << regelart;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Regelart " + std::to_string(regelart) + " wird nicht unterstuetzt.");
        }
        EXPECT_TRUE(g_calls.empty());
    }
}

TEST_F(RuleSetObjectTest, EveryBuiltRuleCallWritesOneTimingLine) {
    give("6000016", {1, 1}, -2, "Name");
    check(3);
    const std::vector<std::string> lines = timingLines();
    // The rule that is listed but not built is not called and not timed.
    const std::vector<std::string> patterns = {
        R"(mvk_Ind_Fehler\(0\): \d+ microsec)",
        R"(mvk_Ind_Hinweis\(0\): \d+ microsec)",
        R"(mvk_Euer_Fehler: \d+ microsec)",
        R"(mvk_Euer_Hinweis: \d+ microsec)",
    };
    ASSERT_EQ(lines.size(), patterns.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(patterns[i]))) << lines[i];
    }
}

TEST_F(RuleSetObjectTest, WithoutInfoLoggingNoTimingLineIsWritten) {
    give("6000016", {1, 1}, -2, "Name");
    runtime_test::RecordingLogger quiet;
    kavrelrules_54_0::ValidierungsParameter parameters;
    parameters.Pruefmodus = 2;
    parameters.Regelart = 3;
    kavrelrules_54_0::ValidationCommand command(&rules, parameters, &metadata(), &quiet);
    command.execute(&daten, {}, &ergebnis);
    EXPECT_EQ(g_calls.size(), 4u);
    for (const runtime_test::LogLine& line : quiet.lines) EXPECT_NE(line.text.rfind("mvk_", 0), 0u) << line.text;
}

// Only occurrence 1 of a data part is checked; another occurrence is a formal
// finding of its own, so no value passes unchecked.
TEST_F(RuleSetObjectTest, AnotherOccurrenceOfADataPartIsAFormalFindingAndRunsNoList) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> occurrences;
        Calls calls;
    };
    const Case cases[] = {
        {"occurrence 2 only", {{2, 1}}, {"Ind_Fehler", "Vorsatz_Fehler"}},
        {"occurrences 1 and 2", {{1, 1}, {2, 1}}, {"Ind_Fehler", "Vorsatz_Fehler", "Euer_Fehler"}},
    };
    for (const Case& c : cases) {
        daten = kavrelrules_54_0::DatenImpl();
        ergebnis.findings.clear();
        g_calls.clear();
        give("Zeitraum", {1, 1}, -2, "2016");
        for (const std::vector<int>& indices : c.occurrences) give("6000016", indices, -2, "Name");
        check(0);
        EXPECT_EQ(g_calls, c.calls) << c.name;
        std::vector<std::pair<std::string, std::vector<int>>> formal;
        for (const runtime_test::Finding& f : ergebnis.findings) {
            formal.emplace_back(f.rulePath, std::get<1>(f.field));
        }
        EXPECT_EQ(formal, (std::vector<std::pair<std::string, std::vector<int>>>{{"formalePruefung", {2, 1}}}))
            << c.name;
    }
}

TEST_F(RuleSetObjectTest, RunAllDoesNothing) {
    kavrelrules_54_0::ValidierungsParameter parameters;
    kavrelrules_54_0::DataAccessContext context(&metadata(), &parameters, nullptr);
    kavrelrules_54_0::ValidationLogger trace(&logger);
    MainValidatorController controller(&ergebnis, &context, &trace, &parameters, &metadata(), nullptr);
    rules.runAll(controller);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(logger.lines.empty());
}

}  // namespace
}  // namespace ravo_77_2016
