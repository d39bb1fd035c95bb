// Table checks of the rule families of the participants' annexes SE and AVSE:
// the frame of every rule (participant shapes, the annexes walked, the
// instance-index check, the instance mapping), the participant level of every
// field reference, the annex tests, the order in which the computing rules
// evaluate their operands, and the item and column-sum rules of the special
// asset schedule against their twins of the asset schedule.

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
    "se-special-business-income.rules",
    "se-expenses-and-profit.rules",
    "se-investment-deduction-additions.rules",
    "se-reserves-and-compensation-items.rules",
    "se-participant.rules",
    "se-investment-deduction-reversals.rules",
    "se-transfers.rules",
    "se-transfers-from-avse.rules",
    "avse-participant.rules",
    "avse-item-descriptions.rules",
    "avse-column-sums-required-land-and-home-office.rules",
};

std::vector<const RuleDef*> familyRules() { return rulesOf(kFamilyFiles); }

std::vector<std::string> evaluationOrder(const StepTest& t) { return nodeTexts(t, nodeText); }

TEST(ParticipantRules, FrameBySectionShapeAndAnnexes) {
    std::map<std::string, int> bySection;
    std::map<std::string, int> byAnnexes;
    int participantRows = 0;
    const std::vector<const RuleDef*> rules = familyRules();
    for (const RuleDef* r : rules) {
        ++bySection[section(*r)];
        ++byAnnexes[annexes(*r)];
        ASSERT_TRUE(r->shape == Shape::Participants || r->shape == Shape::ParticipantRows) << r->name;
        if (r->shape == Shape::ParticipantRows) ++participantRows;
        // Only the rules that walk both annexes check the instance-index fields first.
        EXPECT_EQ(r->usbCheck, annexes(*r) == "SE,AVSE") << r->name;
        EXPECT_TRUE(r->instanceMapping) << r->name;
        EXPECT_EQ(r->kind, 0) << r->name;
        EXPECT_EQ(r->hook, 0u) << r->name;
        const std::string name = r->name;
        EXPECT_EQ(r->number, name.substr(name.size() - 6)) << name;
        EXPECT_EQ(name.rfind(section(*r).substr(1, section(*r).find('/', 1) - 1) + "_", 0), 0u)
            << name << " stands in another annex's section";
    }
    EXPECT_EQ(rules.size(), 128u);
    EXPECT_EQ(participantRows, 31);
    const std::map<std::string, int> wantAnnexes = {{"SE", 71}, {"AVSE", 43}, {"SE,AVSE", 14}};
    EXPECT_EQ(byAnnexes, wantAnnexes);
    const std::map<std::string, int> wantSections = {
        {"/SE/SE_Gewinnermittlung_Sonderbetriebseinnahmen", 3},
        {"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben", 32},
        {"/SE/SE_Ergänzende_Angaben", 21},
        {"/SE/SE_Beteiligter", 4},
        {"/SE/SE_PruefungUebertraege", 12},
        {"/SE/SE_PruefungUebertraege_von_AVSE", 9},
        {"/AVSE/AVSE_Beteiligter", 6},
        {"/AVSE/AnlAVSE851/WirtschaftsgutEinzelaufstellung", 13},
        {"/AVSE/AnlAVSE851/Pruefung_Summe_angegeben", 28},
    };
    EXPECT_EQ(bySection, wantSections);
}

// Every reference takes the participant instance of the state; the row rules
// read the state's row (or row 1), the others row 1 or rows 1 to 99. A rule
// that walks one annex reads only that annex's fields.
TEST(ParticipantRules, ReferencesTakeTheStatesParticipant) {
    for (const RuleDef* r : familyRules()) {
        const std::string walked = annexes(*r);
        for (const FieldRefSpec& f : rs().refs.slice(r->refs)) {
            EXPECT_EQ(f.instance, kIndexOfState) << r->name << " " << f.name;
            ASSERT_EQ(f.levelCount, 2u) << r->name << " " << f.name;
            EXPECT_EQ(f.levels[0].from, 1) << r->name << " " << f.name;
            EXPECT_EQ(f.levels[0].to, 1) << r->name << " " << f.name;
            const std::string row = rowText(f);
            if (r->shape == Shape::ParticipantRows) {
                EXPECT_TRUE(row == "r" || row == "1") << r->name << " " << f.name << " " << row;
            } else {
                EXPECT_TRUE(row == "1" || row == "1..99") << r->name << " " << f.name << " " << row;
            }
            const std::string field = f.name;
            const bool se = field.rfind("63", 0) == 0;
            const bool avse = field.rfind("65", 0) == 0;
            EXPECT_TRUE(se || avse) << r->name << " reads " << field;
            if (walked == "SE") {
                EXPECT_TRUE(se) << r->name << " reads " << field;
            }
            if (walked == "AVSE") {
                EXPECT_TRUE(avse) << r->name << " reads " << field;
            }
        }
    }
    // The land disposals of the special asset schedule: each column over rows 1 to 99, then its sum.
    const StepTest& disposals = commonTest(rule("SE_631025"), 2);
    ASSERT_EQ(disposals.kind, TestKind::AnyPresent);
    std::vector<std::string> got;
    for (const FieldRefSpec* f : listRefs(disposals.list)) got.push_back(nameAndRow(*f));
    EXPECT_EQ(
        got, (std::vector<std::string>{"6507020[1..99]", "6507021[1]", "6507040[1..99]", "6507041[1]", "6507060[1..99]",
                                       "6507061[1]", "6507120[1..99]", "6507121[1]", "6507140[1..99]", "6507141[1]"}));
}

