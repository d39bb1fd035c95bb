// The entries of a path as the walk finds them: by sub-area instance, and by
// the row of a multi-row group within it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../WalkEntries.h"

using ravo::print2::DataEntry;
using ravo::print2::detail::WalkEntries;

namespace {

DataEntry entry(int usb, std::vector<int> indices, const std::string& value) {
    DataEntry e;
    e.name = "/A/B/1";
    e.usb = usb;
    e.indices = std::move(indices);
    e.value = value;
    return e;
}

// The entries as the data hold them: sorted by instance, then indices.
WalkEntries::Path pathOf(const std::vector<DataEntry>& entries) {
    WalkEntries::Path path;
    path.entries = &entries;
    for (const auto& e : entries) path.keys.push_back({e.usb, e.indices.empty() ? 0 : e.indices.back()});
    return path;
}

TEST(WalkEntries, FindsTheFirstEntryOfAnInstanceOrOfItsRow) {
    const std::vector<DataEntry> entries = {
        entry(-2, {1, 1}, "ohne"),   entry(1, {1, 1}, "p1 z1"), entry(1, {1, 2}, "p1 z2"),
        entry(1, {2, 2}, "p1 z2 b"), entry(3, {}, "p3"),        entry(3, {1, 1}, "p3 z1"),
    };
    const WalkEntries::Path path = pathOf(entries);
    struct Case {
        int usb;
        int mziRow;
        const char* value;  // null: none
    };
    const Case cases[] = {
        {-2, 0, "ohne"}, {1, 0, "p1 z1"}, {1, 2, "p1 z2"}, {1, 3, nullptr}, {2, 0, nullptr},
        {3, 0, "p3"},    {3, 1, "p3 z1"}, {4, 1, nullptr}, {-2, 1, "ohne"}, {-2, 2, nullptr},
    };
    for (const auto& c : cases) {
        const DataEntry* found = path.find(c.usb, c.mziRow);
        if (c.value == nullptr) {
            EXPECT_EQ(found, nullptr) << c.usb << "/" << c.mziRow;
        } else {
            ASSERT_NE(found, nullptr) << c.usb << "/" << c.mziRow;
            EXPECT_EQ(found->value, c.value) << c.usb << "/" << c.mziRow;
        }
    }
    EXPECT_EQ(path.ofUsb(1).size(), 3U);
    EXPECT_EQ(path.ofUsb(2).size(), 0U);
    EXPECT_EQ(path.ofUsb(3).front().row, 0);  // an entry without indices has no row
}

TEST(WalkEntries, APathWithoutDataFindsNothing) {
    const WalkEntries::Path none;
    EXPECT_EQ(none.find(-2, 0), nullptr);
    EXPECT_TRUE(none.ofUsb(1).empty());
    WalkEntries withoutService;
    const WalkEntries::Path& path = withoutService.of("/A/B/1");
    EXPECT_EQ(path.entries, nullptr);
    EXPECT_EQ(&withoutService.of("/A/B/1"), &path);  // looked up once
}

}  // namespace
