#pragma once

// Inside the rule interpreter: what it prepares once per rule set (field
// references and lists, literal sets and numbers, the texts it hands to the
// controller, the resolved hooks) and the value slots of one run. Only the
// interpreter's own sources include this header.

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/eval/HeldRows.h"
#include "rules-runtime/eval/RuleInterpreter.h"
#include "rules-runtime/eval/ValueSets.h"
#include "rules-runtime/values/ZALDate.h"
#include "rules-runtime/values/ZALRationalNumber.h"
#include "rules-runtime/values/ZALValue.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace kavrelrules_54_0 {

struct RuleInterpreter::Prepared {
    struct RuleTexts {
        std::string path;
        std::string number;
        std::string reportedField;
        std::string message;
        std::string timingId;
        std::vector<std::string> annexes;
        // The references of the rule's row keys (RuleDef::rowKeys).
        std::vector<const FieldRef*> rowKeys;
    };

    std::vector<FieldRef> refs;                         // one per row of RuleSet::refs
    std::vector<std::vector<FieldRef>> lists;           // one per row of RuleSet::refLists
    std::vector<std::vector<std::string>> literalSets;  // the texts of each literal set, in order
    std::vector<RuleStringSet> literalStringSets;       // the same as the set tests take them
    std::vector<std::string> testTexts;                 // RuleSet::tests[i].text
    std::vector<std::string> testFields;                // RuleSet::tests[i].field
    // The field of an application condition at the state (instance of the
    // state, occurrence 1, row 1), per test; an unset reference for the others.
    std::vector<FieldRef> conditionRefs;
    std::vector<std::optional<ZALRationalNumber>> literalNumbers;  // per node; set for the literals
    std::vector<RuleTexts> rules;
    std::vector<RuleHook> hooks;
    std::size_t maxNodesPerTest = 0;
    const IMetaDataValidierung* assessmentYear = nullptr;
};

// The value of one expression node at the current state.
using NodeValue = std::variant<std::monostate, ZALRationalNumber, ZALString, ZALDate>;

struct RuleInterpreter::Run::Slots {
    std::vector<NodeValue> values;                      // the nodes of the test being evaluated, from its first node on
    RuleNumberMultiset extremes;                        // the operands of a Max or Min node
    std::vector<const HeldRows::FieldRows*> keyFields;  // the held rows of the running rule's keys
    // By test: the instances of the data part a data-part test names, once
    // the run has stored it; before, the count of stored parts when it was
    // found missing (a part is only ever added).
    struct DataPartOfTest {
        const std::map<int, std::set<int>>* instances = nullptr;
        std::size_t partsWhenMissing = static_cast<std::size_t>(-1);
    };
    std::vector<DataPartOfTest> dataParts;
};

// Fills the node- and test-level parts of prepared (the literal numbers, the
// literal sets as rule texts and the fields of the application conditions).
void prepareNodes(RuleInterpreter::Prepared& prepared, const rules::RuleSet& set);

}  // namespace kavrelrules_54_0