// The annex tests ask for occurrence 1 of the state's participant and come
// before every other test of their rule.
TEST(ParticipantRules, AnnexTestsOfTheStatesParticipantComeFirst) {
    std::map<std::string, std::vector<std::string>> got;
    for (const RuleDef* r : familyRules()) {
        bool others = false;
        for (uint32_t s = 0; s < r->condition.steps.count; ++s) {
            const StepTest& t = commonTest(*r, s);
            if (t.kind != TestKind::DataPartExists) {
                others = true;
                continue;
            }
            EXPECT_FALSE(others) << r->name << " tests its annex after another test";
            EXPECT_EQ(t.occurrence, 1) << r->name;
            EXPECT_TRUE(t.instanceOfState) << r->name;
            got[r->name].push_back(t.text);
        }
    }
    const std::vector<std::string> se = {"SE"};
    const std::vector<std::string> avse = {"AVSE"};
    const std::vector<std::string> both = {"AVSE", "SE"};
    const std::map<std::string, std::vector<std::string>> want = {
        {"SE_630253", se},     {"SE_630597", se},     {"SE_630640", se},     {"SE_630641", se},
        {"SE_630642", se},     {"SE_631010", se},     {"SE_631015", se},     {"SE_631020", se},
        {"AVSE_651010", avse}, {"AVSE_651015", avse}, {"AVSE_651011", both}, {"AVSE_651016", both},
        {"AVSE_651017", both}, {"AVSE_651018", both},
    };
    EXPECT_EQ(got, want);
}

