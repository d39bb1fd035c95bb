// The rows a field holds per instance and occurrence, and the row sets the
// walks take them in: ranges across the two words of a set, the walk in
// ascending order, and what is not recorded.

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/eval/HeldRows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

std::vector<int> rowsIn(const RowMask& rows) {
    std::vector<int> out;
    for (int r = rows.next(0); r != 0; r = rows.next(r)) out.push_back(r);
    return out;
}

TEST(RowMask, RangesAndTheWalkInOrder) {
    RowMask rows;
    for (int r : {1, 2, 63, 64, 65, 99, 127, 0, 128, -1}) rows.insert(r);
    EXPECT_EQ(rowsIn(rows), (std::vector<int>{1, 2, 63, 64, 65, 99, 127}));
    EXPECT_EQ(rows.count(), 7);
    struct Case {
        int from, to;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {1, 99, {1, 2, 63, 64, 65, 99}},       {2, 64, {2, 63, 64}}, {64, 64, {64}}, {66, 98, {}},
        {0, 200, {1, 2, 63, 64, 65, 99, 127}}, {5, 3, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.from) + ".." + std::to_string(k.to));
        EXPECT_EQ(rowsIn(rows.within(k.from, k.to)), k.rows);
    }
    EXPECT_EQ(RowMask::all().within(1, 99).count(), 99);
    EXPECT_FALSE(RowMask::all().contains(0));
    RowMask other;
    other.insert(7);
    other |= rows.within(60, 70);
    EXPECT_EQ(rowsIn(other), (std::vector<int>{7, 63, 64, 65}));
}

TEST(HeldRows, ByFieldInstanceAndOccurrence) {
    HeldRows held;
    held.record(RtInternalIdentifier("6507014", {1, 1}, 1));
    held.record(RtInternalIdentifier("6507014", {1, 5}, 1));
    held.record(RtInternalIdentifier("6507014", {1, 99}, 2));
    held.record(RtInternalIdentifier("6507022", {1, 3}, 1));
    held.record(RtInternalIdentifier("6007014", {2, 4}, -2));
    held.record(RtInternalIdentifier("6007014", {1, 1, 1}, -2));  // three indices: not a row
    EXPECT_EQ(rowsIn(held.rowsOf("6507014", 1, 1)), (std::vector<int>{1, 5}));
    EXPECT_EQ(rowsIn(held.rowsOf("6507014", 2, 1)), (std::vector<int>{99}));
    EXPECT_TRUE(held.rowsOf("6507014", 3, 1).empty());
    EXPECT_EQ(rowsIn(held.rowsOf("6507022", 1, 1)), (std::vector<int>{3}));
    EXPECT_TRUE(held.rowsOf("6007014", -2, 1).empty());
    EXPECT_EQ(rowsIn(held.rowsOf("6007014", -2, 2)), (std::vector<int>{4}));
    EXPECT_EQ(held.fieldRows("6999999"), nullptr);
    EXPECT_TRUE(HeldRows::rowsOf(nullptr, 1, 1).empty());
}

TEST(HeldRows, ManyInstancesKeepTheirOwnRowsAsTheTableGrows) {
    // Instance and occurrence numbers that pack into keys alike (0, the
    // instance without a number, large ones) among thousands of instances.
    HeldRows held;
    const auto rowOf = [](int instance, int occurrence) { return 1 + ((instance * 7 + occurrence) % 127 + 127) % 127; };
    std::vector<std::pair<int, int>> keys = {{-2, 1}, {0, 0}, {0, 1}, {1, 0}, {16777215, 255}, {-2, 0}};
    for (int instance = 1; instance <= 3000; ++instance) keys.emplace_back(instance, 1 + instance % 3);
    for (const auto& [instance, occurrence] : keys) {
        held.record(RtInternalIdentifier("6507014", {occurrence, rowOf(instance, occurrence)}, instance));
        held.record(RtInternalIdentifier("6507014", {occurrence, 0}, instance));  // no row: not recorded
    }
    for (const auto& [instance, occurrence] : keys) {
        SCOPED_TRACE(std::to_string(instance) + "/" + std::to_string(occurrence));
        ASSERT_EQ(rowsIn(held.rowsOf("6507014", instance, occurrence)),
                  (std::vector<int>{rowOf(instance, occurrence)}));
    }
    EXPECT_TRUE(held.rowsOf("6507014", 3001, 1).empty());
    EXPECT_TRUE(held.rowsOf("6507014", 2, 1).empty());  // instance 2 holds occurrence 3 only
    EXPECT_TRUE(held.rowsOf("6507014", -1, -1).empty());
}

}  // namespace
}  // namespace kavrelrules_54_0
