/*
 * Pins down how ZALDusoDaten keeps two texts beside a map from identifiers to values, and how its
 * iterator hands the entries out in key order. The walk helper flattens a container into a vector,
 * so a test can compare the whole content and its order in one expectation. The tests build their
 * own containers, so nothing carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "testing/ModelTestSupport.h"
#include "plugin/model/ZALDusoDaten.h"

using kavrelrules_54_0::IDusoDatenIterator;
using model_test::ForeignIdentifier;
using ravo::zal2::ZALDusoDaten;
using ravo::zal2::ZALIdentifier;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Name (with Usb) and value of every entry, walked with the iterator protocol.
Entries walk(const ZALDusoDaten& daten) {
    Entries out;
    // createIterator leaves ownership with the caller, so the unique_ptr releases it. hasNext has
    // to come before the reads, since reading or advancing past the end throws std::out_of_range.
    const std::unique_ptr<IDusoDatenIterator> it(daten.createIterator());
    while (it->hasNext()) {
        const auto& id = it->getIdentifier();
        out.emplace_back(id.getName() + "@" + std::to_string(id.getUsb()), it->getWert());
        it->next();
    }
    return out;
}

TEST(ZALDusoDaten, EmptinessLooksAtBothTextsAndTheValues) {
    ZALDusoDaten daten;
    EXPECT_TRUE(daten.isEmpty());
    EXPECT_EQ(daten.countWerte(), 0u);

    daten.setText1("eins");
    EXPECT_FALSE(daten.isEmpty());
    EXPECT_EQ(daten.getText1(), "eins");

    ZALDusoDaten nurText2;
    nurText2.setText2("zwei");
    EXPECT_FALSE(nurText2.isEmpty());
    EXPECT_EQ(nurText2.getText2(), "zwei");

    ZALDusoDaten nurWert;
    // An entry counts even when its value is the empty string.
    nurWert.setWert(ZALIdentifier("A", {1}), "");
    EXPECT_FALSE(nurWert.isEmpty());
    nurWert.clearWerte();
    EXPECT_TRUE(nurWert.isEmpty());

    const ZALIdentifier a("A", {1});
    daten.setWert(a, "x");
    daten.clearWerte();
    EXPECT_EQ(daten.countWerte(), 0u);
    EXPECT_EQ(daten.getText1(), "eins");  // texts stay
    EXPECT_FALSE(daten.isEmpty());

    // Values stored again after clearing are found.
    daten.setWert(a, "y");
    EXPECT_EQ(daten.getWert(&a), "y");
    EXPECT_EQ(daten.countWerte(), 1u);
}

TEST(ZALDusoDaten, SetWertReplacesAndGetWertFindsByContent) {
    ZALDusoDaten daten;
    daten.setWert(ZALIdentifier("/D/F", {1, 2}, 0), "erst");
    daten.setWert(ForeignIdentifier("/D/F", {1, 2}, 0), "zweit");
    EXPECT_EQ(daten.countWerte(), 1u);

    const ForeignIdentifier same("/D/F", {1, 2}, 0);
    EXPECT_EQ(daten.getWert(&same), "zweit");
    // The Usb alone differs, 1 against 0, and that is enough to miss. A miss answers "" just as a
    // null pointer does, so callers cannot tell it from a stored empty value.
    const ForeignIdentifier otherUsb("/D/F", {1, 2}, 1);
    EXPECT_EQ(daten.getWert(&otherUsb), "");
    EXPECT_EQ(daten.getWert(nullptr), "");
}

TEST(ZALDusoDaten, IdentifierWithoutIndicesChangesNothing) {
    ZALDusoDaten daten;
    // A foreign identifier is needed here because ZALIdentifier refuses an empty index list in its
    // own constructor.
    const ForeignIdentifier ohne("A", {});
    EXPECT_THROW(daten.setWert(ohne, "x"), std::invalid_argument);
    EXPECT_THROW(daten.getWert(&ohne), std::invalid_argument);
    EXPECT_TRUE(daten.isEmpty());
}

TEST(ZALDusoDaten, CopiesAreDeepAndAssignmentReplacesEveryValue) {
    ZALDusoDaten source;
    source.setText1("t1");
    source.setText2("t2");
    source.setWert(ZALIdentifier("B", {1}), "b");

    ZALDusoDaten target;
    target.setText1("alt");
    // A exists only in the target and B in both, so a merging assignment would leave A behind and
    // fail the comparison below.
    target.setWert(ZALIdentifier("A", {1}), "nur im Ziel");
    target.setWert(ZALIdentifier("B", {1}), "alt");
    target = source;
    EXPECT_EQ(target.getText1(), "t1");
    EXPECT_EQ(target.getText2(), "t2");
    EXPECT_EQ(walk(target), (Entries{{"B@-2", "b"}}));

    ZALDusoDaten copy(source);
    copy.setWert(ZALIdentifier("C", {1}), "c");
    copy.setText1("neu");
    EXPECT_EQ(walk(source), (Entries{{"B@-2", "b"}}));
    EXPECT_EQ(source.getText1(), "t1");

    ZALDusoDaten& self = source;
    // An assignment that cleared its own map before copying would lose the entries here.
    source = self;
    EXPECT_EQ(walk(source), (Entries{{"B@-2", "b"}}));
    EXPECT_EQ(source.getText2(), "t2");
}

TEST(ZALDusoDatenIterator, WalksInKeyOrder) {
    ZALDusoDaten daten;
    EXPECT_TRUE(walk(daten).empty());
    const std::unique_ptr<IDusoDatenIterator> empty(daten.createIterator());
    EXPECT_FALSE(empty->hasNext());
    EXPECT_THROW(empty->getIdentifier(), std::out_of_range);
    EXPECT_THROW(empty->getWert(), std::out_of_range);
    EXPECT_THROW(empty->next(), std::out_of_range);

    // Insertion order differs from the expected order: the name decides first, then the Usb, which
    // puts A with -2 before A with 0.
    daten.setWert(ZALIdentifier("B", {1}), "b");
    daten.setWert(ZALIdentifier("A", {1}, 0), "a0");
    daten.setWert(ZALIdentifier("A", {1}), "a");
    EXPECT_EQ(walk(daten), (Entries{{"A@-2", "a"}, {"A@0", "a0"}, {"B@-2", "b"}}));
}

}  // namespace
