// The tables of this file are laid out by hand, one row per case.
// clang-format off
// The expression nodes and tests of the rule tables as the interpreter
// evaluates them: one small rule set per case (a single-state rule whose
// steps are the case's tests), run against the evaluation fixture's data.
// A case either fires, stays silent, or ends in the evaluation-error finding
// whose text the first failing operand, in table order, decides.

#include "EvalTestSupport.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/RuleInterpreter.h"
#include "rules-runtime/rules/RuleTable.h"
#include "rules-runtime/values/DecimalText.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using rules::ExprNode;
using rules::ExprOp;
using rules::FieldRefSpec;
using rules::kNoInstance;
using rules::kNone;
using rules::Span;
using rules::StepTest;
using rules::TestKind;

// Runs one small rule per case through the interpreter and compares what comes out with the text
// the case expects. A Case carries its own data values, expression nodes and tests; field
// references, reference lists and the literal set come from the shared tables below. outcomeOf
// builds a fresh RuleRun, whose run() stores the values, makes one step of each test, points a
// RuleSet at all these tables, runs rule 0 and turns the finding into the outcome text. Entries
// refer to each other by position, so the order of every table matters. The last test builds its
// own rule set because it needs a rule that walks rows.
const std::string kErrorPrefix = "Es trat ein Fehler beim Auswerten der Datenpr\xC3\xBC" "fung auf: ";
// A marker for the outcome, not a message of the rule: run() returns it when the finding carries
// the rule's own text "feuert".
const char* const kFires = "fires";

// The field references the cases use, by row of the table.
constexpr std::uint32_t kSingle = 0;  // 6000017
constexpr std::uint32_t kRow1 = 1;    // 6000020, row 1
// Reached only through reference list 1, which the sum over the rows uses.
constexpr std::uint32_t kRows = 2;    // 6000020, rows 1 to 99
// The order must match kSingle, kRow1 and kRows. A row added here also needs the count 3 raised in
// RuleRun::run, both in the rule's refs and in the set's.
const FieldRefSpec kRefs[] = {
    {"6000017", kNoInstance, 2, {{1, 1}, {1, 1}}, true},
    {"6000020", kNoInstance, 2, {{1, 1}, {1, 1}}, true},
    {"6000020", kNoInstance, 2, {{1, 1}, {1, 99}}, true},
};
// Reference lists: 0 (6000017, 6000020 row 1), 1 (6000020 rows 1 to 99).
const Span kRefLists[] = {{0, 2}, {2, 1}};
// kRefLists cuts this array by first item and count: {0, 2} takes kSingle and kRow1, {2, 1} takes
// kRows. An item inserted in front shifts the later slices.
const std::uint32_t kRefListItems[] = {kSingle, kRow1, kRows};
const char* const kSetValues[] = {"11", "12"};
// The span {0, 2} takes both entries of kSetValues, so the set holds the codes 11 and 12.
const rules::LiteralSet kLiteralSets[] = {{"codes", {0, 2}}};

// ExprNode is filled by position: operation, two operand nodes, field reference, list, text,
// places, from, to. Unused slots before the last one given must be kNone, because 0 is a valid
// position in each table.
ExprNode read(ExprOp op, std::uint32_t ref) { return ExprNode{op, kNone, kNone, ref}; }
ExprNode literal(const char* text) { return ExprNode{ExprOp::Literal, kNone, kNone, kNone, kNone, text}; }
// The operand is the position of an earlier node in the same case. Only the rounding operations
// are given places; the date parts leave it at 0.
ExprNode unary(ExprOp op, std::uint32_t a, std::int32_t places = 0) {
    return ExprNode{op, a, kNone, kNone, kNone, nullptr, places};
}
ExprNode binary(ExprOp op, std::uint32_t a, std::uint32_t b) { return ExprNode{op, a, b}; }
ExprNode nullary(ExprOp op) { return ExprNode{op}; }
// What the list number means depends on the operation: SumOverRepetitions takes a row of
// kRefLists, Max and Min take a row of the case's own exprLists.
ExprNode listOf(ExprOp op, std::uint32_t list) { return ExprNode{op, kNone, kNone, kNone, list}; }
// With 2 and 4 the case below gets 12 out of "ab1234", so positions count from 0 and the end is
// excluded.
ExprNode digits(std::uint32_t ref, std::int32_t from, std::int32_t to) {
    return ExprNode{ExprOp::Digits, kNone, kNone, ref, kNone, nullptr, 0, from, to};
}

