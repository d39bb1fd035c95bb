// One check from end to end: the check modes and rule kinds, the log lines
// of the run, and rules written against the controller that report findings
// with the right field, row, participant and text.

#include "EvalTestSupport.h"
#include "rules-runtime/data/SingleValueAdapters.h"
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/ValidationCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using runtime_test::Finding;
using runtime_test::LogLine;

// A rule set whose rules the test gives; it refuses rule kinds outside 0 to 3
// as the generated one does.
class TestRules : public IValidatorIntern {
public:
    using Rule = std::function<void(MainValidatorController&)>;

    // Counted apart from runRules, so that a test can compare both counts and see that one run
    // calls each of them equally often.
    void runAll(RuntimeController&) override { ++runAllCalls; }
    // The call is counted before the rule kind is looked at, so a refused kind still raises
    // runRulesCalls.
    void runRules(RuntimeController& controller, const ValidierungsParameter& parameters) override {
        ++runRulesCalls;
        if (parameters.Regelart < 0 || parameters.Regelart > 3) {
            throw std::runtime_error("Regelart " + std::to_string(parameters.Regelart) + " wird nicht unterstuetzt.");
        }
        if (parameters.Regelart == REGELART_KEINE) return;
        // Rules run in the order of the vector, and an exception from one leaves the loop, so the
        // rules after it don't run. The cast to a reference throws std::bad_cast for a controller
        // of another type.
        for (const Rule& rule : rules) rule(dynamic_cast<MainValidatorController&>(controller));
    }

    std::vector<Rule> rules;
    int runAllCalls = 0;
    int runRulesCalls = 0;
};

// Sets up one check with its metadata, data, rules and recorders. Each test gets a fresh fixture,
// but within a test the values, findings, log lines and call counts add up over several execute()
// calls, so a test that runs twice must clear what it doesn't want to carry over.
class ValidationCommandTest : public ::testing::Test {
protected:
    ValidationCommandTest() {
        // All four fields point to the one TestFormat member, so a test that sets format.result or
        // format.errorKey changes the outcome for every field at once.
        meta.addField("6000017", "/EUER/A/6000017", {1, 1}).format = &format;
        meta.addField("6000020", "/EUER/A/6000020", {1, 99}).format = &format;
        meta.addField("6500001", "/SE/B/6500001", {1, 1}).maxUsb = 99999;
        meta.field("6500001").format = &format;
        meta.addField("6500002", "/SE/B/6500002", {1, 99}).maxUsb = 99999;
        meta.field("6500002").format = &format;
        meta.legalCharCheckDeactivated = true;  // no ranges: every well-formed value passes
        // Mode 2 goes on to the rules even after formal errors, so a test that leaves the mode
        // alone can count on its rules being run.
        parameters.Pruefmodus = 2;
        parameters.Regelart = REGELART_ALLE;
    }
    // A usb of -2 stands for the main form; the tests give participants by their own number, such
    // as 17 or 4711. The identifier lives only for this call.
    void give(const std::string& name, std::vector<int> indices, int usb, const std::string& value) {
        const RtExternalIdentifier id(name, std::move(indices), usb);
        daten.addWert(&id, value);
    }
    // Builds a new command each time, so changes to parameters or rules made since the last call
    // take effect. Findings are added to the same ergebnis.
    void execute() {
        ValidationCommand command(&rules, parameters, &meta, &logger);
        command.execute(&daten, {}, &ergebnis);
    }
    // Joins kind and rule number in the order of reporting. A formal finding carries its error key
    // as the rule number, which gives texts like "Fehler:feldLeer".
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const Finding& f : ergebnis.findings) out.push_back(f.kind + ":" + f.ruleNumber);
        return out;
    }
    // Level and text must both match exactly; the position in the log doesn't matter.
    bool logged(const LogLine& line) const {
        return std::find(logger.lines.begin(), logger.lines.end(), line) != logger.lines.end();
    }

    meta_test::FakeMetaDataValidierung meta;
    eval_test::TestFormat format;
    ValidierungsParameter parameters;
    DatenImpl daten;
    TestRules rules;
    runtime_test::RecordingErgebnis ergebnis;
    runtime_test::RecordingLogger logger;
};

