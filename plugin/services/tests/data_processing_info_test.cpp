/*
 * Checks how DataProcessingInfo turns a list of key and value pairs into the permitted block count
 * and the receiver kind. Each test builds the object from a list, the module's own or a small
 * literal one, and reads the typed getters. The cases pin one lookup rule for both: the first
 * entry whose key matches exactly decides, and a missing key gives the default, 1 or F.
 */
#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>

#include <cstdint>
#include <string>

#include "plugin/steps/DataProcessingInfo.h"
#include "plugin/services/PluginInfo.h"

using ravo::zal2::DataProcessingInfo;
using ravo::zal2::PropertyList;

TEST(DataProcessingInfo, ModulePropertyListGivesTheDefaults) {
    const DataProcessingInfo info(ravo::plugin::pluginPropertyList());
    EXPECT_EQ(info.allowMultipleData(), 1u);
    EXPECT_EQ(info.validReceiver(), "F");
    EXPECT_EQ(ravo::zal2::readValidReceiver(info), "F");
    EXPECT_EQ(info.getProperties(), ravo::plugin::pluginPropertyList());
}

TEST(DataProcessingInfo, ListIsCopiedAtConstruction) {
    PropertyList list = {{"allowMultipleData", "3"}};
    DataProcessingInfo info(list);
    // A stored reference to the list would make the next read return 7 instead of 3.
    list[0].second = "7";
    EXPECT_EQ(info.allowMultipleData(), 3u);
    // The non-const accessor reaches the owned copy.
    info.getProperties().front().second = "9";
    // The getter looks the value up on each call; a number cached by the earlier read would still
    // be 3.
    EXPECT_EQ(info.allowMultipleData(), 9u);
}

TEST(DataProcessingInfo, AllowMultipleDataTakesTheFirstExactKey) {
    struct Case {
        const char* name;
        PropertyList list;
        std::uint32_t expected;
    };
    // 4294967295 is the largest value the unsigned 32-bit result holds. Keys are compared without
    // normalising case or blanks, so the two near misses fall back to 1.
    const Case cases[] = {
        {"absent", {{"isBetaVersion", "false"}}, 1},
        {"given", {{"allowMultipleData", "5"}}, 5},
        {"zero", {{"allowMultipleData", "0"}}, 0},
        {"largest", {{"allowMultipleData", "4294967295"}}, 4294967295u},
        {"first of two", {{"allowMultipleData", "2"}, {"allowMultipleData", "8"}}, 2},
        {"key differs in case", {{"AllowMultipleData", "4"}}, 1},
        {"key with blank", {{"allowMultipleData ", "4"}}, 1},
        {"after other keys", {{"a", "x"}, {"allowMultipleData", "6"}}, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataProcessingInfo(c.list).allowMultipleData(), c.expected) << c.name;
    }
}

TEST(DataProcessingInfo, AllowMultipleDataThatIsNoNumberRaisesTheConversionError) {
    // Conversion happens in the getter, so construction succeeds with all of these values.
    // 4294967296 is one above the 32-bit range, and "2x" shows that trailing characters are
    // refused, not cut off to give 2.
    for (const char* value : {"", "abc", "-1", "4294967296", "1,5", "2x"}) {
        const DataProcessingInfo info(PropertyList{{"allowMultipleData", value}});
        EXPECT_THROW(info.allowMultipleData(), boost::bad_lexical_cast) << '"' << value << '"';
    }
    // A bad later duplicate is never read.
    const DataProcessingInfo twice(PropertyList{{"allowMultipleData", "2"}, {"allowMultipleData", "x"}});
    EXPECT_EQ(twice.allowMultipleData(), 2u);
}

TEST(DataProcessingInfo, ValidReceiverIsTheFirstCharacterOrF) {
    struct Case {
        const char* name;
        PropertyList list;
        const char* expected;
    };
    const Case cases[] = {
        {"absent", {}, "F"},
        {"empty value", {{"validReceiver", ""}}, "F"},
        {"one character", {{"validReceiver", "L"}}, "L"},
        {"longer value", {{"validReceiver", "CS"}}, "C"},
        {"blank first", {{"validReceiver", " X"}}, " "},
        {"first of two", {{"validReceiver", "O"}, {"validReceiver", "X"}}, "O"},
        // The first entry decides, even when its value is empty.
        {"empty first of two", {{"validReceiver", ""}, {"validReceiver", "X"}}, "F"},
        {"key differs in case", {{"ValidReceiver", "X"}}, "F"},
    };
    for (const auto& c : cases) {
        const DataProcessingInfo info(c.list);
        EXPECT_EQ(info.validReceiver(), c.expected) << c.name;
        // The free function must agree with the member in every case, the defaults included.
        EXPECT_EQ(ravo::zal2::readValidReceiver(info), c.expected) << c.name;
    }
}
