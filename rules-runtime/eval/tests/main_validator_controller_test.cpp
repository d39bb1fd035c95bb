// The controller of a run: the placeholders of rule messages at a state, the
// field, kind and text of findings, the evaluation error of a rule that
// throws, and application conditions.

#include "EvalTestSupport.h"
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/KavrelRulesException.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/formats/FormatDefinitionString.h"
#include "rules-runtime/formats/MetaFeld.h"
#include "rules-runtime/meta/GeneratedTables.h"
#include "testing/FakeMetadata.h"

#include <boost/any.hpp>
#include <boost/date_time/gregorian/greg_year.hpp>
#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace kavrelrules_54_0 {
namespace {

using runtime_test::Finding;

// Drives one MainValidatorController over stored test data and reads what it reports from
// ergebnis.findings. A fixture builds the controller and begins a rule, which stays in force until
// a test calls beginRule again. Message tests call resolveMessage with a state; the others use
// reportRuleResult or runRule, where a lambda plays the rule's condition and may throw. Findings
// pile up in the collector, so tests with several cases clear it before each one. An evaluation
// error is recognised by kErrorPrefix; its literal is split after \xBC because the following "f"
// is a hex digit and would be read into the escape.
const std::string kErrorPrefix =
    "Es trat ein Fehler beim Auswerten der Datenpr\xC3\xBC"
    "fung auf: ";

// The run data come from the RunFixture base, so they exist before the controller receives their
// addresses and outlive it.
class ControllerTest : public ::testing::Test, public eval_test::RunFixture {
protected:
    // Rule kind 0 yields "Fehler" findings, and false takes a finding's instance from the state,
    // not from the field. Tests that need another kind or instance source begin their own rule.
    ControllerTest() : controller(&ergebnis, &context, &logger, &parameters, &meta, nullptr) {
        controller.beginRule("/EUER/Regeln/Euer_600003", 0, false);
    }
    // An empty value leaves index(...) placeholders to read the field's stored value; a given one
    // replaces it.
    std::string resolve(const std::string& message, std::vector<int> state, std::string value = "") {
        return controller.resolveMessage(message, IterationState(std::move(state), std::move(value)));
    }

public:
    // Public because findingsOfThrowingRule, a free function, runs rules on it.
    MainValidatorController controller;
};

TEST_F(ControllerTest, IndexPlaceholders) {
    struct Case {
        const char* message;
        std::vector<int> state;
        const char* resolved;
    };
    // With a sign after the level, the first number is a zero-based position and the second is
    // added to its value: "#2+1" on {0, 3, 5} gives 5 + 1 = 6. A lone number is relative: "#-1",
    // "#+0" and "#1" read positions 0, 1 and 2 of these three-level states. Blanks inside the
    // dollar signs are ignored. A field reference keeps its dollar signs and gets its full path
    // and the number for "e"; with a leading "#" only that number remains.
    const Case cases[] = {
        {"Zeile $#2+1$", {0, 3, 5}, "Zeile 6"},
        {"Zeile $#0-9$", {0, 3, 5}, "Zeile 0"},  // never below 0
        {"Zeile $ #1 $", {0, 3, 5}, "Zeile 5"},
        {"$#-1$", {4, 3, 5}, "4"},
        {"$#+0$", {4, 3, 5}, "3"},
        {"100 $$ und $$", {-2, 1, 1}, "100 $ und $"},
        {"ohne", {}, "ohne"},
        {"$6000020@-2@1@e$", {-2, 1, 7}, "$/EUER/AnlEUR/Zeilen/6000020@-2@1@7$"},
        {"Zeile $#6000020@-2@1@e$", {-2, 1, 7}, "Zeile 7"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolve(c.message, c.state), c.resolved) << c.message;
}

// The label depends on position 1 of the state: 1 gives the first person's text, 2 the second's.
TEST_F(ControllerTest, PersonLabelsAndInstanceNumbers) {
    EXPECT_EQ(resolve("$#LfdNr.AnlageNBez$", {-2, 1, 1}), "steuerpflichtige Person/Ehemann/Person A");
    EXPECT_EQ(resolve("$#LfdNr.AnlageNBez$", {-2, 2, 1}), "Ehefrau/Person B");
    // The instance number 4711 belongs to the first participant. "$#Usb$" takes position 0 of the
    // state as the ordinal, so 1 finds 4711, while ordinal 2 has no participant and prints 0
    // instead of raising.
    store("6500001", {1, 1}, 4711, "x");
    EXPECT_EQ(resolve("Beteiligter $#Usb$", {1, 1, 1}), "Beteiligter 4711");
    EXPECT_EQ(resolve("Beteiligter $#Usb$", {2, 1, 1}), "Beteiligter 0");
}

TEST_F(ControllerTest, PlaceholdersThatReadMissingLevelsRaise) {
    // The state is empty, so even the lowest position is missing.
    for (const char* message : {"$#LfdNr.AnlageNBez$", "$#2$", "$#-5$", "$#1+1$", "$#Usb$"}) {
        EXPECT_THROW(resolve(message, {}), std::runtime_error) << message;
    }
    // Here the level exists, but its value 3 has no person label.
    EXPECT_THROW(resolve("$#LfdNr.AnlageNBez$", {-2, 3, 1}), std::runtime_error);
    // "e" stands at position 2 of the reference, and the state ends at position 1.
    EXPECT_THROW(resolve("$6000020@-2@1@e$", {-2, 1}), std::runtime_error);
}

TEST_F(ControllerTest, FieldValuePlaceholders) {
    // The metadata keep only a pointer to this format, so it has to live until the last resolve.
    eval_test::TestFormat format(FORMAT_TYP_STRING, "99/999/99999");
    meta.field("StNr").format = &format;
    // Nothing is stored yet, so the placeholder falls back to the text that the format was given.
    EXPECT_EQ(resolve("StNr $StNr@-2@1@1.Wert$", {-2, 1, 1}), "StNr 99/999/99999");
    // Of the two texts stored for the value, the placeholder shows the one with slashes.
    context.storeValue(RtInternalIdentifier("StNr", {1, 1}, -2), "21/815/08150", "2181508150");
    EXPECT_EQ(resolve("StNr $StNr@-2@1@1.Wert$", {-2, 1, 1}), "StNr 21/815/08150");
    EXPECT_EQ(resolve("$6000017@-2@1@1.Wert$", {-2, 1, 1}), "");  // no format
}

// A field whose display conversion refuses the value "kaputt".
class DisplayFeld : public meta_test::FakeFeld {
public:
    std::string convertForOutput(const std::string& value, const DarstellungsInformation*, bool,
                                 const IDefdatenSteuernummer*) const override {
        // Thrown from inside the resolution of ".Wert"; the controller turns it into an empty
        // text, as the "kaputt" case below expects.
        if (value == "kaputt") throw FormalUngueltigException("Der Wert 'kaputt' ist formal ungueltig");
        // The brackets mark a value that passed through this conversion: "<1>" comes from ".Wert",
        // whereas column texts such as "LF" appear without them.
        return "<" + value + ">";
    }
};

// The code, column and text arrays each end with nullptr, and the order of the codes fixes the
// rows of kArtColumnTexts.
const char* const kArtCodes[] = {"1", "2", nullptr};
const char* const kArtColumns[] = {"Kurz", "Gruppe", nullptr};
// Texts are laid out row by row, one row per code and one entry per column. Code "2" is row 1, so
// its "Kurz" is entry 1 * 2 + 0 = 2, "GB"; "Gruppe" of code "1" is entry 0 * 2 + 1 = 1, "B". A new
// column needs a text in every row.
const char* const kArtColumnTexts[] = {"LF", "B", "GB", "A", nullptr};
const EnumerationFormatBeschreibung kArt{"", kArtCodes, nullptr, kArtColumns, kArtColumnTexts, ""};

TEST_F(ControllerTest, CodeListAndIndexedValuePlaceholders) {
    FormatDefinitionString art(kArt);
    DisplayFeld artFeld;
    // Both levels of this field have size 1, which is why index(...) can find it from a state
    // whose last level is 7.
    meta.addField("Art", "/EUER/AnlEUR/Allgemein/Art", {1, 1}).format = &art;
    meta.field("Art").metaFeld = &artFeld;
    DisplayFeld totalFeld;
    meta.field("6000017").metaFeld = &totalFeld;
    store("Art", {1, 1}, -2, "1");
    struct Case {
        const char* message;
        const char* resolved;
    };
    // A column may be named behind the closing bracket or inside it, with the same result. An
    // unknown column and a missing value give an empty text, not an error.
    const Case cases[] = {
        {"$Art@-2@1@1->Gruppe$", "B"},
        {"$Art@-2@1@1->Lang$", ""},           // no such column
        {"$index(Art@-2@e@e)->Kurz$", "LF"},  // the state's levels, the last one 1
        {"$index(Art@-2@e@e->Kurz)$", "LF"},
        {"$index(Art@-2@e@e).Wert$", "<1>"},   // converted for display by the field
        {"$index(6000017@-2@e@e).Wert$", ""},  // no value
    };
    for (const Case& c : cases) EXPECT_EQ(resolve(c.message, {-2, 1, 7}), c.resolved) << c.message;
    // The state's own value takes the place of the field's.
    EXPECT_EQ(resolve("$index(Art@-2@e@e)->Kurz$", {-2, 1, 7}, "2"), "GB");
    // The field refuses this value, and the refusal ends in an empty text rather than an exception
    // out of resolveMessage.
    EXPECT_EQ(resolve("$index(Art@-2@e@e).Wert$", {-2, 1, 7}, "kaputt"), "");
    // The context gives the same column text when the identifier itself names the column.
    EXPECT_EQ(context.getValue(RtInternalIdentifier("Art", {1, 1}, -2, "Kurz", SemanticIndexSpec())), "LF");
    // A value placeholder that names neither ".Wert" nor a column, or lacks its ')'.
    EXPECT_THROW(resolve("$index(Art@-2@e@e)$", {-2, 1, 7}), std::runtime_error);
    EXPECT_THROW(resolve("$index(Art@-2@e@e$", {-2, 1, 7}), std::runtime_error);
}

TEST_F(ControllerTest, FindingCarriesFieldRowAndInstance) {
    store("6000020", {1, 4}, -2, "1");
    // "$#2+0$" becomes the row number 4, while the field reference is only rewritten to its full
    // path and stays a placeholder in the finding, without the field's value.
    controller.reportRuleResult("6000020", IterationState({-2, 1, 4}), "600003", "Zeile $#2+0$: $StNr@-2@1@1$");
    // Position 0 of this state is 2, which becomes the instance of the second finding.
    controller.reportRuleResult("6000017", IterationState({2, 1, 1}), "600003", "x");
    ASSERT_EQ(ergebnis.findings.size(), 2u);
    // The entries are kind, rule path, rule number, field and message; the field is made of path,
    // levels and instance.
    EXPECT_EQ(ergebnis.findings[0], (Finding{"Fehler",
                                             "/EUER/Regeln/Euer_600003",
                                             "600003",
                                             {"/EUER/AnlEUR/Zeilen/6000020", {1, 4}, -2},
                                             "Zeile 4: $/Vorsatzdat/Vorsatzdaten/StNr@-2@1@1$"}));
    // A rule of the main form takes the instance from the state.
    EXPECT_EQ(ergebnis.findings[1].field, (runtime_test::IdentifierKey{"/EUER/AnlEUR/Allgemein/6000017", {1, 1}, 2}));
}

TEST_F(ControllerTest, ParticipantFindingsCarryTheRawInstance) {
    store("6500001", {1, 1}, 4711, "x");
    // True takes the instance from the field, so ordinal 1 of the state turns into 4711. The "e"
    // in the message is replaced by the same number.
    controller.beginRule("/SE/Regeln/SE_650001", 0, true);
    controller.reportRuleResult("6500001", IterationState({1, 1, 1}), "650001", "$6500001@e@1@1$");
    ASSERT_EQ(ergebnis.findings.size(), 1u);
    EXPECT_EQ(ergebnis.findings[0].field, (runtime_test::IdentifierKey{"/SE/SE_Beteiligter/6500001", {1, 1}, 4711}));
    EXPECT_EQ(ergebnis.findings[0].message, "$/SE/SE_Beteiligter/6500001@4711@1@1$");
}

// A run of findings, the field changing between them, each placed as the
// context places the field at the state (its instance from the state unless
// the rule takes it from the field); a value-list level is resolved by value.
TEST_F(ControllerTest, FindingsArePlacedAsTheContextPlacesThem) {
    store("6500001", {1, 1}, 4711, "x");
    store("6500001", {1, 1}, 815, "y");
    struct Case {
        const char* field;
        std::vector<int> state;
        bool instanceFromField;
        const char* value;
    };
    // The second and third case differ only in the flag, so they show its effect alone. Fields
    // return after others have been reported, so a placement kept over from an earlier finding
    // would show up as a wrong key.
    const Case cases[] = {
        {"6500001", {1, 1, 1}, true, ""},
        {"6500001", {2, 1, 1}, true, ""},
        {"6500001", {2, 1, 1}, false, ""},
        {"6000017", {-2, 1, 1}, false, ""},
        {"6000020", {-2, 1, 9}, false, ""},
        {"6500001", {1, 1, 1}, true, ""},
        {"6000020", {-2, 1, INDEX_VALUE_LIST}, false, "3"},
        {"6000020", {-2, 1, 2}, false, ""},
    };
    for (const Case& c : cases) {
        controller.beginRule("/SE/Regeln/SE_650001", 0, c.instanceFromField);
        const IterationState state(c.state, c.value);
        RtExternalIdentifier expected = context.toExternalIdentifier(makeInternalIdentifier(c.field, state));
        // The context's own instance is replaced by position 0 of the state, since that is what a
        // rule begun with false reports.
        if (!c.instanceFromField) expected.setUsb(state.index(0));
        ergebnis.findings.clear();
        controller.reportRuleResult(c.field, state, "650001", "m");
        // Stops the test before findings[0] is read from an empty list.
        ASSERT_EQ(ergebnis.findings.size(), 1u) << c.field;
        EXPECT_EQ(ergebnis.findings[0].field, runtime_test::keyOf(expected)) << c.field;
    }
}

TEST_F(ControllerTest, KindOfTheRuleChoosesTheCollectorCall) {
    struct Case {
        int regelart;
        const char* kind;
    };
    // Kind 0 is an error and 1 a hint; other numbers, here 2 and -1, end up as "Info".
    for (const Case c : {Case{0, "Fehler"}, Case{1, "Hinweis"}, Case{2, "Info"}, Case{-1, "Info"}}) {
        ergebnis.findings.clear();
        controller.beginRule("/R", c.regelart, false);
        controller.reportRuleResult("6000017", IterationState({-2, 1, 1}), "1", "m");
        ASSERT_EQ(ergebnis.findings.size(), 1u);
        EXPECT_EQ(ergebnis.findings[0].kind, c.kind);
    }
}

TEST_F(ControllerTest, TraceLinesOnlyWhenWanted) {
    controller.reportRuleResult("6000017", IterationState({-2, 1, 1}), "1", "m");
    // No level is enabled at this point, so the first report leaves no line behind and the later
    // comparison sees only the second one.
    EXPECT_TRUE(sink.lines.empty());
    sink.enable("trace");
    sink.enable("info");
    controller.reportRuleResult("6000017", IterationState({-2, 1, 1}), "1", "m");
    // The rule line is recorded as "debug" although just "trace" and "info" were enabled by name.
    // It writes the field as path, instance and levels joined by "@".
    EXPECT_EQ(sink.lines, (std::vector<runtime_test::LogLine>{{"trace", "Fuege Fehler ein"},
                                                              {"debug",
                                                               "Regel '/EUER/Regeln/Euer_600003' feuert fuer "
                                                               "'/EUER/AnlEUR/Allgemein/6000017@-2@1@1'"}}));
}

// Runs a single-state rule whose condition throws the given exception.
std::vector<Finding> findingsOfThrowingRule(ControllerTest& test, const std::function<void()>& raise) {
    // First and last vector are equal, so the walk has exactly one state and the condition runs
    // once.
    const Iteration iteration({-2, 1, 1}, {-2, 1, 1});
    // The text "nie" would be reported only if the condition returned true, which a throwing raise
    // prevents.
    test.controller.runRule("6000017", iteration, "600003", "nie", [&](const IterationState&) {
        raise();
        return TRUTH_TRUE;
    });
    // Returned as a copy, so it stays valid when the caller clears the collector. Exceptions that
    // runRule lets through also leave this function.
    return test.ergebnis.findings;
}

TEST_F(ControllerTest, ARuntimeErrorBecomesTheEvaluationError) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* text;
    };
    // All four types derive from std::runtime_error or behave as such here. Only the last
    // constructor argument of the two rule exceptions reaches the message; "a", "v" and "77" do
    // not.
    const Case cases[] = {
        {"runtime_error", [] { throw std::runtime_error("NoSuchElement"); }, "NoSuchElement"},
        {"ValidatorException", [] { throw ValidatorException("a", "v", "77", "fehlt"); }, "fehlt"},
        {"KavrelRulesException", [] { throw KavrelRulesException("a", "v", "77", "kaputt"); }, "kaputt"},
        {"range_error", [] { throw std::range_error("zu gross"); }, "zu gross"},
    };
    for (const Case& c : cases) {
        ergebnis.findings.clear();
        const std::vector<Finding> findings = findingsOfThrowingRule(*this, c.raise);
        ASSERT_EQ(findings.size(), 1u) << c.name;
        EXPECT_EQ(findings[0].kind, "Fehler") << c.name;
        EXPECT_EQ(findings[0].ruleNumber, "600003") << c.name;
        EXPECT_EQ(findings[0].field, (runtime_test::IdentifierKey{"/EUER/AnlEUR/Allgemein/6000017", {1, 1}, -2}));
        EXPECT_EQ(findings[0].message, kErrorPrefix + c.text) << c.name;
    }
}