TEST_F(ValidationCommandTest, FormalCheckOnly) {
    parameters.Pruefmodus = 0;
    logger.enable("debug");
    give("6000017", {1, 1}, -2, "");
    execute();
    EXPECT_EQ(kinds(), std::vector<std::string>{"Fehler:feldLeer"});
    EXPECT_EQ(rules.runRulesCalls, 0);
    EXPECT_TRUE(logged({"debug", "Ende der Plausibilitaetspruefung, da nur formale Pruefung."}));
    // This line is written without asking for the level, as LogLinesOfTheRun shows, so its absence
    // means that the rule stage was not entered.
    EXPECT_FALSE(logged({"debug", "Starte alleRegeln"}));
}

TEST_F(ValidationCommandTest, StopAfterFormalErrorsUnlessOnlyTestIdErrors) {
    parameters.Pruefmodus = 1;
    logger.enable("debug");
    // Makes the shared format reject the value with the one error key that mode 1 lets pass.
    format.result = 2;
    format.errorKey = "testIDNummer";
    give("6000017", {1, 1}, -2, "04452397687");
    execute();
    EXPECT_EQ(kinds(), std::vector<std::string>{"Fehler:testIDNummer"});
    EXPECT_EQ(rules.runRulesCalls, 1);  // only test identification numbers: the rules run

    // The first value is still in daten, so the second run meets the test number error together
    // with a new one. A single other error among them is enough to stop.
    give("6000020", {1, 1}, -2, " x");
    // Without this the findings of the first run would count for the second, since mode 1 also
    // looks at errors recorded before the check.
    ergebnis.findings.clear();
    execute();
    // Still 1 from the first run: the counter is not reset between the runs.
    EXPECT_EQ(rules.runRulesCalls, 1);  // a further formal error stops them
    EXPECT_TRUE(logged({"debug", "Ende der Plausibilitaetspruefung, da Fehlern in der formalen Pruefung"}));
}

TEST_F(ValidationCommandTest, ErrorsRecordedBeforeTheCheckCountForTheStop) {
    parameters.Pruefmodus = 1;
    // No value is given, so the check itself finds nothing wrong; the stop can only come from this
    // earlier entry in the result.
    ergebnis.addFehler("/frueher", "1", RtExternalIdentifier("x", {1}, -2), "vorher");
    execute();
    EXPECT_EQ(rules.runRulesCalls, 0);
}

TEST_F(ValidationCommandTest, OtherModesAlwaysGoOn) {
    for (const int mode : {2, 5}) {
        parameters.Pruefmodus = mode;
        ergebnis.findings.clear();
        // Starts each mode with a single empty value instead of adding to the data of the mode
        // before.
        daten = DatenImpl();
        give("6000017", {1, 1}, -2, "");
        // The counter runs on through the loop, so each mode is measured by its difference.
        const int before = rules.runRulesCalls;
        execute();
        EXPECT_EQ(rules.runRulesCalls, before + 1) << mode;
        EXPECT_EQ(rules.runAllCalls, rules.runRulesCalls) << mode;
    }
}

TEST_F(ValidationCommandTest, RuleKindsDecideWhetherFormalErrorsAreReported) {
    struct Case {
        int regelart;
        bool reported;
        bool throws;
    };
    // The fixture's mode 2 brings every case to the rule set in spite of the formal error. Kinds 0
    // and 3 report it, 1 and 2 keep it back, and for 5 nothing has been reported by the time the
    // exception leaves.
    for (const Case c : {Case{0, true, false}, Case{1, false, false}, Case{2, false, false}, Case{3, true, false},
                         Case{5, false, true}}) {
        parameters.Regelart = c.regelart;
        ergebnis.findings.clear();
        daten = DatenImpl();
        give("6000017", {1, 1}, -2, "");
        if (c.throws) {
            // The unknown rule kind: the rule set refuses it, and its error leaves the check.
            EXPECT_THROW(execute(), std::runtime_error);
        } else {
            execute();
        }
        EXPECT_EQ(ergebnis.findings.size(), c.reported ? 1u : 0u) << c.regelart;
    }
}