// A test over the nodes first .. first + count - 1.
StepTest compare(TestKind kind, std::int32_t op, std::uint32_t first, std::uint32_t count, std::uint32_t lhs,
                 std::uint32_t rhs = kNone, const char* text = nullptr) {
    StepTest t;
    t.kind = kind;
    t.op = op;
    // Each case spans its whole node vector, since an operand may rest on several nodes: in the
    // case that adds, multiplies and divides, lhs is node 5, which needs node 4, which in turn
    // needs nodes 2 and 3.
    t.nodes = {first, count};
    t.lhs = lhs;
    t.rhs = rhs;
    t.text = text;
    return t;
}
// Needs no nodes: the test looks at the fields of a reference list. The cases pass list 0 and
// store at most 6000017, so 6000020 row 1 is absent; that is why AnyPresent and PartlyPresent fire
// while AllPresent stays silent.
StepTest presence(TestKind kind, std::uint32_t list) {
    StepTest t;
    t.kind = kind;
    t.list = list;
    return t;
}
// Takes the field directly by reference instead of through a node, and compares its text with the
// "codes" set.
StepTest inSet(TestKind kind) {
    StepTest t;
    t.kind = kind;
    t.ref = kSingle;
    t.set = 0;
    return t;
}
StepTest dataPart(TestKind kind, const char* part, std::int32_t occurrence, std::int32_t instance) {
    StepTest t;
    t.kind = kind;
    t.text = part;
    t.occurrence = occurrence;
    t.instance = instance;
    return t;
}
// The name is looked up among the conditions RuleRun registers; a name not found there gives an
// evaluation error, not a false test.
StepTest condition(const char* name) {
    StepTest t;
    t.kind = TestKind::ApplicationCondition;
    t.text = name;
    t.field = "6000017";
    return t;
}

struct Value {
    const char* name;
    std::vector<int> indices;
    int usb;
    const char* value;  // null: rejected by the formal check
};

// Answers true whatever the data, so an outcome depends only on whether the condition is
// registered under the name the test asks for.
class Holds : public IApplikationsBed {
public:
    bool evaluate(IDaten*, const IIdentifier&, IdentifierPointerSet&, IdentifierPointerSet&, ILogger*) override {
        return true;
    }
};

