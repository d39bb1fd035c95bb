// The slots of field names: one number per name for the whole process, the
// number a built reference carries, and the reads of the run's store by slot
// (values, presence, rejection, held rows, formats), which must answer
// exactly as the reads by name, also for names that hold nothing.

#include "EvalTestSupport.h"
#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/eval/FieldSlots.h"
#include "rules-runtime/eval/FormatsByName.h"
#include "testing/FakeMetadata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using eval_test::RunFixture;

// The names are close to each other on purpose: one is the start of another, one is the last part
// of a path, and one is empty. Each must still get a real slot of its own.
TEST(FieldSlots, EachNameKeepsItsOwnNumber) {
    const std::vector<std::string> names = {"6000017", "6000018", "60000170", "/EUER/AnlEUR/Allgemein/6000017", "", "x"};
    std::vector<FieldSlot> slots;
    for (const std::string& name : names) slots.push_back(fieldSlotOf(name));
    for (std::size_t a = 0; a < names.size(); ++a) {
        SCOPED_TRACE(names[a]);
        EXPECT_NE(slots[a], kNoFieldSlot);
        // Asked again after the other names have got their slots: the number must not move, since
        // built references carry it with them.
        EXPECT_EQ(fieldSlotOf(names[a]), slots[a]);
        for (std::size_t b = a + 1; b < names.size(); ++b) EXPECT_NE(slots[a], slots[b]) << names[b];
    }
}

TEST(FieldSlots, ABuiltReferenceCarriesTheSlotOfItsName) {
    struct Case {
        const char* what;
        FieldRef ref;
        FieldSlot expected;
    };
    // Not const, so that the last but one case can move from it; the copy has to be taken before
    // that.
    FieldRef copied = FieldRefBuilder().setName("6500002").setFlag(true).setFirst(-1).addIndex(1).build();
    const FieldRef copy(copied);
    const Case cases[] = {
        {"field key", FieldRefBuilder().setName("6000017").setFlag(true).setFirst(-2).addIndex(1).addIndex(1).build(),
         fieldSlotOf("6000017")},
        {"path", FieldRefBuilder().setName("/EUER/AnlEUR").setFirst(-2).addIndex(1).build(),
         fieldSlotOf("/EUER/AnlEUR")},
        {"from the text form", parseFieldRef("6000020@-2@1@1-99"), fieldSlotOf("6000020")},
        {"from an identifier", fieldRefFromIdentifier(RtInternalIdentifier("StNr", {1, 1}, -2)), fieldSlotOf("StNr")},
        {"a copy", copy, fieldSlotOf("6500002")},
        {"moved", std::move(copied), fieldSlotOf("6500002")},
        {"not built", FieldRef(), kNoFieldSlot},
    };
    // The slot is set when a reference is built and travels with copies and moves. A reference
    // that was never built carries kNoFieldSlot.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.ref.slot(), k.expected);
    }
}

class FieldSlotReadTest : public ::testing::Test, public RunFixture {
protected:
    // Fills the store once for each test. Instance 7 is the number given from outside; the tests
    // read that participant as instance 1.
    FieldSlotReadTest() {
        for (const int row : {1, 4}) store("6000020", {1, row}, -2, "5" + std::to_string(row));
        store("6000017", {1, 1}, -2, "100");
        store("6500001", {1, 1}, 7, "a");
        // Only identifiers that do not pack into the dense keys.
        context.storeValue(RtInternalIdentifier("/EUER", {}, -2), "e", "e");
        // The same name also holds "100" under two indices, so a read by slot must still tell the
        // occurrences apart by their indices.
        context.storeValue(RtInternalIdentifier("6000017", {1, 1, 1}, -2), "3", "3");
        // Rejected without a stored value: the field has no value but still counts among the held
        // rows.
        reject("6500002", {1, 2}, 7);
        context.indexIdentifiers();
    }
};

