// Table checks of the rule families of Anlage ER that walk the participant
// instances: the participant entries, the itemisation rows, the declared sums
// of the surplus amounts and the low-value assets. They check the frame of
// every rule, the places of the rules in the run lists, the transcribed fields
// against the field table and against each other (the itemisation columns are
// the columns whose sums the pairs check), and the order in which the
// comparisons read their operands.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rules-generated/tests/RuleTableTestSupport.h"

namespace {

using namespace rule_table_test;

const char* const kParticipants = "er-participants.rules";
const char* const kItems = "er-item-descriptions.rules";
const char* const kSums = "er-surplus-sums.rules";
const char* const kLowValue = "er-low-value-assets.rules";

bool inFamilies(const RuleDef& r) {
    return inFile(r, kParticipants) || inFile(r, kItems) || inFile(r, kSums) || inFile(r, kLowValue);
}

int number(const RuleDef& r) { return std::stoi(r.number); }

// A test's nodes in evaluation order: the common texts, but the reads and sums
// with the row level of their (first) reference, "F[r]", or "other".
std::vector<std::string> evaluationOrder(const StepTest& t) {
    return nodeTexts(t, [](const ExprNode& n) {
        if (n.op == ExprOp::ReadNumber) return "num " + nameAndRow(rs().refs[n.ref]);
        if (n.op == ExprOp::SumOverRepetitions) return "sum " + nameAndRow(*listRefs(n.list).front());
        return commonNodeText(n).value_or("other");
    });
}

// The fields of the container that the field table repeats in 99 rows.
std::set<std::string> repeatedFieldsOf(const std::string& container) {
    std::set<std::string> out;
    for (const auto& [name, row] : sourceFieldTable()) {
        if (row.container == container && row.maxRow == 99) out.insert(name);
    }
    return out;
}

void expectDataPartTest(const StepTest& t, const char* part, const char* rule) {
    EXPECT_EQ(t.kind, TestKind::DataPartExists) << rule;
    EXPECT_STREQ(t.text, part) << rule;
    EXPECT_EQ(t.occurrence, 1) << rule;
    EXPECT_TRUE(t.instanceOfState) << rule;
}

TEST(ErRules, FrameOfEveryRule) {
    const std::set<std::string> identity = {"ER_661011", "ER_661016", "ER_661017", "ER_661018"};
    std::map<std::string, int> bySection;
    int total = 0;
    for (const RuleDef& r : rs().rules) {
        if (!inFamilies(r)) continue;
        ++total;
        ++bySection[section(r)];
        const std::string name = r.name;
        EXPECT_EQ(name.substr(0, 3), "ER_") << name;
        EXPECT_EQ(r.number, name.substr(3)) << name;
        EXPECT_EQ(r.kind, 0) << name;
        EXPECT_TRUE(r.instanceMapping) << name;
        EXPECT_EQ(r.hook, 0u) << name;
        const bool rows = inFile(r, kItems) || name == "ER_669090";
        EXPECT_EQ(r.shape, rows ? Shape::ParticipantRows : Shape::Participants) << name;
        std::vector<std::string> annexes;
        for (const char* a : rs().annexNames.slice(r.annexes)) annexes.emplace_back(a);
        const bool both = identity.count(name) != 0;
        const std::vector<std::string> wantAnnexes =
            both ? std::vector<std::string>{"SE", "ER"} : std::vector<std::string>{"ER"};
        EXPECT_EQ(annexes, wantAnnexes) << name;
        EXPECT_EQ(r.usbCheck, both) << name;
        EXPECT_EQ(std::string(r.message).find('$'), std::string::npos) << name;
        // Every reference addresses the state's instance at occurrence 1.
        for (const FieldRefSpec& f : rs().refs.slice(r.refs)) {
            EXPECT_EQ(f.instance, kIndexOfState) << name << " " << f.name;
            ASSERT_EQ(f.levelCount, 2u) << name << " " << f.name;
            EXPECT_EQ(f.levels[0].from, 1) << name << " " << f.name;
            EXPECT_EQ(f.levels[0].to, 1) << name << " " << f.name;
            EXPECT_TRUE(f.flag) << name << " " << f.name;
        }
    }
    EXPECT_EQ(total, 119);
    const std::string plus = "/ER/Mehrbetraege/";
    const std::string minus = "/ER/Minderbetraege/";
    std::map<std::string, int> want = {{"/ER/ER_Beteiligter", 6}, {plus + "Geringwertige_WG", 9}};
    for (const char* c : {"Grund_und_Boden", "Gebaeude", "Andere", "Immaterielle_WG", "Kraftfahrzeuge",
                          "Bueroausstattung", "Andere_bewegliche_WG", "Sammelposten", "Anteile_an_Unternehmen",
                          "Andere_Finanzanlagen", "Umlaufvermoegen", "Ruecklagen", "Sonstige_Korrekturen"}) {
        want[plus + c] = 7;
        want[minus + c] = 1;
    }
    EXPECT_EQ(bySection, want);
}

// The participant rules close the part-independent list; in the ER list the
// families hold every call of the surplus amounts and the first call of each
// deficit-amount category.
TEST(ErRules, PlacesInTheRunLists) {
    std::map<std::string, std::vector<std::string>> listed;
    for (const RunList& l : rs().runLists) {
        size_t pos = 0;
        for (const RunEntry& e : rs().runEntries.slice(l.entries)) {
            ++pos;
            if (e.rule >= 0 && inFamilies(rs().rules[static_cast<size_t>(e.rule)])) {
                listed[unit(l) + (l.kind == 0 ? " errors" : " hints")].push_back(std::to_string(pos) + " " + e.name);
            }
        }
    }
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed["part-independent errors"],
              (std::vector<std::string>{"80 ER_661010", "81 ER_661011", "82 ER_661015", "83 ER_661016", "84 ER_661017",
                                        "85 ER_661018"}));
    const std::vector<std::string>& er = listed["ER errors"];
    ASSERT_EQ(er.size(), 113u);
    for (size_t i = 0; i < 100; ++i) EXPECT_EQ(er[i].substr(0, er[i].find(' ')), std::to_string(i + 1));
    for (size_t k = 0; k < 13; ++k) {
        EXPECT_EQ(er[100 + k].substr(0, er[100 + k].find(' ')), std::to_string(102 + 7 * k));
        EXPECT_EQ(er[100 + k].substr(er[100 + k].find(' ') + 1, 5), "ER_66") << er[100 + k];
    }
    EXPECT_EQ(er[0], "1 ER_666500");
    EXPECT_EQ(er[21], "22 ER_666515");
    EXPECT_EQ(er[56], "57 ER_666520");
    EXPECT_EQ(er[64], "65 ER_669093");
    EXPECT_EQ(er[99], "100 ER_669146");
    EXPECT_EQ(er[103], "123 ER_666565");
}

