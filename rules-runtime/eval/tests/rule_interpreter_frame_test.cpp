// The frame in which the rule interpreter runs a table rule: the states its
// shape walks (one state, the rows up to the run's row count, the participant
// instances), the restriction to the run list's occurrence, the findings of
// the states at which the condition holds, and the evaluation error of a
// condition that throws. The conditions here are hand-written hooks, so the
// frame is seen on its own.

#include "EvalTestSupport.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/RuleInterpreter.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using rules::RuleDef;
using rules::RuleSet;
using rules::Shape;
using runtime_test::Finding;

const std::string kErrorPrefix =
    "Es trat ein Fehler beim Auswerten der Datenpr\xC3\xBC"
    "fung auf: ";

// The hook's behaviour, set by each test: the truth value (or exception) at a
// state, and the states it was asked at.
std::function<TruthValue(const IterationState&)> g_condition;
std::vector<std::vector<int>> g_asked;

TruthValue scriptedHook(const RuleHookContext& context) {
    g_asked.push_back(context.state.getIndices());
    return g_condition(context.state);
}

constexpr const char* kHookNames[] = {"scripted"};
const RuleHookEntry kHooks[] = {{"scripted", &scriptedHook}};
constexpr const char* kAnnexes[] = {"SE"};

RuleDef hookRule(Shape shape, const char* field, const char* message) {
    return RuleDef{
        .name = "Euer_600900",
        .number = "600900",
        .path = "/EUER/Test/Euer_600900",
        .kind = 0,
        .instanceMapping = shape == Shape::Participants || shape == Shape::ParticipantRows,
        .shape = shape,
        .annexes = shape == Shape::Participants || shape == Shape::ParticipantRows ? rules::Span{0, 1} : rules::Span{},
        .reportedField = field,
        .message = message,
        .hook = 1};
}

class RuleFrameTest : public ::testing::Test, public eval_test::RunFixture {
protected:
    RuleFrameTest() : controller(&ergebnis, &context, &logger, &parameters, &meta, nullptr) {
        g_condition = [](const IterationState&) { return TRUTH_TRUE; };
        g_asked.clear();
    }

    // Runs the one rule for the occurrence-index list.
    void run(const RuleDef& rule, const std::vector<std::int32_t>& occurrences = {1}) {
        rules_[0] = rule;
        set_.rules = {rules_, 1};
        set_.hooks = {kHookNames, 1};
        set_.annexNames = {kAnnexes, 1};
        const RuleInterpreter interpreter(set_, kHooks, nullptr);
        RuleInterpreter::Run(interpreter, controller).runRule(0, occurrences);
    }

    std::vector<std::vector<int>> foundAt() const {
        std::vector<std::vector<int>> out;
        for (const Finding& f : ergebnis.findings) out.push_back(std::get<1>(f.field));
        return out;
    }

    MainValidatorController controller;
    RuleDef rules_[1];
    RuleSet set_;
};

TEST_F(RuleFrameTest, ASingleStateRuleReportsOnceWhenItsConditionIsNotFalse) {
    struct Case {
        TruthValue answer;
        bool reported;
    };
    for (const Case c : {Case{TRUTH_TRUE, true}, Case{TRUTH_TRUE_WITH_RESERVATION, true}, Case{TRUTH_FALSE, false}}) {
        ergebnis.findings.clear();
        g_asked.clear();
        g_condition = [&](const IterationState&) { return c.answer; };
        run(hookRule(Shape::Single, "6000017", "Im Feld $6000017@-2@1@1$ fehlt etwas."));
        EXPECT_EQ(g_asked, (std::vector<std::vector<int>>{{-2, 1, 1}}));
        if (!c.reported) {
            EXPECT_TRUE(ergebnis.findings.empty()) << c.answer;
            continue;
        }
        ASSERT_EQ(ergebnis.findings.size(), 1u) << c.answer;
        EXPECT_EQ(ergebnis.findings[0], (Finding{"Fehler",
                                                 "/EUER/Test/Euer_600900",
                                                 "600900",
                                                 {"/EUER/AnlEUR/Allgemein/6000017", {1, 1}, -2},
                                                 "Im Feld $/EUER/AnlEUR/Allgemein/6000017@-2@1@1$ fehlt etwas."}));
    }
}