// Each read is made twice, with the slot of the name and with kNoFieldSlot, where only the name in
// the identifier can lead to the field. Both must answer alike.
TEST_F(FieldSlotReadTest, ReadsBySlotAnswerAsReadsByName) {
    struct Case {
        const char* what;
        RtInternalIdentifier id;
        // Null means that nothing is held: hasValue() is false and getValue() gives an empty text.
        const char* value;
        bool rejected;
    };
    const Case cases[] = {
        {"main form", RtInternalIdentifier("6000017", {1, 1}, -2), "100", false},
        {"a row", RtInternalIdentifier("6000020", {1, 4}, -2), "54", false},
        {"a row without a value", RtInternalIdentifier("6000020", {1, 2}, -2), nullptr, false},
        {"participant", RtInternalIdentifier("6500001", {1, 1}, 1), "a", false},
        {"other participant", RtInternalIdentifier("6500001", {1, 1}, 2), nullptr, false},
        {"rejected", RtInternalIdentifier("6500002", {1, 2}, 1), nullptr, true},
        {"not rejected beside it", RtInternalIdentifier("6500002", {1, 1}, 1), nullptr, false},
        {"no index", RtInternalIdentifier("/EUER", {}, -2), "e", false},
        {"three indices", RtInternalIdentifier("6000017", {1, 1, 1}, -2), "3", false},
        {"known to the metadata, never stored", RtInternalIdentifier("StNr", {1, 1}, -2), nullptr, false},
        {"unknown name", RtInternalIdentifier("Quatsch", {1, 1}, -2), nullptr, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const FieldSlot field : {fieldSlotOf(k.id.getName()), kNoFieldSlot}) {
            EXPECT_EQ(context.hasValue(k.id, field), k.value != nullptr);
            EXPECT_EQ(context.getValue(k.id, field), k.value != nullptr ? k.value : "");
            // The addresses are compared, so both ways must lead to the same string object and not
            // to equal copies, also where nothing is held.
            EXPECT_EQ(&context.getValue(k.id, field), &context.getValue(k.id));
            EXPECT_EQ(context.isRejected(k.id, field, false), k.rejected);
            // With true as the last argument the table gives no expected answer; the read by name
            // is the measure.
            EXPECT_EQ(context.isRejected(k.id, field, true), context.isRejected(k.id, true));
        }
    }
}

// The rejection comes after indexIdentifiers() has run, so reads by slot must not depend on what
// was known at that time. The row beside it stays unaffected.
TEST_F(FieldSlotReadTest, AFieldRejectedWhileTheRulesRunIsRejectedBySlot) {
    const RtInternalIdentifier id("6000017", {1, 1}, -2);
    ASSERT_FALSE(context.isRejected(id, fieldSlotOf("6000017"), false));
    context.rejectField(id);
    EXPECT_TRUE(context.isRejected(id, fieldSlotOf("6000017"), false));
    EXPECT_FALSE(context.isRejected(RtInternalIdentifier("6000017", {1, 2}, -2), fieldSlotOf("6000017"), false));
}

TEST_F(FieldSlotReadTest, HeldRowsBySlotAreTheHeldRowsByName) {
    struct Case {
        const char* name;
        int instance;
        int first;
    };
    const Case cases[] = {
        {"6000020", -2, 1}, {"6000020", -2, 2}, {"6500002", 1, 1}, {"6500001", 1, 1}, {"StNr", -2, 1}, {"Quatsch", -2, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // This reference is still read after the calls by slot, so they must neither replace nor
        // overwrite the mask it refers to.
        const RowMask& byName = context.heldRows(k.name, k.instance, k.first);
        for (const FieldSlot field : {fieldSlotOf(k.name), kNoFieldSlot}) {
            const RowMask& bySlot = context.heldRows(field, k.name, k.instance, k.first);
            EXPECT_EQ(bySlot.count(), byName.count());
            // ASSERT ends the test at the first differing row instead of reporting each one up to
            // kMaxRow.
            for (int row = 1; row <= RowMask::kMaxRow; ++row) ASSERT_EQ(bySlot.contains(row), byName.contains(row));
        }
    }
    EXPECT_TRUE(context.heldRows(fieldSlotOf("6500002"), "6500002", 1, 1).contains(2));  // the rejected row
}

TEST_F(FieldSlotReadTest, FormatsBySlotAreTheMetadatasFormats) {
    eval_test::TestFormat number(FORMAT_TYP_ZAHL);
    // The metadata gets the address of a local format, which therefore has to live as long as
    // formats is asked. It is set before the first question, because answers are remembered.
    meta.field("6000017").format = &number;
    const FormatsByName formats(&meta);
    for (const char* name : {"6000017", "6000020", "Quatsch"}) {
        SCOPED_TRACE(name);
        const IFormatDefinition* expected = meta.getFormatDefinition(name);
        EXPECT_EQ(formats.of(fieldSlotOf(name), name), expected);
        EXPECT_EQ(formats.of(fieldSlotOf(name), name), expected);  // remembered
        EXPECT_EQ(formats.of(kNoFieldSlot, name), expected);
    }
    // Without this the loop would also pass if each format were null.
    EXPECT_NE(formats.of(fieldSlotOf("6000017"), "6000017"), nullptr);
}

}  // namespace
}  // namespace kavrelrules_54_0
