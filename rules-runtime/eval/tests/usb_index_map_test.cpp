// The instance index map: dense numbers in order of first appearance, shared
// across data parts by raw number or by index-field value, and the faults of
// the index fields.

#include "rules-runtime/eval/UsbIndexMap.h"
#include "testing/FakeMetaDataValidierung.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

namespace kavrelrules_54_0 {
namespace {

// Checks how UsbIndexMap turns raw instance numbers into dense ones and back, in the two modes
// chosen by meta.usbIndexFieldNames. Without names the raw number itself is the key; with names,
// the value of the index field is. The names are set before a map is built on the meta data, and
// each test then registers identifiers before it resolves them.
class UsbIndexMapTest : public ::testing::Test {
protected:
    UsbIndexMapTest() {
        meta.addField("a1", "/A/a1", {1, 1}).maxUsb = 99999;
        meta.addField("b1", "/B/b1", {1, 1}).maxUsb = 99999;
        meta.addField("aNr", "/A/aNr", {1, 1}).maxUsb = 99999;
        meta.addField("bNr", "/B/bNr", {1, 1}).maxUsb = 99999;
        // No maxUsb here, unlike the other fields: the map leaves instance numbers of this field
        // as they are.
        meta.addField("plain", "/C/plain", {1, 1});
    }
    static RtInternalIdentifier id(const char* name, int usb) { return RtInternalIdentifier(name, {1, 1}, usb); }

    meta_test::FakeMetaDataValidierung meta;
};

// Raw 5 is met first and becomes 1, 3 becomes 2, and 7 becomes 3 on its first lookup. rawUsbOf
// goes the other way, so its argument carries the dense number.
TEST_F(UsbIndexMapTest, PlainModeNumbersRawInstancesDensely) {
    UsbIndexMap map(&meta);
    ASSERT_FALSE(map.isIndexFieldMode());
    map.registerIdentifier(id("a1", 5), "x");
    map.registerIdentifier(id("a1", 3), "x");
    map.registerIdentifier(id("b1", 5), "x");
    EXPECT_EQ(map.resolveUsb(id("a1", 5)), 1);
    EXPECT_EQ(map.resolveUsb(id("a1", 3)), 2);
    EXPECT_EQ(map.resolveUsb(id("b1", 5)), 1);
    EXPECT_EQ(map.resolveUsb(id("b1", 7)), 3);  // met now, recorded
    EXPECT_EQ(map.rawUsbOf(id("b1", 3)), 7);
    EXPECT_EQ(map.valueText(2), "3");
    EXPECT_EQ(map.valueText(9), "0");
    EXPECT_EQ(map.rawUsbOf(id("a1", 9)), 1);  // unknown number
    EXPECT_FALSE(map.usbIndexFieldsIncorrect());
}

TEST_F(UsbIndexMapTest, HighInstanceNumbersCostNoMoreThanLowOnes) {
    UsbIndexMap map(&meta);
    map.registerIdentifier(id("a1", 99999), "x");
    EXPECT_EQ(map.resolveUsb(id("a1", 99999)), 1);
    EXPECT_EQ(map.rawUsbOf(id("a1", 1)), 99999);
    EXPECT_EQ(map.instanceCount(), 1);
}

TEST_F(UsbIndexMapTest, UnsetAndUnknownInstancesStayAsTheyAre) {
    for (const bool indexFields : {false, true}) {
        // The map is built after this line, so the second pass runs in index field mode.
        if (indexFields) meta.usbIndexFieldNames = {"aNr"};
        UsbIndexMap map(&meta);
        EXPECT_EQ(map.resolveUsb(id("a1", -2)), -2);
        EXPECT_EQ(map.resolveUsb(id("a1", 0)), 0);
        EXPECT_EQ(map.resolveUsb(id("plain", 4)), 4);  // the field has no sub-area
        EXPECT_EQ(map.rawUsbOf(id("a1", -2)), -2);
    }
}

TEST_F(UsbIndexMapTest, IndexFieldModeSharesNumbersByValue) {
    meta.usbIndexFieldNames = {"aNr", "bNr"};
    UsbIndexMap map(&meta);
    ASSERT_TRUE(map.isIndexFieldMode());
    map.registerIdentifier(id("a1", 1), "17");  // not an index field: ignored
    map.registerIdentifier(id("aNr", 1), "200");
    map.registerIdentifier(id("bNr", 2), "200");
    map.registerIdentifier(id("bNr", 3), "300");
    EXPECT_EQ(map.resolveUsb(id("a1", 1)), 1);
    EXPECT_EQ(map.resolveUsb(id("b1", 2)), 1);
    EXPECT_EQ(map.resolveUsb(id("b1", 3)), 2);
    // Number 1 stands for the value 200, which is instance 1 in /A but instance 2 in /B; the
    // identifier's field decides which raw number comes back.
    EXPECT_EQ(map.rawUsbOf(id("b1", 1)), 2);
    EXPECT_EQ(map.valueText(1), "200");
    EXPECT_FALSE(map.usbIndexFieldsIncorrect());
    EXPECT_THROW(map.registerIdentifier(id("aNr", 4), "zwei"), boost::bad_lexical_cast);
}

TEST_F(UsbIndexMapTest, IndexFieldFaultsAreFlagged) {
    meta.usbIndexFieldNames = {"aNr"};
    {
        UsbIndexMap map(&meta);
        map.registerIdentifier(id("aNr", 1), "200");
        map.registerIdentifier(id("aNr", 2), "200");  // the same value twice in one group
        EXPECT_TRUE(map.usbIndexFieldsIncorrect());
    }
    {
        UsbIndexMap map(&meta);
        map.registerIdentifier(id("aNr", 1), "200");
        // The instance still gets the next free number, 2, and the fault shows only in the flag.
        EXPECT_EQ(map.resolveUsb(id("a1", 2)), 2);  // an instance without index value
        EXPECT_TRUE(map.usbIndexFieldsIncorrect());
    }
}

}  // namespace
}  // namespace kavrelrules_54_0