TEST_F(RuleFrameTest, TheRowShapeWalksTheRowsUpToTheRunsRowCountCappedAt99) {
    store("6000020", {1, 4}, -2, "1");
    run(hookRule(Shape::Rows, "6000020", "Zeile"));
    EXPECT_EQ(g_asked, (std::vector<std::vector<int>>{{-2, 1, 1}, {-2, 1, 2}, {-2, 1, 3}, {-2, 1, 4}}));
    EXPECT_EQ(foundAt(), (std::vector<std::vector<int>>{{1, 1}, {1, 2}, {1, 3}, {1, 4}}));

    // Rows beyond 99 are not walked; the count of the run is what counts.
    store("6000020", {1, 120}, -2, "1");
    g_asked.clear();
    g_condition = [](const IterationState&) { return TRUTH_FALSE; };
    run(hookRule(Shape::Rows, "6000020", "Zeile"));
    ASSERT_EQ(g_asked.size(), 99u);
    EXPECT_EQ(g_asked.back(), (std::vector<int>{-2, 1, 99}));
}

TEST_F(RuleFrameTest, TheRowShapeWithoutRowsWalksNothing) {
    run(hookRule(Shape::Rows, "6000020", "Zeile"));
    EXPECT_TRUE(g_asked.empty());
    EXPECT_TRUE(ergebnis.findings.empty());
}

TEST_F(RuleFrameTest, TheOccurrenceListRestrictsTheRowShapesOnly) {
    store("6000020", {1, 2}, -2, "1");
    // 0 restricts nothing; 1 lies inside the occurrence level.
    for (const std::vector<std::int32_t>& occurrences : {std::vector<std::int32_t>{0}, std::vector<std::int32_t>{1}}) {
        g_asked.clear();
        run(hookRule(Shape::Rows, "6000020", "Zeile"), occurrences);
        EXPECT_EQ(g_asked.size(), 2u) << occurrences[0];
    }
    // An occurrence outside the level ends the rule without evaluating it,
    // and without an evaluation error.
    g_asked.clear();
    ergebnis.findings.clear();
    run(hookRule(Shape::Rows, "6000020", "Zeile"), {2});
    EXPECT_TRUE(g_asked.empty());
    EXPECT_TRUE(ergebnis.findings.empty());
    // A single-state rule ignores the list.
    run(hookRule(Shape::Single, "6000017", "Feld"), {2});
    EXPECT_EQ(g_asked.size(), 1u);
}

TEST_F(RuleFrameTest, TheParticipantShapeWalksTheInstancesOfItsAnnexes) {
    store("6500001", {1, 1}, 7, "a");
    store("6500001", {1, 1}, 99999, "b");
    run(hookRule(Shape::Participants, "6500001", "Beteiligter $#Usb$"));
    EXPECT_EQ(g_asked, (std::vector<std::vector<int>>{{1, 1, 1}, {2, 1, 1}}));
    ASSERT_EQ(ergebnis.findings.size(), 2u);
    // The instance mapping gives each finding the participant's own number.
    EXPECT_EQ(ergebnis.findings[0].field, (runtime_test::IdentifierKey{"/SE/SE_Beteiligter/6500001", {1, 1}, 7}));
    EXPECT_EQ(ergebnis.findings[1].field, (runtime_test::IdentifierKey{"/SE/SE_Beteiligter/6500001", {1, 1}, 99999}));
    EXPECT_EQ(ergebnis.findings[1].message, "Beteiligter 99999");

    g_asked.clear();
    store("6500002", {1, 3}, 7, "1");
    run(hookRule(Shape::ParticipantRows, "6500002", "Zeile"));
    EXPECT_EQ(g_asked.size(), 6u);
    EXPECT_EQ(g_asked.back(), (std::vector<int>{2, 1, 3}));
}

