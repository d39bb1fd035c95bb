// Table checks of the rule families of the main form's second half and of the
// asset schedule's items, column sums, collective items and group totals:
// the counts by section and shape, the numbers, the transcribed field pairs of
// the column-sum rules and the item rows, and the order in which the
// computing rules evaluate their operands.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rules-generated/tests/RuleTableTestSupport.h"

namespace {

using namespace rule_table_test;

const char* const kFamilyFiles[] = {
    "interest-add-back.rules",
    "add-back-itemisation.rules",
    "investment-deduction-reversal.rules",
    "reserves-and-compensation-items.rules",
    "withdrawals-and-contributions.rules",
    "main-form-transfers.rules",
    "asset-schedule-transfers.rules",
    "asset-item-descriptions.rules",
    "asset-column-sums-required.rules",
    "collective-items.rules",
    "asset-group-totals.rules",
};

bool inFamilies(const RuleDef& r) { return inAnyOf(r, kFamilyFiles); }

// The fields of the asset schedule that the field table repeats in 99 rows.
std::set<std::string> repeatedAssetScheduleFields() {
    std::set<std::string> out;
    for (const auto& [name, row] : sourceFieldTable()) {
        if (row.container.rfind("/AVEUER/", 0) == 0 && row.maxRow == 99) out.insert(name);
    }
    return out;
}

std::vector<std::string> evaluationOrder(const StepTest& t) { return nodeTexts(t, nodeText); }

TEST(SecondHalfRules, CountsBySectionShapeAndKind) {
    std::map<std::string, int> bySection;
    int total = 0;
    int rows = 0;
    int hints = 0;
    for (const RuleDef& r : rs().rules) {
        if (!inFamilies(r)) continue;
        ++total;
        ++bySection[section(r)];
        if (r.shape == Shape::Rows) ++rows;
        if (r.kind == 1) ++hints;
        EXPECT_TRUE(r.shape == Shape::Single || r.shape == Shape::Rows) << r.name;
        EXPECT_FALSE(r.instanceMapping) << r.name;
        EXPECT_EQ(r.hook, 0u) << r.name;
    }
    EXPECT_EQ(total, 159);
    EXPECT_EQ(rows, 31);
    EXPECT_EQ(hints, 1);
    const std::map<std::string, int> want = {
        {"/AVEUER/AnlEÜRAnlV811/Pruefung_Summe_angegeben", 75},
        {"/EUER/AnlEÜR801/Gewinnermittlung_Betriebsausgaben", 24},
        {"/EUER/AnlEÜR803/Ergaenzende_Angaben", 22},
        {"/AVEUER/AnlEÜRAnlV811/WirtschaftsgutEinzelaufstellung", 13},
        {"/EUER/AnlEÜR801/PruefungUebertraege", 12},
        {"/EUER/AnlEÜR801/PruefungUebertraege_von_AVEUER", 10},
        {"/EUER/AnlEÜR803/Zusaetzliche_Angaben", 2},
        {"/EUER/AnlEÜR801/Sachbereich15", 1},
    };
    EXPECT_EQ(bySection, want);
}

TEST(SecondHalfRules, NumbersAreThoseOfTheNamesButForTheTaxableProfitPair) {
    for (const RuleDef& r : rs().rules) {
        if (!inFamilies(r)) continue;
        const std::string name = r.name;
        if (name.rfind("Euer_600661", 0) == 0) {
            EXPECT_STREQ(r.number, "600660") << name;
        } else {
            EXPECT_EQ(r.number, name.substr(5)) << name;
        }
    }
}

// The taxable-profit twins differ only in kind and in the presence test of
// the add-back amounts.
TEST(SecondHalfRules, TaxableProfitTwins) {
    const RuleDef& error = rule("Euer_600661");
    const RuleDef& hint = rule("Euer_600661_HW_Ergaenzung_ravo");
    EXPECT_EQ(error.kind, 0);
    EXPECT_EQ(hint.kind, 1);
    EXPECT_STREQ(error.message, hint.message);
    EXPECT_STREQ(error.reportedField, "6008503");
    EXPECT_STREQ(hint.reportedField, "6008503");
    ASSERT_EQ(error.condition.steps.count, 4u);
    ASSERT_EQ(hint.condition.steps.count, 4u);
    EXPECT_EQ(commonTest(error, 2).kind, TestKind::PartlyPresent);
    EXPECT_EQ(commonTest(hint, 2).kind, TestKind::NonePresent);
    for (const RuleDef* r : {&error, &hint}) {
        EXPECT_EQ(evaluationOrder(commonTest(*r, 3)), (std::vector<std::string>{"sum 6006801 +2", "num 6008503"}));
    }
}

// The annex SZE is asked for at occurrence 1 without a sub-area instance.
TEST(SecondHalfRules, AnnexTests) {
    const StepTest& exists = commonTest(rule("Euer_600670"), 1);
    EXPECT_EQ(exists.kind, TestKind::DataPartExists);
    const StepTest& missing = commonTest(rule("Euer_600671"), 2);
    EXPECT_EQ(missing.kind, TestKind::DataPartMissing);
    for (const StepTest* t : {&exists, &missing}) {
        EXPECT_STREQ(t->text, "SZE");
        EXPECT_EQ(t->occurrence, 1);
        EXPECT_EQ(t->instance, -2);
        EXPECT_FALSE(t->instanceOfState);
    }
}

TEST(SecondHalfRules, OperandsAreEvaluatedInTheWrittenOrder) {
    struct Case {
        const char* name;
        uint32_t step;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        // The constants first, then 40 per cent of the costs rounded up to the cent, then the add-back.
        {"Euer_600664", 1, {"lit 40", "lit 100", "num 6007306", "*", "/", "round up 2", "num 6007307"}},
        // The deduction before the reversal.
        {"Euer_600914", 1, {"num 6008823", "num 6008824"}},
        // 20 per cent of the item less 0.01, then the release amount.
        {"Euer_600873", 2, {"num 6005401", "lit 0.20", "*", "lit 0.01", "-", "num 6005402"}},
        // The dissolution amount, the beginning value, their difference, then the end value.
        {"Euer_606836", 2, {"num 6017402", "num 6017401", "-", "num 6017403"}},
        // The sum of the eleven disposal sums before the residual book values.
        {"Euer_600657", 2, {"sum 6007021 +10", "num 6002401"}},
        // The five dissolution amounts before the grand total.
        {"Euer_606960", 2, {"sum 6007394 +4", "num 6017399"}},
        // The second field before the first.
        {"Euer_604010", 2, {"num 6006302", "num 6001101"}},
        {"Euer_606959", 2, {"num 6017405", "num 6017406"}},
        // The sum of the add-back column before the total.
        {"Euer_600665", 2, {"sum 6007307 +0", "num 6007302"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(evaluationOrder(commonTest(rule(c.name), c.step)), c.order) << c.name;
    }
}

// The withdrawals rule: the withdrawals not given, or given and below the
// income withdrawals; either way followed by the two interest tests.
TEST(SecondHalfRules, AlternativesOfTheWithdrawalsAndSignRules) {
    const RuleDef& r902 = rule("Euer_600902");
    EXPECT_EQ(r902.condition.steps.count, 2u);
    ASSERT_EQ(r902.condition.groups.count, 2u);
    const Group& notGiven = rs().groups[r902.condition.groups.first];
    const Group& below = rs().groups[r902.condition.groups.first + 1];
    ASSERT_EQ(notGiven.steps.count, 3u);
    ASSERT_EQ(below.steps.count, 4u);
    const auto groupTest = [](const Group& g, uint32_t s) -> const StepTest& {
        return rs().tests[rs().steps[g.steps.first + s].tests.first];
    };
    EXPECT_EQ(groupTest(notGiven, 0).kind, TestKind::NonePresent);
    EXPECT_EQ(groupTest(below, 0).kind, TestKind::AllPresent);
    EXPECT_EQ(evaluationOrder(groupTest(below, 1)), (std::vector<std::string>{"sum 6000901 +1", "num 6006601"}));
    EXPECT_EQ(groupTest(below, 1).op, 0);
    for (const Group* g : {&notGiven, &below}) {
        const uint32_t n = g->steps.count;
        EXPECT_EQ(groupTest(*g, n - 2).kind, TestKind::AllPresent);
        EXPECT_EQ(evaluationOrder(groupTest(*g, n - 1)), (std::vector<std::string>{"num 6004303", "lit 2050.00"}));
    }
    // Both amounts above 0, or else both below 0.
    const RuleDef& r658 = rule("Euer_600658");
    ASSERT_EQ(r658.condition.groups.count, 2u);
    for (uint32_t g = 0; g < 2; ++g) {
        const Group& group = rs().groups[r658.condition.groups.first + g];
        ASSERT_EQ(group.steps.count, 2u);
        for (uint32_t s = 0; s < 2; ++s) EXPECT_EQ(groupTest(group, s).op, g == 0 ? 0 : 2) << g << " " << s;
    }
}

// Each column-sum rule: some row of its single-value column, then its sum at
// row 1, on which it reports. The sum field follows the single-value field,
// nine numbers on for the collective item of the current year.
TEST(SecondHalfRules, ColumnSumRulesPairTheirFields) {
    const std::set<std::string> plusNine = {"Euer_606901", "Euer_606902", "Euer_606903"};
    std::set<std::string> singles;
    const std::vector<const RuleDef*> rules = rulesOf("asset-column-sums-required.rules");
    ASSERT_EQ(rules.size(), 66u);
    for (const RuleDef* r : rules) {
        ASSERT_EQ(r->condition.steps.count, 2u) << r->name;
        const StepTest& any = commonTest(*r, 0);
        const StepTest& none = commonTest(*r, 1);
        ASSERT_EQ(any.kind, TestKind::AnyPresent) << r->name;
        ASSERT_EQ(none.kind, TestKind::NonePresent) << r->name;
        const std::vector<const FieldRefSpec*> s = listRefs(any.list);
        const std::vector<const FieldRefSpec*> t = listRefs(none.list);
        ASSERT_EQ(s.size(), 1u) << r->name;
        ASSERT_EQ(t.size(), 1u) << r->name;
        EXPECT_EQ(rowText(*s[0]), "1..99") << r->name;
        EXPECT_EQ(rowText(*t[0]), "1") << r->name;
        EXPECT_STREQ(r->reportedField, t[0]->name) << r->name;
        const int offset = plusNine.count(r->name) ? 9 : 1;
        EXPECT_EQ(std::stoi(t[0]->name) - std::stoi(s[0]->name), offset) << r->name;
        EXPECT_TRUE(singles.insert(s[0]->name).second) << r->name << " repeats " << s[0]->name;
        // Every message but that of the costs of the ground names the sum.
        const bool namesSum = std::string(r->message).find(" die Summe (") != std::string::npos;
        EXPECT_EQ(namesSum, std::strcmp(r->name, "Euer_607700") != 0) << r->name;
    }
}

// The item rules: the description of the state's row alone, then the row's
// value cells; together the thirteen groups name each of the 88 repeated
// fields of the asset schedule once.
TEST(SecondHalfRules, ItemRulesCoverEveryRepeatedFieldOnce) {
    std::set<std::string> fields;
    size_t named = 0;
    const std::vector<const RuleDef*> rules = rulesOf("asset-item-descriptions.rules");
    ASSERT_EQ(rules.size(), 13u);
    for (const RuleDef* r : rules) {
        EXPECT_EQ(r->shape, Shape::Rows) << r->name;
        ItemRuleFields item;
        ASSERT_NO_FATAL_FAILURE(readItemRule(*r, item));
        std::vector<const FieldRefSpec*> all = {item.description};
        all.insert(all.end(), item.values.begin(), item.values.end());
        EXPECT_GE(all.size(), 4u) << r->name;
        EXPECT_LE(all.size(), 9u) << r->name;
        for (const FieldRefSpec* f : all) {
            EXPECT_EQ(rowText(*f), "r") << r->name << " " << f->name;
            fields.insert(f->name);
            ++named;
        }
    }
    EXPECT_EQ(named, 88u);
    EXPECT_EQ(fields, repeatedAssetScheduleFields());
}

}  // namespace
