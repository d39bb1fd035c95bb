/*
 * Checks the declaration block ZALErklDaten, which adds named header accessors, plain members,
 * private numbers and unparsable sub-areas to the field map of ZALDaten. Header accessors are thin
 * views on that map: they build an identifier from a fixed path and go through the virtual getWert
 * and addWert, so header values appear in iteration and in the dump. The plain members, private
 * numbers and sub-areas are kept apart from the map, which the tests prove by walking it or by
 * reading them back separately. The last test follows describe through the levels of the host
 * logger.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "testing/ModelTestSupport.h"
#include "plugin/model/ZALErklDaten.h"

using kavrelrules_54_0::IIdentifier;
using model_test::ForeignIdentifier;
using model_test::Line;
using model_test::loggedLines;
using ravo::zal2::PrivateKennnummerFehler;
using ravo::zal2::ZALDaten;
using ravo::zal2::ZALErklDaten;
using ravo::zal2::ZALIdentifier;

namespace {

// Ties a path to the getter and setter that must use it. These getters return by value, unlike
// those of the plain members further down, so the two groups need different pointer types.
struct HeaderField {
    const char* path;
    std::string (ZALErklDaten::*get)() const;
    void (ZALErklDaten::*set)(const std::string&);
};

// The table is built on the first call and then shared. A header accessor added to ZALErklDaten is
// covered by the test below only once it has a row here.
const std::vector<HeaderField>& headerFields() {
    static const std::vector<HeaderField> fields = {
        {"/Vorsatzdat/Vorsatzdaten/unterfallart", &ZALErklDaten::getUnterfallart, &ZALErklDaten::setUnterfallart},
        {"/Vorsatzdat/Vorsatzdaten/ordNrArt", &ZALErklDaten::getOrdNrArt, &ZALErklDaten::setOrdNrArt},
        {"/Vorsatzdat/Vorsatzdaten/vorgang", &ZALErklDaten::getVorgang, &ZALErklDaten::setVorgang},
        {"/Vorsatzdat/Vorsatzdaten/StNr", &ZALErklDaten::getStNr, &ZALErklDaten::setStNr},
        {"/Vorsatzdat/Vorsatzdaten/ID", &ZALErklDaten::getID, &ZALErklDaten::setID},
        {"/Vorsatzdat/Vorsatzdaten/IDEhefrau", &ZALErklDaten::getIDEhefrau, &ZALErklDaten::setIDEhefrau},
        {"/Vorsatzdat/Vorsatzdaten/Zeitraum", &ZALErklDaten::getZeitraum, &ZALErklDaten::setZeitraum},
        {"/Vorsatzdat/Vorsatzdaten/Erstelldatum", &ZALErklDaten::getErstelldatum, &ZALErklDaten::setErstelldatum},
        {"/Vorsatzdat/Vorsatzdaten/Erstellzeit", &ZALErklDaten::getErstellzeit, &ZALErklDaten::setErstellzeit},
        {"/Vorsatzdat/Vorsatzdaten/AbsName", &ZALErklDaten::getAbsName, &ZALErklDaten::setAbsName},
        {"/Vorsatzdat/Vorsatzdaten/AbsStr", &ZALErklDaten::getAbsStr, &ZALErklDaten::setAbsStr},
        {"/Vorsatzdat/Vorsatzdaten/AbsPlz", &ZALErklDaten::getAbsPlz, &ZALErklDaten::setAbsPlz},
        {"/Vorsatzdat/Vorsatzdaten/AbsOrt", &ZALErklDaten::getAbsOrt, &ZALErklDaten::setAbsOrt},
    };
    return fields;
}

// Collects the names in iteration order and drops indices, Usb and values, which is enough to show
// which fields exist and how they sort.
std::vector<std::string> walkNames(const ZALDaten& block) {
    std::vector<std::string> out;
    const std::unique_ptr<kavrelrules_54_0::IDatenIterator> it(block.createIterator());
    for (; it->hasNext(); it->next()) out.push_back(it->getIdentifier().getName());
    return out;
}

// Writes through the setter and reads through the map, then writes through the map and reads
// through the getter. This proves that both sides use one storage place and no second copy.
TEST(ZALErklDatenHeader, EachValueLivesInTheFieldMapUnderItsPath) {
    for (const auto& field : headerFields()) {
        SCOPED_TRACE(field.path);
        ZALErklDaten block;
        EXPECT_EQ((block.*field.get)(), "");
        (block.*field.set)("123");
        EXPECT_EQ((block.*field.get)(), "123");
        // Header values are stored with the indices 1, 1 and Usb -2. Any other combination would
        // be a different key, and getWert would answer "".
        const ForeignIdentifier id(field.path, {1, 1}, -2);
        EXPECT_EQ(block.getWert(&id), "123");
        (block.*field.set)("456");
        EXPECT_EQ((block.*field.get)(), "456");
        // A second set replaces the first value, so the walk still finds a single entry.
        EXPECT_EQ(walkNames(block), (std::vector<std::string>{field.path}));
        block.addWert(&id, "789");
        EXPECT_EQ((block.*field.get)(), "789");
    }
}

TEST(ZALErklDatenHeader, HeaderValuesSortAmongTheOtherFields) {
    ZALErklDaten block;
    // Names compare by bytes: "/" sorts before the digit "6", so both header paths precede this
    // field although it is stored first. Between the paths, "A" of AbsName comes before "S" of
    // StNr.
    const ZALIdentifier feld("6000026", {1, 1});
    block.addWert(&feld, "1");
    block.setStNr("123");
    block.setAbsName("Name");
    EXPECT_EQ(walkNames(block), (std::vector<std::string>{"/Vorsatzdat/Vorsatzdaten/AbsName",
                                                          "/Vorsatzdat/Vorsatzdaten/StNr", "6000026"}));
}

// A block that stores elsewhere, as the validation bridge's wrapper does.
class Redirecting : public ZALErklDaten {
public:
    // Receives everything written through the overrides below, while the map inherited from
    // ZALErklDaten stays empty.
    ZALDaten target{""};
    std::string getWert(const IIdentifier* field) const override { return target.getWert(field); }
    void addWert(const IIdentifier* field, std::string value) override { target.addWert(field, std::move(value)); }
};

// If an accessor touched the inherited map directly instead of calling the virtual methods, the
// value would land in the block itself and a redirecting subclass would miss it.
TEST(ZALErklDatenHeader, AccessorsGoThroughTheBlocksOwnGetAndAdd) {
    Redirecting block;
    block.setStNr("123");
    EXPECT_TRUE(walkNames(block).empty());
    EXPECT_EQ(walkNames(block.target), (std::vector<std::string>{"/Vorsatzdat/Vorsatzdaten/StNr"}));
    EXPECT_EQ(block.getStNr(), "123");
}

TEST(ZALErklDatenHeader, PlainMembers) {
    const struct {
        const std::string& (ZALErklDaten::*get)() const;
        void (ZALErklDaten::*set)(const std::string&);
    } members[] = {
        {&ZALErklDaten::getCopyright, &ZALErklDaten::setCopyright},
        {&ZALErklDaten::getBescheid, &ZALErklDaten::setBescheid},
        {&ZALErklDaten::getArtRueckuebermittlung, &ZALErklDaten::setArtRueckuebermittlung},
        {&ZALErklDaten::getSchluesselRueckuebermittlung, &ZALErklDaten::setSchluesselRueckuebermittlung},
        {&ZALErklDaten::getAdresseRueckuebermittlung, &ZALErklDaten::setAdresseRueckuebermittlung},
        {&ZALErklDaten::getTeleNummer, &ZALErklDaten::setTeleNummer},
        {&ZALErklDaten::getVersionsnummerDatensatz, &ZALErklDaten::setVersionsnummerDatensatz},
    };
    ZALErklDaten block;
    int n = 0;
    // Each member gets its own text, wert0, wert1 and so on. All are set before the first is read,
    // so two accessors sharing one member would show up as a wrong value.
    for (const auto& m : members) (block.*m.set)("wert" + std::to_string(n++));
    n = 0;
    for (const auto& m : members) EXPECT_EQ((block.*m.get)(), "wert" + std::to_string(n++));
    EXPECT_TRUE(walkNames(block).empty());  // not field values
}

TEST(ZALErklDaten, FormatPfadIsTheShortForm) {
    ZALErklDaten block;
    // The path form with false gives the indices 1, 1, which explains both texts below. The short
    // form takes the last name part with the first and last index.
    const ZALIdentifier stnr("/Vorsatzdat/Vorsatzdaten/StNr", false);
    EXPECT_EQ(block.formatPfad(&stnr), "StNr/1.1");
    // The qualified call skips the override and reaches the long form of the base class. The path
    // has three parts but only two indices, so the middle part gets a star.
    EXPECT_EQ(block.ZALDaten::formatPfad(&stnr), "/Vorsatzdat[1]/Vorsatzdaten[*]/StNr[1]");
    const ForeignIdentifier feld("Feld", {2, 3}, 1);
    // Calling through the interface shows that the short form is a real override and is found by
    // virtual dispatch.
    const kavrelrules_54_0::IDaten& asDaten = block;
    EXPECT_EQ(asDaten.formatPfad(&feld), "Feld/2.3@1");
    EXPECT_EQ(block.formatPfad(nullptr), "");
}

TEST(ZALErklDaten, PrivateKennnummerOncePerField) {
    ZALErklDaten block;
    const ZALIdentifier id("/EUER/AnlEÜR801/6000026", {1, 2});
    block.addPrivateKennnummer(id, "K1");
    // The message is compared as well as the type, so the exception is caught by hand. FAIL covers
    // the case that nothing is thrown.
    try {
        block.addPrivateKennnummer(ForeignIdentifier("/EUER/AnlEÜR801/6000026", {1, 2}), "K2");
        FAIL() << "no PrivateKennnummerFehler";
    } catch (const PrivateKennnummerFehler& e) {
        EXPECT_STREQ(e.what(), "Unter /EUER/AnlEÜR801/6000026 ist bereits eine private Kennnummer hinterlegt worden");
    }
    // The refused second call must leave the first number in place.
    EXPECT_EQ(block.getPrivateKennnummer(id), "K1");
    EXPECT_EQ(block.getPrivateKennnummer(ZALIdentifier("/EUER/AnlEÜR801/6000026", {1, 3})), "");
    // Another Usb is another field.
    block.addPrivateKennnummer(ZALIdentifier("/EUER/AnlEÜR801/6000026", {1, 2}, 0), "K3");
    EXPECT_EQ(block.getPrivateKennnummer(ZALIdentifier("/EUER/AnlEÜR801/6000026", {1, 2}, 0)), "K3");
    EXPECT_TRUE(walkNames(block).empty());
}

TEST(ZALErklDaten, NotParsableSubAreasKeepEveryValueInOrder) {
    ZALErklDaten block;
    const ZALIdentifier a("A", {1});
    const ZALIdentifier b("B", {1});
    // B is stored before A, yet the result is sorted by key. Entries with equal keys are all kept
    // in the order they were added, hence b1 before b2.
    block.addNotParsableUntersachbereich(b, "b1");
    block.addNotParsableUntersachbereich(a, "a1");
    block.addNotParsableUntersachbereich(ForeignIdentifier("B", {1}), "b2");
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& [id, value] : block.getNotParsableUntersachbereiche()) seen.emplace_back(id.getName(), value);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"A", "a1"}, {"B", "b1"}, {"B", "b2"}}));
}

TEST(ZALErklDaten, IdentifiersWithoutIndicesAreRejected) {
    ZALErklDaten block;
    const ForeignIdentifier ohne("A", {});
    EXPECT_THROW(block.addPrivateKennnummer(ohne, "x"), std::invalid_argument);
    EXPECT_THROW(block.addNotParsableUntersachbereich(ohne, "x"), std::invalid_argument);
    EXPECT_THROW(block.getPrivateKennnummer(ohne), std::invalid_argument);
    EXPECT_TRUE(block.getNotParsableUntersachbereiche().empty());
}

TEST(ZALErklDaten, CopyIsDeep) {
    ZALErklDaten original;
    const ZALIdentifier id("A", {1});
    original.setStNr("1");
    original.setTeleNummer("0301");
    original.addPrivateKennnummer(id, "K");
    original.addNotParsableUntersachbereich(id, "u");

    ZALErklDaten copy(original);
    copy.setStNr("2");
    copy.setTeleNummer("0302");
    copy.addPrivateKennnummer(ZALIdentifier("B", {1}), "K2");
    // The same key again adds a second entry to the copy, so a shared container would show up as
    // size 2 in the original.
    copy.addNotParsableUntersachbereich(id, "u2");

    EXPECT_EQ(copy.getPrivateKennnummer(id), "K");
    EXPECT_EQ(original.getStNr(), "1");
    EXPECT_EQ(original.getTeleNummer(), "0301");
    EXPECT_EQ(original.getPrivateKennnummer(ZALIdentifier("B", {1})), "");
    EXPECT_EQ(original.getNotParsableUntersachbereiche().size(), 1u);
}

class ZALErklDatenDescribe : public model_test::LoggerFixture {};

TEST_F(ZALErklDatenDescribe, SummaryAlwaysFieldLinesWhenLevelOneIsEnabled) {
    ZALErklDaten block;
    block.setStNr("123");
    const std::string summary = "ZALErklDaten  Nutzdaten eines Erklaerungssteuerfalls inklusive Vorsatzdaten";

    block.describe();
    // The summary goes out at level 2 and the field lines at level 1, the summary first.
    EXPECT_EQ(loggedLines(),
              (std::vector<Line>{
                  {2, summary},
                  {1, "ZALDaten  Nutzdaten mit 1 Feldern."},
                  {1, "ZALDaten  /Vorsatzdat/Vorsatzdaten/StNr (1, 1), Usb: -2, Index Lieferung: DEFAULT"},
              }));

    ravo::host::hostLogger().clear();
    ravo::host::hostLogger().setMinimumLevel(2);
    block.describe();
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{2, summary}}));

    // Written without asking whether level 2 is enabled.
    ravo::host::hostLogger().clear();
    // The summary still arrives with the minimum at 3, so the recording logger does not filter by
    // itself. The missing field lines therefore come from a level check inside describe.
    ravo::host::hostLogger().setMinimumLevel(3);
    block.describe();
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{2, summary}}));

    ravo::host::hostLogger().clear();
    // Without a logger, describe has to return quietly and write nothing.
    ravo::host::setLoggerAvailable(false);
    block.describe();
    EXPECT_TRUE(loggedLines().empty());
}

}  // namespace
