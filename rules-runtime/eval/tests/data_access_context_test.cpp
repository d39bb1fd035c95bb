// The data-access context: values and their absence, rows, levels, data
// parts and instances, rejected fields with their groups, external
// identifiers, and semantic indices through index fields.

#include "EvalTestSupport.h"
#include "rules-runtime/eval/FieldRef.h"
#include "testing/FakeMetadata.h"

#include <gtest/gtest.h>

namespace kavrelrules_54_0 {
namespace {

using eval_test::RunFixture;

// Having the run fixture as a base gives the tests direct use of context, store and reject;
// googletest builds a new object for each test, so no stored value carries over.
class DataAccessContextTest : public ::testing::Test, public RunFixture {};

TEST_F(DataAccessContextTest, ValuesAndTheirAbsence) {
    store("6000017", {1, 1}, -2, "100");
    // Stored directly, because the store helper passes one text for both forms. Here the text as
    // given comes first and the canonical one second, and the reads below must keep them apart.
    context.storeValue(RtInternalIdentifier("StNr", {1, 1}, -2), "21/815/08150", "2181508150");
    const RtInternalIdentifier stnr("StNr", {1, 1}, -2);
    EXPECT_EQ(context.getValue(stnr), "2181508150");
    EXPECT_EQ(context.getGivenText(stnr), "21/815/08150");
    EXPECT_TRUE(context.hasValue(stnr));
    const RtInternalIdentifier missing("6000017", {1, 2}, -2);
    EXPECT_FALSE(context.hasValue(missing));
    // Compares addresses, not contents: a miss returns a reference to one shared empty text,
    // whether the canonical or the given text is asked for and even for a name that has no field.
    EXPECT_EQ(&context.getValue(missing), &context.getGivenText(RtInternalIdentifier("x", {1}, -2)));  // shared
    EXPECT_EQ(context.getValue(missing), "");
    // A display text of the reference does not take part in the lookup.
    EXPECT_EQ(context.getGivenText(RtInternalIdentifier("StNr", {1, 1}, -2, "", SemanticIndexSpec())), "21/815/08150");
}

TEST_F(DataAccessContextTest, RowsLevelsAndDataParts) {
    for (const int row : {1, 2, 7}) store("6000020", {1, row}, -2, "5");
    store("6000017", {1, 1}, -2, "1");
    // The row count is the highest row stored, not how many rows hold a value: rows 1, 2 and 7
    // give 7, not 3.
    EXPECT_EQ(context.getRowCount(), 7);
    EXPECT_EQ(context.getLevelSize(0), 1);
    EXPECT_EQ(context.getLevelSize(5), 1);  // a level nothing was stored at
    EXPECT_TRUE(context.existsDataPart("EUER"));
    EXPECT_FALSE(context.existsDataPart("AVEUER"));
    // The values were stored without an instance, so the data part occurs once for -2 and not at
    // all for instance 3.
    EXPECT_EQ(context.countOccurrences("EUER", -2), 1);
    EXPECT_EQ(context.countOccurrences("EUER", 3), 0);
    EXPECT_EQ(context.getUsbIndex({"SE", "AVSE"}), 0);
    EXPECT_EQ(context.getUsbCount(), 0);
}

TEST_F(DataAccessContextTest, InstancesAreCountedDensely) {
    // Dense numbers follow the order in which raw instances first appear, not their size: 99999
    // becomes 1 and 4 becomes 2. The third value has raw instance 4 again and reuses 2, so two
    // instances are counted.
    store("6500001", {1, 1}, 99999, "a");
    store("6500002", {1, 3}, 4, "b");
    store("6500001", {1, 1}, 4, "c");
    EXPECT_EQ(context.getUsbIndex({"SE"}), 2);
    EXPECT_EQ(context.getUsbCount(), 2);
    EXPECT_EQ(context.getLevelSizeWithUsb(0), 2);
    // Inside the context an identifier carries the dense number, so instance 2 reads the value
    // stored for raw instance 4.
    EXPECT_EQ(context.getValue(RtInternalIdentifier("6500001", {1, 1}, 2)), "c");
    // The way back out restores the raw instance, 1 to 99999, and replaces the short name by the
    // full path.
    const RtExternalIdentifier external = context.toExternalIdentifier(RtInternalIdentifier("6500001", {1, 1}, 1));
    EXPECT_EQ(external.getName(), "/SE/SE_Beteiligter/6500001");
    EXPECT_EQ(external.getUsb(), 99999);
    EXPECT_EQ(external.getIndices(), (std::vector<int>{1, 1}));
}

TEST_F(DataAccessContextTest, RejectedFieldsAndTheirGroups) {
    reject("6000017", {1, 1}, -2);
    reject("6500001", {1, 1}, 7);
    // Has to run after the rejections and before the queries, as in the other tests that reject a
    // field.
    context.indexIdentifiers();
    EXPECT_TRUE(context.isRejected(RtInternalIdentifier("6000017", {1, 1}, -2), false));
    EXPECT_FALSE(context.isRejected(RtInternalIdentifier("6000017", {1, 2}, -2), true));
    const RtInternalIdentifier group("/EUER/AnlEUR/Allgemein", {1}, -2);
    // A group counts as rejected through a field inside it only when the second argument asks for
    // that. The effect climbs through all levels, here up to /EUER.
    EXPECT_FALSE(context.isRejected(group, false));
    EXPECT_TRUE(context.isRejected(group, true));
    EXPECT_TRUE(context.isRejected(RtInternalIdentifier("/EUER", {1}, -2), true));
    // The rejected instance got its dense number.
    EXPECT_TRUE(context.isRejected(RtInternalIdentifier("6500001", {1, 1}, 1), false));
    IdentifierPointerSet rejected;
    // Two fields were rejected and two are collected; the groups above them, though reported as
    // rejected on request, are not added.
    context.collectRejectedFields(rejected);
    ASSERT_EQ(rejected.size(), 2u);
}

TEST_F(DataAccessContextTest, UnknownNamesAreKeptOnce) {
    // The same name arrives with indices 1, 2 and 3. The first identifier stays as the record and
    // the later ones do not replace it.
    for (int i = 1; i <= 3; ++i) context.registerUnknownField(runtime_test::TestIdentifier("Quatsch", {i}, -2));
    ASSERT_EQ(context.getUnknownFields().size(), 1u);
    EXPECT_EQ(context.getUnknownFields().begin()->second.getIndices(), std::vector<int>{1});
}

// A group "/G" whose index field "Key" names its repetitions; "Val" lies in it.
class SemanticIndexTest : public DataAccessContextTest {
protected:
    // The metadata is handed pointers to the index field and its format, so both are members of
    // the fixture and stay alive while a test uses them. The number type makes keys comparable by
    // canonical form.
    SemanticIndexTest() : keyFeld(meta_test::keysOf(nullptr)), numberFormat(FORMAT_TYP_ZAHL) {
        keyFeld.set("PfadName", std::string("/G/Key")).set("UniqueName", std::string("Key"));
        meta.addContainer("/G", {9}).indexFields = {&keyFeld};
        meta.addField("Key", "/G/Key", {9, 1}).indexField = true;
        meta.field("Key").format = &numberFormat;
        meta.addField("Val", "/G/Val", {9, 1});
        meta.indexFields = true;
    }
    // The -4 holds the place of the group's repetition, which is not yet known; resolving the
    // identifier replaces it with the repetition whose key matches.
    RtInternalIdentifier val(std::string key) const {
        return RtInternalIdentifier("Val", {-4, 1}, -2, "", SemanticIndexSpec(std::move(key)));
    }