// Whether run throws an exception of the type.
template <class Type>
bool throwsAs(const std::function<void()>& run) {
    // The second handler swallows every other type, so a wrong exception gives false and a named
    // failure in the caller instead of ending the test.
    try {
        run();
    } catch (const Type&) {
        return true;
    } catch (...) {
    }
    return false;
}

// Only a std::runtime_error is a failure of the rule's evaluation: a run out
// of memory, a broken precondition (std::invalid_argument, std::out_of_range)
// and a library's failed conversion leave the rule as they are, with no
// finding, and the run ends on them.
TEST_F(ControllerTest, AnyOtherExceptionLeavesTheRuleWithoutAFinding) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        // A pointer to one instance of throwsAs lets the table hold the expected type of each case
        // as data.
        bool (*leavesAs)(const std::function<void()>&);
    };
    // None of these derives from std::runtime_error: the standard argument errors are
    // std::logic_error, bad_year is a std::out_of_range, both cast errors are std::bad_cast, and
    // an int has no base. The year 10000 throws because greg_year ends at 9999.
    const Case cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, &throwsAs<std::bad_alloc>},
        {"out_of_range", [] { throw std::out_of_range("invalid vector subscript"); }, &throwsAs<std::out_of_range>},
        {"invalid_argument",
         [] { throw std::invalid_argument("Internal error: the method must not be called for repeatable templates!"); },
         &throwsAs<std::invalid_argument>},
        {"bad_year", [] { boost::gregorian::greg_year year(10000); }, &throwsAs<boost::gregorian::bad_year>},
        {"bad_lexical_cast", [] { (void)boost::lexical_cast<int>("zwei"); }, &throwsAs<boost::bad_lexical_cast>},
        {"bad_any_cast", [] { (void)boost::any_cast<int>(boost::any(std::string("x"))); },
         &throwsAs<boost::bad_any_cast>},
        {"int", [] { throw 42; }, &throwsAs<int>},
    };
    for (const Case& c : cases) {
        ergebnis.findings.clear();
        EXPECT_TRUE(c.leavesAs([&] { findingsOfThrowingRule(*this, c.raise); })) << c.name;
        EXPECT_TRUE(ergebnis.findings.empty()) << c.name;
    }
}

