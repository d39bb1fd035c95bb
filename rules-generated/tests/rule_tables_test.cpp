/*
 * Compares the shared rule tables that rs() returns with expected lengths, names, rows and test
 * structures written out by hand. The first tests look at the run lists: how long they are, which
 * rule stands where, and whether each listed name leads to a built rule or to an entry of the
 * not-built list. The later tests go from a rule to its steps and from a step to its test, and
 * turn expression nodes and field references into short texts, so that an order of evaluation can
 * be compared as a list of strings. The tables refer to each other by first index and count, which
 * is why many checks add an offset to a first index. The tests change nothing in the tables and do
 * not depend on each other's order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rules-generated/tests/RuleTableTestSupport.h"

namespace {

using namespace rule_table_test;

// Returns a pointer into the table itself, or nullptr when the unit has no list of that kind. A
// null data part asks for the part-independent lists; it is not a wildcard.
const RunList* findList(const char* dataPart, int32_t kind) {
    for (const RunList& l : rs().runLists) {
        // Two null parts count as equal and a null never equals a name. strcmp is reached only
        // when both are set, because it must not be given a null pointer.
        const bool samePart = (l.dataPart == nullptr && dataPart == nullptr) ||
                              (l.dataPart != nullptr && dataPart != nullptr && std::strcmp(l.dataPart, dataPart) == 0);
        if (samePart && l.kind == kind) return &l;
    }
    return nullptr;
}

// A missing list gives an empty result instead of a failure. Units without hints depend on this:
// "SE" has an error list only, so names(findList("SE", 1)) is empty.
std::vector<std::string> names(const RunList* l) {
    std::vector<std::string> out;
    if (l == nullptr) return out;
    for (const RunEntry& e : rs().runEntries.slice(l->entries)) out.emplace_back(e.name);
    return out;
}

// The all-rules list of a unit: its error list followed by its hint list.
std::vector<std::string> allRules(const char* dataPart) {
    // The order of the two calls fixes the positions that later tests count. In the
    // part-independent unit the error list fills 1 to 85, so its first hint is number 86.
    std::vector<std::string> out = names(findList(dataPart, 0));
    for (const std::string& n : names(findList(dataPart, 1))) out.push_back(n);
    return out;
}

// Pins the order of the lists as well as their lengths, since row i of the table is compared with
// row i of the cases. Adding, removing or moving a run list means changing the cases here too.
TEST(RunLists, TenBaseListsInRunnerOrderWithTheirLengths) {
    struct Case {
        const char* part;
        int32_t kind;
        size_t length;
    };
    const Case cases[] = {
        {nullptr, 0, 85},   {nullptr, 1, 2}, {"Vorsatzdat", 0, 5}, {"EUER", 0, 95},  {"EUER", 1, 2},
        {"AVEUER", 0, 259}, {"SZE", 0, 34},  {"SE", 0, 63},        {"AVSE", 0, 259}, {"ER", 0, 196},
    };
    // Has to stop the test on a mismatch, because the loop below indexes the table by the number
    // of cases and would read past a shorter one.
    ASSERT_EQ(rs().runLists.size, std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const RunList& l = rs().runLists[i];
        // The null part needs a text of its own, both for the comparison with unit() and because a
        // std::string must not be built from a null pointer.
        const std::string want = cases[i].part ? cases[i].part : "part-independent";
        EXPECT_EQ(unit(l), want) << i;
        EXPECT_EQ(l.kind, cases[i].kind) << i;
        EXPECT_EQ(l.entries.count, cases[i].length) << want;
    }
}

TEST(RunLists, AllRulesListsAndTotals) {
    // These are the base lengths added per unit: 85 errors and 2 hints make 87, 95 and 2 make 97,
    // and the other units have errors only.
    const std::pair<const char*, size_t> allLengths[] = {
        {nullptr, 87}, {"Vorsatzdat", 5}, {"EUER", 97},  {"AVEUER", 259},
        {"SZE", 34},   {"SE", 63},        {"AVSE", 259}, {"ER", 196},
    };
    size_t total = 0;
    for (const auto& [part, length] : allLengths) {
        EXPECT_EQ(allRules(part).size(), length) << (part ? part : "part-independent");
        total += allRules(part).size();
    }
    // 87 + 5 + 97 + 259 + 34 + 63 + 259 + 196 = 1000. The sum runs over the units named above,
    // whereas the next two counts run over the table, so a list of a unit missing above would show
    // up there.
    EXPECT_EQ(total, 1000u);
    size_t errors = 0;
    size_t hints = 0;
    // The conditional picks the counter that is added to: kind 0 goes to the errors and any other
    // kind to the hints. The expected 996 and 4 add up to the 1000 above.
    for (const RunList& l : rs().runLists) (l.kind == 0 ? errors : hints) += l.entries.count;
    EXPECT_EQ(errors, 996u);
    EXPECT_EQ(hints, 4u);
    std::set<std::string> distinct;
    for (const RunEntry& e : rs().runEntries) distinct.insert(e.name);
    // The set drops repeats, so a name entered twice among 1000 entries would leave 999. Rules are
    // looked up by name alone, without their unit, so names must differ across units as well.
    EXPECT_EQ(distinct.size(), 1000u);
}

TEST(RunLists, PositionsOfNamedRules) {
    struct Case {
        const char* part;  // the all-rules list of this unit
        size_t position;   // counted from 1
        const char* name;
    };
    // The samples sit at the edges of the lists and at places where the numbers jump. {"EUER", 96}
    // is the first hint of its unit, right after its 95 errors, and {"AVEUER", 259} is the last
    // rule of its list.
    const Case cases[] = {
        {nullptr, 1, "Vorsatzdaten_unterfallart_Pflichtfeld_ravo"},
        {nullptr, 7, "Vorsatzdaten_Zeitraum_Pflichtfeld"},
        {nullptr, 25, "Euer_600597"},
        {nullptr, 26, "Euer_600640"},
        {nullptr, 27, "Euer_600641"},
        {nullptr, 28, "Euer_600642"},
        {nullptr, 86, "Euer_600576"},
        {nullptr, 87, "Euer_600577"},
        {"Vorsatzdat", 1, "Vorsatzdaten_ID_nicht_erlaubt_ravo"},
        {"Vorsatzdat", 5, "Vorsatzdaten_ordNrArt_NeuaufnahmeStNr"},
        {"EUER", 1, "Euer_600013"},
        {"EUER", 30, "Euer_600604"},
        {"EUER", 31, "Euer_600614"},
        {"EUER", 32, "Euer_600644"},
        {"EUER", 33, "Euer_600645"},
        {"EUER", 34, "Euer_600646"},
        {"EUER", 35, "Euer_600648"},
        {"EUER", 96, "Euer_600645_HW_Ergaenzung_ravo"},
        {"EUER", 97, "Euer_600661_HW_Ergaenzung_ravo"},
        {"AVEUER", 1, "Euer_606500"},
        {"AVEUER", 259, "Euer_609554"},
        {"AVSE", 1, "AVSE_656500"},
        {"ER", 196, "ER_669605"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> list = allRules(c.part);
        // Guards the index in the next line, which turns the position counted from 1 into an index
        // from 0. A new case must therefore start at 1; a 0 would pass here and wrap around in the
        // subtraction.
        ASSERT_LE(c.position, list.size()) << c.name;
        EXPECT_EQ(list[c.position - 1], c.name) << (c.part ? c.part : "part-independent") << " " << c.position;
    }
    // The hint lists are compared whole, so an extra hint fails here even if the positions above
    // still hold.
    EXPECT_EQ(names(findList(nullptr, 1)), (std::vector<std::string>{"Euer_600576", "Euer_600577"}));
    EXPECT_EQ(names(findList("EUER", 1)),
              (std::vector<std::string>{"Euer_600645_HW_Ergaenzung_ravo", "Euer_600661_HW_Ergaenzung_ravo"}));
}

// The asset-schedule lists of the main annex and of the special business
// assets differ in order at positions 92 to 95.
TEST(RunLists, AvseOrderIsItsOwnAtPositions92To95) {
    const std::vector<std::string> aveuer = names(findList("AVEUER", 0));
    const std::vector<std::string> avse = names(findList("AVSE", 0));
    // Positions 92 to 95 are the indices 91 to 94, and the end iterator is exclusive, hence 95.
    // Both lists need at least 95 entries for this; the length test expects 259 in each.
    const std::vector<std::string> aveuer92(aveuer.begin() + 91, aveuer.begin() + 95);
    const std::vector<std::string> avse92(avse.begin() + 91, avse.begin() + 95);
    EXPECT_EQ(aveuer92, (std::vector<std::string>{"Euer_606836", "Euer_606959", "Euer_606960", "Euer_608071"}));
    // The same four rules, rotated by one: the counterpart of Euer_608071 comes first here and
    // last in the other list, and the other three keep their order behind it.
    EXPECT_EQ(avse92, (std::vector<std::string>{"AVSE_658071", "AVSE_656836", "AVSE_656959", "AVSE_656960"}));
    // Everywhere else AVSE_65xxxx stands where Euer_60xxxx stands.
    for (size_t i = 0; i < aveuer.size(); ++i) {
        if (i >= 91 && i < 95) continue;
        // "Euer_60" has seven characters, so substr(7) keeps the last four digits: Euer_606500
        // gives "6500" and thus AVSE_656500. The whole names are compared, so both the prefix and
        // the order must agree.
        EXPECT_EQ(avse[i], "AVSE_65" + aveuer[i].substr(7)) << i + 1;
    }
}

// The sum-required rules of the asset schedule stand in ascending order after
// Euer_607700, which follows Euer_606515.
TEST(RunLists, SumRequiredRulesOfTheAssetSchedule) {
    // The indices count from 0, so l[12] is position 13 of the list.
    const std::vector<std::string> l = names(findList("AVEUER", 0));
    EXPECT_EQ(l[12], "Euer_606515");
    EXPECT_EQ(l[13], "Euer_607700");
    EXPECT_EQ(l[14], "Euer_606700");
    EXPECT_EQ(l[40], "Euer_606768");
    // Starts at 14 and not at 13, because Euer_607700 is greater than the Euer_606700 that follows
    // it. The last comparison is l[39] with l[40], so 27 names are covered. They are compared as
    // strings, which matches the numeric order as long as the names have the same prefix and
    // number of digits.
    for (size_t i = 14; i < 40; ++i) EXPECT_LT(l[i], l[i + 1]) << i + 1;
}

// Ties together the run lists, the rule rows, the name lookup and the not-built list. When a rule
// gets built, its entry needs a rule index and its name has to leave the not-built list, or one of
// these checks fails.
TEST(RuleTable, EveryListedNameIsBuiltOrExplicitlyNotBuiltYet) {
    std::map<std::string, std::string> notBuilt;
    for (const NotBuiltRule& n : rs().notBuilt) {
        // emplace does not overwrite and returns false for a name that is already there, which is
        // how a duplicate shows.
        EXPECT_TRUE(notBuilt.emplace(n.name, n.family).second) << n.name << " twice in the not-built list";
    }
    std::set<std::string> listed;
    for (const RunList& l : rs().runLists) {
        for (const RunEntry& e : rs().runEntries.slice(l.entries)) {
            listed.insert(e.name);
            const bool open = notBuilt.count(e.name) != 0;
            // A negative index marks a rule that is listed but not built. Such a name must be
            // announced as not built and must not be found by name either. The continue is needed
            // because the index below would be meaningless for it.
            if (e.rule < 0) {
                EXPECT_TRUE(open) << e.name << " is neither built nor in the not-built list";
                EXPECT_EQ(findRule(rs(), e.name), nullptr) << e.name;
                continue;
            }
            EXPECT_FALSE(open) << e.name << " is built and still in the not-built list";
            const RuleDef& r = rs().rules[static_cast<size_t>(e.rule)];
            EXPECT_STREQ(r.name, e.name);
            // Compares addresses, not contents: the lookup by name must lead to the very row that
            // the run entry refers to, so that a second row with the same name cannot go
            // unnoticed.
            EXPECT_EQ(findRule(rs(), e.name), &r);
            // The kind is stored twice, in the rule and in the list that runs it. A disagreement
            // would mean an error rule standing among the hints, or the reverse.
            EXPECT_EQ(r.kind, l.kind) << e.name << " has the kind of another list";
        }
    }
    // The opposite direction: a not-built name that stands in no run list is a leftover or a
    // misspelling, and the loop above would never meet it.
    for (const auto& [name, family] : notBuilt) EXPECT_TRUE(listed.count(name)) << name << " (" << family << ")";
    EXPECT_EQ(rs().rules.size + rs().notBuilt.size, 1000u);
    // The name index must have as many entries as there are rule rows, so a rule added to the rows
    // needs its entry in the index as well.
    EXPECT_EQ(rs().byName.size, rs().rules.size);
}

TEST(RuleTable, SampleRowsReadBack) {
    struct Case {
        const char* name;
        const char* number;
        const char* path;
        int32_t kind;
        Shape shape;
        const char* reported;
        const char* message;
    };
    // The texts are compared byte by byte, umlauts and paragraph signs included, so this source
    // and the tables must use the same encoding. Parts such as $Zeitraum@-2@1@1$ are expected
    // exactly as stored, not filled in with a value.
    const Case cases[] = {
        {"Euer_600013", "600013", "/EUER/AnlEÜR801/AllgemeineAngaben/Euer_600013", 0, Shape::Single, "6000023",
         "Die Adressangaben zum Betrieb sind unvollständig, die Angaben Straße und Hausnummer, Postleitzahl und Ort "
         "sind gemeinsam anzugeben."},
        {"Vorsatzdaten_AbsName_Pflichtfeld_ravo", "10100",
         "/Vorsatzdat/Vorsatzdaten/Vorsatzdaten_AbsName_Pflichtfeld_ravo", 0, Shape::Single, "AbsName",
         "Der Absendername muss im Feld $AbsName@-2@1@1$ angegeben werden."},
        {"Vorsatzdaten_Zeitraum_VZ", "109000005", "/Vorsatzdat/Vorsatzdaten/Vorsatzdaten_Zeitraum_VZ", 0, Shape::Single,
         "Zeitraum", "Der Zeitraum im Feld $Zeitraum@-2@1@1$ muss dem Veranlagungsjahr entsprechen."},
        {"Euer_600645_HW_Ergaenzung_ravo", "600645",
         "/EUER/AnlEÜR801/Gewinnermittlung_Betriebsausgaben/Euer_600645_HW_Ergaenzung_ravo", 1, Shape::Single,
         "6007202",
         "Der steuerpflichtige Gewinn/Verlust entspricht nicht dem Gewinn vor Anwendung des § 4 Absatz 4a EStG "
         "zuzüglich des Hinzurechnungsbetrags nach § 4 Absatz 4a EStG."},
        {"Euer_600083", "600083", "/EUER/AnlEÜR801/Sachbereich15/Euer_600083", 0, Shape::Rows, "6007360",
         "Negative Eingabewerte bei der AfA auf bewegliche Wirtschaftsgüter sind nicht zulässig, sofern bei der "
         "Zuordnung zur Einkunftsart nicht der Wert 1 (= Einkünfte aus Land- und Forstwirtschaft) angegeben wurde."},
        {"Euer_600051", "600051", "/EUER/AnlEÜR801/Sachbereich15/Euer_600051", 0, Shape::Single, "6000019",
         "Es wurde eine Eintragung mit Wert ungleich 0 zu einem Abgang bei Grundstücken/grundstücksgleichen Rechten "
         "in der Anlage AVEÜR getätigt. Dies widerspricht der Eintragung \"NEIN\" bei der Frage, ob im "
         "Kalenderjahr/Wirtschaftsjahr Grundstücke/grundstücksgleiche Rechte entnommen oder veräußert wurden."},
        {"Euer_600577", "600577", "/EUER/AnlEÜR801/Gewinnermittlung_Betriebsausgaben/Euer_600577", 1, Shape::Single,
         "6000901",
         "Die Summe der eingegebenen Werte für die private Kfz-Nutzung und für die Wege zwischen Wohnung und "
         "Betriebsstätte übersteigt die Summe der Werte zu den Eintragungen, die als Fahrtkosten in Betracht kommen "
         "(tatsächliche Kraftfahrzeugkosten und andere Fahrtkosten; AfA auf bewegliche Wirtschaftsgüter; "
         "Schuldzinsen für Anlagevermögen)."},
        {"Euer_607722", "607722", "/AVEUER/AnlEÜRAnlV811/Summenpruefung/Euer_607722", 0, Shape::Single, "6007055",
         "Die sich im Abschnitt \"Grundstücke und grundstücksgleiche Rechte\" aus den erklärten Einzelwerten "
         "rechnerisch ergebende Summe des Buchwerts zu Beginn des Gewinnermittlungszeitraums anderer, zum Beispiel "
         "grundstücksgleicher Rechte, stimmt nicht mit dem erklärten Summenwert überein."},
        {"Euer_608167", "608167", "/AVEUER/AnlEÜRAnlV811/Summenpruefung/Euer_608167", 0, Shape::Rows, "6007386",
         "Der eingetragene Restwert am Ende des Gewinnermittlungszeitraums für den Sammelposten zum laufenden Jahr "
         "nach § 6 Absatz 2a EStG weicht vom rechnerischen Wert (Zugänge - AfA/Auflösungsbetrag) ab."},
        {"Euer_609004", "609004", "/AVEUER/AnlEÜRAnlV811/Pruefung_Summe_angegeben/Euer_609004", 0, Shape::Single,
         "6017406",
         "Bei den Sammelposten nach § 6 Absatz 2a EStG wurde der Buchwert zu Beginn des Gewinnermittlungszeitraums "
         "erklärt, der Auflösungsbetrag für den Sammelposten wurde jedoch nicht angegeben."},
    };
    for (const Case& c : cases) {
        const RuleDef& r = rule(c.name);
        EXPECT_STREQ(r.number, c.number) << c.name;
        EXPECT_STREQ(r.path, c.path) << c.name;
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.shape, c.shape) << c.name;
        EXPECT_STREQ(r.reportedField, c.reported) << c.name;
        EXPECT_STREQ(r.message, c.message) << c.name;
        EXPECT_FALSE(r.instanceMapping) << c.name;
        // Hooks are counted from 1, as the single hook of the rule set object test shows, so 0
        // means that the rule has none and is described by its table row alone.
        EXPECT_EQ(r.hook, 0u) << c.name;
        EXPECT_GT(r.sourceLine, 0u) << c.name;
    }
}

TEST(RuleTable, LiteralSetsInTheOrderGiven) {
    const std::vector<std::string> corporations = {"31", "32", "35", "36", "37", "39", "41", "42",
                                                   "43", "44", "45", "49", "51", "59", "61", "71",
                                                   "72", "73", "74", "79", "81", "82", "83", "91"};
    // The ten values from 20 to 29 come before the 24 of the corporations, 34 in all. The lists
    // are compared in order, so the same values in another sequence would fail.
    std::vector<std::string> partnerships = {"20", "21", "22", "23", "24", "25", "26", "27", "28", "29"};
    partnerships.insert(partnerships.end(), corporations.begin(), corporations.end());
    const std::map<std::string, std::vector<std::string>> want = {
        {"agriculture-forestry", {"1"}},
        {"natural-persons", {"11", "12", "13", "14", "15", "16", "19"}},
        {"corporations", corporations},
        {"partnerships-and-corporations", partnerships},
    };
    // With equal sizes and each expected name found below, the table cannot hold a further set
    // that nobody expects.
    ASSERT_EQ(rs().literalSets.size, want.size());
    for (const auto& [name, values] : want) {
        const LiteralSet* s = findLiteralSet(rs(), name.c_str());
        ASSERT_NE(s, nullptr) << name;
        std::vector<std::string> got;
        for (const char* v : rs().setValues.slice(s->values)) got.emplace_back(v);
        EXPECT_EQ(got, values) << name;
    }
    // The name asked for is a prefix of "natural-persons", so this shows that the lookup compares
    // whole names and gives nullptr when none fits.
    EXPECT_EQ(findLiteralSet(rs(), "natural-person"), nullptr);
}

// The nodes of a test in evaluation order: the common texts, "sum F@i{...}"
// (the first reference of the sum), or "op" for the others.
std::vector<std::string> evaluationOrder(const StepTest& t) {
    // The texts follow the stored sequence of the nodes, which is the order in which they are
    // evaluated. Sums over repetitions are handled before the common texts, and their reference
    // list must not be empty because front() is taken. A node without a common text becomes "op",
    // so for it a test can pin the place but not the operation.
    return nodeTexts(t, [](const ExprNode& n) {
        if (n.op == ExprOp::SumOverRepetitions) return "sum " + listText(n.list).front();
        return commonNodeText(n).value_or("op");
    });
}

TEST(RuleTable, OperandsAreEvaluatedInTheWrittenOrder) {
    // Line 63, lines 37 to 64, line 36, lines 23 to 35, the computed sum, then the declared sum.
    const StepTest& t614 = commonTest(rule("Euer_600614"), 2);
    EXPECT_EQ(t614.kind, TestKind::CompareNumbers);
    EXPECT_EQ(t614.op, 1);
    EXPECT_EQ(evaluationOrder(t614), (std::vector<std::string>{"num 6002701", "sum 6003201@-2{1,1}", "num 6003601",
                                                               "sum 6001401@-2{1,1}", "-", "+", "-", "num 6005301"}));
    // lhs and rhs are indices into the node table shared by all rules, so the first index of this
    // test is added. Of its eight nodes, offset 7 is the declared value and offset 6 is the last
    // operator, which carries the whole computed sum.
    EXPECT_EQ(t614.lhs, t614.nodes.first + 7);
    EXPECT_EQ(t614.rhs, t614.nodes.first + 6);
    // The nine summands from line 79 back to line 71, the sum from left to right, line 80 last.
    EXPECT_EQ(evaluationOrder(commonTest(rule("Euer_600648"), 2)),
              (std::vector<std::string>{"num 6006703", "num 6006702", "num 6004804", "num 6006401", "num 6007502",
                                        "num 6007402", "num 6007302", "num 6005601", "num 6005501", "-", "+", "+", "+",
                                        "+", "-", "+", "+", "num 6006801"}));
    // The literal is built before the value is read.
    EXPECT_EQ(evaluationOrder(commonTest(rule("Euer_600068"), 1)),
              (std::vector<std::string>{"lit 2050.00", "num 6004303"}));
    // The assessment year before the year of the end date.
    EXPECT_EQ(evaluationOrder(commonTest(rule("Euer_600081"), 3)),
              (std::vector<std::string>{"VZ", "lit 1", "op", "op", "-"}));
}

// The asset-schedule rules read their values in the order of their
// descriptions: a computed sum before the declared one, roll-forward terms
// from the last to the first, a literal before the value it is compared with.
TEST(RuleTable, AssetScheduleComparisonsReadInTheirOrder) {
    struct Case {
        const char* name;
        uint32_t step;
        int32_t op;
        std::vector<std::string> order;
    };
    // In Euer_608110 the terms are read from 6007040 back to 6007034; the "+" then joins 6007034
    // and 6007036, and the two "-" bring in 6007038 and 6007040. A reference with {1,1..99} covers
    // the rows 1 to 99, one with {1,1} a single place.
    const Case cases[] = {
        {"Euer_607702", 2, 1, {"sum 6007014@-2{1,1..99}", "num 6007015"}},
        {"Euer_607840", 2, 1, {"sum 6007039@-2{1,1}", "num 6007071"}},
        {"Euer_608006", 2, 1, {"num 6007021", "num 6007017", "num 6007015", "+", "-", "num 6007023"}},
        {"Euer_608055",
         2,
         1,
         {"num 6007323", "num 6007321", "num 6007319", "num 6007317", "num 6007315", "+", "-", "-", "-",
          "num 6007325"}},
        {"Euer_608068", 2, 1, {"num 6017393", "num 6017392", "-", "num 6017394"}},
        {"Euer_608071", 2, 1, {"num 6017397", "num 6017396", "-", "num 6017398"}},
        {"Euer_608110",
         2,
         1,
         {"num 6007040", "num 6007038", "num 6007036", "num 6007034", "+", "-", "-", "num 6007042"}},
        {"Euer_608167", 2, 1, {"num 6007385", "num 6007384", "-", "num 6007386"}},
        {"Euer_609003", 1, 1, {"lit 0", "num 6017406"}},
        {"Euer_600649", 1, 0, {"lit 0", "num 6007421"}},
    };
    for (const Case& c : cases) {
        const StepTest& t = commonTest(rule(c.name), c.step);
        ASSERT_EQ(t.kind, TestKind::CompareNumbers) << c.name;
        EXPECT_EQ(t.op, c.op) << c.name;
        EXPECT_EQ(evaluationOrder(t), c.order) << c.name;
        // The declared value is the left operand, the computed one the right.
        EXPECT_EQ(t.lhs, t.nodes.first + t.nodes.count - 1) << c.name;
        // The computed value ends directly before the declared one, whatever its length. With two
        // nodes, as in Euer_609003, the right operand is simply the literal 0 at offset 0.
        EXPECT_EQ(t.rhs, t.nodes.first + t.nodes.count - 2) << c.name;
    }
}

// The presence tests of the asset-schedule rules, step by step, with the
// references that each takes; per-row references take the state's row.
TEST(RuleTable, AssetSchedulePresenceTests) {
    struct Case {
        const char* name;
        std::vector<std::pair<TestKind, std::vector<std::string>>> steps;
    };
    const Case cases[] = {
        {"Euer_607861",
         {{TestKind::AnyPresent, {"6007245@-2{1,1..99}"}}, {TestKind::NonePresent, {"6007224@-2{1,1}"}}}},
        {"Euer_607702", {{TestKind::AllPresent, {"6007015@-2{1,1}"}}, {TestKind::AnyPresent, {"6007014@-2{1,1..99}"}}}},
        {"Euer_607834",
         {{TestKind::AllPresent, {"6007371@-2{1,1}"}},
          {TestKind::AnyPresent, {"6007319@-2{1,1}", "6007339@-2{1,1}", "6007359@-2{1,1}"}}}},
        {"Euer_608155",
         {{TestKind::AllPresent, {"6007324@-2{1,-1}"}},
          {TestKind::AnyPresent,
           {"6007314@-2{1,-1}", "6007316@-2{1,-1}", "6007318@-2{1,-1}", "6007320@-2{1,-1}", "6007322@-2{1,-1}"}}}},
        {"Euer_609005",
         {{TestKind::AnyPresent,
           {"6007394@-2{1,1}", "6017393@-2{1,1}", "6017397@-2{1,1}", "6017402@-2{1,1}", "6017406@-2{1,1}"}},
          {TestKind::NonePresent, {"6017399@-2{1,1}"}}}},
        {"Euer_609007",
         {{TestKind::NonePresent, {"6017398@-2{1,1}"}},
          {TestKind::AnyPresent, {"6017396@-2{1,1}", "6017397@-2{1,1}"}}}},
        {"Euer_600649", {{TestKind::AllPresent, {"6007421@-2{1,1}"}}}},
    };
    for (const Case& c : cases) {
        const RuleDef& r = rule(c.name);
        // Only the steps written in the case are compared, counted from 0, so a rule may have
        // more. For Euer_600649 the case covers step 0, the comparison test above step 1, and the
        // check after this loop step 2.
        for (uint32_t s = 0; s < c.steps.size(); ++s) {
            const StepTest& t = commonTest(r, s);
            EXPECT_EQ(t.kind, c.steps[s].first) << c.name << " step " << s;
            EXPECT_EQ(listText(t.list), c.steps[s].second) << c.name << " step " << s;
        }
    }
    const StepTest& mainForm = commonTest(rule("Euer_600649"), 2);
    EXPECT_EQ(mainForm.kind, TestKind::NonePresent);
    EXPECT_EQ(listText(mainForm.list), (std::vector<std::string>{"6006902@-2{1,1}", "6006903@-2{1,1}"}));
    // The references are built in the order of their first use: the end value, then the terms.
    EXPECT_EQ(refsOf(rule("Euer_608021")),
              (std::vector<std::string>{"6007123@-2{1,1}", "6007115@-2{1,1}", "6007117@-2{1,1}", "6007121@-2{1,1}"}));
}

// The interest-deduction rules make their literals, read their values and
// combine them in the order their descriptions give; the declared value is
// read last and is the left operand.
TEST(RuleTable, InterestDeductionComputationsInTheWrittenOrder) {
    struct Case {
        const char* rule;
        uint32_t step;
        int32_t op;
        std::vector<std::string> order;
    };
    // The literal 0 with "max" keeps a computed value from going below zero. In Euer_606422 a
    // value of -500 is multiplied by -1 and gives 500, while +500 gives -500 and ends as 0. In
    // Euer_606437 a value of 1000 gives 60, and a negative one ends as 0.
    const Case cases[] = {
        {"Euer_606416",
         2,
         1,
         {"num 6012403", "num 6012502", "num 6012602", "num 6012702", "+", "+", "+", "num 6012802"}},
        {"Euer_606421", 2, 1, {"lit 0", "num 6012802", "max", "num 6012201"}},
        {"Euer_606422", 2, 1, {"lit 0", "lit -1", "num 6012802", "*", "max", "num 6013702"}},
        {"Euer_606433", 2, 1, {"num 6012301", "num 6012201", "num 6012501", "-", "-", "num 6012601"}},
        {"Euer_606600", 1, 1, {"num 6006601", "num 6012501"}},
        {"Euer_606483", 1, 0, {"lit 0", "num 6012601"}},
        {"Euer_606487", 1, 2, {"lit 0", "num 6012601"}},
        {"Euer_606486", 2, 1, {"lit 0", "lit -1", "num 6012601", "*", "max", "num 6013502"}},
        {"Euer_606499", 1, 0, {"lit 0", "num 6013802"}},
        {"Euer_607430", 2, 1, {"num 6013202", "num 6013001", "num 6012901", "+", "-", "num 6013301"}},
        {"Euer_606437", 2, 1, {"lit 0", "lit 0.06", "num 6013301", "*", "round4 2", "max", "num 6013401"}},
        {"Euer_606453",
         2,
         1,
         {"num 6013802", "num 6013702", "num 6013602", "num 6013502", "+", "-", "-", "num 6013201"}},
        {"Euer_607428", 1, 0, {"lit 0", "num 6013201"}},
        {"Euer_606457", 2, 1, {"lit 0", "lit 2050", "num 6012302", "num 6012202", "-", "-", "max", "num 6013801"}},
        {"Euer_606475", 2, 1, {"num 6013401", "num 6013801", "min", "num 6013901"}},
        {"Euer_606476", 2, 1, {"num 6013901", "num 6007102"}},
    };
    for (const Case& c : cases) {
        // The member named rule does not hide the helper function here, because it is only reached
        // through c.
        const StepTest& t = commonTest(rule(c.rule), c.step);
        ASSERT_EQ(t.kind, TestKind::CompareNumbers) << c.rule;
        EXPECT_EQ(t.op, c.op) << c.rule;
        EXPECT_EQ(evaluationOrder(t), c.order) << c.rule;
        EXPECT_EQ(t.lhs, t.nodes.first + t.nodes.count - 1) << c.rule << ": the declared value is read last";
        EXPECT_EQ(t.rhs, t.nodes.first + t.nodes.count - 2) << c.rule;
    }
}

TEST(RuleTable, InterestDeductionRulesAskForTheAnnex) {
    for (const char* name : {"Euer_606411", "Euer_606412", "Euer_606464", "Euer_606602", "Euer_606612"}) {
        const RuleDef& r = rule(name);
        // Needed because the checks inside the loop run only for a matching step; without the flag
        // a rule that never asks for the annex would pass.
        bool found = false;
        // The step that asks for the annex may stand at any place among the common steps. Steps
        // inside groups are not searched.
        for (uint32_t s = 0; s < r.condition.steps.count; ++s) {
            const StepTest& t = commonTest(r, s);
            if (t.kind != TestKind::DataPartExists) continue;
            found = true;
            EXPECT_STREQ(t.text, "SZE") << name;
            EXPECT_EQ(t.occurrence, 1) << name;
            EXPECT_EQ(t.instance, -2) << name;
            EXPECT_FALSE(t.instanceOfState) << name;
        }
        EXPECT_TRUE(found) << name;
    }
}

// The book-value completeness rules come in pairs: the odd rule reports
// movements without the closing value, the even one the closing value without
// movements, both on the closing value and over the same movements. The sum
// rules test the one state, the row rules every row.
TEST(RuleTable, BookValueCompletenessPairs) {
    // 27 pairs, from 609501/609502 to 609553/609554. The step of 2 keeps number on the odd rule,
    // and number + 1 is its even partner.
    for (int number = 609501; number <= 609553; number += 2) {
        const std::string a = "Euer_" + std::to_string(number);
        const std::string b = "Euer_" + std::to_string(number + 1);
        const RuleDef& ra = rule(a.c_str());
        const RuleDef& rb = rule(b.c_str());
        // The first 14 pairs, up to 609527/609528, are sum rules with fixed indices {1,1}; the 13
        // pairs from 609529 on are row rules, whose references carry -1 for the row of the state.
        const bool rows = number >= 609529;
        for (const RuleDef* r : {&ra, &rb}) {
            EXPECT_EQ(r->shape, rows ? Shape::Rows : Shape::Single) << r->name;
            EXPECT_STREQ(r->path, (std::string("/AVEUER/AnlEÜRAnlV811/Summenpruefung/") + r->name).c_str());
            EXPECT_FALSE(r->instanceMapping) << r->name;
            // Has to stop the test when it fails, because steps 0 and 1 of both rules are taken
            // below. Together with the empty groups it also shows that the two steps are the whole
            // condition.
            ASSERT_EQ(r->condition.steps.count, 2u) << r->name;
            EXPECT_EQ(r->condition.groups.count, 0u) << r->name;
            for (const FieldRefSpec& f : rs().refs.slice(r->refs)) {
                EXPECT_EQ(refText(f), std::string(f.name) + (rows ? "@-2{1,-1}" : "@-2{1,1}")) << r->name;
            }
        }
        EXPECT_STREQ(ra.reportedField, rb.reportedField) << a;
        const StepTest& a1 = commonTest(ra, 0);
        const StepTest& a2 = commonTest(ra, 1);
        const StepTest& b1 = commonTest(rb, 0);
        const StepTest& b2 = commonTest(rb, 1);
        EXPECT_EQ(a1.kind, TestKind::AnyPresent) << a;
        EXPECT_EQ(a2.kind, TestKind::NonePresent) << a;
        EXPECT_EQ(b1.kind, TestKind::AllPresent) << b;
        EXPECT_EQ(b2.kind, TestKind::NonePresent) << b;
        const std::vector<std::string> movements = listText(a1.list);
        EXPECT_GE(movements.size(), 2u) << a;
        EXPECT_EQ(listText(b2.list), movements) << b;
        const std::vector<std::string> closing = listText(a2.list);
        ASSERT_EQ(closing.size(), 1u) << a;
        EXPECT_EQ(listText(b1.list), closing) << b;
        // The reference text starts with the seven digits of the field, for example 6007123 before
        // "@-2{1,1}", so this compares the field alone and leaves out its indices.
        EXPECT_EQ(closing[0].substr(0, 7), ra.reportedField) << a;
        // If the closing value were among the movements, the even rule could never report: it
        // would ask for the same value to be present and absent.
        for (const std::string& m : movements) EXPECT_NE(m, closing[0]) << a;
        // References are built in the order of their first use: shape A the
        // movements first, shape B the closing value first.
        EXPECT_EQ(refText(rs().refs[ra.refs.first + ra.refs.count - 1]), closing[0]) << a;
        // The even rule tests the closing value in its first step, so its reference comes first.
        // In the odd rule it is used only in the second step, which makes it the last one of the
        // slice.
        EXPECT_EQ(refText(rs().refs[rb.refs.first]), closing[0]) << b;
    }
}

TEST(RuleTable, CommonStepsThenGroupsAndAlternatives) {
    const RuleDef& r25 = rule("Euer_600025");
    EXPECT_EQ(r25.condition.steps.count, 2u);
    ASSERT_EQ(r25.condition.groups.count, 3u);
    const uint32_t groupSteps[] = {1, 2, 3};
    // The groups of all rules share one table, so g is an offset from the first group of this
    // rule. The groups have different lengths, which makes a swapped order visible.
    for (uint32_t g = 0; g < 3; ++g) {
        EXPECT_EQ(rs().groups[r25.condition.groups.first + g].steps.count, groupSteps[g]) << g;
    }
    const RuleDef& r23 = rule("Euer_600023");
    // A rule may do without common steps and keep its whole condition in groups, so code that
    // walks a condition must not expect a first step.
    EXPECT_EQ(r23.condition.steps.count, 0u);
    EXPECT_EQ(r23.condition.groups.count, 2u);
    // Each car-cost step: equal to 0, or else not given.
    const RuleDef& r564 = rule("Euer_600564");
    ASSERT_EQ(r564.condition.steps.count, 5u);
    // Starts at 1 because step 0 is not one of the car-cost steps. The two tests of a step are
    // alternatives, and their order is pinned: the comparison first, the absence second.
    for (uint32_t s = 1; s < 5; ++s) {
        ASSERT_EQ(rs().steps[r564.condition.steps.first + s].tests.count, 2u) << s;
        EXPECT_EQ(commonTest(r564, s, 0).kind, TestKind::CompareNumbers);
        EXPECT_EQ(commonTest(r564, s, 0).op, 3);
        EXPECT_EQ(commonTest(r564, s, 1).kind, TestKind::NonePresent);
    }
}

TEST(RuleTable, FieldReferencesAndTheTestsThatTakeThem) {
    const RuleDef& r83 = rule("Euer_600083");
    // A row rule may mix both kinds of reference: 6007360 is taken from the row of the state,
    // while 6000603 stays at {1,1} for all rows.
    EXPECT_EQ(refsOf(r83), (std::vector<std::string>{"6007360@-2{1,-1}", "6000603@-2{1,1}"}));
    // The disposals: item fields over rows 1 to 99, then the group sum.
    const RuleDef& r51 = rule("Euer_600051");
    const StepTest& any = commonTest(r51, 2);
    ASSERT_EQ(any.kind, TestKind::AnyPresent);
    const std::vector<std::string> disposals = listText(any.list);
    // Stops the test on another length, since the elements 0 and 9 are read next.
    ASSERT_EQ(disposals.size(), 10u);
    EXPECT_EQ(disposals[0], "6007020@-2{1,1..99}");
    EXPECT_EQ(disposals[9], "6007141@-2{1,1}");
    // Set, data-part and application-condition tests.
    const StepTest& set = commonTest(rule("Euer_600066"), 0);
    EXPECT_EQ(set.kind, TestKind::NotInSet);
    // The test stores the set and the field reference as indices, into the table of literal sets
    // and into the shared references, and not as names.
    EXPECT_STREQ(rs().literalSets[set.set].name, "natural-persons");
    EXPECT_EQ(refText(rs().refs[set.ref]), "6000602@-2{1,1}");
    const StepTest& sze = commonTest(rule("Euer_600068"), 2);
    EXPECT_EQ(sze.kind, TestKind::DataPartMissing);
    EXPECT_STREQ(sze.text, "SZE");
    EXPECT_EQ(sze.occurrence, 1);
    EXPECT_EQ(sze.instance, -2);
    const RuleDef& r44 = rule("Euer_600044");
    // The application condition carries its field as a text in the test itself, so the rule needs
    // no entry in the reference table.
    EXPECT_EQ(r44.refs.count, 0u);
    const StepTest& cond = commonTest(r44, 1);
    EXPECT_EQ(cond.kind, TestKind::ApplicationCondition);
    EXPECT_STREQ(cond.text, "Bescheid_gewuenscht");
    EXPECT_STREQ(cond.field, "6000017");
    const StepTest& plz = commonTest(rule("Euer_600014"), 1);
    EXPECT_EQ(plz.kind, TestKind::MatchesPattern);
    EXPECT_EQ(plz.op, 12);
    EXPECT_STREQ(plz.text, "[0-9]{5}");
}

}  // namespace
