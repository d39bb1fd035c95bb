// Table checks of the sum rules of the participants' asset schedule (AVSE):
// the required column sums, the group totals, the collective items, the
// column sums against their rows, the totals against their group sums and
// the intangible assets. Each of these rules is the asset schedule's rule of
// the same number run once per participant: the checks compare every rule,
// test by test and reference by reference, with its twin of the asset
// schedule, which was transcribed on its own.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "rules-generated/tests/RuleTableTestSupport.h"

namespace {

using namespace rule_table_test;

const char* const kFamilyFiles[] = {
    "avse-column-sums-required.rules", "avse-group-totals.rules", "avse-collective-items.rules",
    "avse-group-sums.rules",           "avse-totals.rules",       "avse-intangible-assets.rules",
};

std::vector<const RuleDef*> familyRules() { return rulesOf(kFamilyFiles); }

// The last component of a path.
std::string lastComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The schedule's field of an AVSE field: 65xxxxx stands for 60xxxxx.
std::string scheduleField(const std::string& avseField) {
    return avseField.rfind("65", 0) == 0 ? "60" + avseField.substr(2) : "not an AVSE field: " + avseField;
}

// A reference as text with the field of the schedule, without its instance.
std::string levelsText(const FieldRefSpec& f, bool mirrored) {
    std::string s = mirrored ? scheduleField(f.name) : std::string(f.name);
    for (uint32_t i = 0; i < f.levelCount; ++i) {
        s += (i ? "," : "{") + std::to_string(f.levels[i].from);
        if (f.levels[i].to != f.levels[i].from) s += ".." + std::to_string(f.levels[i].to);
    }
    return s + "}" + (f.flag ? "" : " unflagged");
}

std::vector<std::string> listText(uint32_t list, bool mirrored) {
    std::vector<std::string> out;
    if (list == kNone) return out;
    for (uint32_t item : rs().refListItems.slice(rs().refLists[list])) {
        out.push_back(levelsText(rs().refs[item], mirrored));
    }
    return out;
}

// A test as text: its kind, operator, reference list and nodes in evaluation
// order, with every node's operands and reads written out.
std::string testText(const StepTest& t, bool mirrored) {
    std::string s = std::to_string(static_cast<int>(t.kind)) + " op " + std::to_string(t.op);
    for (const std::string& r : listText(t.list, mirrored)) s += " " + r;
    for (uint32_t i = t.nodes.first; i < t.nodes.first + t.nodes.count; ++i) {
        const ExprNode& n = rs().nodes[i];
        s += " [" + std::to_string(i - t.nodes.first) + ": " + std::to_string(static_cast<int>(n.op));
        if (n.a != kNone) s += " a" + std::to_string(n.a - t.nodes.first);
        if (n.b != kNone) s += " b" + std::to_string(n.b - t.nodes.first);
        if (n.ref != kNone) s += " " + levelsText(rs().refs[n.ref], mirrored);
        if (n.op == ExprOp::SumOverRepetitions) {
            for (const std::string& r : listText(n.list, mirrored)) s += " " + r;
        }
        if (n.text != nullptr) s += std::string(" ") + n.text;
        s += "]";
    }
    if (t.lhs != kNone) s += " lhs " + std::to_string(t.lhs - t.nodes.first);
    if (t.rhs != kNone) s += " rhs " + std::to_string(t.rhs - t.nodes.first);
    return s;
}

std::vector<std::string> conditionText(const RuleDef& r, bool mirrored) {
    std::vector<std::string> out;
    for (const Step& step : rs().steps.slice(r.condition.steps)) {
        std::string s;
        for (const StepTest& t : rs().tests.slice(step.tests)) s += (s.empty() ? "" : " or ") + testText(t, mirrored);
        out.push_back(s);
    }
    return out;
}

TEST(AvseSumRules, CountsBySection) {
    std::map<std::string, int> bySection;
    for (const RuleDef* r : familyRules()) ++bySection[section(*r)];
    const std::map<std::string, int> want = {
        {"/AVSE/AnlAVSE851/Pruefung_Summe_angegeben", 53},
        {"/AVSE/AnlAVSE851/Summenpruefung", 75},
    };
    EXPECT_EQ(bySection, want);
}

// Every rule walks the AVSE instances, maps them for the host, and reports
// errors under the number of its name.
TEST(AvseSumRules, FrameOfEveryRule) {
    for (const RuleDef* r : familyRules()) {
        const std::string name = r->name;
        EXPECT_EQ(r->shape, Shape::Participants) << name;
        ASSERT_EQ(r->annexes.count, 1u) << name;
        EXPECT_STREQ(rs().annexNames[r->annexes.first], "AVSE") << name;
        EXPECT_TRUE(r->instanceMapping) << name;
        EXPECT_FALSE(r->usbCheck) << name;
        EXPECT_EQ(r->kind, 0) << name;
        EXPECT_EQ(r->hook, 0u) << name;
        EXPECT_EQ(r->number, name.substr(5)) << name;
        // Every reference takes the instance of the state.
        for (const FieldRefSpec& f : rs().refs.slice(r->refs)) EXPECT_EQ(f.instance, kIndexOfState) << name;
    }
}

// The rule of the asset schedule with the same number (60xxxx in place of
// 65xxxx) has the same section, message and condition on the schedule's
// fields; only the frame differs.
TEST(AvseSumRules, EachIsTheScheduleRuleOfItsNumberPerParticipant) {
    for (const RuleDef* r : familyRules()) {
        const std::string name = r->name;
        const RuleDef& twin = rule("Euer_60" + name.substr(7));
        SCOPED_TRACE(name + " against " + twin.name);
        EXPECT_EQ(lastComponent(section(*r)), lastComponent(section(twin)));
        EXPECT_STREQ(r->message, twin.message);
        EXPECT_EQ(scheduleField(r->reportedField), twin.reportedField);
        EXPECT_EQ(twin.shape, Shape::Single);
        // The references in the order they are built, then the lists.
        std::vector<std::string> refs;
        std::vector<std::string> twinRefs;
        for (const FieldRefSpec& f : rs().refs.slice(r->refs)) refs.push_back(levelsText(f, true));
        for (const FieldRefSpec& f : rs().refs.slice(twin.refs)) twinRefs.push_back(levelsText(f, false));
        EXPECT_EQ(refs, twinRefs);
        ASSERT_EQ(r->lists.count, twin.lists.count);
        for (uint32_t i = 0; i < r->lists.count; ++i) {
            EXPECT_EQ(listText(r->lists.first + i, true), listText(twin.lists.first + i, false)) << "list " << i;
        }
        EXPECT_EQ(r->condition.groups.count, 0u);
        EXPECT_EQ(conditionText(*r, true), conditionText(twin, false));
    }
}

// The intangible assets pair each sum-given rule with the sum-check rule
// numbered one above it, on the same two fields.
TEST(AvseSumRules, IntangibleAssetPairs) {
    for (int number = 657861; number <= 657871; number += 2) {
        const RuleDef& given = rule("AVSE_" + std::to_string(number));
        const RuleDef& check = rule("AVSE_" + std::to_string(number + 1));
        SCOPED_TRACE(given.name);
        EXPECT_EQ(lastComponent(section(given)), "Pruefung_Summe_angegeben");
        EXPECT_EQ(lastComponent(section(check)), "Summenpruefung");
        EXPECT_STREQ(given.reportedField, check.reportedField);
        std::vector<std::string> givenRefs;
        std::vector<std::string> checkRefs;
        for (const FieldRefSpec& f : rs().refs.slice(given.refs)) givenRefs.push_back(levelsText(f, false));
        for (const FieldRefSpec& f : rs().refs.slice(check.refs)) checkRefs.push_back(levelsText(f, false));
        // The sum-given rule builds the single values first, the sum-check rule the sum.
        ASSERT_EQ(givenRefs.size(), 2u);
        ASSERT_EQ(checkRefs.size(), 2u);
        EXPECT_EQ(givenRefs[0], checkRefs[1]);
        EXPECT_EQ(givenRefs[1], checkRefs[0]);
        EXPECT_EQ(std::stoi(std::string(given.reportedField)) + 21, std::stoi(givenRefs[0].substr(0, 7)));
    }
}

}  // namespace