TEST_F(ControllerTest, HintRuleReportsItsEvaluationErrorAsHint) {
    // The evaluation error takes its kind from the rule in force, so kind 1 makes it a hint.
    controller.beginRule("/R/Hinweis", 1, false);
    const std::vector<Finding> findings = findingsOfThrowingRule(*this, [] { throw std::runtime_error("x"); });
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, "Hinweis");
    EXPECT_EQ(findings[0].rulePath, "/R/Hinweis");
}

TEST_F(ControllerTest, ExceptionTextIsNeverResolvedAsPlaceholders) {
    struct Case {
        const char* text;
    };
    // Each text would change or raise if it were resolved: "$$" would shrink to "$", the person
    // placeholder would become a label for this state, and the index(...) without its bracket
    // would throw.
    for (const Case c : {Case{"Wert $StNr@-2@1@1$ falsch"}, Case{"$#LfdNr.AnlageNBez$"}, Case{"ein $"},
                         Case{"$$ doppelt $$$"}, Case{"$index(kaputt$"}}) {
        ergebnis.findings.clear();
        const std::vector<Finding> findings = findingsOfThrowingRule(*this, [&] { throw std::runtime_error(c.text); });
        ASSERT_EQ(findings.size(), 1u) << c.text;
        EXPECT_EQ(findings[0].message, kErrorPrefix + c.text);
    }
    // No case asked the data to format a path, so the field reference in the first text was not
    // looked up either.
    EXPECT_EQ(daten.formatPfadCalls, 0);
}

