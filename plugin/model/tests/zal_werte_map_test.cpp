/*
 * Exercises the ordered map from identifiers to texts by filling it in different ways and reading
 * it back through iteration, lookup and size. A helper builds the keys from a row, a usb and a
 * name, and a walk flattens the whole map into string pairs, so that one comparison covers order,
 * keys and values together. The tests go from replacing values and insertion order to the
 * stability of stored texts, shrinking, copying, moving and what the iterator hands out.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin/model/ZALWerteMap.h"

using ravo::zal2::ZALIdentifier;
using ravo::zal2::ZALWerteMap;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Flattens an identifier to name, usb and indices: row 3 with usb 1 becomes "/E/F@1,1,3", where
// the 1 after the @ is the usb and the next 1 the fixed first index.
std::string keyText(const ZALIdentifier& id) {
    std::string out = id.getName() + "@" + std::to_string(id.getUsb());
    for (const int i : id.getIndices()) out += "," + std::to_string(i);
    return out;
}

Entries walk(const ZALWerteMap& map) {
    Entries out;
    for (const auto& [id, value] : map) out.emplace_back(keyText(id), value);
    return out;
}

// The first index stays 1 and the row is the second. A key made without a usb shows up as -2 in
// the expected texts.
ZALIdentifier field(int row, int usb = ravo::zal2::kUsbNichtGesetzt, const char* name = "/E/F") {
    return ZALIdentifier(name, {1, row}, usb);
}

TEST(ZALWerteMap, ReplacedValuesReadBackAndLeaveTheirNeighboursAlone) {
    // Each step replaces the middle value; a text written where the old one
    // stood must not run into the value stored after it.
    const std::vector<std::string> steps = {"abc", "ab", "abc", "", "abcdefgh", "x", std::string(40000, 'L'), "y"};
    ZALWerteMap map;
    map.insert_or_assign(field(1), "before");
    map.insert_or_assign(field(2), "mid");
    map.insert_or_assign(field(3), "after");
    for (const std::string& value : steps) {
        // The trace is cut to ten characters, since one of the values is 40000 long.
        SCOPED_TRACE(value.substr(0, 10));
        map.insert_or_assign(field(2), value);
        EXPECT_EQ(walk(map), (Entries{{"/E/F@-2,1,1", "before"}, {"/E/F@-2,1,2", value}, {"/E/F@-2,1,3", "after"}}));
        EXPECT_EQ(map.size(), 3u);
    }
}

TEST(ZALWerteMap, ValuesOfOneNameComeOutOrderedWhateverTheOrderTheyCameIn) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> rowsAndUsbs;
    };
    const std::vector<Case> cases = {
        {"ascending", {{1, -2}, {2, -2}, {3, 1}, {4, 1}}},
        {"descending", {{4, 1}, {3, 1}, {2, -2}, {1, -2}}},
        {"interleaved", {{3, 1}, {1, -2}, {4, 1}, {2, -2}}},
        {"repeated", {{2, -2}, {2, -2}, {1, -2}, {3, 1}, {1, -2}, {4, 1}}},
    };
    // Rows and usbs rise together in this data, so the expected list is the same whether the usb
    // or the indices are compared first.
    const Entries expected = {{"/E/F@-2,1,1", "1"}, {"/E/F@-2,1,2", "2"}, {"/E/F@1,1,3", "3"}, {"/E/F@1,1,4", "4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZALWerteMap map;
        // The repeated case makes six calls for four keys; a key met again must not add an entry,
        // so the size stays 4.
        for (const auto& [row, usb] : c.rowsAndUsbs) map.try_emplace(field(row, usb), std::to_string(row));
        EXPECT_EQ(walk(map), expected);
        EXPECT_EQ(map.size(), 4u);
        for (const auto& [row, usb] : c.rowsAndUsbs) {
            const auto it = map.find(field(row, usb));
            ASSERT_NE(it, map.end());
            EXPECT_EQ(it.text(), std::to_string(row));
        }
        // Row 5 was not inserted at all. Row 1 was, but with usb -2, so asking for it with usb 1
        // must miss: the usb is part of the key.
        EXPECT_EQ(map.find(field(5, 1)), map.end());
        EXPECT_EQ(map.find(field(1, 1)), map.end());
    }
}

TEST(ZALWerteMap, TextsStayWhereTheyWereWhileMoreAreAdded) {
    ZALWerteMap map;
    map.try_emplace(field(1), "first");
    // The view is taken before the map grows. If later insertions moved stored texts, it would
    // point at freed or reused memory.
    const std::string_view first = map.find(field(1)).text();
    // Many short values and a few long ones fill several pieces of the arena.
    for (int row = 2; row < 20000; ++row) {
        // Rows 5000, 10000 and 15000 get the long text, the others a short one.
        map.try_emplace(field(row), row % 5000 == 0 ? std::string(30000, 'z') : "value " + std::to_string(row));
    }
    EXPECT_EQ(first, "first");
    EXPECT_EQ(map.find(field(19999)).text(), "value 19999");
    EXPECT_EQ(map.find(field(5000)).text(), std::string(30000, 'z'));
}

TEST(ZALWerteMap, ShrinkingKeepsEveryValueAndLaterOnesStillFindTheirPlace) {
    ZALWerteMap map;
    // Odd rows from 1 to 39 give 20 entries and leave gaps; the entry of the second name makes 21.
    for (int row = 1; row <= 40; row += 2) map.try_emplace(field(row), std::to_string(row));
    map.try_emplace(field(1, 1, "/E/G"), "g");
    const Entries before = walk(map);
    map.shrink_to_fit();
    EXPECT_EQ(walk(map), before);
    // Row 2 has to go between two entries that were there before the shrinking, and row 41 behind
    // the last row of its name.
    map.try_emplace(field(2), "2");
    map.insert_or_assign(field(41), "41");
    EXPECT_EQ(map.find(field(2)).text(), "2");
    EXPECT_EQ(map.size(), before.size() + 2);
    EXPECT_EQ(walk(map).front(), before.front());
    EXPECT_EQ(walk(map)[1], (std::pair<std::string, std::string>{"/E/F@-2,1,2", "2"}));
}

TEST(ZALWerteMap, ACopyKeepsItsOwnTextsAndAMoveKeepsThem) {
    ZALWerteMap original;
    original.insert_or_assign(field(1), "one");
    original.insert_or_assign(field(2, 1, "/E/G"), "two");
    ZALWerteMap copy(original);
    ZALWerteMap assigned;
    // The target already holds an entry, so the assignment has to replace the contents and not
    // merge them.
    assigned.insert_or_assign(field(9), "gone");
    assigned = original;
    // Written in place in the original's arena: the copies must not see it.
    original.insert_or_assign(field(1), "ONE");
    const Entries expected = {{"/E/F@-2,1,1", "one"}, {"/E/G@1,1,2", "two"}};
    EXPECT_EQ(walk(copy), expected);
    EXPECT_EQ(walk(assigned), expected);

    ZALWerteMap moved(std::move(copy));
    EXPECT_EQ(walk(moved), expected);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): the moved-from map is empty and usable
    copy.try_emplace(field(3), "three");
    EXPECT_EQ(walk(copy), (Entries{{"/E/F@-2,1,3", "three"}}));
    // The moved-from map has been filled again by now; the new owner must still find its own text.
    EXPECT_EQ(moved.find(field(2, 1, "/E/G")).text(), "two");
}

TEST(ZALWerteMap, TheIteratorsIdentifierSharesTheStoredNameAndIndices) {
    ZALWerteMap map;
    const ZALIdentifier key = field(7, 3);
    map.try_emplace(key, "v");
    const auto it = map.begin();
    const ZALIdentifier made = it.identifier();
    EXPECT_TRUE(made.getSharedName().sameAs(key.getSharedName()));
    EXPECT_TRUE(made.getSharedIndices().sameAs(key.getSharedIndices()));
    EXPECT_EQ(made.getUsb(), 3);
    EXPECT_EQ(&it->first, &(*it).first);  // one entry until the iterator moves on
    EXPECT_EQ(it->second, "v");
}

TEST(ZALWerteMap, AnIdentifierWithoutIndicesIsKeptAndShown) {
    ZALWerteMap map;
    map.insert_or_assign(ZALIdentifier(std::string("Kopf"), true), "k");
    // Stops the test on an empty map, because begin() is dereferenced next.
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first.getName(), "Kopf");
    EXPECT_TRUE(map.begin()->first.getIndices().empty());
    EXPECT_EQ(map.begin()->second, "k");
}

}  // namespace
