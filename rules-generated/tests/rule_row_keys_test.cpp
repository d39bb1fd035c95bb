// The obligation behind the keys of the rules over rows and participants
// (see "Row keys" in scripts/gen_rules.py): at a state where no key holds a
// value, stored or rejected, the rule's condition is false and raises
// nothing.
//
// Each such rule is evaluated at a state where nothing but its keys keeps it
// from firing: the fields of its none() steps are absent there, every other
// field it reads is given (a valid amount or date, or a text the formal
// check may refuse), and its keys are not. The rows or instances around the state hold
// the keys and the other fields, so a row or instance taken wrongly would
// show. A rule made of presence tests alone must fire there as soon as any
// one of its keys is given: the fixture is one at which the rule can fire,
// and each key decides it. Every rule whose fixture cannot be built that way
// is named, and so is every rule that breaks the obligation.

#include "CheckedDeclaration.h"
#include "rules-generated/GeneratedRules.h"
#include "rules-generated/HandWrittenConditions.h"
#include "rules-runtime/data/PathText.h"
#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/RuleInterpreter.h"
#include "rules-runtime/formats/FormatDefinitionDatum.h"
#include "rules-runtime/formats/FormatDefinitionZahl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <exception>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace declaration_test {
namespace {

namespace rt = kavrelrules_54_0::rules;

// A value the formal check accepts for an amount or a date, else a text.
std::string valueFor(const std::string& name) {
    const auto* format = metadata().getFormatDefinition(name);
    if (dynamic_cast<const FormatDefinitionZahl*>(format) != nullptr) return "1,00";
    if (const auto* date = dynamic_cast<const FormatDefinitionDatum*>(format)) {
        std::string text = date->getFormat();
        for (const auto& [part, value] : {std::pair{"dd", "01"}, {"MM", "07"}, {"yyyy", "2016"}}) {
            const std::size_t at = text.find(part);
            if (at != std::string::npos) text.replace(at, std::string(part).size(), value);
        }
        return text;
    }
    return "Eintrag";
}

bool isRowShape(const rt::RuleDef& rule) {
    return rule.shape == rt::Shape::Rows || rule.shape == rt::Shape::ParticipantRows;
}

constexpr int kEmptyRow = 2;
constexpr int kOtherInstance = 2;

// Fields of the participant annexes that give an instance of their data part.
std::vector<const char*> anchorsOf(const std::string& part) {
    if (part == "SE") return {"6300001", "6300002", "6300003"};
    if (part == "AVSE") return {"6500001", "6500002", "6500003"};
    if (part == "ER") return {"6600001", "6600002", "6600003"};
    return {};
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

TEST(RowKeys, EveryKeyIsAReferenceOfItsRuleInTheStatesRowOrInstance) {
    const rt::RuleSet& set = ravo_77_2016::generatedRuleSet();
    int rows = 0;
    int participants = 0;
    for (const rt::RuleDef& rule : set.rules) {
        if (rule.rowKeys.count == 0) continue;
        const bool overRows = isRowShape(rule);
        EXPECT_TRUE(overRows || rule.shape == rt::Shape::Participants) << rule.name;
        (overRows ? rows : participants) += 1;
        for (const std::uint32_t ref : set.rowKeyItems.slice(rule.rowKeys)) {
            EXPECT_GE(ref, rule.refs.first) << rule.name;
            EXPECT_LT(ref, rule.refs.first + rule.refs.count) << rule.name;
            const rt::FieldRefSpec& spec = set.refs[ref];
            EXPECT_EQ(spec.levelCount, 2u) << rule.name << " " << spec.name;
            if (spec.levelCount != 2) continue;
            EXPECT_EQ(spec.levels[0].from, spec.levels[0].to) << rule.name << " " << spec.name;
            if (overRows) {
                EXPECT_EQ(spec.levels[1].from, rt::kIndexOfState) << rule.name << " " << spec.name;
            } else {
                EXPECT_EQ(spec.instance, rt::kIndexOfState) << rule.name << " " << spec.name;
                EXPECT_GE(spec.levels[1].from, 1) << rule.name << " " << spec.name;
                EXPECT_EQ(spec.levels[1].from, spec.levels[1].to) << rule.name << " " << spec.name;
            }
        }
    }
    EXPECT_GT(rows, 0);
    EXPECT_GT(participants, 0);
}

// One value of a fixture: a field of occurrence 1 at an instance and a row.
struct Cell {
    std::string name;
    int usb = INDEX_NO_INSTANCE;
    int row = 1;
    auto operator<=>(const Cell&) const = default;
};

// Where a rule is evaluated: the rules over rows at row 2 of instance 1 (or
// of no instance), the rules over participants at instance 1.
struct Frame {
    bool participants = false;
    int instance = INDEX_NO_INSTANCE;
    int row = 1;

    explicit Frame(const rt::RuleDef& rule)
        : participants(rule.shape != rt::Shape::Rows),
          instance(participants ? 1 : INDEX_NO_INSTANCE),
          row(isRowShape(rule) ? kEmptyRow : 1) {}

    IterationState state() const { return IterationState({instance, 1, row}); }

    // The instance a reference reads when the state is at `stateInstance`.
    int usbOf(const rt::FieldRefSpec& spec, int stateInstance) const {
        if (spec.instance != rt::kIndexOfState) return spec.instance;
        return participants ? stateInstance : INDEX_NO_INSTANCE;
    }
};

// The cells a reference reads at the state.
std::vector<Cell> readAtState(const rt::FieldRefSpec& spec, const Frame& frame) {
    const int usb = frame.usbOf(spec, frame.instance);
    const rt::LevelRange rows = spec.levels[1];
    if (rows.from == rt::kIndexOfState) return {{spec.name, usb, frame.row}};
    std::vector<Cell> cells;
    for (int r = rows.from; r <= rows.to; ++r) cells.push_back({spec.name, usb, r});
    return cells;
}

// The cells where a reference's field is given: at the state and around it,
// in the rows next to the state's and in a second instance. A range over the
// rows is given in rows 1 and 3, around the empty row.
std::set<Cell> givenAround(const rt::FieldRefSpec& spec, const Frame& frame) {
    std::set<Cell> cells;
    const rt::LevelRange rows = spec.levels[1];
    for (const int instance : {frame.instance, kOtherInstance}) {
        const int usb = frame.usbOf(spec, instance);
        if (rows.from != rows.to) {
            cells.insert({spec.name, usb, 1});
            cells.insert({spec.name, usb, 3});
        } else if (rows.from == rt::kIndexOfState) {
            for (int r = 1; r <= 3; ++r) cells.insert({spec.name, usb, r});
        } else {
            cells.insert({spec.name, usb, rows.from});
        }
    }
    return cells;
}

// The references of the rule's none() steps, common or in a group.
std::set<std::uint32_t> noneReferencesOf(const rt::RuleSet& set, const rt::RuleDef& rule) {
    std::set<std::uint32_t> refs;
    const auto collect = [&](rt::Span steps) {
        for (const rt::Step& step : set.steps.slice(steps)) {
            for (const rt::StepTest& test : set.tests.slice(step.tests)) {
                if (test.kind != rt::TestKind::NonePresent) continue;
                for (const std::uint32_t ref : set.refListItems.slice(set.refLists[test.list])) refs.insert(ref);
            }
        }
    };
    collect(rule.condition.steps);
    for (const rt::Group& group : set.groups.slice(rule.condition.groups)) collect(group.steps);
    return refs;
}

// Whether every test of the rule's condition is a presence test.
bool onlyPresenceTests(const rt::RuleSet& set, const rt::RuleDef& rule) {
    const auto presence = [&](rt::Span steps) {
        for (const rt::Step& step : set.steps.slice(steps)) {
            for (const rt::StepTest& test : set.tests.slice(step.tests)) {
                if (test.kind != rt::TestKind::AllPresent && test.kind != rt::TestKind::AnyPresent &&
                    test.kind != rt::TestKind::NonePresent && test.kind != rt::TestKind::PartlyPresent) {
                    return false;
                }
            }
        }
        return true;
    };
    if (!presence(rule.condition.steps)) return false;
    for (const rt::Group& group : set.groups.slice(rule.condition.groups)) {
        if (!presence(group.steps)) return false;
    }
    return true;
}

// The fixture of a rule: what is given, and the cells of the state that must
// hold nothing (its keys and the fields of its none() steps).
struct Fixture {
    std::set<Cell> given;
    std::set<Cell> absent;
    std::vector<std::vector<Cell>> keys;  // the cells each key reads at the state
    std::vector<std::string> faults;      // why it cannot be built
};

Fixture fixtureOf(const rt::RuleSet& set, const rt::RuleDef& rule, const Frame& frame) {
    Fixture fixture;
    const std::set<std::uint32_t> nones = noneReferencesOf(set, rule);
    std::set<std::uint32_t> keys;
    for (const std::uint32_t ref : set.rowKeyItems.slice(rule.rowKeys)) keys.insert(ref);
    for (std::uint32_t ref = rule.refs.first; ref < rule.refs.first + rule.refs.count; ++ref) {
        const rt::FieldRefSpec& spec = set.refs[ref];
        if (spec.levelCount != 2 || spec.levels[0].from != 1 || spec.levels[0].to != 1) {
            fixture.faults.push_back(std::string(spec.name) + " is not read in occurrence 1 by a row");
            continue;
        }
        if (keys.count(ref) != 0 || nones.count(ref) != 0) {
            const std::vector<Cell> cells = readAtState(spec, frame);
            fixture.absent.insert(cells.begin(), cells.end());
            if (keys.count(ref) != 0) fixture.keys.push_back(cells);
        }
    }
    for (std::uint32_t ref = rule.refs.first; ref < rule.refs.first + rule.refs.count; ++ref) {
        const rt::FieldRefSpec& spec = set.refs[ref];
        if (spec.levelCount != 2 || nones.count(ref) != 0) continue;
        for (const Cell& cell : givenAround(spec, frame)) {
            if (fixture.absent.count(cell) == 0) fixture.given.insert(cell);
        }
    }
    return fixture;
}

// The declaration of the cells, with the anchors that number the instances
// of every participant annex the rule reads.
void giveAll(CheckedDeclaration& d, const rt::RuleSet& set, const rt::RuleDef& rule, const std::set<Cell>& cells) {
    for (const Cell& cell : cells) d.give(cell.name, valueFor(cell.name), cell.row, cell.usb);
    if (rule.shape == rt::Shape::Rows) return;
    // Instances are numbered densely per data part: each data part the rule
    // reads gets instances 1 and 2 through a field the rule does not read.
    std::set<std::string> names;
    std::set<std::string> parts;
    for (const rt::FieldRefSpec& spec : set.refs.slice(rule.refs)) {
        names.insert(spec.name);
        parts.insert(firstPathComponent(metadata().getPfadName(spec.name)));
    }
    for (const std::string& part : parts) {
        for (const char* anchor : anchorsOf(part)) {
            if (names.count(anchor) != 0) continue;
            d.give(anchor, valueFor(anchor), 1, 1).give(anchor, valueFor(anchor), 1, kOtherInstance);
            break;
        }
    }
}

// The condition of rule `index` at the frame's state over the cells; an
// exception becomes its text in `raised`.
TruthValue evaluate(const RuleInterpreter& interpreter, std::uint32_t index, const Frame& frame,
                    const std::set<Cell>& cells, const std::set<Cell>& absent, std::vector<Cell>& held,
                    std::string& raised) {
    const rt::RuleSet& set = interpreter.ruleSet();
    const rt::RuleDef& rule = set.rules[index];
    CheckedDeclaration d;
    giveAll(d, set, rule, cells);
    MainValidatorController& controller = d.check();
    controller.beginRule(rule.path, rule.kind, rule.instanceMapping);
    const DataAccessContext& context = *controller.getDataAccessContext();
    for (const Cell& cell : absent) {
        if (context.heldRows(cell.name, cell.usb, 1).contains(cell.row)) held.push_back(cell);
    }
    RuleInterpreter::Run run(interpreter, controller);
    try {
        return run.evaluateCondition(index, frame.state());
    } catch (const std::exception& e) {
        raised = e.what();
    } catch (...) {
        raised = "an exception of no standard type";
    }
    return TRUTH_FALSE;
}

std::string describe(const Cell& cell) {
    return cell.name + " (instance " + std::to_string(cell.usb) + ", row " + std::to_string(cell.row) + ")";
}

TEST(RowKeys, WhereNoKeyHoldsAValueEveryRuleIsFalseAndRaisesNothing) {
    const rt::RuleSet& set = ravo_77_2016::generatedRuleSet();
    const RuleInterpreter interpreter(set, ravo_77_2016::handWrittenConditions(), &metadata());
    std::vector<std::string> unbuilt;
    std::vector<std::string> broken;
    for (std::uint32_t index = 0; index < set.rules.size; ++index) {
        const rt::RuleDef& rule = set.rules[index];
        if (rule.rowKeys.count == 0) continue;
        const std::string name = rule.name;
        const Frame frame(rule);
        Fixture fixture = fixtureOf(set, rule, frame);

        std::vector<Cell> held;
        std::string raised;
        const TruthValue result = evaluate(interpreter, index, frame, fixture.given, fixture.absent, held, raised);
        for (const Cell& cell : held) fixture.faults.push_back(describe(cell) + " holds a value");
        if (!raised.empty()) broken.push_back(name + " raises: " + raised);
        if (result != TRUTH_FALSE) broken.push_back(name + " holds where none of its keys holds a value");

        if (onlyPresenceTests(set, rule)) {
            for (const std::vector<Cell>& key : fixture.keys) {
                std::set<Cell> cells = fixture.given;
                cells.insert(key.begin(), key.end());
                std::vector<Cell> ignored;
                std::string keyRaised;
                const TruthValue fires = evaluate(interpreter, index, frame, cells, {}, ignored, keyRaised);
                if (!keyRaised.empty()) {
                    fixture.faults.push_back("with " + describe(key.front()) + " given it raises: " + keyRaised);
                } else if (fires == TRUTH_FALSE) {
                    fixture.faults.push_back("does not fire with " + describe(key.front()) + " given");
                }
            }
        }
        for (const std::string& fault : fixture.faults) unbuilt.push_back(name + ": " + fault);
    }
    EXPECT_TRUE(unbuilt.empty()) << "rules whose fixture cannot be built:" << joined(unbuilt);
    EXPECT_TRUE(broken.empty()) << "rules that fire or raise where no key holds a value:" << joined(broken);
}

}  // namespace
}  // namespace declaration_test
