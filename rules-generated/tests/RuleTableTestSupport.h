#pragma once

// Shared pieces of the table checks of the generated rule families: the rule
// set, its rules by name and by source file, a rule's section and annexes, the
// tests of its steps, field references and reference lists as text, the frame
// of the item rules, the nodes of a test in evaluation order, the run lists'
// units, and the field table the rules were transcribed against.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules-generated/GeneratedRules.h"

namespace rule_table_test {

using namespace kavrelrules_54_0::rules;

inline const RuleSet& rs() { return ravo_77_2016::generatedRuleSet(); }

// The rule of the name; a test that asks for a rule that is not there fails.
inline const RuleDef& rule(const std::string& name) {
    const RuleDef* r = findRule(rs(), name.c_str());
    if (r == nullptr) throw std::runtime_error("no rule " + name);
    return *r;
}

// The unit a run list belongs to: its data part, or "part-independent".
inline std::string unit(const RunList& l) { return l.dataPart ? l.dataPart : "part-independent"; }

inline bool inFile(const RuleDef& r, const char* file) { return std::strcmp(r.sourceFile, file) == 0; }

inline bool inAnyOf(const RuleDef& r, std::span<const char* const> files) {
    for (const char* f : files) {
        if (inFile(r, f)) return true;
    }
    return false;
}

// The rules transcribed from the source file, in the order of the rule table.
inline std::vector<const RuleDef*> rulesOf(const char* file) {
    std::vector<const RuleDef*> out;
    for (const RuleDef& r : rs().rules) {
        if (inFile(r, file)) out.push_back(&r);
    }
    return out;
}

// The rules transcribed from any of the source files, in the order of the rule table.
inline std::vector<const RuleDef*> rulesOf(std::span<const char* const> files) {
    std::vector<const RuleDef*> out;
    for (const RuleDef& r : rs().rules) {
        if (inAnyOf(r, files)) out.push_back(&r);
    }
    return out;
}

// The path without the rule name.
inline std::string section(const RuleDef& r) {
    const std::string path = r.path;
    return path.substr(0, path.rfind('/'));
}

// The annexes a rule walks, comma-separated.
inline std::string annexes(const RuleDef& r) {
    std::string out;
    for (const char* a : rs().annexNames.slice(r.annexes)) out += (out.empty() ? "" : ",") + std::string(a);
    return out;
}

// A test of a step of the rule's common steps; `alternative` counts the tests joined by "or".
inline const StepTest& commonTest(const RuleDef& r, uint32_t step, uint32_t alternative = 0) {
    return rs().tests[rs().steps[r.condition.steps.first + step].tests.first + alternative];
}

// A field reference as text: name@instance{from..to,...}.
inline std::string refText(const FieldRefSpec& f) {
    std::string s = std::string(f.name) + "@" + std::to_string(f.instance);
    for (uint32_t i = 0; i < f.levelCount; ++i) {
        s += (i ? "," : "{") + std::to_string(f.levels[i].from);
        if (f.levels[i].to != f.levels[i].from) s += ".." + std::to_string(f.levels[i].to);
    }
    return s + "}";
}

// The references of a reference list; none for no list.
inline std::vector<const FieldRefSpec*> listRefs(uint32_t list) {
    std::vector<const FieldRefSpec*> out;
    if (list == kNone) return out;
    for (uint32_t item : rs().refListItems.slice(rs().refLists[list])) out.push_back(&rs().refs[item]);
    return out;
}

inline std::vector<std::string> listText(uint32_t list) {
    std::vector<std::string> out;
    for (const FieldRefSpec* f : listRefs(list)) out.push_back(refText(*f));
    return out;
}

inline std::vector<std::string> listNames(uint32_t list) {
    std::vector<std::string> out;
    for (const FieldRefSpec* f : listRefs(list)) out.emplace_back(f->name);
    return out;
}

// The references of a rule as text, in the order they are built.
inline std::vector<std::string> refsOf(const RuleDef& r) {
    std::vector<std::string> out;
    for (const FieldRefSpec& f : rs().refs.slice(r.refs)) out.push_back(refText(f));
    return out;
}

// The fields of an item rule: the description of the state's row, which it
// tests alone and reports on, and the row's values.
struct ItemRuleFields {
    const FieldRefSpec* description = nullptr;
    std::vector<const FieldRefSpec*> values;
};

// Checks the frame of an item rule (two steps: the description not given, then
// any of the values given) and gives its fields; call it under
// ASSERT_NO_FATAL_FAILURE.
inline void readItemRule(const RuleDef& r, ItemRuleFields& out) {
    ASSERT_EQ(r.condition.steps.count, 2u) << r.name;
    const StepTest& none = commonTest(r, 0);
    const StepTest& any = commonTest(r, 1);
    ASSERT_EQ(none.kind, TestKind::NonePresent) << r.name;
    ASSERT_EQ(any.kind, TestKind::AnyPresent) << r.name;
    const std::vector<const FieldRefSpec*> d = listRefs(none.list);
    ASSERT_EQ(d.size(), 1u) << r.name;
    EXPECT_STREQ(r.reportedField, d[0]->name) << r.name;
    out.description = d[0];
    out.values = listRefs(any.list);
}

// The row level of a reference as text: "1", "r" (the state's row) or "1..99".
inline std::string rowText(const FieldRefSpec& f) {
    const LevelRange& row = f.levels[f.levelCount - 1];
    if (row.from == kIndexOfState) return "r";
    if (row.from == row.to) return std::to_string(row.from);
    return std::to_string(row.from) + ".." + std::to_string(row.to);
}

// A reference as its field and row level: "F[r]".
inline std::string nameAndRow(const FieldRefSpec& f) { return std::string(f.name) + "[" + rowText(f) + "]"; }

// The text of a node that every family writes alike: "num F", "str F", "lit T",
// "VZ", the operation, or "round up n" / "round4 n"; nothing for the sums over
// repetitions and the other nodes, which the families write each in their way.
inline std::optional<std::string> commonNodeText(const ExprNode& n) {
    switch (n.op) {
        case ExprOp::ReadNumber: return std::string("num ") + rs().refs[n.ref].name;
        case ExprOp::ReadString: return std::string("str ") + rs().refs[n.ref].name;
        case ExprOp::Literal: return std::string("lit ") + n.text;
        case ExprOp::AssessmentYear: return "VZ";
        case ExprOp::Add: return "+";
        case ExprOp::Subtract: return "-";
        case ExprOp::Multiply: return "*";
        case ExprOp::Divide: return "/";
        case ExprOp::Max: return "max";
        case ExprOp::Min: return "min";
        case ExprOp::RoundUp: return "round up " + std::to_string(n.places);
        case ExprOp::RoundDown: return "round4 " + std::to_string(n.places);
        default: return std::nullopt;
    }
}

// One expression node as a short text: the common texts, "sum F +n" (the first
// reference and n further ones), or "other".
inline std::string nodeText(const ExprNode& n) {
    if (n.op == ExprOp::SumOverRepetitions) {
        const std::vector<const FieldRefSpec*> refs = listRefs(n.list);
        return "sum " + std::string(refs.front()->name) + " +" + std::to_string(refs.size() - 1);
    }
    return commonNodeText(n).value_or("other");
}

// The nodes of a test in evaluation order, each as `text(node)` writes it.
template <class NodeText>
std::vector<std::string> nodeTexts(const StepTest& t, NodeText text) {
    std::vector<std::string> out;
    for (uint32_t i = t.nodes.first; i < t.nodes.first + t.nodes.count; ++i) out.push_back(text(rs().nodes[i]));
    return out;
}

// A field of the field table the rules were transcribed against: its container and its number of rows.
struct FieldRow {
    std::string container;
    int maxRow = 0;
};

// Every field of the field table (rules-generated/tables/source/fields.tsv) by name.
inline const std::map<std::string, FieldRow>& sourceFieldTable() {
    static const std::map<std::string, FieldRow> table = [] {
        const char* root = std::getenv("RAVO_TEST_DATA");
        std::ifstream in(std::string(root != nullptr ? root : ".") + "/rules-generated/tables/source/fields.tsv");
        if (!in.good()) throw std::runtime_error("the field table cannot be read");
        std::map<std::string, FieldRow> out;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#' || line[0] == '!') continue;
            std::istringstream cols(line);
            std::string container, name, format, maxRow;
            std::getline(cols, container, '\t');
            std::getline(cols, name, '\t');
            std::getline(cols, format, '\t');
            std::getline(cols, maxRow, '\t');
            out[name] = FieldRow{container, std::stoi(maxRow)};
        }
        return out;
    }();
    return table;
}

}  // namespace rule_table_test