// Takes the expected text from the parser itself, so the cases keep matching if its wording
// changes. A text that parses gives "no error".
std::string parseErrorOf(const char* text) {
    try {
        (void)parseDecimal(text);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// The rule set points into these vectors without a copy made in run(), so a Case must outlive the
// run. The initialisers are positional: a new member belongs at the end or every case shifts.
struct Case {
    const char* name;
    std::vector<Value> values;
    std::vector<ExprNode> nodes;
    std::vector<Span> exprLists;
    std::vector<std::uint32_t> exprListItems;
    std::vector<StepTest> tests;  // each one step, all of them an AND
    std::string outcome;          // kFires, "" (silent) or the text of the evaluation error
};

// One run's data, controller and conditions.
class RuleRun : public eval_test::RunFixture {
public:
    RuleRun() {
        // A fixed time keeps the date cases repeatable: they expect year 2017, month 1 and day 31.
        parameters.pruefzeitpunkt = boost::posix_time::time_from_string("2017-01-31 12:30:00");
                // The only condition registered. The case that asks for "Unbekannt" relies on that
                // name being absent.
                conditions["Bescheid_gewuenscht"] = &holds;
        context.setApplikationsBedingungen(conditions);
    }

    // The outcome of the case's rule: kFires, "" or the evaluation error's text.
    std::string run(const Case& c, bool withAssessmentYear = true) {
        for (const Value& v : c.values) {
            // A rejected value is not the same as no value: an unset field reads as 0 and equals
            // 0, while a rejected one makes even that comparison fail.
            if (v.value == nullptr) {
                reject(v.name, v.indices, v.usb);
            } else {
                store(v.name, v.indices, v.usb, v.value);
            }
        }
        context.indexIdentifiers();
        std::vector<rules::Step> steps;
        // One step for each test rather than one step for all, so that a false test ends the
        // condition before the next one is evaluated. For three tests the steps are {0, 1}, {1, 1}
        // and {2, 1}.
        for (std::uint32_t k = 0; k < c.tests.size(); ++k) steps.push_back(rules::Step{{k, 1}});
        rules::RuleDef rule;
        rule.name = "Euer_600001";
        rule.number = "600001";
        rule.path = "/EUER/Regeln/Euer_600001";
        rule.reportedField = "6000017";
        rule.message = "feuert";
        rule.refs = {0, 3};
        rule.lists = {0, 2};
        rule.condition.steps = {0, static_cast<std::uint32_t>(steps.size())};
        // The set receives addresses and counts only. The rule, the steps and the case's vectors
        // must stay alive and unchanged until runRule returns; a later push_back to steps could
        // move its storage.
        rules::RuleSet set;
        set.rules = {&rule, 1};
        set.refs = {kRefs, 3};
        set.refLists = {kRefLists, 2};
        set.refListItems = {kRefListItems, 3};
        set.nodes = {c.nodes.data(), c.nodes.size()};
        set.exprLists = {c.exprLists.data(), c.exprLists.size()};
        set.exprListItems = {c.exprListItems.data(), c.exprListItems.size()};
        set.tests = {c.tests.data(), c.tests.size()};
        set.steps = {steps.data(), steps.size()};
        set.literalSets = {kLiteralSets, 1};
        set.setValues = {kSetValues, 2};

        // Only the interpreter loses the meta data here; the controller below still gets it. That
        // limits the effect to rules that ask for the assessment year.
        const RuleInterpreter interpreter(set, {}, withAssessmentYear ? &meta : nullptr);
        MainValidatorController controller(&ergebnis, &context, &logger, &parameters, &meta, nullptr);
        RuleInterpreter::Run runner(interpreter, controller);
        runner.runRule(0, {0});
        if (ergebnis.findings.empty()) return "";
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function returns a string.
        EXPECT_EQ(ergebnis.findings.size(), 1u);
        const std::string& message = ergebnis.findings.front().message;
        if (message == "feuert") return kFires;
        // rfind with position 0 matches only at the start of the text. The prefix is cut off so
        // that cases state just the part that differs.
        if (message.rfind(kErrorPrefix, 0) == 0) return message.substr(kErrorPrefix.size());
        // Matches no expected outcome, so the case fails and shows the message it got.
        return "unexpected message " + message;
    }

    // The condition map stores this object's address, so it has to live as long as the map is
    // used.
    Holds holds;
    ApplikationsBedingungen conditions;
};

// A new RuleRun for each case keeps stored values and findings from reaching the next one.
std::string outcomeOf(const Case& c, bool withAssessmentYear = true) {
    RuleRun run;
    return run.run(c, withAssessmentYear);
}

constexpr auto kNumbers = TestKind::CompareNumbers;
// Operator codes as the tables store them in StepTest::op. kEqual serves the number, date, literal
// and string comparisons alike.
constexpr int kGreater = 0;
constexpr int kEqual = 3;

// Some results worked out: 10 + 20 + 30.5 - 60.5 = 0; 6 * 3 / 2 + 6 = 15; 10.001 to two places
// gives 10.01 up and 10 down; of 3, 7 and 5 the maximum is node 1 and the minimum node 0. The
// division by zero is compared with itself for equality and still does not fire, so an undefined
// value equals nothing. The assessment year is 2016 although the check's date lies in 2017: it
// comes from the meta data, not from the date.
TEST(RuleSteps, ExpressionNodes) {
    const Case cases[] = {
        {"number read against a literal", {{"6000017", {1, 1}, -2, "150"}},
         {read(ExprOp::ReadNumber, kSingle), literal("100")}, {}, {}, {compare(kNumbers, kGreater, 0, 2, 0, 1)},
         kFires},
        {"number read below the literal", {{"6000017", {1, 1}, -2, "50"}},
         {read(ExprOp::ReadNumber, kSingle), literal("100")}, {}, {}, {compare(kNumbers, kGreater, 0, 2, 0, 1)}, ""},
        {"a field without value reads as 0", {},
         {read(ExprOp::ReadNumber, kSingle), literal("0")}, {}, {}, {compare(kNumbers, kEqual, 0, 2, 0, 1)}, kFires},
        {"a rejected field is absent: no comparison holds", {{"6000017", {1, 1}, -2, nullptr}},
         {read(ExprOp::ReadNumber, kSingle), literal("0")}, {}, {}, {compare(kNumbers, kEqual, 0, 2, 0, 1)}, ""},
        {"sum over the rows minus a literal",
         {{"6000020", {1, 1}, -2, "10"}, {"6000020", {1, 2}, -2, "20"}, {"6000020", {1, 3}, -2, "30.5"}},
         {listOf(ExprOp::SumOverRepetitions, 1), literal("60.5"), binary(ExprOp::Subtract, 0, 1), literal("0")},
         {}, {}, {compare(kNumbers, kEqual, 0, 4, 2, 3)}, kFires},
        {"add, multiply and divide", {{"6000017", {1, 1}, -2, "6"}},
         {read(ExprOp::ReadNumber, kSingle), literal("3"), binary(ExprOp::Multiply, 0, 1), literal("2"),
          binary(ExprOp::Divide, 2, 3), binary(ExprOp::Add, 4, 0), literal("15")},
         {}, {}, {compare(kNumbers, kEqual, 0, 7, 5, 6)}, kFires},
        {"a division by zero is undefined: no comparison holds", {{"6000017", {1, 1}, -2, "6"}},
         {read(ExprOp::ReadNumber, kSingle), literal("0"), binary(ExprOp::Divide, 0, 1)},
         {}, {}, {compare(kNumbers, kEqual, 0, 3, 2, 2)}, ""},
        {"rounding up and down to two places", {{"6000017", {1, 1}, -2, "10.001"}},
         {read(ExprOp::ReadNumber, kSingle), unary(ExprOp::RoundUp, 0, 2), literal("10.01"),
          unary(ExprOp::RoundDown, 0, 2), literal("10")},
         {}, {}, {compare(kNumbers, kEqual, 0, 5, 1, 2), compare(kNumbers, kEqual, 0, 5, 3, 4)}, kFires},
        {"maximum and minimum of computed values", {{"6000017", {1, 1}, -2, "3"}},
         {read(ExprOp::ReadNumber, kSingle), literal("7"), literal("5"), listOf(ExprOp::Max, 0),
          listOf(ExprOp::Min, 0)},
         {{0, 3}}, {0, 1, 2}, {compare(kNumbers, kEqual, 0, 5, 3, 1), compare(kNumbers, kEqual, 0, 5, 4, 0)}, kFires},
        {"digits of a text", {{"6000017", {1, 1}, -2, "ab1234"}},
         {digits(kSingle, 2, 4), literal("12")}, {}, {}, {compare(kNumbers, kEqual, 0, 2, 0, 1)}, kFires},
        {"year, month and day of the check's date", {},
         {nullary(ExprOp::CurrentDate), unary(ExprOp::YearOf, 0), literal("2017"), unary(ExprOp::MonthOf, 0),
          literal("1"), unary(ExprOp::DayOf, 0), literal("31")},
         {}, {},
         {compare(kNumbers, kEqual, 0, 7, 1, 2), compare(kNumbers, kEqual, 0, 7, 3, 4),
          compare(kNumbers, kEqual, 0, 7, 5, 6)},
         kFires},
        {"the check's date against itself", {},
         {nullary(ExprOp::CurrentDate)}, {}, {}, {compare(TestKind::CompareDates, kEqual, 0, 1, 0, 0)}, kFires},
        {"the assessment year", {},
         {nullary(ExprOp::AssessmentYear), literal("2016")}, {}, {}, {compare(kNumbers, kEqual, 0, 2, 0, 1)}, kFires},
        {"the number of participants", {{"6500001", {1, 1}, 4711, "a"}, {"6500001", {1, 1}, 4712, "b"}},
         {nullary(ExprOp::ParticipantCount), literal("2")}, {}, {}, {compare(kNumbers, kEqual, 0, 2, 0, 1)}, kFires},
    };
    for (const Case& c : cases) {
        // All cases share one expectation line, so the name is what tells a failing one apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomeOf(c), c.outcome);
    }
}

// The negative kinds are not plain opposites: a field without a code is neither in the set nor
// outside it, so NotInSet stays silent. In the last case the first step is false, and the unknown
// operator 99 behind it would raise an error if it were evaluated; the silent outcome shows that
// it is not.
TEST(RuleSteps, TestKinds) {
    const Case cases[] = {
        {"all present", {{"6000017", {1, 1}, -2, "1"}}, {}, {}, {}, {presence(TestKind::AllPresent, 0)}, ""},
        {"any present", {{"6000017", {1, 1}, -2, "1"}}, {}, {}, {}, {presence(TestKind::AnyPresent, 0)}, kFires},
        {"none present", {{"6000017", {1, 1}, -2, "1"}}, {}, {}, {}, {presence(TestKind::NonePresent, 0)}, ""},
        {"none present of nothing given", {}, {}, {}, {}, {presence(TestKind::NonePresent, 0)}, kFires},
        {"partly present", {{"6000017", {1, 1}, -2, "1"}}, {}, {}, {}, {presence(TestKind::PartlyPresent, 0)},
         kFires},
        {"text against a literal", {{"6000017", {1, 1}, -2, "O"}}, {read(ExprOp::ReadString, kSingle)}, {}, {},
         {compare(TestKind::CompareLiteral, kEqual, 0, 1, 0, kNone, "O")}, kFires},
        {"text against another field's text", {{"6000017", {1, 1}, -2, "O"}, {"6000020", {1, 1}, -2, "O"}},
         {read(ExprOp::ReadString, kSingle), read(ExprOp::ReadString, kRow1)}, {}, {},
         {compare(TestKind::CompareStrings, kEqual, 0, 2, 0, 1)}, kFires},
        {"an empty text compares false", {}, {read(ExprOp::ReadString, kSingle)}, {}, {},
         {compare(TestKind::CompareLiteral, 1, 0, 1, 0, kNone, "O")}, ""},
        {"a text that does not match the pattern", {{"6000017", {1, 1}, -2, "1234"}},
         {read(ExprOp::ReadString, kSingle)}, {}, {},
         {compare(TestKind::MatchesPattern, 12, 0, 1, 0, kNone, "[0-9]{5}")}, kFires},
        {"a text that matches the pattern", {{"6000017", {1, 1}, -2, "12345"}}, {read(ExprOp::ReadString, kSingle)},
         {}, {}, {compare(TestKind::MatchesPattern, 12, 0, 1, 0, kNone, "[0-9]{5}")}, ""},
        {"a code in the set", {{"6000017", {1, 1}, -2, "12"}}, {}, {}, {}, {inSet(TestKind::InSet)}, kFires},
        {"a code in the set is not outside it", {{"6000017", {1, 1}, -2, "12"}}, {}, {}, {},
         {inSet(TestKind::NotInSet)}, ""},
        {"a code outside the set", {{"6000017", {1, 1}, -2, "13"}}, {}, {}, {}, {inSet(TestKind::NotInSet)}, kFires},
        {"no code is not outside the set", {}, {}, {}, {}, {inSet(TestKind::NotInSet)}, ""},
        {"the data part exists", {{"6000017", {1, 1}, -2, "1"}}, {}, {}, {},
         {dataPart(TestKind::DataPartExists, "EUER", 1, 0)}, kFires},
        {"another data part does not exist", {{"6000017", {1, 1}, -2, "1"}}, {}, {}, {},
         {dataPart(TestKind::DataPartExists, "SE", 1, 0)}, ""},
        {"the data part is missing", {}, {}, {}, {}, {dataPart(TestKind::DataPartMissing, "SE", 1, 0)}, kFires},
        {"an existing data part is not missing", {{"6000017", {1, 1}, -2, "1"}}, {}, {}, {},
         {dataPart(TestKind::DataPartMissing, "EUER", 1, 0)}, ""},
        {"an application condition that holds", {}, {}, {}, {}, {condition("Bescheid_gewuenscht")}, kFires},
        {"an application condition the run does not have", {}, {}, {}, {}, {condition("Unbekannt")},
         "Applikationsbedingung 'Unbekannt' f\xC3\xBCr Regel '/EUER/Regeln/Euer_600001' fehlt"},
        {"an operator code the comparison does not know", {}, {literal("1")}, {}, {},
         {compare(kNumbers, 99, 0, 1, 0, 0)}, "Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <99>"},
        {"a step that fails ends the condition", {{"6000017", {1, 1}, -2, "1"}}, {literal("1")}, {}, {},
         {presence(TestKind::NonePresent, 0), compare(kNumbers, 99, 0, 1, 0, 0)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomeOf(c), c.outcome);
    }
}

// The nodes are evaluated in table order, which is the order in which the
// rule states its operands: the first operand that cannot be read gives the
// evaluation error its text.
TEST(RuleSteps, TheFirstOperandThatFailsNamesTheError) {
    // Neither text is a number, so both reads fail and only the order decides which error is
    // reported.
    const std::vector<Value> values = {{"6000017", {1, 1}, -2, "x1"}, {"6000020", {1, 1}, -2, "y2"}};
    const Case singleFirst{"6000017 read first", values,
                           {read(ExprOp::ReadNumber, kSingle), read(ExprOp::ReadNumber, kRow1)}, {}, {},
                           {compare(kNumbers, kGreater, 0, 2, 0, 1)}, ""};
    // Nodes and operands are both swapped, so the comparison is still 6000017 greater than
    // 6000020. Only the order in the node table differs from singleFirst.
    const Case rowFirst{"6000020 read first", values,
                        {read(ExprOp::ReadNumber, kRow1), read(ExprOp::ReadNumber, kSingle)}, {}, {},
                        {compare(kNumbers, kGreater, 0, 2, 1, 0)}, ""};
    // If both texts gave the same error, the two expectations below could not tell the orders
    // apart.
    ASSERT_NE(parseErrorOf("x1"), parseErrorOf("y2"));
    EXPECT_EQ(outcomeOf(singleFirst), parseErrorOf("x1"));
    EXPECT_EQ(outcomeOf(rowFirst), parseErrorOf("y2"));
}

TEST(RuleSteps, WithoutTheAssessmentYearARuleThatNeedsItIsAnEvaluationError) {
    const Case c{"the assessment year", {}, {nullary(ExprOp::AssessmentYear), literal("2016")}, {}, {},
                 {compare(kNumbers, kEqual, 0, 2, 0, 1)}, ""};
    // The outcome stored in the case is not used here; the expected error text is given directly.
    EXPECT_EQ(outcomeOf(c, false), "Der Veranlagungszeitraum (VZ) der Datenart ist nicht bekannt");
}

// Values of one state do not leak into the next: each state reads anew.
TEST(RuleSteps, EveryStateIsEvaluatedAnew) {
    RuleRun run;
    // Rows 1 and 3 have values and row 2 has none. Row 2 must read as 0, and 0 > 0 is false; a 5
    // left over from row 1 would make it fire.
    run.store("6000020", {1, 1}, -2, "5");
    run.store("6000020", {1, 3}, -2, "7");
    const std::vector<ExprNode> nodes = {read(ExprOp::ReadNumber, 3), literal("0")};
    // The fourth reference has {-1, -1} in place of a fixed row and follows the row of the current
    // state, which is how one node reads 5, 0 and 7 in turn.
    const FieldRefSpec refs[] = {kRefs[0], kRefs[1], kRefs[2], {"6000020", kNoInstance, 2, {{1, 1}, {-1, -1}}, true}};
    const std::vector<StepTest> tests = {compare(kNumbers, kGreater, 0, 2, 0, 1)};
    const rules::Step step{{0, 1}};
    rules::RuleDef rule;
    rule.name = "Euer_600002";
    rule.number = "600002";
    rule.path = "/EUER/Regeln/Euer_600002";
    // The walk ends at the highest stored row, here 3, so the gap at row 2 is visited as well.
    rule.shape = rules::Shape::Rows;
    rule.reportedField = "6000020";
    rule.message = "Zeile $#1$";
    rule.refs = {0, 4};
    rule.condition.steps = {0, 1};
    rules::RuleSet set;
    set.rules = {&rule, 1};
    set.refs = {refs, 4};
    set.nodes = {nodes.data(), nodes.size()};
    set.tests = {tests.data(), tests.size()};
    set.steps = {&step, 1};
    const RuleInterpreter interpreter(set, {}, &run.meta);
    MainValidatorController controller(&run.ergebnis, &run.context, &run.logger, &run.parameters, &run.meta, nullptr);
    RuleInterpreter::Run runner(interpreter, controller);
    runner.runRule(0, {1});
    std::vector<std::string> messages;
    for (const runtime_test::Finding& f : run.ergebnis.findings) messages.push_back(f.message);
    // The $#1$ in the message becomes the row number, so the texts show which states fired.
    EXPECT_EQ(messages, (std::vector<std::string>{"Zeile 1", "Zeile 3"}));
}

}  // namespace
}  // namespace kavrelrules_54_0
