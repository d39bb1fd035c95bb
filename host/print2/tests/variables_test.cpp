// The variable store: setting, replacing, reading and removing names, for
// stores small enough to be searched in place and for stores large enough to
// keep an index by name, and across the size where one turns into the other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../VariableWatch.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/SimplyTypedMap.h"

using ravo::print2::BaseIntrusivePtr;
using ravo::print2::FormatState;
using ravo::print2::FormatStateVariables;
using ravo::print2::SimplyTypedMap;
using ravo::print2::VariableName;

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
    const std::vector<std::string> names = {"feld.wert.1", "haru.wert.1", "k_xx.wert.1", "feld.wxrt.1", "a", "geld.wert.1"};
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

// Names of every length up to a few words that differ in one byte only, at any place, are told apart: set
// side by side, and set in a cleared store in the place where the other one was held before.
TEST(SimplyTypedMap, NamesDifferingInOneByteStayApart) {
    for (std::size_t length = 1; length <= 41; ++length) {
        std::string base;
        for (std::size_t i = 0; i < length; ++i) base.push_back(static_cast<char>('a' + i % 26));
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = base;
            other[at] = '#';
            SimplyTypedMap map;
            map.setStringVariable("vorher", "v");
            map.setStringVariable(base, "base");
            map.setStringVariable(other, "other");
            EXPECT_EQ(read(map, base), "base") << base << " " << other;
            EXPECT_EQ(read(map, other), "other") << base << " " << other;
            EXPECT_EQ(map.size(), 3U);
            map.clear();
            map.setStringVariable("vorher", "w");
            map.setStringVariable(other, "other again");
            EXPECT_FALSE(map.isDefined(base)) << base << " " << other;
            EXPECT_EQ(read(map, other), "other again") << base << " " << other;
            EXPECT_EQ(map.getNames(), (std::vector<std::string>{other, "vorher"})) << base;
        }
    }
}

// A store filled again after a clear with the names it held, in their order, in another order or only some
// of them, holds each name once with its new value and lists them in the order set, below and past the
// size where it keeps an index.
TEST(SimplyTypedMap, RefilledStoreHoldsEachNameOnceInTheOrderSet) {
    struct Case {
        const char* what;
        int size;
        std::function<int(int)> nameAt;  // the name set i-th after the clear
        int count;
    };
    const std::vector<Case> cases = {
        {"same order", 20, [](int i) { return i; }, 20},
        {"reversed", 20, [](int i) { return 19 - i; }, 20},
        {"every other", 20, [](int i) { return 2 * i; }, 10},
        {"same order past the index size", 40, [](int i) { return i; }, 40},
        {"shifted by one", 40, [](int i) { return i + 1; }, 40},
    };
    for (const Case& c : cases) {
        SimplyTypedMap map;
        for (int i = 0; i < c.size; ++i) map.setStringVariable(nameOf(i), "alt");
        map.clear();
        std::ostringstream expected;
        for (int i = 0; i < c.count; ++i) {
            map.setIntVariable(nameOf(c.nameAt(i)), i);
            map.setIntVariable(nameOf(c.nameAt(i)), i);  // a second time replaces
            expected << nameOf(c.nameAt(i)) << '=' << i << '\n';
        }
        EXPECT_EQ(map.size(), static_cast<std::size_t>(c.count)) << c.what;
        std::ostringstream dump;
        map.dump(dump);
        EXPECT_EQ(dump.str(), expected.str()) << c.what;
        for (int i = 0; i < c.size + 1; ++i) {
            bool set = false;
            for (int j = 0; j < c.count; ++j) set = set || c.nameAt(j) == i;
            EXPECT_EQ(map.isDefined(nameOf(i)), set) << c.what << " " << i;
        }
    }
}

// A cleared store forgets every name, whatever kind its values had, and takes new names of other kinds and
// sizes in the room left, below and past the size where it keeps an index.
TEST(SimplyTypedMap, ClearedStoreForgetsItsNamesAndTakesNewOnes) {
    struct Case {
        int before;  // names set before the clear
        int after;   // names set after it
    };
    for (const Case& c : {Case{5, 3}, Case{3, 5}, Case{40, 10}, Case{10, 40}, Case{33, 33}, Case{0, 4}}) {
        SimplyTypedMap map;
        for (int i = 0; i < c.before; ++i) {
            if (i % 3 == 0) map.setIntVariable(nameOf(i), -i);
            else map.setStringVariable(nameOf(i), std::string(static_cast<std::size_t>(40 + i), 'x'));
        }
        map.clear();
        EXPECT_EQ(map.size(), 0U) << c.before;
        for (int i = 0; i < c.before; ++i) EXPECT_FALSE(map.isDefined(nameOf(i))) << c.before << " " << i;
        // The new names differ from the old, and an old one comes back with a value of another kind.
        for (int i = 0; i < c.after; ++i) {
            const std::string name = i == 0 ? nameOf(1) : "neu." + std::to_string(i);
            if (i % 2 == 0) map.setStringVariable(name, "w" + std::to_string(i));
            else map.setUnsignedVariable(name, static_cast<std::uint32_t>(i));
        }
        EXPECT_EQ(map.size(), static_cast<std::size_t>(c.after)) << c.before << " " << c.after;
        for (int i = 0; i < c.after; ++i) {
            const std::string name = i == 0 ? nameOf(1) : "neu." + std::to_string(i);
            EXPECT_EQ(read(map, name), i % 2 == 0 ? "w" + std::to_string(i) : std::to_string(i)) << name;
        }
        for (int i = 2; i < c.before; ++i) EXPECT_FALSE(map.isDefined(nameOf(i))) << c.before << " " << i;
        std::ostringstream dump;
        map.dump(dump);
        const std::string dumped = dump.str();
        EXPECT_EQ(static_cast<int>(std::count(dumped.begin(), dumped.end(), '\n')), c.after);
    }
}