TEST_F(ControllerTest, EvaluationErrorGoesToTheFirstStateAndEndsTheWalk) {
    for (const int row : {1, 2, 3}) store("6000020", {1, row}, -2, "1");
    // The walk covers rows 1 to 3, with the instance and the first level fixed.
    const Iteration iteration({-2, 1, 1}, {-2, 1, 3});
    int evaluated = 0;
    controller.runRule("6000020", iteration, "600010", "Zeile $#2+0$", [&](const IterationState& state) {
        ++evaluated;
        if (state.lastIndex() == 2) throw std::runtime_error("kaputt");
        // A truth with reservation is reported like a plain one, which gives row 1 its finding.
        return TRUTH_TRUE_WITH_RESERVATION;
    });
    // Row 3 is not evaluated after the failure in row 2, while the finding already made for row 1
    // stays.
    EXPECT_EQ(evaluated, 2);
    ASSERT_EQ(ergebnis.findings.size(), 2u);
    EXPECT_EQ(ergebnis.findings[0].message, "Zeile 1");
    EXPECT_EQ(ergebnis.findings[1].message, kErrorPrefix + "kaputt");
    // Row 2 failed, yet the field is placed at row 1, the first state of the iteration.
    EXPECT_EQ(ergebnis.findings[1].field, (runtime_test::IdentifierKey{"/EUER/AnlEUR/Zeilen/6000020", {1, 1}, -2}));
}