TEST_F(ValidationCommandTest, LogLinesOfTheRun) {
    execute();
    // Written without asking for the level; no duration without info.
    EXPECT_TRUE(logged({"debug", "Starte alleRegeln"}));
    EXPECT_TRUE(std::none_of(logger.lines.begin(), logger.lines.end(),
                             [](const LogLine& l) { return l.text.find("benoetigt") != std::string::npos; }));
    logger.enable("info");
    logger.lines.clear();
    execute();
    // The measured time differs from run to run, so only the level, the start of the text and the
    // unit are compared. rfind(prefix, 0) can match at position 0 only, which makes it a test for
    // the beginning.
    const auto duration = [this](const std::string& prefix) {
        return std::any_of(logger.lines.begin(), logger.lines.end(), [&](const LogLine& l) {
            return l.level == "info" && l.text.rfind(prefix, 0) == 0 && l.text.find(" microsec") != std::string::npos;
        });
    };
    EXPECT_TRUE(duration("Die formale Pruefung benoetigt : "));
    EXPECT_TRUE(duration("Die Validierung der neuen Schnittstelle benoetigt : "));
}

// A rule of the main form: a row of 6000020 filled while 6000017 is empty.
void rowRule(MainValidatorController& c) {
    // The 0 makes the findings of this rule a "Fehler"; participantRule passes 1 and gets a
    // "Hinweis".
    c.beginRule("/EUER/Regeln/Euer_600100", 0, false);
    // Field 6000020 is set up with rows up to 99, so a larger row count of the run must not lead
    // the walk beyond them.
    const int rows = std::min(c.getRowCount(), 99);
    // The first list holds the lower bounds, the second the upper ones: instance -2 and occurrence
    // 1 stay fixed while the third position walks the rows.
    Iteration iteration({-2, 1, 1}, {-2, 1, rows});
    // An index of -1 is taken from the current state, other values stand as they are. In state
    // {-2, 1, 5} this resolves to row 5 of 6000020, while the reference below stays at {1, 1} for
    // every row.
    const FieldRef row =
        FieldRefBuilder().setName("6000020").setFlag(true).setFirst(-2).addIndex(1).addIndex(-1).build();
    const FieldRef total =
        FieldRefBuilder().setName("6000017").setFlag(true).setFirst(-2).addIndex(1).addIndex(1).build();
    // "$#2+0$" becomes the third position of the state plus 0, so "2" in state {-2, 1, 2}; the
    // other placeholder becomes the path of the field.
    c.runRule("6000020", iteration, "600100", "Zeile $#2+0$ ohne Summe ($6000017@-2@1@1$)",
              [&](const IterationState& s) {
                  // Presence has a third outcome, not admissible, for formally rejected values.
                  // Comparing with PRESENT and ABSENT by name keeps the rule silent when either
                  // field was rejected.
                  const bool filled = c.presence(resolveFieldRef(row, s), false) == PRESENCE_PRESENT;
                  const bool totalMissing = c.presence(resolveFieldRef(total, s), false) == PRESENCE_ABSENT;
                  return filled && totalMissing ? TRUTH_TRUE : TRUTH_FALSE;
              });
}

// A hint rule of the SE annex: a participant without 6500001.
void participantRule(MainValidatorController& c) {
    c.beginRule("/SE/Regeln/SE_650100", 1, true);
    // The walk goes over instances, not participant numbers: with participants 17 and 4711 the
    // bound is 2.
    const int participants = c.getDataAccessContext()->getUsbIndex({"SE"});
    const Iteration iteration({1, 1, 1}, {participants, 1, 1});
    const FieldRef name =
        FieldRefBuilder().setName("6500001").setFlag(true).setFirst(-1).addIndex(1).addIndex(1).build();
    // "$#Usb$" gives the participant's own number, so instance 2 appears as 4711 in the text.
    c.runRule("6500001", iteration, "650100", "Beteiligter $#Usb$: Name fehlt", [&](const IterationState& s) {
        return c.presence(resolveFieldRef(name, s), false) == PRESENCE_ABSENT ? TRUTH_TRUE : TRUTH_FALSE;
    });
}

