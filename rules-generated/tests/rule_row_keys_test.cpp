// The obligation behind the row keys of the rules over rows (see "Row keys"
// in scripts/gen_rules.py): at a state whose row holds no value of any row
// key, stored or rejected, the rule's condition is false and raises nothing.
// Each such rule is evaluated at a row where every other field it reads is
// given (a valid amount, or a text the formal check may refuse) and its keys
// are not, in both shapes of its instance, and its keys at that row must hold
// no value; the rows around it hold all fields, so a row bound or an
// instance taken wrongly would show.

#include "CheckedDeclaration.h"
#include "rules-generated/GeneratedRules.h"
#include "rules-generated/HandWrittenConditions.h"
#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/RuleInterpreter.h"
#include "rules-runtime/formats/FormatDefinitionZahl.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

TEST(RowKeys, EveryRuleOverRowsHasKeysThatAreItsOwnRowReferences) {
    const rt::RuleSet& set = ravo_77_2016::generatedRuleSet();
    int withKeys = 0;
    for (const rt::RuleDef& rule : set.rules) {
        if (rule.rowKeys.count == 0) continue;
        ++withKeys;
        EXPECT_TRUE(isRowShape(rule)) << rule.name;
        for (const std::uint32_t ref : set.rowKeyItems.slice(rule.rowKeys)) {
            EXPECT_GE(ref, rule.refs.first) << rule.name;
            EXPECT_LT(ref, rule.refs.first + rule.refs.count) << rule.name;
            const rt::FieldRefSpec& spec = set.refs[ref];
            EXPECT_EQ(spec.levelCount, 2u) << rule.name;
            EXPECT_EQ(spec.levels[1].from, rt::kIndexOfState) << rule.name << " " << spec.name;
        }
    }
    EXPECT_GT(withKeys, 0);
}

TEST(RowKeys, AtARowWithoutKeysEveryRuleIsFalseAndRaisesNothing) {
    const rt::RuleSet& set = ravo_77_2016::generatedRuleSet();
    const RuleInterpreter interpreter(set, ravo_77_2016::handWrittenConditions(), &metadata());
    for (std::uint32_t index = 0; index < set.rules.size; ++index) {
        const rt::RuleDef& rule = set.rules[index];
        if (rule.rowKeys.count == 0) continue;
        SCOPED_TRACE(rule.name);
        const bool participants = rule.shape == rt::Shape::ParticipantRows;
        const int instance = participants ? 1 : INDEX_NO_INSTANCE;
        std::set<std::string> keys;
        for (const std::uint32_t ref : set.rowKeyItems.slice(rule.rowKeys)) keys.insert(set.refs[ref].name);

        CheckedDeclaration d;
        for (const rt::FieldRefSpec& spec : set.refs.slice(rule.refs)) {
            const int usb = spec.instance == rt::kIndexOfState ? instance : spec.instance;
            const std::string value = valueFor(spec.name);
            if (spec.levelCount == 2 && spec.levels[1].from != spec.levels[1].to) {
                // A range over the rows: given in the rows around the empty one.
                d.give(spec.name, value, 1, usb).give(spec.name, value, 3, usb);
            } else if (spec.levelCount == 2 && spec.levels[1].from == rt::kIndexOfState) {
                for (int row = 1; row <= 3; ++row) {
                    if (row != kEmptyRow || keys.count(spec.name) == 0) d.give(spec.name, value, row, usb);
                }
            } else {
                d.give(spec.name, value, 1, usb);
            }
        }
        MainValidatorController& controller = d.check();
        controller.beginRule(rule.path, rule.kind, rule.instanceMapping);
        const DataAccessContext& context = *controller.getDataAccessContext();
        for (const std::uint32_t ref : set.rowKeyItems.slice(rule.rowKeys)) {
            const rt::FieldRefSpec& spec = set.refs[ref];
            const int usb = spec.instance == rt::kIndexOfState ? instance : spec.instance;
            ASSERT_FALSE(context.heldRows(spec.name, usb, spec.levels[0].from).contains(kEmptyRow)) << spec.name;
        }
        RuleInterpreter::Run run(interpreter, controller);
        TruthValue result = TRUTH_TRUE;
        EXPECT_NO_THROW(result = run.evaluateCondition(index, IterationState({instance, 1, kEmptyRow})));
        EXPECT_EQ(result, TRUTH_FALSE);
    }
}

}  // namespace
}  // namespace declaration_test
