// The values of the formal check waiting to be stored: every value gives
// back its name, indices, instance and both texts exactly, however its texts
// compare, whatever their length, and however many values share the arena.

#include "rules-runtime/eval/CheckCommandPending.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

struct Given {
    std::vector<int> indices;
    int usb;
    std::string givenText;
    std::string value;
};

TEST(PendingValues, EveryValueComesBackAsAdded) {
    const std::string name = "6000020";
    const std::vector<Given> cases = {
        {{1, 3}, -2, "1,5", "1.5"},                                  // canonical differs
        {{1, 4}, -2, "same", "same"},                                // canonical the same
        {{}, 7, "", ""},                                             // no indices, empty texts
        {{1}, 0, "", "x"},                                           // only the canonical text
        {{1, 2, 3, 4, 5}, 99999, std::string(20000, 'g'), "short"},  // a large one on its own
        {{1, 99}, -2, std::string(70000, 'a'), std::string(70000, 'b')},
        {{2, 1}, 3, "after the large ones", "after the large ones"},
    };
    PendingValues pending;
    // Many small ones around them, so that the arena needs several pieces.
    std::vector<Given> all;
    for (int i = 0; i < 5000; ++i) {
        all.push_back({{1, i % 99 + 1, i}, i % 7, "g" + std::to_string(i), std::to_string(i) + "v"});
        if (i % 1000 == 0) all.insert(all.end(), cases.begin(), cases.end());
    }
    for (const Given& g : all) pending.add(name, g.indices, g.usb, g.givenText, g.value);
    ASSERT_EQ(pending.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const PendingValues::Value& v = pending[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(v.name, &name);
        EXPECT_EQ(v.order, i);
        EXPECT_EQ(v.usb, all[i].usb);
        EXPECT_EQ(std::vector<int>(v.indices().begin(), v.indices().end()), all[i].indices);
        EXPECT_EQ(v.givenText(), all[i].givenText);
        EXPECT_EQ(v.value(), all[i].value);
    }
    pending.clear();
    EXPECT_EQ(pending.size(), 0u);
    pending.add(name, std::vector<int>{4}, 1, "again", "again");
    EXPECT_EQ(pending[0].order, 0u);
    EXPECT_EQ(pending[0].value(), "again");
}

TEST(PendingValues, AValueAddedLaterLeavesTheEarlierInPlace) {
    const std::string name = "x";
    PendingValues pending;
    const PendingValues::Value& first = pending.add(name, std::vector<int>{1}, -2, "first", "1");
    for (int i = 0; i < 20000; ++i) pending.add(name, std::vector<int>{i}, -2, "more", "more");
    EXPECT_EQ(first.givenText(), "first");
    EXPECT_EQ(first.value(), "1");
    EXPECT_EQ(&pending[0], &first);
}

}  // namespace
}  // namespace kavrelrules_54_0
