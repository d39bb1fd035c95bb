// The variable store: setting, replacing, reading and removing names, for
// stores small enough to be searched in place and for stores large enough to
// keep an index by name, and across the size where one turns into the other.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ravo/print2/FormatState.h"
#include "ravo/print2/SimplyTypedMap.h"

using ravo::print2::BaseIntrusivePtr;
using ravo::print2::FormatState;
using ravo::print2::FormatStateVariables;
using ravo::print2::SimplyTypedMap;

namespace {

std::string nameOf(int i) { return "feld.eigenschaft." + std::to_string(i); }

std::string read(const SimplyTypedMap& map, const std::string& name) {
    std::string value;
    return map.getStringVariable(name, value) ? value : "<none>";
}

TEST(SimplyTypedMap, KeepsEveryNameWhateverItsSize) {
    for (const int size : {1, 5, 31, 32, 33, 64, 300}) {
        SimplyTypedMap map;
        for (int i = 0; i < size; ++i) map.setStringVariable(nameOf(i), "wert " + std::to_string(i));
        ASSERT_EQ(map.size(), static_cast<std::size_t>(size));
        // Replacing a value keeps one entry and changes its kind.
        for (int i = 0; i < size; i += 3) map.setIntVariable(nameOf(i), -i);
        EXPECT_EQ(map.size(), static_cast<std::size_t>(size)) << size;
        for (int i = 0; i < size; ++i) {
            const std::string expected = i % 3 == 0 ? std::to_string(-i) : "wert " + std::to_string(i);
            EXPECT_EQ(read(map, nameOf(i)), expected) << size << " " << i;
        }
        EXPECT_FALSE(map.isDefined(nameOf(size))) << size;
        EXPECT_FALSE(map.isDefined("feld.eigenschaft.")) << size;
        std::vector<std::string> names;
        for (int i = 0; i < size; ++i) names.push_back(nameOf(i));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(map.getNames(), names) << size;
    }
}

TEST(SimplyTypedMap, RemovingNamesLeavesTheOthersFindable) {
    struct Case {
        int size;
        int removeEvery;  // every n-th name is removed
    };
    for (const Case& c : {Case{10, 2}, Case{33, 2}, Case{40, 5}, Case{100, 3}, Case{32, 1}}) {
        SimplyTypedMap map;
        for (int i = 0; i < c.size; ++i) map.setUnsignedVariable(nameOf(i), static_cast<std::uint32_t>(i));
        int removed = 0;
        for (int i = 0; i < c.size; i += c.removeEvery) {
            EXPECT_TRUE(map.removeVariable(nameOf(i)));
            EXPECT_FALSE(map.removeVariable(nameOf(i)));
            ++removed;
        }
        EXPECT_EQ(map.size(), static_cast<std::size_t>(c.size - removed));
        for (int i = 0; i < c.size; ++i) {
            std::uint32_t value = 0;
            const bool kept = i % c.removeEvery != 0;
            EXPECT_EQ(map.getUnsignedVariable(nameOf(i), value), kept) << c.size << " " << i;
            if (kept) {
                EXPECT_EQ(value, static_cast<std::uint32_t>(i));
            }
        }
        // A removed name can be set again, and the store grows past its former size.
        for (int i = 0; i < c.size + 10; ++i) map.setStringVariable(nameOf(i), "neu");
        EXPECT_EQ(map.size(), static_cast<std::size_t>(c.size + 10));
        for (int i = 0; i < c.size + 10; ++i) EXPECT_EQ(read(map, nameOf(i)), "neu") << c.size << " " << i;
    }
}

// Names alike in length, middle and last character are still told apart, whether set, replaced or removed.
TEST(SimplyTypedMap, NamesAlikeInShapeStayApart) {
    const std::vector<std::string> names = {"feld.wert.1", "haru.wert.1", "k_xx.wert.1", "feld.wxrt.1", "a"};
    SimplyTypedMap map;
    for (std::size_t i = 0; i < names.size(); ++i) map.setStringVariable(names[i], std::to_string(i));
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(read(map, names[i]), std::to_string(i)) << names[i];
    EXPECT_FALSE(map.isDefined("xeld.wert.1"));
    EXPECT_FALSE(map.isDefined(""));
    EXPECT_TRUE(map.removeVariable("haru.wert.1"));
    EXPECT_FALSE(map.isDefined("haru.wert.1"));
    EXPECT_EQ(read(map, "feld.wert.1"), "0");
    EXPECT_EQ(read(map, "k_xx.wert.1"), "2");
    map.setStringVariable("", "leer");
    EXPECT_EQ(read(map, ""), "leer");
}

TEST(FormatStateVariables, InnerStoresHideOuterOnesAndExportsComeLast) {
    FormatState state;
    BaseIntrusivePtr<FormatStateVariables> globals;
    ASSERT_TRUE(state.getVariables(ravo::print2::SCOPE_GLOBAL, globals));
    state.getExportVariables()->setStringVariable("export.meta.telenummer", "4711");
    state.getExportVariables()->setStringVariable("k_leer", "aus dem Export");
    globals->setStringVariable("k_leer", " ");
    for (int i = 0; i < 40; ++i) globals->setStringVariable(nameOf(i), "global");
    BaseIntrusivePtr<FormatStateVariables> outer = state.enterElement(nullptr);
    outer->setStringVariable(nameOf(3), "aussen");
    BaseIntrusivePtr<FormatStateVariables> inner = state.enterElement(nullptr);
    inner->setStringVariable(nameOf(4), "innen");
    inner->setStringVariable("nur.innen", "innen");
    struct Case {
        std::string name;
        std::string value;
    };
    for (const Case& c : {Case{nameOf(3), "aussen"}, Case{nameOf(4), "innen"}, Case{nameOf(5), "global"},
                          Case{"k_leer", " "}, Case{"export.meta.telenummer", "4711"}, Case{"unbekannt", "<none>"}}) {
        std::string value;
        EXPECT_EQ(inner->getStringVariable(c.name, value) ? value : "<none>", c.value) << c.name;
    }
    state.leaveElement();
    std::string value;
    EXPECT_FALSE(outer->getStringVariable("nur.innen", value));
    ASSERT_TRUE(outer->getStringVariable(nameOf(4), value));
    EXPECT_EQ(value, "global");
    state.leaveElement();
}

}  // namespace
