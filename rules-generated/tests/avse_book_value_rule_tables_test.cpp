// Table checks of the book-value rules of a participant's special asset
// schedule (Anlage AVSE): the frame of every rule (the participant shapes over
// the annex AVSE, sections, instance mapping), the participant and row levels
// of every field reference, the evaluation order of the roll-forward
// computations, and each rule against its twin of the asset schedule: the
// same message, the same tests in the same order over the fields numbered 65
// in place of 60.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rules-generated/tests/RuleTableTestSupport.h"

namespace {

using namespace rule_table_test;

const char* const kFamilyFiles[] = {
    "avse-book-values-sum-level.rules",
    "avse-book-values-per-row.rules",
    "avse-pooled-items-earlier-years.rules",
    "avse-book-value-completeness.rules",
};

std::vector<const RuleDef*> familyRules() { return rulesOf(kFamilyFiles); }

std::vector<std::string> evaluationOrder(const StepTest& t) { return nodeTexts(t, nodeText); }

// The text of an asset-schedule reference or node as the twin in Anlage AVSE
// writes it: field numbers 60... become 65..., and the references take the
// state's participant in place of no instance.
std::string asTwin(std::string text) {
    for (size_t p = text.find("60"); p != std::string::npos; p = text.find("60", p + 2)) {
        const bool fieldStart = (p == 0 || text[p - 1] == ' ') && p + 7 <= text.size();
        if (fieldStart) text.replace(p, 2, "65");
    }
    const size_t at = text.find("@-2{");
    if (at != std::string::npos) text.replace(at, 4, "@-1{");
    return text;
}

std::vector<std::string> asTwin(std::vector<std::string> texts) {
    for (std::string& t : texts) t = asTwin(t);
    return texts;
}

bool perRow(int number) { return (number >= 658106 && number <= 658180) || number >= 659529; }

TEST(AvseBookValueRules, FrameBySectionShapeAndAnnex) {
    std::map<std::string, int> bySection;
    std::set<std::string> names;
    int rows = 0;
    for (const RuleDef* r : familyRules()) {
        const std::string name = r->name;
        names.insert(name);
        ++bySection[section(*r)];
        const int number = std::stoi(name.substr(5));
        EXPECT_EQ(r->number, name.substr(5)) << name;
        EXPECT_EQ(r->kind, 0) << name;
        EXPECT_TRUE(r->instanceMapping) << name;
        EXPECT_FALSE(r->usbCheck) << name;
        EXPECT_EQ(r->hook, 0u) << name;
        EXPECT_EQ(annexes(*r), "AVSE") << name;
        EXPECT_EQ(r->shape, perRow(number) ? Shape::ParticipantRows : Shape::Participants) << name;
        if (r->shape == Shape::ParticipantRows) ++rows;
        const bool earlier = name == "AVSE_658071" || (number >= 659001 && number <= 659008);
        EXPECT_EQ(section(*r),
                  earlier ? "/AVSE/AnlAVSE851/Pruefung_Summe_angegeben" : "/AVSE/AnlAVSE851/Summenpruefung")
            << name;
    }
    EXPECT_EQ(names.size(), 90u);
    EXPECT_EQ(rows, 39);
    EXPECT_EQ(bySection["/AVSE/AnlAVSE851/Pruefung_Summe_angegeben"], 9);
    EXPECT_EQ(bySection["/AVSE/AnlAVSE851/Summenpruefung"], 81);
    // Every rule of the two number ranges, and no other.
    for (const char* name : {"AVSE_658006", "AVSE_658080", "AVSE_658106", "AVSE_658180", "AVSE_659001", "AVSE_659008",
                             "AVSE_659501", "AVSE_659554"}) {
        EXPECT_EQ(names.count(name), 1u) << name;
    }
    for (const std::string& n : names) {
        const int number = std::stoi(n.substr(5));
        EXPECT_TRUE((number >= 658006 && number <= 658180) || (number >= 659001 && number <= 659008) ||
                    (number >= 659501 && number <= 659554))
            << n;
    }
}

// Every reference takes the participant of the state and occurrence 1; the
// per-row rules take the state's row, the others row 1.
TEST(AvseBookValueRules, ReferencesTakeTheStatesParticipantAndRow) {
    for (const RuleDef* r : familyRules()) {
        const std::string row = r->shape == Shape::ParticipantRows ? "-1" : "1";
        for (const FieldRefSpec& f : rs().refs.slice(r->refs)) {
            EXPECT_EQ(refText(f), std::string(f.name) + "@-1{1," + row + "}") << r->name;
            EXPECT_EQ(std::string(f.name).substr(0, 2), "65") << r->name;
        }
    }
}

// The roll-forward terms are read from the last to the first, combined from
// the left, then the end value is read; it is the left operand of "not equal".
TEST(AvseBookValueRules, RollForwardReadsTermsLastFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"AVSE_658046", {"num 6507228", "num 6507227", "num 6507226", "num 6507225", "+", "-", "-", "num 6507229"}},
        {"AVSE_658071", {"num 6517397", "num 6517396", "-", "num 6517398"}},
        {"AVSE_658080", {"num 6507517", "num 6507515", "num 6507513", "+", "-", "num 6507519"}},
        {"AVSE_658155",
         {"num 6507322", "num 6507320", "num 6507318", "num 6507316", "num 6507314", "+", "-", "-", "-",
          "num 6507324"}},
        {"AVSE_658167", {"num 6507385", "num 6507384", "-", "num 6507386"}},
    };
    for (const Case& c : cases) {
        const StepTest& t = commonTest(rule(c.name), 2);
        ASSERT_EQ(t.kind, TestKind::CompareNumbers) << c.name;
        EXPECT_EQ(t.op, 1) << c.name;
        EXPECT_EQ(evaluationOrder(t), c.order) << c.name;
        EXPECT_EQ(t.lhs, t.nodes.first + t.nodes.count - 1) << c.name;
        EXPECT_EQ(t.rhs, t.nodes.first + t.nodes.count - 2) << c.name;
    }
}