TEST_F(ControllerTest, RestrictionPastTheLevelsIsAnEvaluationError) {
    Iteration iteration({-2, 1}, {-2, 1});
    // guardRule covers work outside the conditions, such as narrowing the iteration, and reports
    // its std::runtime_error in the same way as runRule.
    controller.guardRule("6000017", iteration, "600003", [&] { iteration.restrictTo({1, 1}); });
    ASSERT_EQ(ergebnis.findings.size(), 1u);
    // Checks only that the message begins with the prefix; the text behind it is left open.
    EXPECT_EQ(ergebnis.findings[0].message.rfind(kErrorPrefix, 0), 0u);
}

TEST_F(ControllerTest, EvaluationErrorOfAnUnknownFieldStillReachesTheResult) {
    const Iteration iteration({-2, 1, 1}, {-2, 1, 1});
    // The return type is written out because a lambda that only throws would be deduced as
    // returning void.
    controller.runRule("Unbekannt", iteration, "1", "m",
                       [](const IterationState&) -> TruthValue { throw std::runtime_error("kaputt"); });
    ASSERT_EQ(ergebnis.findings.size(), 1u);
    EXPECT_EQ(ergebnis.findings[0].message, kErrorPrefix + "kaputt");
    // With no path to look up, the finding keeps the bare name, and levels and instance come from
    // the iteration.
    EXPECT_EQ(ergebnis.findings[0].field, (runtime_test::IdentifierKey{"Unbekannt", {1, 1}, -2}));
    // A finding of a field the metadata does not know is a fault of the rule
    // table, no evaluation error: the metadata's std::invalid_argument
    // leaves the rule.
    ergebnis.findings.clear();
    EXPECT_THROW(controller.runRule("Unbekannt", iteration, "1", "m", [](const IterationState&) { return TRUTH_TRUE; }),
                 std::invalid_argument);
    EXPECT_TRUE(ergebnis.findings.empty());
}

