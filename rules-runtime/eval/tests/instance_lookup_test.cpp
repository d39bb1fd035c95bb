// The instances of the data parts found by number: every answer is the one
// the part's map gives, before and after the table is made, when the map
// grows after it was made, for parts of any numbering and for more parts
// asked in turn than tables are kept.

#include "rules-runtime/eval/InstanceLookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using Occurrences = InstanceLookup::Occurrences;

const std::set<int>* expected(const Occurrences& part, int instance) {
    const auto found = part.find(instance);
    return found == part.end() ? nullptr : &found->second;
}

// Asks for every instance from -2 to a little beyond the highest, many times over.
void expectSameAnswers(const InstanceLookup& lookup, const Occurrences& part, int rounds) {
    const int top = part.empty() ? 3 : part.rbegin()->first + 3;
    for (int round = 0; round < rounds; ++round) {
        for (int instance = -2; instance <= top; ++instance) {
            ASSERT_EQ(lookup.find(part, instance), expected(part, instance)) << "instance " << instance;
        }
    }
}

Occurrences partWith(const std::vector<int>& instances) {
    Occurrences part;
    for (int instance : instances) part[instance].insert(1);
    return part;
}

TEST(InstanceLookup, AnswersAsTheMapForEveryNumbering) {
    struct Case {
        std::string name;
        std::vector<int> instances;
    };
    std::vector<int> many;
    for (int i = 0; i <= 500; i += 2) many.push_back(i);
    const Case cases[] = {
        {"none", {}},
        {"zero only", {0}},
        {"from one, with gaps", {1, 2, 3, 7, 9}},
        {"every other of 500", many},
        {"below zero", {-1, 0, 1}},
        {"far apart", {1, 100000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InstanceLookup lookup;
        expectSameAnswers(lookup, partWith(c.instances), 4);
    }
}

TEST(InstanceLookup, SeesWhatIsAddedAfterItsTableWasMade) {
    InstanceLookup lookup;
    Occurrences part = partWith({1, 2, 3});
    expectSameAnswers(lookup, part, 8);
    part[5].insert(1);
    part[9].insert(2);
    lookup.changed();
    expectSameAnswers(lookup, part, 8);
    // An entry added between two asks each time.
    for (int instance = 10; instance < 60; ++instance) {
        part[instance].insert(1);
        lookup.changed();
        ASSERT_EQ(lookup.find(part, instance), expected(part, instance));
        ASSERT_EQ(lookup.find(part, instance + 1), nullptr);
    }
    expectSameAnswers(lookup, part, 2);
}

TEST(InstanceLookup, MorePartsInTurnThanTablesKept) {
    std::vector<Occurrences> parts;
    for (int p = 0; p < 7; ++p) parts.push_back(partWith({1, 2 + p, 10 + 3 * p}));
    const InstanceLookup lookup;
    for (int round = 0; round < 20; ++round) {
        for (const Occurrences& part : parts) {
            for (int instance = 0; instance < 35; ++instance) {
                ASSERT_EQ(lookup.find(part, instance), expected(part, instance));
            }
        }
    }
}

}  // namespace
}  // namespace kavrelrules_54_0