TEST_F(RuleFrameTest, ARuntimeErrorEndsTheWalkWithOneEvaluationErrorAtTheFirstState) {
    store("6000020", {1, 3}, -2, "1");
    struct Case {
        const char* what;
        std::function<void()> raise;
    };
    const Case cases[] = {
        {"runtime_error",
         [] { throw std::runtime_error("Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <7>"); }},
        {"range_error", [] { throw std::range_error("Wert zu gross"); }},
    };
    for (const Case& c : cases) {
        ergebnis.findings.clear();
        g_asked.clear();
        // Fires at row 1, throws at row 2; row 3 is not evaluated.
        g_condition = [&](const IterationState& s) {
            if (s.lastIndex() == 2) c.raise();
            return TRUTH_TRUE;
        };
        run(hookRule(Shape::Rows, "6000020", "Zeile $#1$"));
        EXPECT_EQ(g_asked.size(), 2u) << c.what;
        ASSERT_EQ(ergebnis.findings.size(), 2u) << c.what;
        EXPECT_EQ(ergebnis.findings[0].message, "Zeile 1");
        const Finding& error = ergebnis.findings[1];
        EXPECT_EQ(error.kind, "Fehler");
        EXPECT_EQ(error.ruleNumber, "600900");
        EXPECT_EQ(error.field, (runtime_test::IdentifierKey{"/EUER/AnlEUR/Zeilen/6000020", {1, 1}, -2})) << c.what;
        std::string text;
        try {
            c.raise();
        } catch (const std::exception& e) {
            text = e.what();
        }
        EXPECT_EQ(error.message, kErrorPrefix + text) << c.what;
    }
}

// Not a std::runtime_error: the exception leaves the rule after the findings
// of the earlier states, and no evaluation error is reported; the states
// after it are not evaluated.
TEST_F(RuleFrameTest, AnExceptionOfAnotherTypeLeavesTheRule) {
    store("6000020", {1, 3}, -2, "1");
    struct Case {
        const char* what;
        std::function<void()> raise;
    };
    const Case cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }},
        {"invalid_argument",
         [] {
             throw std::invalid_argument("Internal error: the method must not be called for repeatable templates!");
         }},
        {"out_of_range", [] { throw std::out_of_range("invalid vector subscript"); }},
        {"int", [] { throw 42; }},
    };
    for (const Case& c : cases) {
        ergebnis.findings.clear();
        g_asked.clear();
        g_condition = [&](const IterationState& s) {
            if (s.lastIndex() == 2) c.raise();
            return TRUTH_TRUE;
        };
        bool left = false;
        try {
            run(hookRule(Shape::Rows, "6000020", "Zeile $#1$"));
        } catch (...) {
            left = true;
        }
        EXPECT_TRUE(left) << c.what;
        EXPECT_EQ(g_asked.size(), 2u) << c.what;
        ASSERT_EQ(ergebnis.findings.size(), 1u) << c.what;
        EXPECT_EQ(ergebnis.findings[0].message, "Zeile 1") << c.what;
    }
    // The type passes unchanged.
    g_condition = [](const IterationState&) -> TruthValue { throw std::bad_alloc(); };
    EXPECT_THROW(run(hookRule(Shape::Single, "6000017", "Feld")), std::bad_alloc);
}

TEST_F(RuleFrameTest, FindingsTakeTheRulesKind) {
    struct Case {
        std::int32_t kind;
        const char* recorded;
    };
    for (const Case c : {Case{0, "Fehler"}, Case{1, "Hinweis"}, Case{5, "Info"}}) {
        ergebnis.findings.clear();
        RuleDef rule = hookRule(Shape::Single, "6000017", "Feld");
        rule.kind = c.kind;
        run(rule);
        ASSERT_EQ(ergebnis.findings.size(), 1u);
        EXPECT_EQ(ergebnis.findings[0].kind, c.recorded);
    }
}

TEST(RuleInterpreter, RefusesATableThatNamesAnUnknownHook) {
    constexpr const char* names[] = {"unknown"};
    RuleSet set;
    set.hooks = {names, 1};
    try {
        const RuleInterpreter interpreter(set, kHooks, nullptr);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'unknown'"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace kavrelrules_54_0