// Each pair: the sum-given rule (odd number) asks for a row of the single
// values, then for the sum not given; the sum-check rule one above it asks for
// the sum and a row, sums the rows first and reads the sum second. Both name
// the same two fields of their section and insert the same two phrases.
TEST(ErRules, SumPairsShareTheirFieldsAndPhrases) {
    const std::regex given("Bei (.+) wurden für (.+) Einzelwerte erklärt, die Summe wurde jedoch nicht angegeben\\.");
    const std::regex check(
        "Die sich rechnerisch ergebende Summe aus den erklärten Einzelwerten bei (.+) für (.+) stimmt nicht mit dem "
        "erklärten Summenwert überein\\.");
    const std::set<std::string> columns = {"Mehrbeträgen zu Beginn des Gewinnermittlungszeitraums",
                                           "gewinnneutralen Zu- und Abgängen bei Mehrbeträgen",
                                           "gewinnwirksamen Erhöhungen und Minderungen der Mehrbeträge"};
    std::set<std::string> singles;
    std::map<std::string, std::set<std::string>> categoryBySection;
    const std::vector<const RuleDef*> rules = rulesOf(kSums);
    ASSERT_EQ(rules.size(), 82u);
    int pairs = 0;
    for (const RuleDef* g : rules) {
        if (number(*g) % 2 == 0) continue;
        ++pairs;
        const RuleDef& c = rule("ER_" + std::to_string(number(*g) + 1));
        ASSERT_TRUE(inFile(c, kSums)) << g->name;
        EXPECT_EQ(section(c), section(*g)) << g->name;

        ASSERT_EQ(g->condition.steps.count, 2u) << g->name;
        ASSERT_EQ(commonTest(*g, 0).kind, TestKind::AnyPresent) << g->name;
        ASSERT_EQ(commonTest(*g, 1).kind, TestKind::NonePresent) << g->name;
        const std::vector<const FieldRefSpec*> s = listRefs(commonTest(*g, 0).list);
        const std::vector<const FieldRefSpec*> t = listRefs(commonTest(*g, 1).list);
        ASSERT_EQ(s.size(), 1u) << g->name;
        ASSERT_EQ(t.size(), 1u) << g->name;
        EXPECT_EQ(rowText(*s[0]), "1..99") << g->name;
        EXPECT_EQ(rowText(*t[0]), "1") << g->name;
        const std::string single = s[0]->name;
        const std::string sum = t[0]->name;
        EXPECT_EQ(g->reportedField, sum) << g->name;
        EXPECT_EQ(c.reportedField, sum) << c.name;
        EXPECT_TRUE(singles.insert(single).second) << g->name << " repeats " << single;

        ASSERT_EQ(c.condition.steps.count, 3u) << c.name;
        ASSERT_EQ(commonTest(c, 0).kind, TestKind::AllPresent) << c.name;
        EXPECT_EQ(listNames(commonTest(c, 0).list), std::vector<std::string>{sum}) << c.name;
        ASSERT_EQ(commonTest(c, 1).kind, TestKind::AnyPresent) << c.name;
        EXPECT_EQ(listNames(commonTest(c, 1).list), std::vector<std::string>{single}) << c.name;
        const StepTest& compare = commonTest(c, 2);
        EXPECT_EQ(compare.kind, TestKind::CompareNumbers) << c.name;
        EXPECT_EQ(compare.op, 1) << c.name;
        EXPECT_EQ(evaluationOrder(compare),
                  (std::vector<std::string>{"sum " + single + "[1..99]", "num " + sum + "[1]"}))
            << c.name;
        EXPECT_EQ(compare.lhs, compare.nodes.first + 1) << c.name;
        EXPECT_EQ(compare.rhs, compare.nodes.first) << c.name;

        // Both fields stand in the rule's section: the single values in 99 rows, the sum once.
        const std::string container = section(*g);
        ASSERT_EQ(sourceFieldTable().count(single), 1u) << single;
        ASSERT_EQ(sourceFieldTable().count(sum), 1u) << sum;
        EXPECT_EQ(sourceFieldTable().at(single).container, container) << g->name;
        EXPECT_EQ(sourceFieldTable().at(sum).container, container) << g->name;
        EXPECT_EQ(sourceFieldTable().at(single).maxRow, 99) << g->name;
        EXPECT_EQ(sourceFieldTable().at(sum).maxRow, 1) << g->name;

        std::smatch mg;
        std::smatch mc;
        const std::string gm = g->message;
        const std::string cm = c.message;
        ASSERT_TRUE(std::regex_match(gm, mg, given)) << g->name;
        ASSERT_TRUE(std::regex_match(cm, mc, check)) << c.name;
        EXPECT_EQ(mg[1].str(), mc[1].str()) << g->name;
        EXPECT_EQ(mg[2].str(), mc[2].str()) << g->name;
        EXPECT_EQ(columns.count(mg[1].str()), 1u) << g->name;
        categoryBySection[container].insert(mg[2].str());
    }
    EXPECT_EQ(pairs, 41);
    EXPECT_EQ(categoryBySection.size(), 14u);
    for (const auto& [sec, phrases] : categoryBySection) EXPECT_EQ(phrases.size(), 1u) << sec;
}