// A name with its key and the same name as a text are one variable: whichever way it is set, it reads the
// same either way, in a store searched in place, in one with an index, and in a store refilled after a
// clear and after a removal (where the keys kept in the room left are those of other names).
TEST(SimplyTypedMap, NamesWithTheirKeysAreTheirTexts) {
    struct Case {
        const char* what;
        int size;
        int removed;  // the name removed before the clear, -1 for none
    };
    for (const Case& c : {Case{"searched in place", 5, -1}, Case{"with an index", 40, -1},
                          Case{"refilled after a removal", 12, 3}, Case{"indexed, after a removal", 40, 0}}) {
        SimplyTypedMap map;
        std::vector<VariableName> names;
        for (int i = 0; i < c.size; ++i) names.emplace_back(nameOf(i));
        for (int i = 0; i < c.size; ++i) map.setStringVariable(nameOf(i), "alt");
        if (c.removed >= 0) {
            ASSERT_TRUE(map.removeVariable(nameOf(c.removed))) << c.what;
            map.clear();
        }
        for (int i = 0; i < c.size; ++i) {
            if (i % 3 == 0) map.setStringVariable(names[i], "text " + std::to_string(i));
            else if (i % 3 == 1) map.setIntVariable(names[i], -i);
            else map.setUnsignedVariable(nameOf(i), static_cast<std::uint32_t>(i));
        }
        ASSERT_EQ(map.size(), static_cast<std::size_t>(c.size)) << c.what;
        for (int i = 0; i < c.size; ++i) {
            const std::string expected = i % 3 == 0 ? "text " + std::to_string(i) : std::to_string(i % 3 == 1 ? -i : i);
            std::string byKey;
            ASSERT_TRUE(map.getStringVariable(names[i], byKey)) << c.what << " " << i;
            EXPECT_EQ(byKey, expected) << c.what << " " << i;
            EXPECT_EQ(read(map, nameOf(i)), expected) << c.what << " " << i;
            std::int32_t whole = 0;
            std::uint32_t positive = 0;
            EXPECT_EQ(map.getIntVariable(names[i], whole), i % 3 != 0) << c.what << " " << i;
            EXPECT_EQ(map.getUnsignedVariable(names[i], positive), i % 3 == 2) << c.what << " " << i;
            EXPECT_TRUE(map.isDefined(names[i])) << c.what << " " << i;
        }
        EXPECT_FALSE(map.isDefined(VariableName(nameOf(c.size)))) << c.what;
        EXPECT_FALSE(map.isDefined(VariableName("feld.eigenschaft."))) << c.what;
    }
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
        const VariableName name(c.name);
        EXPECT_EQ(inner->getStringVariable(name, value) ? value : "<none>", c.value) << c.name;
        EXPECT_EQ(inner->isDefined(name), c.value != "<none>") << c.name;
    }
    state.leaveElement();
    std::string value;
    EXPECT_FALSE(outer->getStringVariable("nur.innen", value));
    ASSERT_TRUE(outer->getStringVariable(nameOf(4), value));
    EXPECT_EQ(value, "global");
    state.leaveElement();
}

// An element entered after another was left starts with no variables of its own, has a new context id and
// sees the store it is entered in; a store that someone still holds after its element was left keeps
// its variables.
TEST(FormatStateVariables, ElementsEnteredAfterOthersLeftStartAnew) {
    FormatState state;
    BaseIntrusivePtr<FormatStateVariables> kept;
    std::vector<std::uint32_t> ids;
    for (int round = 0; round < 4; ++round) {
        BaseIntrusivePtr<FormatStateVariables> outer = state.enterElement(nullptr);
        ids.push_back(outer->getContextId());
        EXPECT_EQ(outer->ownVariables().size(), 0U) << round;
        EXPECT_FALSE(outer->isDefined("runde")) << round;
        outer->setIntVariable("runde", round);
        {
            BaseIntrusivePtr<FormatStateVariables> inner = state.enterElement(nullptr);
            ids.push_back(inner->getContextId());
            EXPECT_EQ(inner->ownVariables().size(), 0U) << round;
            std::int32_t seen = -1;
            EXPECT_TRUE(inner->getIntVariable("runde", seen));
            EXPECT_EQ(seen, round);
            EXPECT_EQ(inner->getEnclosing(), outer);
            inner->setStringVariable("innen", std::string(30, static_cast<char>('a' + round)));
            if (round == 1) kept = inner;
        }
        state.leaveElement();
        outer = {};
        state.leaveElement();
    }
    std::vector<std::uint32_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    ASSERT_TRUE(kept);
    std::string value;
    ASSERT_TRUE(kept->getStringVariable("innen", value));
    EXPECT_EQ(value, std::string(30, 'b'));
    std::int32_t round = -1;
    ASSERT_TRUE(kept->getIntVariable("runde", round));
    EXPECT_EQ(round, 1);
}

