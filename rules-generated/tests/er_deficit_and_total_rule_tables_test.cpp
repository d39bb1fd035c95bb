// Table checks of the ER rules of the deficit amounts and of the annex's
// totals: the frame every rule runs in (each instance of the annex), the two
// rules of every field group with their numbers, fields and messages, checked
// against the field table, the addends of the grand totals, and the order in
// which the balance rules read their operands.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules-generated/tables/DataTypeTables.h"
#include "rules-generated/tests/RuleTableTestSupport.h"

namespace {

using namespace rule_table_test;

// Looks the transcribed rules up in the shared rule set by source file or by name, turns their
// references, lists and expression nodes into text, and compares that with expectations built from
// constant tables. The tables of categories, movements and group fields are joined by position,
// and a rule's number is worked out from its category's first number, so an entry moved in one of
// them breaks the match with the others. The field table is loaded on first use and then only
// read, which lets the tests run in any order. Positions of steps and nodes are relative to the
// rule's own range in tables that the rules share.
const char* const kFamilyFiles[] = {"er-deficit-sums-given.rules", "er-deficit-sum-checks.rules",
                                    "er-grand-totals.rules", "er-summary-fields.rules"};

// A presence step as its kind and the references of its list.
std::pair<TestKind, std::vector<std::string>> presence(const RuleDef& r, uint32_t step) {
    // The step is added to the start of the rule's range without a check against its count, so a
    // step beyond the rule's last one would not belong to the rule. The tests therefore assert the
    // number of steps before they call this.
    const StepTest& t = commonTest(r, step);
    return {t.kind, listText(t.list)};
}

// The nodes of a comparison in evaluation order: the common texts, "sum [F, ...]" or "other".
std::vector<std::string> evaluationOrder(const StepTest& t) {
    // Unlike the shared nodeText, which shortens a sum to its first field and a count, this writes
    // out every reference, so a wrong row range or a swapped addend shows. The comparison of
    // ER_669202 becomes "sum [6607020@-1{1,1..99}]" and then "num 6607021".
    return nodeTexts(t, [](const ExprNode& n) {
        // An operation without a common text becomes "other", which none of the expected orders
        // contains, so an unexpected node fails the comparison.
        if (n.op != ExprOp::SumOverRepetitions) return commonNodeText(n).value_or("other");
        std::string s = "sum [";
        // The opening "sum [" is five characters long, so a longer string already holds a
        // reference and needs the separator.
        for (const std::string& x : listText(n.list)) s += (s.size() > 5 ? ", " : "") + x;
        return s + "]";
    });
}

// Path, maximum row and format mark of a field of the field table.
struct FieldInfo {
    // Ends in the field's own id, as in /ER/Minderbetraege/Grund_und_Boden/6607020, which lets the
    // tests check section and field in one comparison.
    std::string path;
    int32_t maxRow = 0;
    std::string formatMark;
};

// Built once on the first call and kept until the program ends, so the references that field()
// hands out stay valid.
const std::map<std::string, FieldInfo>& fieldTable() {
    static const std::map<std::string, FieldInfo> table = [] {
        std::map<std::string, FieldInfo> out;
        // Two end marks are in play: a null pointer ends the list of chunks, and an entry with a
        // null path ends the fields within a chunk.
        for (auto chunk = ravo_77_2016::fieldTableChunks(); *chunk != nullptr; ++chunk) {
            for (auto f = *chunk; f->path != nullptr; ++f) {
                // Keyed by the unique name; if a name occurred twice, the later entry would
                // replace the earlier one.
                out[f->uniqueName] = {f->path, f->maxZeile, f->formatKennzeichen};
            }
        }
        return out;
    }();
    return table;
}

// Throws for an unknown id, so a mistyped field number fails the test with that id in the message
// rather than being compared as an empty entry.
const FieldInfo& field(const std::string& id) {
    auto it = fieldTable().find(id);
    if (it == fieldTable().end()) throw std::runtime_error("no field " + id);
    return it->second;
}

// The categories of the deficit amounts with their section, the text of their
// messages and the number of their first rule.
struct Category {
    // One component of the path, placed between /ER/Minderbetraege/ and the rule name or field id.
    const char* section;
    const char* text;
    // The six rules of a category are numbered from here without a gap, two for each movement:
    // 669201 gives 669201 to 669206.
    int first;
};
// The order is binding: the position selects the row of kGroupFields, and it is also the order in
// which the deficit grand total lists its addends. The first numbers are written out because they
// do not rise evenly; 669271 is followed by 669301.
const Category kCategories[] = {
    {"Grund_und_Boden", "Grund und Boden", 669201},
    {"Gebaeude", "Gebäude", 669211},
    {"Andere", "Andere (zum Beispiel grundstücksgleiche Rechte)", 669221},
    {"Immaterielle_WG", "Immaterielle Wirtschaftsgüter", 669231},
    {"Kraftfahrzeuge", "Kraftfahrzeuge", 669241},
    {"Bueroausstattung", "Büroausstattung", 669251},
    {"Andere_bewegliche_WG", "Andere bewegliche Wirtschaftsgüter", 669261},
    {"Sammelposten", "Sammelposten", 669271},
    {"Anteile_an_Unternehmen", "Anteile an Unternehmen", 669301},
    {"Andere_Finanzanlagen", "Andere Finanzanlagen", 669311},
    {"Umlaufvermoegen", "Umlaufvermögen", 669321},
    {"Ruecklagen", "Rücklagen nach § 6c in Verbindung mit § 6b EStG, Richtlinie 6.6 EStR", 669331},
    {"Sonstige_Korrekturen", "Sonstige Korrekturen", 669341},
};

// The kinds of movement in the messages, with the format mark of their fields.
struct Movement {
    // Worded to follow "Bei" or "bei", since both messages of a group insert it unchanged.
    const char* text;
    const char* formatMark;
};
// The position is the movement index of kGroupFields. The third entry is the profit-effective
// movement, whose sums enter the grand total.
const Movement kMovements[] = {
    {"Minderbeträgen zu Beginn des Gewinnermittlungszeitraums", "%"},
    {"gewinnneutralen Zu- und Abgängen bei Minderbeträgen", "P"},
    {"gewinnwirksamen Erhöhungen und Minderungen der Minderbeträge", "P"},
};

// Single-value field and sum field of every group, by category and movement.
const char* const kGroupFields[13][3][2] = {
    {{"6607020", "6607021"}, {"6607022", "6607023"}, {"6607024", "6607025"}},
    {{"6607040", "6607041"}, {"6607042", "6607043"}, {"6607044", "6607045"}},
    {{"6607060", "6607061"}, {"6607062", "6607063"}, {"6607064", "6607065"}},
    {{"6607249", "6607228"}, {"6607250", "6607229"}, {"6607254", "6607255"}},
    {{"6607322", "6607323"}, {"6607324", "6607325"}, {"6607326", "6607327"}},
    {{"6607342", "6607343"}, {"6607344", "6607345"}, {"6607346", "6607347"}},
    {{"6607362", "6607363"}, {"6607364", "6607365"}, {"6607366", "6607367"}},
    {{"6607622", "6607623"}, {"6607386", "6607395"}, {"6607626", "6607627"}},
    {{"6607420", "6607421"}, {"6607422", "6607423"}, {"6607424", "6607425"}},
    {{"6607440", "6607441"}, {"6607442", "6607443"}, {"6607444", "6607445"}},
    {{"6607516", "6607517"}, {"6607518", "6607519"}, {"6607520", "6607521"}},
    {{"6607720", "6607721"}, {"6607722", "6607723"}, {"6607724", "6607725"}},
    {{"6607740", "6607741"}, {"6607742", "6607743"}, {"6607744", "6607745"}},
};

// The text refText gives for one value: the instance of the state (-1), occurrence 1, row 1. It
// must follow the format of refText exactly, because the tests compare strings.
std::string single(const std::string& id) { return id + "@-1{1,1}"; }
// The same for a field with repeated rows; refText writes a range only where its two ends differ,
// hence 1..99 here and a plain 1 above.
std::string rows(const std::string& id) { return id + "@-1{1,1..99}"; }

// Every rule of the four families visits each instance of the ER annex, maps
// the instance of its findings, and is an error rule numbered by its name.
TEST(ErDeficitAndTotalRules, RunInEveryInstanceOfTheAnnex) {
    size_t count = 0;
    for (const char* file : kFamilyFiles) {
        for (const RuleDef* r : rulesOf(file)) {
            ++count;
            const std::string name = r->name;
            EXPECT_EQ(name, std::string("ER_") + r->number);
            EXPECT_EQ(std::string(r->path).substr(0, 4), "/ER/") << name;
            EXPECT_EQ(r->kind, 0) << name;
            EXPECT_EQ(r->shape, Shape::Participants) << name;
            // Asserted rather than expected because the next check reads the name at the start of
            // this range, which would not be the rule's own if the range were empty.
            ASSERT_EQ(r->annexes.count, 1u) << name;
            EXPECT_STREQ(rs().annexNames[r->annexes.first], "ER") << name;
            EXPECT_TRUE(r->instanceMapping) << name;
            EXPECT_FALSE(r->usbCheck) << name;
            EXPECT_EQ(r->hook, 0u) << name;
            EXPECT_EQ(std::strchr(r->message, '$'), nullptr) << name;
            for (const FieldRefSpec& f : rs().refs.slice(r->refs)) {
                const std::string text = refText(f);
                // Just two forms are accepted, so another instance, another occurrence or a
                // partial row range such as 1..50 fails.
                EXPECT_TRUE(text == single(f.name) || text == rows(f.name)) << name << ": " << text;
                EXPECT_EQ(field(f.name).path.substr(0, 4), "/ER/") << name << ": " << f.name;
            }
        }
    }
    // 39 sum-given rules, 39 sum-check rules and the five rules of the totals. A rule added to or
    // dropped from one of the files shows here even if its frame is right.
    EXPECT_EQ(count, 83u);
}

// Each field group has a sum-given rule (odd number) and a sum-check rule
// (the next number) in the section of its category; both name the group's
// sum field, which the field table holds with one row beside the 99 rows of
// the single values, in the same section and with the movement's format.
TEST(ErDeficitAmounts, EveryGroupHasItsTwoRules) {
    // 13 categories with three movements each make 39 groups, and each group has one rule in
    // either file.
    EXPECT_EQ(rulesOf("er-deficit-sums-given.rules").size(), 39u);
    EXPECT_EQ(rulesOf("er-deficit-sum-checks.rules").size(), 39u);
    std::set<std::string> fields;
    for (size_t c = 0; c < std::size(kCategories); ++c) {
        const Category& cat = kCategories[c];
        const std::string section = std::string("/ER/Minderbetraege/") + cat.section;
        // Counts from 1 to suit the rule numbers; the tables are indexed with k - 1.
        for (int k = 1; k <= 3; ++k) {
            const std::string values = kGroupFields[c][k - 1][0];
            const std::string sum = kGroupFields[c][k - 1][1];
            const Movement& mv = kMovements[k - 1];
            fields.insert(values);
            fields.insert(sum);
            for (const std::string& id : {values, sum}) {
                EXPECT_EQ(field(id).path, section + "/" + id);
                EXPECT_EQ(field(id).formatMark, mv.formatMark) << id;
            }
            EXPECT_EQ(field(values).maxRow, 99) << values;
            EXPECT_EQ(field(sum).maxRow, 1) << sum;

            // For Gebaeude (669211) and the second movement this is 669211 + 4 - 2 = 669213; its
            // sum-check rule below is 669214.
            const std::string givenName = "ER_" + std::to_string(cat.first + 2 * k - 2);
            const RuleDef& given = rule(givenName);
            EXPECT_EQ(std::string(given.path), section + "/" + givenName);
            EXPECT_EQ(given.reportedField, sum) << givenName;
            // The order in which references are built differs between the two rules: the single
            // values come first here, the sum comes first in the sum-check rule.
            EXPECT_EQ(refsOf(given), (std::vector<std::string>{rows(values), single(sum)})) << givenName;
            ASSERT_EQ(given.condition.steps.count, 2u) << givenName;
            EXPECT_EQ(given.condition.groups.count, 0u) << givenName;
            // The two steps together are the finding: at least one of the rows holds a value while
            // the sum is missing.
            EXPECT_EQ(presence(given, 0), std::make_pair(TestKind::AnyPresent, std::vector{rows(values)}));
            EXPECT_EQ(presence(given, 1), std::make_pair(TestKind::NonePresent, std::vector{single(sum)}));
            EXPECT_EQ(std::string(given.message), std::string("Bei ") + mv.text + " wurden für " + cat.text +
                                                      " Einzelwerte erklärt, die Summe wurde jedoch nicht angegeben.");

            const std::string checkName = "ER_" + std::to_string(cat.first + 2 * k - 1);
            const RuleDef& check = rule(checkName);
            EXPECT_EQ(std::string(check.path), section + "/" + checkName);
            EXPECT_EQ(check.reportedField, sum) << checkName;
            EXPECT_EQ(refsOf(check), (std::vector<std::string>{single(sum), rows(values)})) << checkName;
            ASSERT_EQ(check.condition.steps.count, 3u) << checkName;
            // Needs the sum to be present, whereas the sum-given rule needs it to be absent, so
            // the two rules of a group cannot both report for the same instance.
            EXPECT_EQ(presence(check, 0), std::make_pair(TestKind::AllPresent, std::vector{single(sum)}));
            EXPECT_EQ(presence(check, 1), std::make_pair(TestKind::AnyPresent, std::vector{rows(values)}));
            const StepTest& cmp = commonTest(check, 2);
            ASSERT_EQ(cmp.kind, TestKind::CompareNumbers) << checkName;
            // Operator 1 is "not equal": the rule reports when the declared and the computed sum
            // differ.
            EXPECT_EQ(cmp.op, 1) << checkName;
            EXPECT_EQ(evaluationOrder(cmp), (std::vector<std::string>{"sum [" + rows(values) + "]", "num " + sum}));
            // Operands are positions in the node table of the whole rule set, so they are compared
            // relative to the test's first node. The sum over the rows is node 0 and the declared
            // sum node 1; evaluation order and operand order are thus opposite.
            EXPECT_EQ(cmp.lhs, cmp.nodes.first + 1) << checkName << ": the declared sum is the left operand";
            EXPECT_EQ(cmp.rhs, cmp.nodes.first) << checkName;
            EXPECT_EQ(std::string(check.message),
                      std::string("Die sich rechnerisch ergebende Summe aus den erklärten Einzelwerten bei ") +
                          mv.text + " für " + cat.text + " stimmt nicht mit dem erklärten Summenwert überein.");
        }
    }
    // Two fields for each of 39 groups give 78 only if no id is used twice, so this catches a
    // number copied into a second group.
    EXPECT_EQ(fields.size(), 78u);
}

// The grand totals add the sums of the profit-effective movement, category by
// category; on the deficit side these are the sums that the sum-check rules
// of the third movement check.
TEST(ErTotals, GrandTotalsAddTheProfitEffectiveCategorySums) {
    // Runs parallel to the field numbers below. It has 14 entries against the 13 deficit
    // categories, because Geringwertige_WG occurs on the surplus side only.
    const char* const surplusSections[] = {"Grund_und_Boden",
                                           "Gebaeude",
                                           "Andere",
                                           "Immaterielle_WG",
                                           "Kraftfahrzeuge",
                                           "Bueroausstattung",
                                           "Andere_bewegliche_WG",
                                           "Sammelposten",
                                           "Geringwertige_WG",
                                           "Anteile_an_Unternehmen",
                                           "Andere_Finanzanlagen",
                                           "Umlaufvermoegen",
                                           "Ruecklagen",
                                           "Sonstige_Korrekturen"};
    const std::vector<std::string> surplus = {"6607017", "6607037", "6607057", "6607226", "6607317",
                                              "6607337", "6607357", "6607393", "6607637", "6607417",
                                              "6607437", "6607515", "6607717", "6607737"};
    std::vector<std::string> surplusRefs;
    for (size_t i = 0; i < surplus.size(); ++i) {
        EXPECT_EQ(field(surplus[i]).path, std::string("/ER/Mehrbetraege/") + surplusSections[i] + "/" + surplus[i]);
        EXPECT_EQ(field(surplus[i]).maxRow, 1) << surplus[i];
        surplusRefs.push_back(single(surplus[i]));
    }
    std::vector<std::string> deficitRefs;
    for (const Category& cat : kCategories) {
        // The sixth rule of a category is the sum check of the third movement: 669201 + 5 =
        // 669206, which reports 6607025. The addends are thus taken from the rules themselves, and
        // EveryGroupHasItsTwoRules ties those reported fields to the table.
        deficitRefs.push_back(single(rule("ER_" + std::to_string(cat.first + 5)).reportedField));
    }

    struct Case {
        const char* name;
        const char* path;
        std::string total;
        std::vector<std::string> addends;
        const char* message;
    };
    const Case cases[] = {
        {"ER_669500", "/ER/Mehrbetraege/Gesamtsumme/ER_669500", "6600810", surplusRefs,
         "Die Gesamtsumme der gewinnwirksamen Erhöhungen beziehungsweise Minderungen der Mehrbeträge weicht von der "
         "Summe der Einzelbeträge ab."},
        {"ER_669550", "/ER/Minderbetraege/Summenfelder/ER_669550", "6600820", deficitRefs,
         "Die Gesamtsumme der gewinnwirksamen Erhöhungen beziehungsweise Minderungen der Minderbeträge weicht von der "
         "Summe der Einzelbeträge ab."},
    };
    for (const Case& c : cases) {
        const RuleDef& r = rule(c.name);
        EXPECT_STREQ(r.path, c.path);
        EXPECT_EQ(r.reportedField, c.total) << c.name;
        EXPECT_STREQ(r.message, c.message);
        std::vector<std::string> refs = {single(c.total)};
        // The addends are compared in order, so a rule with the right fields in another sequence
        // fails as well.
        refs.insert(refs.end(), c.addends.begin(), c.addends.end());
        EXPECT_EQ(refsOf(r), refs) << c.name << ": the total first, then the category sums";
        ASSERT_EQ(r.condition.steps.count, 3u) << c.name;
        EXPECT_EQ(presence(r, 0), std::make_pair(TestKind::AllPresent, std::vector{single(c.total)}));
        EXPECT_EQ(presence(r, 1), std::make_pair(TestKind::AnyPresent, c.addends));
        const StepTest& cmp = commonTest(r, 2);
        ASSERT_EQ(cmp.kind, TestKind::CompareNumbers) << c.name;
        EXPECT_EQ(cmp.op, 1) << c.name;
        // Guards the lines below, which read the first node's list and the last node's text.
        ASSERT_EQ(cmp.nodes.count, 2u) << c.name;
        EXPECT_EQ(listText(rs().nodes[cmp.nodes.first].list), c.addends) << c.name << ": the sum is formed first";
        EXPECT_EQ(evaluationOrder(cmp).back(), "num " + c.total) << c.name;
        EXPECT_EQ(cmp.lhs, cmp.nodes.first + 1) << c.name;
        EXPECT_EQ(cmp.rhs, cmp.nodes.first) << c.name;
    }
}

// The balance rules test the result field, then the two operands; they read
// the second operand, then the first, combine them and read the result last,
// as the left operand of the comparison.
TEST(ErTotals, BalanceRulesReadTheSecondOperandFirst) {
    // Here first and second mean the operands as they stand in the formula, not the order in which
    // they are read.
    struct Case {
        const char* name;
        std::string result;
        std::string first;
        std::string second;
        const char* combine;
        const char* message;
    };
    // The two rules form a chain: the result of ER_669555, field 6600830, is the first operand of
    // ER_669605.
    const Case cases[] = {
        {"ER_669555", "6600830", "6600810", "6600820", "-",
         "Die Gewinnauswirkung aller Erhöhungen und Minderungen der Mehr- und Minderbeträge weicht vom Saldo der "
         "Einzelbeträge ab."},
        {"ER_669605", "6600889", "6600830", "6600862", "+",
         "Der steuerpflichtige Gewinn/Verlust der Ergänzungsrechnung weicht vom Saldo der Einzelbeträge ab."},
    };
    for (const Case& c : cases) {
        const RuleDef& r = rule(c.name);
        EXPECT_EQ(std::string(r.path), std::string("/ER/Minderbetraege/Summenfelder/") + c.name);
        EXPECT_EQ(r.reportedField, c.result) << c.name;
        EXPECT_STREQ(r.message, c.message);
        EXPECT_EQ(refsOf(r), (std::vector<std::string>{single(c.result), single(c.first), single(c.second)}));
        ASSERT_EQ(r.condition.steps.count, 3u) << c.name;
        EXPECT_EQ(presence(r, 0), std::make_pair(TestKind::AllPresent, std::vector{single(c.result)}));
        // One given operand is enough for the comparison to be reached.
        EXPECT_EQ(presence(r, 1), std::make_pair(TestKind::AnyPresent, std::vector{single(c.first), single(c.second)}));
        const StepTest& cmp = commonTest(r, 2);
        ASSERT_EQ(cmp.kind, TestKind::CompareNumbers) << c.name;
        EXPECT_EQ(cmp.op, 1) << c.name;
        // For ER_669555 the nodes are 0: 6600820, 1: 6600810, 2: the subtraction, 3: the declared
        // result 6600830.
        EXPECT_EQ(evaluationOrder(cmp),
                  (std::vector<std::string>{"num " + c.second, "num " + c.first, c.combine, "num " + c.result}));
        const ExprNode& combined = rs().nodes[cmp.nodes.first + 2];
        // The order of evaluation alone does not tell which operand is subtracted, so the links
        // are checked too. With 500 in 6600810 and 200 in 6600820 the balance is 300; swapped
        // links would give -300. For the addition the value would be the same, but the structure
        // is still fixed.
        EXPECT_EQ(combined.a, cmp.nodes.first + 1) << c.name << ": the first operand is the left one";
        EXPECT_EQ(combined.b, cmp.nodes.first) << c.name;
        EXPECT_EQ(cmp.lhs, cmp.nodes.first + 3) << c.name;
        EXPECT_EQ(cmp.rhs, cmp.nodes.first + 2) << c.name;
    }
}

// Unlike the other totals rules this one compares no amounts: its single step asks only whether
// the fields were filled in.
TEST(ErTotals, TotalAndCorrectionAmountGivenTogether) {
    const RuleDef& r = rule("ER_669600");
    EXPECT_STREQ(r.path, "/ER/Minderbetraege/Summenfelder/ER_669600");
    EXPECT_STREQ(r.reportedField, "6600861");
    EXPECT_STREQ(r.message,
                 "Der Gesamtbetrag und der Korrekturbetrag zum Teileinkünfteverfahren beziehungsweise § 8b KStG "
                 "wurden nicht gemeinsam angegeben.");
    ASSERT_EQ(r.condition.steps.count, 1u);
    EXPECT_EQ(r.condition.groups.count, 0u);
    // Of two fields, partly present means that one is given and the other is not; both given or
    // both missing is no finding. The second field, 6600862, is also the second operand of
    // ER_669605.
    EXPECT_EQ(presence(r, 0),
              std::make_pair(TestKind::PartlyPresent, std::vector{single("6600861"), single("6600862")}));
}

}  // namespace