// The itemisation rules: the description of the state's row alone, then the
// row's single values; together with the description they are every repeated
// field of the section, and under the surplus amounts the single values are
// those whose sums the pairs of the section check. The deficit-amount rule of
// a category is numbered 50 above the surplus-amount rule.
TEST(ErRules, ItemisationRulesCoverTheirSection) {
    std::map<std::string, std::set<std::string>> summedBySection;
    for (const RuleDef* r : rulesOf(kSums)) {
        // The single values are what the rule's row test looks at.
        const StepTest& rows = commonTest(*r, number(*r) % 2 == 1 ? 0 : 1);
        summedBySection[section(*r)].insert(listNames(rows.list).front());
    }
    const std::string plus = "/ER/Mehrbetraege/";
    const std::string minus = "/ER/Minderbetraege/";
    const std::vector<const RuleDef*> rules = rulesOf(kItems);
    ASSERT_EQ(rules.size(), 27u);
    std::map<std::string, int> surplusNumber;
    std::map<std::string, std::string> surplusMessage;
    for (const RuleDef* r : rules) {
        const std::string sec = section(*r);
        ItemRuleFields item;
        ASSERT_NO_FATAL_FAILURE(readItemRule(*r, item));
        std::set<std::string> values;
        for (const FieldRefSpec* f : item.values) {
            EXPECT_EQ(rowText(*f), "r") << r->name << " " << f->name;
            values.insert(f->name);
        }
        EXPECT_EQ(rowText(*item.description), "r") << r->name;
        EXPECT_EQ(values.size(), std::strcmp(r->name, "ER_666520") == 0 ? 2u : 3u) << r->name;
        std::set<std::string> all = values;
        all.insert(item.description->name);
        EXPECT_EQ(all, repeatedFieldsOf(sec)) << r->name;
        if (sec.rfind(plus, 0) == 0) {
            EXPECT_EQ(values, summedBySection[sec]) << r->name;
            surplusNumber[sec.substr(plus.size())] = number(*r);
            surplusMessage[sec.substr(plus.size())] = r->message;
        }
    }
    ASSERT_EQ(surplusNumber.size(), 14u);
    for (const RuleDef* r : rules) {
        const std::string sec = section(*r);
        if (sec.rfind(minus, 0) != 0) continue;
        const std::string category = sec.substr(minus.size());
        ASSERT_EQ(surplusNumber.count(category), 1u) << r->name;
        EXPECT_EQ(number(*r), surplusNumber[category] + 50) << r->name;
        std::string want = surplusMessage[category];
        want.replace(want.find("Mehrbeträge"), std::strlen("Mehrbeträge"), "Minderbeträge");
        EXPECT_EQ(r->message, want) << r->name;
    }
}