// 6000017 is never given, so rowRule fires for the filled rows 2 and 5 and stays silent for the
// empty ones between. Of the participants only 4711 lacks 6500001. Findings come in the order of
// the rules, then of the rows.
TEST_F(ValidationCommandTest, RulesReportFindingsWithFieldRowParticipantAndText) {
    give("6000020", {1, 2}, -2, "10");
    give("6000020", {1, 5}, -2, "20");
    give("6500001", {1, 1}, 17, "Anna");
    give("6500002", {1, 1}, 4711, "5");  // a participant without name
    give("6500002", {1, 1}, 17, "6");
    rules.rules = {rowRule, participantRule};
    execute();
    ASSERT_EQ(ergebnis.findings.size(), 3u);
    EXPECT_EQ(ergebnis.findings[0], (Finding{"Fehler",
                                             "/EUER/Regeln/Euer_600100",
                                             "600100",
                                             {"/EUER/A/6000020", {1, 2}, -2},
                                             "Zeile 2 ohne Summe ($/[]/[1]/EUER[]/A[]/6000017[1]$)"}));
    EXPECT_EQ(ergebnis.findings[1].field, (runtime_test::IdentifierKey{"/EUER/A/6000020", {1, 5}, -2}));
    EXPECT_EQ(ergebnis.findings[2], (Finding{"Hinweis",
                                             "/SE/Regeln/SE_650100",
                                             "650100",
                                             {"/SE/B/6500001", {1, 1}, 4711},
                                             "Beteiligter 4711: Name fehlt"}));
}

TEST_F(ValidationCommandTest, ParticipantRowsOverSparseData) {
    give("6500002", {1, 3}, 500, "1");
    // Given after participant 500 and still instance 1: instances follow the participant numbers,
    // not the order of arrival.
    give("6500002", {1, 1}, 20, "1");
    give("6000020", {1, 9}, -2, "1");  // the run's row count comes from the main form
    std::vector<std::vector<int>> fired;
    rules.rules = {[&](MainValidatorController& c) {
        c.beginRule("/SE/Regeln/SE_650200", 0, true);
        const Iteration iteration({1, 1, 1}, {c.getDataAccessContext()->getUsbIndex({"SE"}), 1, c.getRowCount()});
        const FieldRef row =
            FieldRefBuilder().setName("6500002").setFlag(true).setFirst(-1).addIndex(1).addIndex(-1).build();
        c.runRule("6500002", iteration, "650200", "Zeile $#2+0$", [&](const IterationState& s) {
            const bool present = c.presence(resolveFieldRef(row, s), false) == PRESENCE_PRESENT;
            // Keeps the raw state, which holds the instance: {2, 1, 3} here is reported below as
            // participant 500, row 3.
            if (present) fired.push_back(s.getIndices());
            return present ? TRUTH_TRUE : TRUTH_FALSE;
        });
    }};
    execute();
    // Participants 20 and 500 are instances 1 and 2; rows 1 to 9 are walked for each.
    EXPECT_EQ(fired, (std::vector<std::vector<int>>{{1, 1, 1}, {2, 1, 3}}));
    ASSERT_EQ(ergebnis.findings.size(), 2u);
    EXPECT_EQ(ergebnis.findings[1].field, (runtime_test::IdentifierKey{"/SE/B/6500002", {1, 3}, 500}));
    EXPECT_EQ(ergebnis.findings[1].message, "Zeile 3");
}