// A condition that answers as configured and records its arguments.
class TestCondition : public IApplikationsBed {
public:
    // Arguments are recorded before raise is called, so they can be read even when the condition
    // throws.
    bool evaluate(IDaten*, const IIdentifier& field, IdentifierPointerSet& identifiers,
                  IdentifierPointerSet& rejectedFields, ILogger*) override {
        seenField = field.getName();
        identifiersEmpty = identifiers.empty();
        rejected = rejectedFields.size();
        if (raise) raise();
        return answer;
    }
    bool answer = true;
    std::function<void()> raise;
    std::string seenField;
    bool identifiersEmpty = false;
    std::size_t rejected = 0;
};

TEST_F(ControllerTest, ApplicationConditions) {
    TestCondition condition;
    // This one rejected value is what the condition later counts in rejectedFields.
    reject("StNr", {1, 1}, -2);
    context.indexIdentifiers();
    // The context is given a pointer, so the condition must outlive the evaluations.
    context.setApplikationsBedingungen({{"Bed", &condition}});
    TruthValue out = -1;
    const RtInternalIdentifier field("6000017", {1, 1}, -2);
    controller.evaluateApplikationsbedingung(&out, "Bed", field);
    EXPECT_EQ(out, TRUTH_TRUE);
    // The condition sees the full path, although the identifier was made with the short field key.
    EXPECT_EQ(condition.seenField, "/EUER/AnlEUR/Allgemein/6000017");
    EXPECT_TRUE(condition.identifiersEmpty);
    EXPECT_EQ(condition.rejected, 1u);
    condition.answer = false;
    controller.evaluateApplikationsbedingung(&out, "Bed", field);
    EXPECT_EQ(out, TRUTH_FALSE);
}