// The required entries ask for the ER instance, then for the field missing;
// the identity rules ask for both annexes, both fields given, read the ER text
// first and compare the SE text with it.
TEST(ErRules, ParticipantRules) {
    for (const char* name : {"ER_661010", "ER_661015"}) {
        const RuleDef& r = rule(name);
        ASSERT_EQ(r.condition.steps.count, 2u) << name;
        expectDataPartTest(commonTest(r, 0), "ER", name);
        EXPECT_EQ(commonTest(r, 1).kind, TestKind::NonePresent) << name;
        EXPECT_EQ(listNames(commonTest(r, 1).list), std::vector<std::string>{r.reportedField}) << name;
    }
    EXPECT_STREQ(rule("ER_661010").reportedField, "6600001");
    EXPECT_STREQ(rule("ER_661015").reportedField, "6600003");
    const std::pair<const char*, const char*> identity[] = {
        {"ER_661011", "1"}, {"ER_661016", "2"}, {"ER_661017", "3"}, {"ER_661018", "4"}};
    for (const auto& [name, subject] : identity) {
        const RuleDef& r = rule(name);
        const std::string se = std::string("630000") + subject;
        const std::string er = std::string("660000") + subject;
        EXPECT_EQ(r.reportedField, er) << name;
        ASSERT_EQ(r.condition.steps.count, 4u) << name;
        EXPECT_EQ(r.condition.groups.count, 0u) << name;
        expectDataPartTest(commonTest(r, 0), "ER", name);
        expectDataPartTest(commonTest(r, 1), "SE", name);
        EXPECT_EQ(commonTest(r, 2).kind, TestKind::AllPresent) << name;
        EXPECT_EQ(listNames(commonTest(r, 2).list), (std::vector<std::string>{se, er})) << name;
        const StepTest& compare = commonTest(r, 3);
        EXPECT_EQ(compare.kind, TestKind::CompareStrings) << name;
        EXPECT_EQ(compare.op, 1) << name;
        EXPECT_EQ(evaluationOrder(compare), (std::vector<std::string>{"str " + er, "str " + se})) << name;
        EXPECT_EQ(compare.lhs, compare.nodes.first + 1) << name;
        EXPECT_EQ(compare.rhs, compare.nodes.first) << name;
    }
}