    meta_test::FakeFeld keyFeld;
    eval_test::TestFormat numberFormat;
};

TEST_F(SemanticIndexTest, KeysFindTheirRepetitionInCanonicalForm) {
    store("Key", {3, 1}, -2, "7");
    store("Val", {3, 1}, -2, "drei");
    store("Key", {5, 1}, -2, "0");
    // The key 007 is reduced to 7, which is stored in repetition 3, so the indices become 3 and 1.
    // The resolved identifier no longer carries the key and reads like an ordinary one.
    EXPECT_EQ(context.resolve(val("007")).getIndices(), (std::vector<int>{3, 1}));
    EXPECT_TRUE(context.resolve(val("7")).getSpec().isNone());
    EXPECT_EQ(context.getValue(val("007")), "drei");
    EXPECT_EQ(context.resolve(val("000")).getIndices(), (std::vector<int>{5, 1}));
    // No repetition has the key 8, so -5 takes the place of the repetition, and a read through
    // such an identifier yields the empty text.
    EXPECT_EQ(context.resolve(val("8")).getIndices(), (std::vector<int>{-5, 1}));
    EXPECT_EQ(context.getValue(val("8")), "");
    EXPECT_EQ(context.semanticIndexOf("G", "7"), 3);
    EXPECT_EQ(context.semanticIndexOf("G", "9"), -5);
    EXPECT_EQ(context.keyTextsOf({"/G"}, {-2, 1, 1}), (std::set<std::string>{"0", "7"}));
    // Turns a reference to Val into one to the index field of its group, keeping the open
    // repetition and the key.
    EXPECT_EQ(context.indexFieldIdentifier(val("7")),
              RtInternalIdentifier("Key", {-4, 1}, -2, "", SemanticIndexSpec("7")));
    // The key named by another field's value.
    store("StNr", {1, 1}, -2, "7");
    // The key is read from StNr, whose stored value is 7, so the lookup ends at repetition 3 like
    // the literal key.
    const RtInternalIdentifier byField("Val", {-4, 1}, -2, "",
                                       SemanticIndexSpec(RtInternalIdentifier("StNr", {1, 1}, -2)));
    EXPECT_EQ(context.getValue(byField), "drei");
}

TEST_F(SemanticIndexTest, CanonicalKeysOfNumberFormats) {
    const IndexFieldMap map(&meta);
    struct Case {
        const char* text;
        const char* key;
    };
    // Leading zeros go, and so do trailing zeros behind a comma, along with a comma left bare:
    // -007,0 becomes -7. The zero of 70 stays because there is no comma, 000 keeps one digit, and
    // an empty text stays empty.
    const Case cases[] = {{"007", "7"}, {"7,50", "7,5"}, {"000", "0"}, {"-007,0", "-7"}, {"", ""}, {"70", "70"}};
    for (const Case& c : cases) EXPECT_EQ(map.canonicalKey("Key", c.text), c.key) << c.text;
    EXPECT_EQ(map.canonicalKey("Val", "007"), "007");  // not a number format
}

TEST_F(SemanticIndexTest, DerivesAnOmittedIndexFieldFromItsStaticValue) {
    numberFormat.sValue = std::string("1");
    store("Val", {2, 1}, -2, "zwei");
    // Repetition 2 holds Val but no Key. This step fills the gap with the format's static value,
    // so the key can be read there as 1.
    context.computeDerivedValues();
    EXPECT_EQ(context.getValue(RtInternalIdentifier("Key", {2, 1}, -2)), "1");
}

TEST_F(SemanticIndexTest, RejectedIndexFieldsAreRecorded) {
    reject("Key", {4, 1}, -2);
    context.indexIdentifiers();
    EXPECT_TRUE(context.isIndexFieldRejected(RtInternalIdentifier("Key", {4, 1}, -2)));
    // The record is per group occurrence: the indices without the group's repetition and the row.
    EXPECT_TRUE(context.isIndexFieldRejected(RtInternalIdentifier("Key", {5, 1}, -2)));
    // Val lies in the same repetition as the rejected Key, but it is not an index field, so the
    // record does not cover it.
    EXPECT_FALSE(context.isIndexFieldRejected(RtInternalIdentifier("Val", {4, 1}, -2)));
}

}  // namespace
}  // namespace kavrelrules_54_0