TEST_F(ControllerTest, MissingOrFailingConditionsBecomeTheRulesEvaluationError) {
    TestCondition condition;
    context.setApplikationsBedingungen({{"Bed", &condition}});
    sink.enable("error");
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::string message;
    };
    // An exception from an application condition is wrapped with its name and the rule path, even
    // a std::out_of_range, which would leave the rule if the rule's own condition threw it. A type
    // without a text, such as int, gets the wording for unknown exceptions.
    const Case cases[] = {
        {"Fehlt", nullptr, "Applikationsbedingung 'Fehlt' f\xC3\xBCr Regel '/EUER/Regeln/Euer_600003' fehlt"},
        {"Bed", [] { throw std::out_of_range("zu weit"); },
         "Applikationsbedingung 'Bed' in Regel '/EUER/Regeln/Euer_600003' wirft Exception: 'zu weit'."},
        {"Bed", [] { throw 7; },
         "Applikationsbedingung 'Bed' in Regel '/EUER/Regeln/Euer_600003' wirft unbekannte Exception"},
    };
    for (const Case& c : cases) {
        ergebnis.findings.clear();
        sink.lines.clear();
        condition.raise = c.raise;
        const Iteration iteration({-2, 1, 1}, {-2, 1, 1});
        controller.runRule("6000017", iteration, "600003", "m", [&](const IterationState& state) {
            TruthValue out = TRUTH_FALSE;
            controller.evaluateApplikationsbedingung(&out, c.name, makeInternalIdentifier("6000017", state));
            return out;
        });
        ASSERT_EQ(ergebnis.findings.size(), 1u) << c.message;
        EXPECT_EQ(ergebnis.findings[0].message, kErrorPrefix + c.message);
        // A condition that threw is also logged, with the same text but without the prefix. A
        // missing one is reported as a finding only.
        if (c.raise) {
            EXPECT_EQ(sink.lines, (std::vector<runtime_test::LogLine>{{"error", c.message}}));
        } else {
            EXPECT_TRUE(sink.lines.empty());
        }
    }
}