TEST_F(ValidationCommandTest, FieldWithAFormalErrorIsNotAdmissibleForTheRules) {
    // The trailing blank is the formal error. The value is stored all the same, yet a rule sees
    // the field neither as present nor as absent.
    give("6000020", {1, 1}, -2, "10 ");
    give("6000017", {1, 1}, -2, "100");
    std::int32_t seen = -1;
    rules.rules = {[&](MainValidatorController& c) {
        seen = c.presence(RtInternalIdentifier("6000020", {1, 1}, -2), false);
    }};
    execute();
    EXPECT_EQ(seen, PRESENCE_NOT_ADMISSIBLE);
}

TEST_F(ValidationCommandTest, FormalErrorFoundByARuleRejectsTheField) {
    // TestFormat accepts this value and the character check is off, so the only finding comes from
    // the rule below.
    give("6000017", {1, 1}, -2, "12a");
    std::int32_t after = -1;
    rules.rules = {[&](MainValidatorController& c) {
        c.beginRule("/R", 0, false);
        // The number picks the text and becomes the rule number of the finding. The path is
        // "formalePruefung" and not the "/R" of the running rule, and the text speaks of an empty
        // string although the value is "12a".
        c.reportRuleFormalError("6000017", IterationState({-2, 1, 1}), 85);
        // Asked within the same rule, which shows that the rejection takes effect at once and not
        // only for the next run.
        after = c.presence(RtInternalIdentifier("6000017", {1, 1}, -2), false);
    }};
    execute();
    ASSERT_EQ(ergebnis.findings.size(), 1u);
    EXPECT_EQ(ergebnis.findings[0].rulePath, "formalePruefung");
    EXPECT_EQ(ergebnis.findings[0].ruleNumber, "85");
    EXPECT_EQ(ergebnis.findings[0].message,
              "Der Wert des Feldes '$/[]/[1]/EUER[]/A[]/6000017[1]$' darf kein Leerstring sein.");
    EXPECT_EQ(after, PRESENCE_NOT_ADMISSIBLE);
}

TEST_F(ValidationCommandTest, RuleThatThrowsReportsItsEvaluationErrorAndTheRunGoesOn) {
    give("6000020", {1, 1}, -2, "10");
    rules.rules = {[](MainValidatorController& c) {
                       c.beginRule("/R/kaputt", 0, false);
                       const Iteration iteration({-2, 1, 1}, {-2, 1, 1});
                       // A std::runtime_error from the condition becomes a finding with its text
                       // put behind a fixed sentence; rowRule then still reports row 1.
                       c.runRule("6000020", iteration, "1", "m",
                                 [](const IterationState&) -> TruthValue { throw std::runtime_error("zu weit"); });
                   },
                   rowRule};
    execute();
    ASSERT_EQ(ergebnis.findings.size(), 2u);
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the "f" of "fung" is one.
    EXPECT_EQ(ergebnis.findings[0].message,
              "Es trat ein Fehler beim Auswerten der Datenpr\xC3\xBC"
              "fung auf: zu weit");
    EXPECT_EQ(ergebnis.findings[1].ruleNumber, "600100");
}

// A rule that runs out of memory (or breaks a precondition) ends the whole
// run: the exception passes as it is, with no finding of it and no rule
// after it run.
TEST_F(ValidationCommandTest, RuleThatRunsOutOfMemoryEndsTheRun) {
    give("6000020", {1, 1}, -2, "10");
    rules.rules = {[](MainValidatorController& c) {
                       c.beginRule("/R/ohneSpeicher", 0, false);
                       const Iteration iteration({-2, 1, 1}, {-2, 1, 1});
                       c.runRule("6000020", iteration, "1", "m",
                                 [](const IterationState&) -> TruthValue { throw std::bad_alloc(); });
                   },
                   rowRule};
    EXPECT_THROW(execute(), std::bad_alloc);
    // rowRule would have reported row 1, as 6000017 is missing, so an empty list also shows that
    // it never ran.
    EXPECT_TRUE(ergebnis.findings.empty());
}

}  // namespace
}  // namespace kavrelrules_54_0
