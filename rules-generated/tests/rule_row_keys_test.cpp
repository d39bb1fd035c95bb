// The obligation behind the keys of the rules over rows and participants
// (see "Row keys" in scripts/gen_rules.py): at a state where no key holds a
// value, stored or rejected, the rule's condition is false and raises
// nothing. Each such rule is evaluated at a state where every other field it
// reads is given (a valid amount, or a text the formal check may refuse) and
// its keys are not; the rows or instances around it hold all fields, so a
// row or instance taken wrongly would show.

#include "CheckedDeclaration.h"
#include "rules-generated/GeneratedRules.h"
#include "rules-generated/HandWrittenConditions.h"
#include "rules-runtime/data/PathText.h"
#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/RuleInterpreter.h"
#include "rules-runtime/formats/FormatDefinitionZahl.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace declaration_test {
namespace {

namespace rt = kavrelrules_54_0::rules;

// A value the formal check accepts for an amount, else a text.
std::string valueFor(const std::string& name) {
    const auto* number = dynamic_cast<const FormatDefinitionZahl*>(metadata().getFormatDefinition(name));
    return number != nullptr ? "1,00" : "Eintrag";
}

bool isRowShape(const rt::RuleDef& rule) {
    return rule.shape == rt::Shape::Rows || rule.shape == rt::Shape::ParticipantRows;
}

constexpr int kEmptyRow = 2;

// Fields of the participant annexes that give an instance of their data part.
std::vector<const char*> anchorsOf(const std::string& part) {
    if (part == "SE") return {"6300001", "6300002", "6300003"};
    if (part == "AVSE") return {"6500001", "6500002", "6500003"};
    if (part == "ER") return {"6600001", "6600002", "6600003"};
    return {};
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
            ASSERT_EQ(spec.levelCount, 2u) << rule.name;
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

// The rules over rows at row 2 of instance 1 (or of no instance), their keys
// given in rows 1 and 3 only; the rules over participants at instance 1,
// their keys given for instance 2 only. Every other field the rule reads is
// given everywhere.
TEST(RowKeys, WhereNoKeyHoldsAValueEveryRuleIsFalseAndRaisesNothing) {
    const rt::RuleSet& set = ravo_77_2016::generatedRuleSet();
    const RuleInterpreter interpreter(set, ravo_77_2016::handWrittenConditions(), &metadata());
    for (std::uint32_t index = 0; index < set.rules.size; ++index) {
        const rt::RuleDef& rule = set.rules[index];
        if (rule.rowKeys.count == 0) continue;
        SCOPED_TRACE(rule.name);
        const bool overRows = isRowShape(rule);
        const bool participants = rule.shape != rt::Shape::Rows;
        const int instance = participants ? 1 : INDEX_NO_INSTANCE;
        const int row = overRows ? kEmptyRow : 1;
        std::set<std::string> keys;
        for (const std::uint32_t ref : set.rowKeyItems.slice(rule.rowKeys)) keys.insert(set.refs[ref].name);

        CheckedDeclaration d;
        for (const rt::FieldRefSpec& spec : set.refs.slice(rule.refs)) {
            const bool ofState = spec.instance == rt::kIndexOfState;
            const std::string value = valueFor(spec.name);
            const bool isKey = keys.count(spec.name) != 0;
            for (int usb : {instance, 2}) {
                if (!ofState) usb = spec.instance;
                if (!participants && ofState) usb = INDEX_NO_INSTANCE;
                if (spec.levelCount == 2 && spec.levels[1].from != spec.levels[1].to) {
                    // A range over the rows: given in the rows around the empty one.
                    d.give(spec.name, value, 1, usb).give(spec.name, value, 3, usb);
                } else if (overRows && spec.levelCount == 2 && spec.levels[1].from == rt::kIndexOfState) {
                    for (int r = 1; r <= 3; ++r) {
                        if (r != kEmptyRow || !isKey) d.give(spec.name, value, r, usb);
                    }
                } else if (!(isKey && !overRows && usb == instance)) {
                    const int fixedRow = spec.levelCount == 2 && spec.levels[1].from >= 1 ? spec.levels[1].from : 1;
                    d.give(spec.name, value, fixedRow, usb);
                }
            }
        }
        if (participants) {
            // Instances are numbered densely per data part: each key's data
            // part gets instance 1 through a field the rule does not read.
            std::set<std::string> names;
            for (const rt::FieldRefSpec& spec : set.refs.slice(rule.refs)) names.insert(spec.name);
            for (const std::string& key : keys) {
                const std::string part = firstPathComponent(metadata().getPfadName(key));
                for (const char* anchor : anchorsOf(part)) {
                    if (names.count(anchor) != 0) continue;
                    d.give(anchor, valueFor(anchor), 1, 1).give(anchor, valueFor(anchor), 1, 2);
                    break;
                }
            }
        }
        MainValidatorController& controller = d.check();
        controller.beginRule(rule.path, rule.kind, rule.instanceMapping);
        const DataAccessContext& context = *controller.getDataAccessContext();
        for (const std::uint32_t ref : set.rowKeyItems.slice(rule.rowKeys)) {
            const rt::FieldRefSpec& spec = set.refs[ref];
            const int usb = spec.instance == rt::kIndexOfState ? instance : spec.instance;
            const int keyRow = overRows ? kEmptyRow : spec.levels[1].from;
            ASSERT_FALSE(context.heldRows(spec.name, usb, spec.levels[0].from).contains(keyRow)) << spec.name;
        }
        RuleInterpreter::Run run(interpreter, controller);
        TruthValue result = TRUTH_TRUE;
        EXPECT_NO_THROW(result = run.evaluateCondition(index, IterationState({instance, 1, row})));
        EXPECT_EQ(result, TRUTH_FALSE);
    }
}

}  // namespace
}  // namespace declaration_test