// A value read into a string that held another text, or a number, replaces it whole.
TEST(FormatStateVariables, AValueReadReplacesWhatTheStringHeld) {
    FormatState state;
    BaseIntrusivePtr<FormatStateVariables> store = state.enterElement(nullptr);
    store->setStringVariable("kurz", "ab");
    store->setStringVariable("lang", std::string(40, 'x'));
    store->setIntVariable("zahl", -12);
    store->setUnsignedVariable("positiv", 7U);
    std::string value(64, 'y');
    for (const auto& [name, expected] :
         std::vector<std::pair<std::string, std::string>>{{"lang", std::string(40, 'x')},
                                                          {"kurz", "ab"},
                                                          {"zahl", "-12"},
                                                          {"positiv", "7"},
                                                          {"lang", std::string(40, 'x')}}) {
        ASSERT_TRUE(store->getStringVariable(name, value)) << name;
        EXPECT_EQ(value, expected) << name;
        EXPECT_EQ(read(store->ownVariables(), name), expected) << name;
    }
    EXPECT_FALSE(store->getStringVariable("fehlt", value));
    EXPECT_EQ(value, std::string(40, 'x'));  // left as it was
    state.leaveElement();
}

// The count of values set tells any change of a store; the watch tells a read of its names through the
// lookup or a store, and nothing else.
TEST(FormatStateVariables, WritesAreCountedAndWatchedNamesNoted) {
    namespace detail = ravo::print2::detail;
    FormatState state;
    BaseIntrusivePtr<FormatStateVariables> globals;
    ASSERT_TRUE(state.getVariables(ravo::print2::SCOPE_GLOBAL, globals));
    globals->setStringVariable("haru.seitennummer", "1");
    BaseIntrusivePtr<FormatStateVariables> store = state.enterElement(nullptr);
    store->setStringVariable("k_text", "t");
    const std::string number = "haru.seitennummer";
    const std::string count = "haru.seitengesamt";
    struct Case {
        const char* what;
        std::function<void()> act;
        bool counted;
        bool noted;
    };
    std::string value;
    std::int32_t whole = 0;
    const std::vector<Case> cases = {
        {"set a text", [&] { store->setStringVariable("k_neu", "n"); }, true, false},
        {"set a number", [&] { store->setIntVariable("k_zahl", 3); }, true, false},
        {"set by a name with its key", [&] { store->setUnsignedVariable(VariableName("k_zahl"), 4U); }, true, false},
        {"replace a value", [&] { store->setStringVariable("k_text", "u"); }, true, false},
        {"set an export", [&] { state.getExportVariables()->setStringVariable("export.x", "1"); }, true, false},
        {"remove a name", [&] { static_cast<void>(state.getExportVariables()->removeVariable("export.x")); }, true,
         false},
        {"read another name", [&] { static_cast<void>(store->getStringVariable("k_text", value)); }, false, false},
        {"read the page number", [&] { static_cast<void>(store->getStringVariable(number, value)); }, false, true},
        {"ask for the page count", [&] { static_cast<void>(store->isDefined(count)); }, false, true},
        {"read the number as a number", [&] { static_cast<void>(store->getIntVariable(number, whole)); }, false, true},
        {"read a store alone", [&] { static_cast<void>(globals->ownVariables().isDefined(number)); }, false, true},
        {"read the page number by its name with its key",
         [&] { static_cast<void>(store->getStringVariable(VariableName(number), value)); }, false, true},
        {"read a store alone by a name with its key",
         [&] { static_cast<void>(globals->ownVariables().getIntVariable(VariableName(number), whole)); }, false, true},
    };
    for (const Case& c : cases) {
        detail::VariableWatch watch;
        watch.names[0] = &number;
        watch.names[1] = &count;
        const std::uint64_t before = detail::variableWrites();
        detail::watchVariableReads(&watch);
        c.act();
        detail::watchVariableReads(nullptr);
        EXPECT_EQ(detail::variableWrites() != before, c.counted) << c.what;
        EXPECT_EQ(watch.read, c.noted) << c.what;
    }
    // No watch, no note: reading afterwards changes nothing of a watch let go.
    detail::VariableWatch idle;
    idle.names[0] = &number;
    static_cast<void>(store->getStringVariable(number, value));
    EXPECT_FALSE(idle.read);
    state.leaveElement();
}

}  // namespace
