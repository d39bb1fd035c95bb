// The dense index of stored values: which identifiers pack into a key, that
// a key finds what was stored under it (also after the table grew, and for
// instances in their column or kept apart from it), that a read's column
// path takes no part, and that a name not stored finds nothing.

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/eval/ValueSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

TEST(ValueSlots, PacksFieldInstanceOccurrenceAndRowAndLeavesTheRestToTheCaller) {
    ValueSlots slots;
    struct Case {
        const char* what;
        RtInternalIdentifier id;
        bool packs;
    };
    const Case cases[] = {
        {"main form", RtInternalIdentifier("6000401", {1, 1}, -2), true},
        {"participant, row 99", RtInternalIdentifier("6507014", {1, 99}, 500), true},
        {"instance 0", RtInternalIdentifier("6507014", {1, 1}, 0), true},
        {"three indices", RtInternalIdentifier("6507014", {1, 1, 1}, 1), false},
        {"no index", RtInternalIdentifier("/EUER", {}, -2), false},
        {"row beyond the key", RtInternalIdentifier("6507014", {1, 9000}, 1), false},
        {"occurrence beyond the key", RtInternalIdentifier("6507014", {300, 1}, 1), false},
        {"semantic index", RtInternalIdentifier("6507014", {1, -4}, 1, "", SemanticIndexSpec(std::string("7"))), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(slots.keyForStore(k.id) != 0, k.packs);
        EXPECT_EQ(slots.keyOf(k.id) != 0, k.packs);
    }
}

TEST(ValueSlots, FindsWhatWasStoredUnderEachKeyAndNothingElse) {
    ValueSlots slots;
    std::vector<RtInternalIdentifier> stored;
    for (int usb = 1; usb <= 200; ++usb) {
        for (int row = 1; row <= 40; ++row)
            stored.emplace_back(row % 2 ? "6507014" : "6507022", std::vector<int>{1, row}, usb);
    }
    for (std::uint32_t n = 0; n < stored.size(); ++n) {
        std::uint32_t& slot = slots.slotFor(slots.keyForStore(stored[n]));
        ASSERT_EQ(slot, ValueSlots::kNone);
        slot = n;
    }
    EXPECT_EQ(slots.size(), stored.size());
    for (std::uint32_t n = 0; n < stored.size(); ++n) ASSERT_EQ(slots.find(slots.keyOf(stored[n])), n);
    // Stored again: the same slot.
    EXPECT_EQ(slots.slotFor(slots.keyForStore(stored[7])), 7u);
    EXPECT_EQ(slots.size(), stored.size());
    // A read with a column path finds the field's value.
    const RtInternalIdentifier column("6507014", {1, 1}, 3, "Spalte", SemanticIndexSpec());
    EXPECT_EQ(slots.find(slots.keyOf(column)), slots.find(slots.keyOf(RtInternalIdentifier("6507014", {1, 1}, 3))));
    // Other instances, rows, occurrences and names find nothing.
    EXPECT_EQ(slots.find(slots.keyOf(RtInternalIdentifier("6507014", {1, 2}, 1))), ValueSlots::kNone);
    EXPECT_EQ(slots.find(slots.keyOf(RtInternalIdentifier("6507014", {2, 1}, 1))), ValueSlots::kNone);
    EXPECT_EQ(slots.find(slots.keyOf(RtInternalIdentifier("6507014", {1, 1}, 201))), ValueSlots::kNone);
    EXPECT_EQ(slots.keyOf(RtInternalIdentifier("6507015", {1, 1}, 1)), 0u);
    // A name stored after it was asked for is found.
    const RtInternalIdentifier later("6507015", {1, 1}, 1);
    slots.slotFor(slots.keyForStore(later)) = 12345;
    EXPECT_EQ(slots.find(slots.keyOf(later)), 12345u);
}

TEST(ValueSlots, NamesAskedInTurnEachFindTheirOwnValues) {
    // More names than the table of names asked lately holds, among them
    // names with the same last characters and names that end another.
    std::vector<std::string> names;
    for (int n = 0; n < 300; ++n) names.push_back("65" + std::to_string(10000 + n));
    for (const char* name : {"A-6507014", "B-6507014", "6507014", "7014", "/SE/SE_Beteiligter/6507014"})
        names.emplace_back(name);
    ValueSlots slots;
    for (std::uint32_t n = 0; n < names.size(); ++n) {
        slots.slotFor(slots.keyForStore(RtInternalIdentifier(names[n], {1, 1}, 1))) = n;
    }
    for (int round = 0; round < 2; ++round) {
        for (std::uint32_t n = 0; n < names.size(); ++n) {
            const std::uint32_t k = (n * 7 + static_cast<std::uint32_t>(round)) % names.size();
            SCOPED_TRACE(names[k]);
            ASSERT_EQ(slots.find(slots.keyOf(RtInternalIdentifier(names[k], {1, 1}, 1))), k);
            ASSERT_EQ(slots.keyOf(RtInternalIdentifier(names[k] + "x", {1, 1}, 1)), 0u);
        }
    }
}

TEST(ValueSlots, InstancesFarApartAndCloseTogetherEachFindTheirValue) {
    // A column of a field's occurrence and row grows with its instances; an
    // instance far beyond them is kept apart, and stays found once the
    // column has grown past it.
    struct Case {
        const char* what;
        std::vector<int> instances;  // stored in this order
    };
    const Case cases[] = {
        {"dense, in order", {1, 2, 3, 4, 5}},
        {"dense, backwards", {40, 39, 3, 2, 1}},
        {"main form and instance 0", {-2, 0, 1}},
        {"one far instance", {16777213}},
        {"far, then the column grows past it", {1, 200}},
        {"far ones among many", {1, 5000, 9000, 100000}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ValueSlots slots;
        std::vector<int> instances = k.instances;
        if (std::string(k.what).find("grows past") != std::string::npos) {
            for (int usb = 2; usb <= 400; ++usb) {
                if (usb != 200) instances.push_back(usb);
            }
        }
        std::uint32_t n = 0;
        for (const int usb : instances) {
            for (const int row : {1, 2}) {
                std::uint32_t& slot = slots.slotFor(slots.keyForStore(RtInternalIdentifier("6507014", {1, row}, usb)));
                ASSERT_EQ(slot, ValueSlots::kNone) << usb;
                slot = n++;
            }
        }
        EXPECT_EQ(slots.size(), n);
        n = 0;
        for (const int usb : instances) {
            for (const int row : {1, 2}) {
                const RtInternalIdentifier id("6507014", {1, row}, usb);
                ASSERT_EQ(slots.find(slots.keyOf(id)), n) << usb;
                ASSERT_EQ(slots.slotFor(slots.keyForStore(id)), n++) << usb;  // stored again: the same number
            }
            EXPECT_EQ(slots.find(slots.keyOf(RtInternalIdentifier("6507014", {1, 3}, usb))), ValueSlots::kNone);
            EXPECT_EQ(slots.find(slots.keyOf(RtInternalIdentifier("6507014", {2, 1}, usb))), ValueSlots::kNone);
        }
        EXPECT_EQ(slots.size(), n);
        for (const int usb : {-1, 6, 41, 199, 401, 16777212, 16777214}) {
            if (std::find(instances.begin(), instances.end(), usb) != instances.end()) continue;
            EXPECT_EQ(slots.find(slots.keyOf(RtInternalIdentifier("6507014", {1, 1}, usb))), ValueSlots::kNone) << usb;
        }
    }
}

}  // namespace
}  // namespace kavrelrules_54_0
