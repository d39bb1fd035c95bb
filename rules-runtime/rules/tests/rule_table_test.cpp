#include <gtest/gtest.h>

#include "rules-runtime/rules/RuleTable.h"

namespace {

using namespace kavrelrules_54_0::rules;

// A small rule set: three rules, indexed by name in byte order.
constexpr RuleDef kRules[] = {
    {.name = "Euer_600013", .number = "600013"},
    {.name = "AVSE_656500", .number = "656500"},
    {.name = "Vorsatzdaten_Zeitraum_VZ", .number = "109000005"},
};
constexpr RuleIndexEntry kByName[] = {
    {"AVSE_656500", 1},
    {"Euer_600013", 0},
    {"Vorsatzdaten_Zeitraum_VZ", 2},
};
constexpr const char* kValues[] = {"1", "11", "12"};
constexpr LiteralSet kSets[] = {{"one", {0, 1}}, {"two", {1, 2}}};
constexpr RuleSet kSet{
    .rules = {kRules, 3}, .literalSets = {kSets, 2}, .setValues = {kValues, 3}, .byName = {kByName, 3}};

// The lookups work in constant expressions.
static_assert(findRule(kSet, "Euer_600013") == &kRules[0]);
static_assert(findRule(kSet, "Euer_60001") == nullptr);
static_assert(compareNames("a", "ab") < 0 && compareNames("ab", "a") > 0 && compareNames("ab", "ab") == 0);
// Byte order: a UTF-8 lead byte sorts after every ASCII character.
static_assert(compareNames("\xc3\x9c", "z") > 0);

TEST(RuleTable, FindRuleByName) {
    const std::pair<const char*, const RuleDef*> cases[] = {
        {"AVSE_656500", &kRules[1]},
        {"Euer_600013", &kRules[0]},
        {"Vorsatzdaten_Zeitraum_VZ", &kRules[2]},
        {"AAA", nullptr},                      // before the first
        {"ZZZ", nullptr},                      // after the last
        {"Euer_600014", nullptr},              // between two
        {"Euer_6000130", nullptr},             // one longer than a name
        {"Vorsatzdaten_Zeitraum_V", nullptr},  // one shorter than a name
        {"", nullptr},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(findRule(kSet, name), want) << name;
    EXPECT_EQ(findRule(RuleSet{}, "Euer_600013"), nullptr);
}

TEST(RuleTable, SliceAndLiteralSets) {
    const LiteralSet* two = findLiteralSet(kSet, "two");
    ASSERT_NE(two, nullptr);
    const Table<const char*> values = kSet.setValues.slice(two->values);
    ASSERT_EQ(values.size, 2u);
    EXPECT_STREQ(values[0], "11");
    EXPECT_STREQ(values[1], "12");
    EXPECT_EQ(findLiteralSet(kSet, "three"), nullptr);
    EXPECT_EQ(kSet.setValues.slice(Span{}).size, 0u);
}

}  // namespace