TEST_F(ControllerTest, AConditionOutOfMemoryLeavesTheRuleAsItIs) {
    TestCondition condition;
    condition.raise = [] { throw std::bad_alloc(); };
    context.setApplikationsBedingungen({{"Bed", &condition}});
    const Iteration iteration({-2, 1, 1}, {-2, 1, 1});
    // std::bad_alloc is exempt from the wrapping: it passes through evaluateApplikationsbedingung
    // and then through runRule unchanged.
    EXPECT_THROW(controller.runRule("6000017", iteration, "600003", "m",
                                    [&](const IterationState& state) {
                                        TruthValue out = TRUTH_FALSE;
                                        controller.evaluateApplikationsbedingung(
                                            &out, "Bed", makeInternalIdentifier("6000017", state));
                                        return out;
                                    }),
                 std::bad_alloc);
    EXPECT_TRUE(ergebnis.findings.empty());
}

TEST_F(ControllerTest, ValidatorExceptionCarriesTheDataType) {
    // The missing version must come out as an empty text in the exception, while application and
    // data type are still filled from the metadata.
    meta.appVersion.reset();  // a data type without application version
    // Caught by hand because the fields of the exception are compared; the return skips the FAIL
    // below, which is reached only if nothing was thrown.
    try {
        throwValidatorException(meta, "kaputt");
    } catch (const ValidatorException& e) {
        EXPECT_STREQ(e.what(), "kaputt");
        EXPECT_EQ(e.getMessage(), "kaputt");
        EXPECT_EQ(e.getAnwendung(), "EUER");
        EXPECT_EQ(e.getAppVersion(), "");
        EXPECT_EQ(e.getDatenart(), "77");
        return;
    }
    FAIL() << "no ValidatorException";
}

}  // namespace
}  // namespace kavrelrules_54_0