TEST(ErRules, LowValueAssetRules) {
    // The single value of the row and the profit-effective sum: given, then not below 0.
    const std::pair<const char*, const char*> signs[] = {{"ER_669090", "6607636[r]"}, {"ER_669091", "6607637[1]"}};
    for (const auto& [name, field] : signs) {
        const RuleDef& r = rule(name);
        ASSERT_EQ(r.condition.steps.count, 2u) << name;
        EXPECT_EQ(commonTest(r, 0).kind, TestKind::AllPresent) << name;
        const FieldRefSpec& f = *listRefs(commonTest(r, 0).list).front();
        EXPECT_EQ(nameAndRow(f), field) << name;
        EXPECT_EQ(r.reportedField, std::string(field).substr(0, 7)) << name;
        const StepTest& compare = commonTest(r, 1);
        EXPECT_EQ(compare.kind, TestKind::CompareNumbers) << name;
        EXPECT_EQ(compare.op, 4) << name;
        EXPECT_EQ(evaluationOrder(compare), (std::vector<std::string>{std::string("num ") + field, "lit 0"})) << name;
    }
    const RuleDef& partly = rule("ER_669092");
    ASSERT_EQ(partly.condition.steps.count, 1u);
    EXPECT_EQ(commonTest(partly, 0).kind, TestKind::PartlyPresent);
    EXPECT_EQ(listNames(commonTest(partly, 0).list), (std::vector<std::string>{"6607635", "6607637"}));
    EXPECT_STREQ(partly.reportedField, "6607635");
    // The balance: no presence test; the profit-effective sum, -1, the
    // profit-neutral sum and its product with -1, which is compared first.
    const RuleDef& balance = rule("ER_669093");
    ASSERT_EQ(balance.condition.steps.count, 1u);
    const StepTest& compare = commonTest(balance, 0);
    EXPECT_EQ(compare.kind, TestKind::CompareNumbers);
    EXPECT_EQ(compare.op, 1);
    EXPECT_EQ(evaluationOrder(compare), (std::vector<std::string>{"num 6607637[1]", "lit -1", "num 6607635[1]", "*"}));
    const ExprNode& product = rs().nodes[compare.lhs];
    EXPECT_EQ(compare.lhs, compare.nodes.first + 3);
    EXPECT_EQ(compare.rhs, compare.nodes.first);
    EXPECT_EQ(product.a, compare.nodes.first + 2);
    EXPECT_EQ(product.b, compare.nodes.first + 1);
    EXPECT_STREQ(balance.reportedField, "6607635");
}

}  // namespace