// The 2014 item asks for its movements first and then for the missing
// residual value, unlike its twin of the asset schedule.
TEST(AvseBookValueRules, Pool2014MovementsBeforeTheResidualValue) {
    const RuleDef& r = rule("AVSE_659007");
    ASSERT_EQ(r.condition.steps.count, 2u);
    EXPECT_EQ(commonTest(r, 0).kind, TestKind::AnyPresent);
    EXPECT_EQ(listText(commonTest(r, 0).list), (std::vector<std::string>{"6517396@-1{1,1}", "6517397@-1{1,1}"}));
    EXPECT_EQ(commonTest(r, 1).kind, TestKind::NonePresent);
    EXPECT_EQ(listText(commonTest(r, 1).list), (std::vector<std::string>{"6517398@-1{1,1}"}));
    EXPECT_STREQ(r.reportedField, "6517398");
}

// Each rule is its asset-schedule twin over the participants: the same
// message, the reported field and references numbered 65 in place of 60,
// built in the same order, the same tests with the same lists, operators and
// evaluation order.
TEST(AvseBookValueRules, RulesMirrorTheAssetSchedule) {
    size_t compared = 0;
    for (const RuleDef* r : familyRules()) {
        const std::string name = r->name;
        if (name == "AVSE_659007") continue;  // its own test order, checked above
        const RuleDef& twin = rule("Euer_60" + name.substr(7));
        ++compared;
        EXPECT_STREQ(r->message, twin.message) << name;
        EXPECT_EQ(r->shape == Shape::ParticipantRows, twin.shape == Shape::Rows) << name;
        EXPECT_EQ(std::string(r->reportedField), asTwin(twin.reportedField)) << name;
        EXPECT_EQ(refsOf(*r), asTwin(refsOf(twin))) << name;
        ASSERT_EQ(r->condition.steps.count, twin.condition.steps.count) << name;
        EXPECT_EQ(r->condition.groups.count, 0u) << name;
        for (uint32_t s = 0; s < r->condition.steps.count; ++s) {
            const StepTest& a = commonTest(*r, s);
            const StepTest& b = commonTest(twin, s);
            EXPECT_EQ(a.kind, b.kind) << name << " step " << s;
            EXPECT_EQ(a.op, b.op) << name << " step " << s;
            EXPECT_EQ(listText(a.list), asTwin(listText(b.list))) << name << " step " << s;
            EXPECT_EQ(evaluationOrder(a), asTwin(evaluationOrder(b))) << name << " step " << s;
            if (a.kind != TestKind::CompareNumbers || b.kind != TestKind::CompareNumbers) continue;
            EXPECT_EQ(a.lhs - a.nodes.first, b.lhs - b.nodes.first) << name << " step " << s;
            EXPECT_EQ(a.rhs - a.nodes.first, b.rhs - b.nodes.first) << name << " step " << s;
        }
    }
    EXPECT_EQ(compared, 89u);
}

}  // namespace