TEST(ParticipantRules, OperandsAreEvaluatedInTheWrittenOrder) {
    struct Case {
        const char* name;
        uint32_t step;
        int32_t op;
        std::vector<std::string> order;
        const char* lhs;  // the operand a
        const char* rhs;  // the operand b
    };
    const Case cases[] = {
        // The literal before the value.
        {"SE_630260", 1, 1, {"lit 0", "num 6301201"}, "num 6301201", "lit 0"},
        {"SE_630564", 0, 0, {"lit 0", "num 6302701"}, "num 6302701", "lit 0"},
        {"SE_630872", 1, 0, {"lit 0", "num 6305401"}, "num 6305401", "lit 0"},
        {"SE_631025", 3, 1, {"lit 0", "sum 6507020 +9"}, "sum 6507020 +9", "lit 0"},
        // The sum before the declared value.
        {"SE_630271", 2, 1, {"sum 6300010 +9", "num 6301201"}, "num 6301201", "sum 6300010 +9"},
        {"SE_630573", 2, 0, {"sum 6307302 +2", "num 6303102"}, "num 6303102", "sum 6307302 +2"},
        {"SE_630660", 2, 1, {"sum 6306801 +1", "num 6308503"}, "num 6308503", "sum 6306801 +1"},
        // 6302701, the second group, 6303601, the first group, the arithmetic, the declared sum.
        {"SE_630614",
         2,
         1,
         {"num 6302701", "sum 6303201 +25", "num 6303601", "sum 6301401 +12", "-", "+", "-", "num 6305301"},
         "num 6305301",
         "-"},
        // The nine terms from the last to the first, the arithmetic from the innermost bracket out.
        {"SE_630648",
         2,
         1,
         {"num 6306703", "num 6306702", "num 6304804", "num 6306401", "num 6307502", "num 6307402", "num 6307302",
          "num 6305601", "num 6305501", "-", "+", "+", "+", "+", "-", "+", "+", "num 6306801"},
         "num 6306801",
         "+"},
        // 100, the costs, 40, 40 x costs / 100 rounded up to the cent, then the addition.
        {"SE_630664",
         1,
         0,
         {"lit 100", "num 6307306", "lit 40", "*", "/", "round up 2", "num 6307307"},
         "num 6307307",
         "round up 2"},
        // 0.01, 0.20, item x 0.20 - 0.01, then the release amount.
        {"SE_630873", 2, 2, {"lit 0.01", "lit 0.20", "num 6305401", "*", "-", "num 6305402"}, "num 6305402", "-"},
        {"SE_630874", 2, 0, {"num 6300801", "num 6305401"}, "num 6305401", "num 6300801"},
        // No order stated: the declared value first, as written.
        {"SE_630665", 2, 1, {"num 6307302", "sum 6307307 +0"}, "num 6307302", "sum 6307307 +0"},
        {"SE_630875", 2, 1, {"num 6306301", "sum 6305901 +2"}, "num 6306301", "sum 6305901 +2"},
        {"SE_630666", 1, 0, {"num 6307308", "num 6307307"}, "num 6307308", "num 6307307"},
        {"SE_630914", 1, 0, {"num 6308824", "num 6308823"}, "num 6308824", "num 6308823"},
        {"SE_634010", 2, 1, {"num 6301101", "num 6306302"}, "num 6301101", "num 6306302"},
        // The second field before the first; the collective item names the AVSE field first.
        {"SE_636839", 2, 1, {"num 6507227", "num 6302001"}, "num 6302001", "num 6507227"},
        {"SE_637846", 2, 1, {"num 6303302", "num 6517399"}, "num 6517399", "num 6303302"},
        // b before a: the name of Anlage AVSE against that of Anlage SE, the other three the other way round.
        {"AVSE_651011", 3, 1, {"str 6500001", "str 6300001"}, "str 6300001", "str 6500001"},
        {"AVSE_651016", 3, 1, {"str 6300002", "str 6500002"}, "str 6500002", "str 6300002"},
        // The release amount, the book value, their difference, then the residual value.
        {"AVSE_656836", 2, 1, {"num 6517402", "num 6517401", "-", "num 6517403"}, "num 6517403", "-"},
    };
    for (const Case& c : cases) {
        const StepTest& t = commonTest(rule(c.name), c.step);
        EXPECT_EQ(t.op, c.op) << c.name;
        EXPECT_EQ(evaluationOrder(t), c.order) << c.name;
        EXPECT_EQ(nodeText(rs().nodes[t.lhs]), c.lhs) << c.name;
        EXPECT_EQ(nodeText(rs().nodes[t.rhs]), c.rhs) << c.name;
    }
    // Each car-cost field: equal to 0, or else not given.
    const RuleDef& r564 = rule("SE_630564");
    ASSERT_EQ(r564.condition.steps.count, 5u);
    for (uint32_t s = 1; s < 5; ++s) {
        ASSERT_EQ(rs().steps[r564.condition.steps.first + s].tests.count, 2u) << s;
        EXPECT_EQ(commonTest(r564, s, 0).op, 3) << s;
        EXPECT_EQ(evaluationOrder(commonTest(r564, s, 0)).front(), "lit 0") << s;
        EXPECT_EQ(commonTest(r564, s, 1).kind, TestKind::NonePresent) << s;
    }
}

// The item and column-sum rules of the special asset schedule are those of
// the asset schedule over the participants: the same message, the same tests
// in the same order, on the fields numbered 65 in place of 60.
TEST(ParticipantRules, SpecialAssetScheduleRulesMirrorTheAssetSchedule) {
    size_t compared = 0;
    for (const RuleDef* r : familyRules()) {
        if (!inFile(*r, "avse-item-descriptions.rules") &&
            !inFile(*r, "avse-column-sums-required-land-and-home-office.rules"))
            continue;
        const std::string name = r->name;
        const RuleDef& twin = rule("Euer_60" + name.substr(7));
        ++compared;
        EXPECT_STREQ(r->message, twin.message) << name;
        EXPECT_EQ(r->shape == Shape::ParticipantRows, twin.shape == Shape::Rows) << name;
        EXPECT_EQ(std::string(r->reportedField), "65" + std::string(twin.reportedField).substr(2)) << name;
        ASSERT_EQ(r->condition.steps.count, twin.condition.steps.count) << name;
        for (uint32_t s = 0; s < r->condition.steps.count; ++s) {
            const StepTest& mine = commonTest(*r, s);
            const StepTest& theirs = commonTest(twin, s);
            EXPECT_EQ(mine.kind, theirs.kind) << name << " step " << s;
            EXPECT_EQ(evaluationOrder(mine).size(), evaluationOrder(theirs).size()) << name << " step " << s;
            if (mine.list == kNone || theirs.list == kNone) continue;
            std::vector<std::string> a;
            std::vector<std::string> b;
            for (const FieldRefSpec* f : listRefs(mine.list)) a.push_back(nameAndRow(*f));
            for (const FieldRefSpec* f : listRefs(theirs.list)) {
                b.push_back("65" + std::string(f->name).substr(2) + "[" + rowText(*f) + "]");
            }
            EXPECT_EQ(a, b) << name << " step " << s;
        }
    }
    EXPECT_EQ(compared, 41u);
}

}  // namespace
