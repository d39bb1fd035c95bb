/*
 * Checks the data block through its public methods: storing and looking up values, both iterators,
 * header texts, copying and the log dump. Most tests fill a block and flatten it with walk() into
 * pairs of key text and value, so that one comparison covers content and order together.
 * Identifiers come in two kinds, the model's own and a foreign implementation of the interface,
 * because lookups must go by content and not by class. The log tests instead compare the lines
 * that the host logger received.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "testing/ModelTestSupport.h"
#include "plugin/model/ZALDaten.h"

using kavrelrules_54_0::IDatenIterator;
using model_test::ForeignIdentifier;
using model_test::Line;
using model_test::loggedLines;
using ravo::plugin2::iface::INutzdatenblock;
using ravo::plugin2::iface::IPrintDatenIterator;
using ravo::zal2::ZALDaten;
using ravo::zal2::ZALIdentifier;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Puts the Usb in front of the indices, as the map's order does: name "/A/F", indices {1, 5} and
// Usb 2 give "/A/F@2,1,5". An identifier built without a Usb shows -2.
std::string keyText(const std::string& name, const std::vector<int>& indices, int usb) {
    std::string out = name + "@" + std::to_string(usb);
    for (const int i : indices) out += "," + std::to_string(i);
    return out;
}

// The caller owns the iterator, hence the unique_ptr. Key and value are copied out before next(),
// since the identifier reference is valid only until the iterator moves on.
Entries walk(const ZALDaten& block) {
    Entries out;
    const std::unique_ptr<IDatenIterator> it(block.createIterator());
    while (it->hasNext()) {
        const auto& id = it->getIdentifier();
        out.emplace_back(keyText(id.getName(), id.getIndices(), id.getUsb()), it->getWert());
        it->next();
    }
    return out;
}

// The same walk through the print engine's interface, kept apart because the two iterator types
// are separate. The index delivery text is checked at every entry, so a test that compares
// walkPrint() covers it too.
Entries walkPrint(const ZALDaten& block) {
    Entries out;
    const std::unique_ptr<IPrintDatenIterator> it(block.createPrintIterator());
    while (it->hasNext()) {
        const auto& id = it->getIdentifier();
        EXPECT_EQ(id.getIndexLieferung(), "DEFAULT");
        out.emplace_back(keyText(id.getName(), id.getIndices(), id.getUsb()), it->getWert());
        it->next();
    }
    return out;
}

TEST(ZALDaten, AddWertReplacesInsertWertKeepsTheFirst) {
    ZALDaten block("");
    const ZALIdentifier id("6000026", {1, 1});
    block.addWert(&id, "erst");
    block.addWert(&id, "zweit");
    EXPECT_EQ(block.getWert(&id), "zweit");

    const ZALIdentifier other("6000027", {1, 1});
    EXPECT_TRUE(block.insertWert(other, "erst"));
    // A foreign identifier with equal name, indices and Usb meets the entry stored under the
    // model's own class, so the insert is refused and "erst" stays.
    EXPECT_FALSE(block.insertWert(ForeignIdentifier("6000027", {1, 1}), "zweit"));
    EXPECT_EQ(block.getWert(&other), "erst");
    // Four writes leave two entries, one for each name.
    EXPECT_EQ(walk(block).size(), 2u);
}

TEST(ZALDaten, LookupsByContentOfAnyIdentifier) {
    ZALDaten block("");
    const ForeignIdentifier foreign("/EUER/AnlEÜR801/6000026", {1, 2}, 0);
    block.addWert(&foreign, "123");
    // An empty value still occupies its entry: hasWert() answers true afterwards, while getWert()
    // gives the empty text.
    block.addWert(&foreign, "");  // stored empty
    const ZALIdentifier own("/EUER/AnlEÜR801/6000026", {1, 2}, 0);
    EXPECT_TRUE(block.hasWert(own));
    EXPECT_EQ(block.getWert(&own), "");

    // Differs from the stored key only in its Usb, -2 instead of 0, and that makes it another key.
    // getWert() answers the empty text for an absent value as well, so only hasWert() tells absent
    // from empty.
    const ZALIdentifier unknown("/EUER/AnlEÜR801/6000026", {1, 2});
    EXPECT_FALSE(block.hasWert(unknown));
    EXPECT_EQ(block.getWert(&unknown), "");
    EXPECT_EQ(block.getWert(nullptr), "");
}

TEST(ZALDaten, BadIdentifiersAreClearErrorsAndChangeNothing) {
    ZALDaten block("");
    // Has to be a foreign identifier: ZALIdentifier refuses an empty index list in its own
    // constructor, so the block's check would never be reached.
    const ForeignIdentifier ohne("/A/B", {});
    EXPECT_THROW(block.addWert(&ohne, "x"), std::invalid_argument);
    EXPECT_THROW(block.insertWert(ohne, "x"), std::invalid_argument);
    EXPECT_THROW(block.getWert(&ohne), std::invalid_argument);
    EXPECT_THROW(block.hasWert(ohne), std::invalid_argument);
    EXPECT_THROW(block.formatPfad(&ohne), std::invalid_argument);
    EXPECT_THROW(block.addWert(nullptr, "x"), std::invalid_argument);
    // The refused writes must not leave a partial entry behind.
    EXPECT_TRUE(walk(block).empty());
}

TEST(ZALDaten, FormatPfadIsPrefixAndIndexPath) {
    const ForeignIdentifier id("/A/B", {1, 2});
    EXPECT_EQ(ZALDaten("").formatPfad(&id), "/A[1]/B[2]");
    EXPECT_EQ(ZALDaten("Anlage").formatPfad(&id), "Anlage/A[1]/B[2]");
    // Without an identifier the result is empty altogether, not the bare prefix "Anlage".
    EXPECT_EQ(ZALDaten("Anlage").formatPfad(nullptr), "");
}

TEST(ZALDaten, BothIteratorsWalkInIdentifierOrder) {
    ZALDaten block("");
    EXPECT_TRUE(walk(block).empty());
    EXPECT_TRUE(walkPrint(block).empty());

    // Covers each rule of the order: "/" sorts before "0" and "0" before "A", "A" before "AB", Usb
    // -2 before 0 whatever the indices are, index -1 before 1, and {1, 2} before its extension {1,
    // 2, 0}.
    const std::vector<ZALIdentifier> scrambled = {
        {"B", {1}},  {"A", {1, 3}},    {"A", {1, 2, 0}}, {"A", {1, 2}}, {"A", {1}, 0},
        {"AB", {1}}, {"/Z/Y", {1, 1}}, {"0100070", {1}}, {"A", {-1}},
    };
    // The name doubles as the value, so a value attached to the wrong name would show up in the
    // comparison.
    for (const auto& id : scrambled) block.addWert(&id, id.getName());
    const Entries expected = {
        {"/Z/Y@-2,1,1", "/Z/Y"}, {"0100070@-2,1", "0100070"}, {"A@-2,-1", "A"},
        {"A@-2,1,2", "A"},       {"A@-2,1,2,0", "A"},         {"A@-2,1,3", "A"},
        {"A@0,1", "A"},          {"AB@-2,1", "AB"},           {"B@-2,1", "B"},
    };
    EXPECT_EQ(walk(block), expected);
    EXPECT_EQ(walkPrint(block), expected);
}

// Values of one name stay in the order of Usb and indices however they come:
// behind the last one, before the first, between two, and again; identifiers
// that share their name text and those that only spell it alike meet in one
// entry.
TEST(ZALDaten, ValuesOfOneNameComeInAnyOrder) {
    ZALDaten block("");
    const ZALIdentifier::SharedName shared(std::string("/A/F"));
    // These identifiers carry one name text object, so the map can find their bucket by its
    // identity; those spelled out below have a text of their own and are found by comparing it.
    const auto sharing = [&](int usb, int index) {
        return ZALIdentifier(shared, ZALIdentifier::SharedIndices(std::vector<int>{1, index}), usb);
    };
    // The position of a step in the list is also the value it tries to store, so the expected
    // entries tell which step won.
    struct Step {
        ZALIdentifier id;
        bool stored;
    };
    // For "/A/F", Usb 2 and 3 go behind the last value, Usb -2 before the first, and {1, 2} with
    // Usb 2 between {1, 1} with Usb 2 and Usb 3. Step 9 adds {1, 5} under a separate name text,
    // and step 11 must find it again through the shared one.
    const std::vector<Step> steps = {
        {sharing(1, 1), true},
        {ZALIdentifier("/A/G", {1, 1}), true},
        {sharing(2, 1), true},
        {sharing(3, 1), true},
        {sharing(-2, 1), true},
        {ZALIdentifier("/A/E", {1, 1}, 7), true},
        {sharing(2, 2), true},
        {sharing(3, 1), false},
        {sharing(-2, 1), false},
        {ZALIdentifier("/A/F", {1, 5}, 2), true},
        {ZALIdentifier("/A/F", {1, 1}, 2), false},
        {sharing(2, 5), false},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(block.insertWert(steps[i].id, std::to_string(i)), steps[i].stored) << "step " << i;
    }
    // The numbers 7, 8, 10 and 11 are absent because those steps were refused.
    const Entries expected = {
        {"/A/E@7,1,1", "5"}, {"/A/F@-2,1,1", "4"}, {"/A/F@1,1,1", "0"}, {"/A/F@2,1,1", "2"},
        {"/A/F@2,1,2", "6"}, {"/A/F@2,1,5", "9"},  {"/A/F@3,1,1", "3"}, {"/A/G@-2,1,1", "1"},
    };
    EXPECT_EQ(walk(block), expected);
    EXPECT_EQ(block.getWert(&steps[6].id), "6");
    EXPECT_EQ(block.getWert(std::make_unique<ForeignIdentifier>("/A/F", std::vector<int>{1, 5}, 2).get()), "9");
    // {1, 3} would stand between {1, 2} and {1, 5}, so the search ends on a neighbour that must
    // not pass for a match.
    EXPECT_FALSE(block.hasWert(ForeignIdentifier("/A/F", {1, 3}, 2)));
    EXPECT_FALSE(block.hasWert(ForeignIdentifier("/A/FF", {1, 1}, 2)));

    // Replacing keeps the place; the copy keeps its own values.
    ZALDaten copy(block);
    copy.addWert(&steps[0].id, "neu");
    copy.addWert(std::make_unique<ZALIdentifier>(sharing(4, 1)).get(), "dazu");
    EXPECT_EQ(walk(block), expected);
    EXPECT_EQ(walk(copy).size(), expected.size() + 1);
    EXPECT_EQ(copy.getWert(&steps[0].id), "neu");
    // Position 2 follows "/A/E" and "/A/F" with Usb -2. The value added with Usb 4 sorts behind
    // Usb 3 and does not shift it.
    EXPECT_EQ(walk(copy)[2], (std::pair<std::string, std::string>("/A/F@1,1,1", "neu")));
}

TEST(ZALDaten, IteratorRefusesReadsPastTheEnd) {
    ZALDaten block("");
    const ZALIdentifier id("A", {1});
    block.addWert(&id, "a");
    const std::unique_ptr<IDatenIterator> it(block.createIterator());
    // The block holds one value, so a single step reaches the end.
    it->next();
    EXPECT_FALSE(it->hasNext());
    EXPECT_THROW(it->getIdentifier(), std::out_of_range);
    EXPECT_THROW(it->getWert(), std::out_of_range);
    EXPECT_THROW(it->next(), std::out_of_range);
}

TEST(ZALDaten, HeaderTextsZusatzInfosAndTicket) {
    auto block = std::make_unique<ZALDaten>("");
    block->setNutzdatenTicket("T-1");
    block->setNutzdatenHeaderVersion("11");
    block->setEmpfaengerId("F");
    block->setEmpfaenger("9198");
    block->setProduktName("Prod");
    block->setProduktVersion("1.2");
    block->setDatenLieferant("Lieferant");
    for (const char* info : {"eins", "zwei", "drei"}) block->addZusatzInfo(info);

    EXPECT_EQ(block->getNutzdatenHeaderVersion(), "11");
    EXPECT_EQ(block->getEmpfaengerId(), "F");
    EXPECT_EQ(block->getEmpfaenger(), "9198");
    EXPECT_EQ(block->getProduktName(), "Prod");
    EXPECT_EQ(block->getProduktVersion(), "1.2");
    EXPECT_EQ(block->getDatenLieferant(), "Lieferant");
    EXPECT_EQ(block->getZusatzInfos(), (std::vector<std::string>{"eins", "zwei", "drei"}));

    // The host reads the ticket and destroys the block through its own face.
    std::unique_ptr<INutzdatenblock> hostFace(std::move(block));
    // After the move only hostFace owns the block, and its destruction at the end of the test runs
    // through INutzdatenblock.
    EXPECT_EQ(hostFace->getNutzdatenTicket(), "T-1");
}

TEST(ZALDaten, CopyIsDeep) {
    ZALDaten original("P");
    const ZALIdentifier a("A", {1});
    original.addWert(&a, "a");
    original.setNutzdatenTicket("T");
    original.addZusatzInfo("info");
    // The Duso data is changed through the reference the block returns, so a copy that shared it
    // would let "anders" show up in the original.
    original.getDusoDaten().setWert(a, "duso");

    ZALDaten copy(original);
    const ZALIdentifier b("B", {1});
    copy.addWert(&a, "geaendert");
    copy.addWert(&b, "b");
    copy.setNutzdatenTicket("T2");
    copy.addZusatzInfo("mehr");
    copy.getDusoDaten().setWert(a, "anders");

    // Neither the replaced "A" nor the added "B" may reach the original.
    EXPECT_EQ(walk(original), (Entries{{"A@-2,1", "a"}}));
    EXPECT_EQ(original.getNutzdatenTicket(), "T");
    EXPECT_EQ(original.getZusatzInfos().size(), 1u);
    EXPECT_EQ(original.getDusoDaten().getWert(&a), "duso");
    EXPECT_EQ(copy.formatPfad(&a), "P");  // prefix copied; "A" has no path
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F under one suite name.
class ZALDatenDescribe : public model_test::LoggerFixture {};

TEST_F(ZALDatenDescribe, DetailLinesOnlyWhenLevelOneIsEnabled) {
    ZALDaten block("");
    const ZALIdentifier ab("/A/B", {1, 2});
    const ZALIdentifier c("C", {3}, 0);
    block.addWert(&ab, "geheim");
    block.addWert(&c, "geheim");

    block.describe();
    // The lines name the identifiers and leave out the stored values: "geheim" must not appear in
    // the log.
    EXPECT_EQ(loggedLines(), (std::vector<Line>{
                                 {1, "ZALDaten  Nutzdaten mit 2 Feldern."},
                                 {1, "ZALDaten  /A/B (1, 2), Usb: -2, Index Lieferung: DEFAULT"},
                                 {1, "ZALDaten  C (3), Usb: 0, Index Lieferung: DEFAULT"},
                             }));

    // Drops the lines of the first dump, which would otherwise fail the check for emptiness. With
    // minimum level 2 even the summary line is held back, as it is logged at level 1.
    ravo::host::hostLogger().clear();
    ravo::host::hostLogger().setMinimumLevel(2);
    block.describe();
    EXPECT_TRUE(loggedLines().empty());
}

TEST_F(ZALDatenDescribe, NothingWithoutAHostLogger) {
    ZALDaten block("");
    const ZALIdentifier c("C", {3});
    block.addWert(&c, "x");
    // Taken away only after the block is filled, so that describe() alone has to cope without a
    // logger.
    ravo::host::setLoggerAvailable(false);
    block.describe();
    EXPECT_TRUE(loggedLines().empty());
}

}  // namespace
