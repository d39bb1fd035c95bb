// The tables of this file are laid out by hand, one row per case.
// clang-format off
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PrintTestSupport.h"
#include "comp/ravozal2/print/PrintDaten.h"
#include "comp/ravozal2/print/PrintExceptions.h"
#include "io/ErklSteuerWriter.h"
#include "ravo/host/HostObjects.h"

using namespace print_test;
using ravo::zal2::PrintDaten;
using ravo::zal2::ZALDaten;

namespace {

namespace keys = kavrelrules_54_0;

// An identifier of the host's own making, not the data model's.
class HostIdentifier : public iface::IPrintIdentifier {
public:
    // The test puts one of these beside a data-model identifier with the same name and indices, so
    // nothing but the type tells the two apart.
    explicit HostIdentifier(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const override { return name_; }
    const std::vector<int>& getIndices() const override { return indices_; }
    // -2 is the same number that werte() takes as "no usb" and leaves out of its text.
    int getUsb() const override { return -2; }
    // The interface returns a reference, so the text must outlive the call; lending the name
    // member meets that without another field.
    const std::string& getIndexLieferung() const override { return name_; }

private:
    std::string name_;
    // Equal to what PrintDatenQueries::id() builds for row 1, so a lookup cannot miss merely
    // because the indices differ.
    std::vector<int> indices_{1, 1};
};

// Every field value of a block as "name[i,j]@usb=value", in key order.
std::vector<std::string> werte(const ZALDaten& block) {
    std::vector<std::string> out;
    for (const auto& [id, value] : block.getWerte()) {
        std::string key = id.getName() + "[";
        // The comma goes before every index but the first, so {3, 1} becomes "[3,1]".
        for (std::size_t i = 0; i < id.getIndices().size(); ++i) key += (i ? "," : "") + std::to_string(id.getIndices()[i]);
        key += "]";
        // A field of participant 1 would read "name[1,1]@1=value"; without a usb the suffix is
        // dropped, which keeps the expected rows of kOrders short.
        if (id.getUsb() != -2) key += "@" + std::to_string(id.getUsb());
        out.push_back(key + "=" + value);
    }
    return out;
}

// The fixture builds one small declaration and a PrintDaten over it. The tests query through data,
// and compare with block, settings and converter to see that the same objects come back.
class PrintDatenQueries : public model_test::LoggerFixture {
protected:
    void SetUp() override {
        LoggerFixture::SetUp();
        block = erklaerung();
        feld(*block, "/EUER/AnlEÜR801/6000016", "Müller");
        feld(*block, "/EUER/AnlEÜR801/6000101", "123456");
        feld(*block, "/EUER/AnlEÜR801/6000602", "13");
        // The trailing 2 is the row. This field deliberately has no row 1, which the iterator and
        // hasFeld checks rely on.
        feld(*block, "/EUER/AnlEÜR803/6007305", "Zweite Rücklage", 2);
        const ZALIdentifier dusoId("/EUER/AnlEÜR801/6000101", {1, 1});
        // Set on one field alone, before data is constructed, so hasDusoDaten() has something to
        // find.
        block->getDusoDaten().setWert(dusoId, "D1");
        // Index 1 and count 3 differ on purpose: swapped constructor arguments would show up in
        // ValuesAndContextOfTheBlock. The four pointers are lent, not handed over.
        data = std::make_unique<PrintDaten>(block.get(), 1, 3, &validator, &settings, "out_T1.pdf", &converter);
    }
    // The first index stays 1; row fills the second, matching the row argument given to feld().
    static ZALIdentifier id(const std::string& path, int row = 1) { return ZALIdentifier(path, {1, row}); }

    MetaValidator validator{&tableMetadata()};
    PrintSettings settings;
    TaxNumberConverter converter;
    std::unique_ptr<ZALErklDaten> block;
    // Declared last and therefore destroyed first, before the block, validator, settings and
    // converter whose addresses it was given. Keep it below them.
    std::unique_ptr<PrintDaten> data;
};

TEST_F(PrintDatenQueries, ValuesAndContextOfTheBlock) {
    EXPECT_EQ(data->getWert(id("/EUER/AnlEÜR801/6000016")), "Müller");
    // Row 2 of a field filled in row 1 alone: a missing instance reads as an empty text and does
    // not throw.
    EXPECT_EQ(data->getWert(id("/EUER/AnlEÜR801/6000016", 2)), "");
    EXPECT_EQ(data->getDusoWert(id("/EUER/AnlEÜR801/6000101")), "D1");
    EXPECT_TRUE(data->hasDusoDaten());
    EXPECT_EQ(data->getNutzdatenIndex(), 1U);
    EXPECT_EQ(data->getNutzdatenAnzahl(), 3U);
    EXPECT_EQ(data->getPdfDateiname(), "out_T1.pdf");
    EXPECT_EQ(data->getDruckeinstellungen(), &settings);
    EXPECT_EQ(data->getSteuernummernKonverter(), &converter);
    EXPECT_EQ(data->getNutzdatenblock(), block.get());
    EXPECT_FALSE(data->getSchalterA());
    EXPECT_FALSE(data->getSchalterB());
    EXPECT_FALSE(data->isZ81DV());
    // An identifier that is not the data model's answers as an absent field.
    const HostIdentifier foreign("/EUER/AnlEÜR801/6000016");
    // The same name and indices gave "Müller" above through a ZALIdentifier, so the empty answer
    // comes from the identifier's type.
    EXPECT_EQ(data->getWert(foreign), "");
    EXPECT_EQ(data->formatPfad(foreign), "");
    EXPECT_EQ(data->getDusoWert(foreign), "");
}

TEST_F(PrintDatenQueries, IteratorsFromTheStartOrFromAField) {
    // createIterator() returns a raw pointer that the caller owns; the unique_ptr releases it.
    std::unique_ptr<iface::IPrintDatenIterator> all(data->createIterator());
    int count = 0;
    for (; all->hasNext(); all->next()) ++count;
    // The full iteration visits all rows, including the row 2 value, so the count must match the
    // size of the block's value map.
    EXPECT_EQ(count, static_cast<int>(block->getWerte().size()));
    std::shared_ptr<iface::IPrintDatenIterator> from;
    // Fatal on failure, because the lines after it dereference the iterator.
    ASSERT_TRUE(data->createIteratorAb("/EUER/AnlEÜR801/6000101", from));
    EXPECT_EQ(from->getIdentifier().getName(), "/EUER/AnlEÜR801/6000101");
    EXPECT_EQ(from->getWert(), "123456");
    // A field present only in a later row has no first instance.
    std::shared_ptr<iface::IPrintDatenIterator> none;
    EXPECT_FALSE(data->createIteratorAb("/EUER/AnlEÜR803/6007305", none));
    // A refused request leaves the caller's pointer null, so callers may test either the result or
    // the pointer.
    EXPECT_FALSE(none);
    // hasFeld() follows the same first-instance rule: 6000602 stands in row 1 and is found,
    // 6007305 stands in row 2 and is not.
    EXPECT_TRUE(data->hasFeld("/EUER/AnlEÜR801/6000602"));
    EXPECT_FALSE(data->hasFeld("/EUER/AnlEÜR803/6007305"));
}

TEST_F(PrintDatenQueries, FieldMetadata) {
    EXPECT_EQ(data->getFeldtyp(id("/EUER/AnlEÜR801/6000101")), "GeldBetragMitCent");
    EXPECT_EQ(data->getNachkommastellen(id("/EUER/AnlEÜR801/6000101")), 2);
    // SetUp() gives this field no value; type and format come from the metadata, so a field can be
    // queried without being filled in.
    EXPECT_EQ(data->getFeldtyp(id("/EUER/AnlEÜR801/6000302")), "Datum");
    EXPECT_EQ(data->getFormat(id("/EUER/AnlEÜR801/6000302")), "TT.MM.");
    // No format text, no decimal places: the empty text and -1.
    EXPECT_EQ(data->getFormat(id("/EUER/AnlEÜR801/6000016")), "");
    EXPECT_EQ(data->getNachkommastellen(id("/EUER/AnlEÜR801/6000016")), -1);
    EXPECT_EQ(data->getSonderdruck(id("/EUER/AnlEÜR801/6000016")), "");
    // A known field that merely lacks a format or decimal places is no reason to log; this
    // separates it from the unknown field below.
    EXPECT_TRUE(logged(3).empty());
    // No metadata at all: neutral answers and one level-3 line each.
    EXPECT_EQ(data->getFeldtyp(id("/EUER/Unbekannt/1")), "");
    // Note the difference: 0 for a field without metadata, -1 for a known field without decimal
    // places.
    EXPECT_EQ(data->getNachkommastellen(id("/EUER/Unbekannt/1")), 0);
    // Both queries on the unknown path log their own line, so the same text is expected twice.
    EXPECT_EQ(logged(3), std::vector<std::string>(2, "Meta-Informationen zum Feld /EUER/Unbekannt/1 nicht gefunden"));
    // A name whose second character is '_' is not reported.
    ravo::host::hostLogger().clear();
    EXPECT_EQ(data->getFeldtyp(id("X_intern")), "");
    EXPECT_TRUE(logged(3).empty());
}

TEST_F(PrintDatenQueries, SachbereichKennzahl) {
    EXPECT_EQ(data->getSbKz(id("/EUER/AnlEÜR801/6000101")), "20/111");
    EXPECT_EQ(data->getSbKzZweit(id("/EUER/AnlEÜR801/6000101")), "20/111");
    EXPECT_EQ(data->getSbKz(id("/EUER/AnlEÜR801/6000016")), "");
    data->setOhneSbKz(true);
    ravo::host::hostLogger().clear();
    EXPECT_EQ(data->getSbKz(id("/EUER/AnlEÜR801/6000101")), "");
    // With the switch on, even an unknown field gives an empty text without the level-3 line that
    // the metadata queries write for such a path.
    EXPECT_EQ(data->getSbKz(id("/EUER/Unbekannt/1")), "");
    EXPECT_TRUE(logged(3).empty());
}

TEST_F(PrintDatenQueries, SurfaceTextOfEnumerations) {
    EXPECT_EQ(data->getOberflaechenwert("/EUER/AnlEÜR801/6000602", "13"), "Land- oder Forstwirt");
    // The field may be named by its full path or by its last part alone; both reach the same list
    // of values.
    EXPECT_EQ(data->getOberflaechenwert("6000602", "27"), "Gesellschaft des bürgerlichen Rechts");
    // A key outside the list is returned unchanged and reported at level 3, so the print still
    // shows what was declared.
    EXPECT_EQ(data->getOberflaechenwert("/EUER/AnlEÜR801/6000602", "5"), "5");
    EXPECT_EQ(logged(3), std::vector<std::string>{"Schluesselwert '5' ist fuer /EUER/AnlEÜR801/6000602 nicht definiert"});
    EXPECT_EQ(data->getOberflaechenwert("/EUER/AnlEÜR801/6000016", "Müller"), "Müller");
    // A field that is no enumeration also returns its value unchanged, but is reported at level 2.
    // One line in total means the earlier calls wrote nothing at that level.
    EXPECT_EQ(logged(2), std::vector<std::string>{"Oberflaechenwert konnte nicht bestimmt werden, Feldname: "
                                                  "/EUER/AnlEÜR801/6000016"});
}

TEST_F(PrintDatenQueries, ValueByFieldNameUsesTheFirstInstance) {
    EXPECT_EQ(data->getWertZuFeld("6000016"), "Müller");
    EXPECT_EQ(data->getWertZuFeld("/EUER/AnlEÜR801/6000101"), "123456");
    std::string path;
    // getPfadName() reports success through its result and the full path through the out
    // parameter; getWertZuFeld() turns the same kind of miss into an exception.
    EXPECT_TRUE(data->getPfadName("6000101", path));
    EXPECT_EQ(path, "/EUER/AnlEÜR801/6000101");
    EXPECT_FALSE(data->getPfadName("9999999", path));
    try {
        static_cast<void>(data->getWertZuFeld("9999999"));
        // FAIL() records the failure and returns from the test, so the handler below sees nothing
        // but exceptions from the call.
        FAIL() << "no exception";
    } catch (const AbortPrintException& e) {
        EXPECT_STREQ(e.what(), "Feld \"9999999\" ist nicht in Daten vorhanden oder ist nicht eindeutig.");
        EXPECT_EQ(e.getFile(), "PrintDaten");
    }
}

TEST(PrintDatenWithoutValidator, BlockAsItIsNoMetadata) {
    auto block = erklaerung();
    feld(*block, "/EUER/AnlEÜR801/6000101", "5");
    const auto before = werte(*block);
    PrintDaten data(block.get(), 0, 1, nullptr, nullptr, "", nullptr);
    EXPECT_EQ(werte(data.printedBlock()), before);
    // Comparing addresses, not contents: without a validator no renumbered copy is made and the
    // caller's own block is printed.
    EXPECT_EQ(&data.printedBlock(), block.get());
    EXPECT_EQ(data.getFeldtyp(ZALIdentifier("/EUER/AnlEÜR801/6000101", {1, 1})), "");
    std::string path;
    EXPECT_FALSE(data.getPfadName("6000101", path));
    // The value is in the block, but without metadata the short name cannot be resolved to a path,
    // so the lookup aborts as for an unknown field.
    EXPECT_THROW(static_cast<void>(data.getWertZuFeld("6000101")), AbortPrintException);
}

// ---------------------------------------------------------------------------
// Print order of repeated groups.

// A data type whose container "/EUER" (forms, by their first index) has the
// index field "/EUER/Art"; its other field is "/EUER/Betrag". The header
// fields complete it for the writer.
class OrderMetadata : public meta_test::FakeDatenart {
public:
    // An empty boost::any or an empty default leaves the key unset altogether, which is how the
    // cases express "no declared values" and "no default".
    OrderMetadata(const std::string& indexType, boost::any enumerationValues, const std::string& defaultValue)
        : FakeDatenart(keys::MetaDatenartKeys::keyList()) {
        auto& art = field("/EUER/Art", indexType);
        if (!enumerationValues.empty()) art.set(keys::MetaFeldKeys::KEY_EnumerationWerte(), enumerationValues);
        if (!defaultValue.empty()) art.set(keys::MetaFeldKeys::KEY_SValue(), defaultValue);
        field("/EUER/Betrag", "Zahl");
        for (const char* name : {"unterfallart", "ordNrArt", "vorgang", "StNr", "ID", "IDEhefrau", "Zeitraum",
                                 "Erstelldatum", "Erstellzeit", "AbsName", "AbsStr", "AbsPlz", "AbsOrt"}) {
            field(std::string("/Vorsatzdat/Vorsatzdaten/") + name, "String");
        }
        auto& euer = container("/EUER", "EUER");
        // at() throws if the path is not registered, so the field() call for "/EUER/Art" has to
        // come first.
        euer.setIndexFields({felder_.at("/EUER/Art")});
        container("/Vorsatzdat", "Vorsatzdat");
        // Must follow both container() calls, since they fill top_.
        setContainers(top_);
    }

private:
    // Registers a field under its full path and again under its last part, so "/EUER/Art" is also
    // found as "Art". The second entry points to the first, and felder_ keeps that address for the
    // index field list.
    meta_test::FakeFeld& field(const std::string& path, const std::string& type) {
        meta_test::FakeFeld& f = addFeld(path, meta_test::FakeFeld(keys::MetaFeldKeys::keyList()));
        f.set(keys::MetaFeldKeys::KEY_PfadName(), path)
            .set(keys::MetaFeldKeys::KEY_Name(), path.substr(path.rfind('/') + 1))
            .set(keys::MetaFeldKeys::KEY_Feldtyp(), type)
            .set(keys::MetaFeldKeys::KEY_FormatKennzeichen(), std::string("S"))
            .set(keys::MetaFeldKeys::KEY_TransientField(), false)
            .set(keys::MetaFeldKeys::KEY_HierarchyLevel4UsbMapping(), std::int32_t{-1});
        addFeld(path.substr(path.rfind('/') + 1), &f);
        felder_[path] = &f;
        return f;
    }
    // Starts a container with no children and no index fields; the constructor then gives "/EUER"
    // its index field, while "/Vorsatzdat" stays without one and is not ordered.
    meta_test::FakeContainer& container(const std::string& path, const std::string& name) {
        meta_test::FakeContainer& c = addContainer(path);
        c.set(keys::MetaContainerKeys::KEY_PfadName(), path).set(keys::MetaContainerKeys::KEY_Name(), name);
        c.setContainers({}).setIndexFields({});
        top_.push_back(&c);
        return c;
    }

    std::map<std::string, const keys::IMetaFeld*> felder_;
    std::vector<const keys::IMetaContainer*> top_;
};

// Forms 1, 2, 3 of "/EUER" with their "Art" (an empty text: none) and an amount each.
std::unique_ptr<ZALErklDaten> formsWithArt(const std::vector<std::string>& arten) {
    auto block = erklaerung();
    // Fixed date and time make blocks built from the same list identical, which the comparison of
    // written XML in PrintThenWrite needs.
    block->setErstelldatum("20170314");
    block->setErstellzeit("101500");
    for (std::size_t i = 0; i < arten.size(); ++i) {
        const int form = static_cast<int>(i) + 1;
        // An empty entry leaves the field out entirely instead of storing an empty text, so the
        // default value can step in.
        if (!arten[i].empty()) feld(*block, "/EUER/Art", arten[i], 1, -2, form);
        // The amount records the original form: 100 for form 1, 200 for form 2. After renumbering
        // it shows which form landed where.
        feld(*block, "/EUER/Betrag", std::to_string(100 * form), 1, -2, form);
    }
    return block;
}

struct OrderCase {
    const char* name;
    std::string indexType;
    std::vector<std::string> enumeration;  // empty: not an enumeration list
    std::string defaultValue;
    std::vector<std::string> arten;
    std::vector<std::string> printed;  // the values of the renumbered block (header fields left out)
};

// The suite serves both TEST_P and TEST_F. The TEST_F cases have no parameter and must not call
// GetParam().
class PrintOrder : public model_test::LoggerFixture, public ::testing::WithParamInterface<OrderCase> {};

std::vector<std::string> withoutHeader(const std::vector<std::string>& all) {
    std::vector<std::string> out;
    for (const auto& v : all) {
        // rfind with position 0 can match at the start only, so this is a prefix test.
        if (v.rfind("/Vorsatzdat/", 0) != 0) out.push_back(v);
    }
    return out;
}

TEST_P(PrintOrder, InstancesFollowTheirIndexValues) {
    const OrderCase& c = GetParam();
    // An empty vector becomes an empty any rather than an any holding an empty list, so the
    // enumeration key stays unset.
    OrderMetadata meta(c.indexType, c.enumeration.empty() ? boost::any() : boost::any(c.enumeration), c.defaultValue);
    MetaValidator validator(&meta);
    auto block = formsWithArt(c.arten);
    const auto before = werte(*block);
    PrintDaten data(block.get(), 0, 1, &validator, nullptr, "", nullptr);
    EXPECT_EQ(withoutHeader(werte(data.printedBlock())), c.printed);
    // The declaration itself is not touched.
    EXPECT_EQ(werte(*block), before);
}

// In the first case "Z" is third in X, Y, Z, so form 1 moves to index 3 with its amount 100, "X"
// moves form 2 to index 1, and index 2 stays free. With the repeated "b", forms 1 and 3 share
// ordinal 2 and the amount of form 1 is expected there. "10" and "9" would sort the other way
// round as text, so that case shows the comparison by value.
const OrderCase kOrders[] = {
    // Ordinals are the positions in the declared list, not compacted.
    {"EnumerationInDeclaredOrder", "Enumeration", {"X", "Y", "Z"}, "", {"Z", "X"},
     {"/EUER/Art[1,1]=X", "/EUER/Art[3,1]=Z", "/EUER/Betrag[1,1]=200", "/EUER/Betrag[3,1]=100"}},
    {"TextSortedWithRepeatsKeepingTheirFirstPlace", "String", {}, "", {"b", "a", "b"},
     {"/EUER/Art[1,1]=a", "/EUER/Art[2,1]=b", "/EUER/Betrag[1,1]=200", "/EUER/Betrag[2,1]=100"}},
    {"NumbersByValue", "Zahl", {}, "", {"10", "9"},
     {"/EUER/Art[1,1]=9", "/EUER/Art[2,1]=10", "/EUER/Betrag[1,1]=200", "/EUER/Betrag[2,1]=100"}},
    // An instance without index value gets the default; its ordinal is the default's place.
    {"DefaultOfAnEnumeration", "Enumeration", {"X", "Y", "Z"}, "Y", {"Z", ""},
     {"/EUER/Art[2,1]=Y", "/EUER/Art[3,1]=Z", "/EUER/Betrag[2,1]=200", "/EUER/Betrag[3,1]=100"}},
    // An enumeration without declared values orders nothing.
    {"EnumerationWithoutValues", "Enumeration", {}, "", {"Z", "X"},
     {"/EUER/Art[1,1]=Z", "/EUER/Art[2,1]=X", "/EUER/Betrag[1,1]=100", "/EUER/Betrag[2,1]=200"}},
};

// The case names become part of the test names, so they must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PrintOrder, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// Form 1 holds "Z" and is printed as form 3; the value attached to its amount has to move along,
// or it would appear beside the amount of form 2.
TEST_F(PrintOrder, ReceiptReferenceValuesFollowTheirFields) {
    OrderMetadata meta("Enumeration", std::vector<std::string>{"X", "Y", "Z"}, "");
    MetaValidator validator(&meta);
    auto block = formsWithArt({"Z", "X"});
    block->getDusoDaten().setText1("Beleg");
    block->getDusoDaten().setWert(ZALIdentifier("/EUER/Betrag", {1, 1}), "B1");
    PrintDaten data(block.get(), 0, 1, &validator, nullptr, "", nullptr);
    EXPECT_EQ(data.getDusoWert(ZALIdentifier("/EUER/Betrag", {3, 1})), "B1");
    // Index 1 now belongs to the former form 2, which never had such a value.
    EXPECT_EQ(data.getDusoWert(ZALIdentifier("/EUER/Betrag", {1, 1})), "");
    EXPECT_EQ(data.printedBlock().getDusoDaten().getText1(), "Beleg");
    const ZALIdentifier original("/EUER/Betrag", {1, 1});
    // The caller's block still has the value at its old index, so the move took place in the
    // printed copy.
    EXPECT_EQ(block->getDusoDaten().getWert(&original), "B1");
}

TEST_F(PrintOrder, ANumberIndexThatIsNoNumberStopsThePrintData) {
    OrderMetadata meta("Zahl", boost::any(), "");
    MetaValidator validator(&meta);
    auto block = formsWithArt({"10", "zehn"});
    // The exception comes out of the constructor, so no half-ordered object exists. The check
    // leaves the exception's type open.
    EXPECT_ANY_THROW(PrintDaten(block.get(), 0, 1, &validator, nullptr, "", nullptr));
}

// Printing a block, then writing it, writes what writing alone writes.
class PrintThenWrite : public model_test::HostFixture {
protected:
    // Takes the block over and moves it through a list into a local request, so each call needs a
    // block of its own.
    std::string write(std::unique_ptr<ZALErklDaten> block, ZALErklDaten** kept = nullptr) {
        auto list = std::make_unique<ravo::zal2::ZALNutzdatenListe>();
        if (kept != nullptr) *kept = block.get();
        list->add(std::move(block));
        ravo::host::Request request("");
        request.nutzdaten = std::move(list);
        EXPECT_EQ(ravo::zal2::ErklSteuerWriter::writeNutzdatenXml(&context, request, &meta, {{"Vorsatzdat", ""}}), 0U);
        // If the writer stored no text, the placeholder is returned in its place and not an
        // exception.
        return request.writtenDataBlock.value_or("<nothing>");
    }
    OrderMetadata meta{"Enumeration", std::vector<std::string>{"X", "Y", "Z"}, "Y"};
    ravo::host::HostContext context;
};

TEST_F(PrintThenWrite, SameXmlAsWriteAlone) {
    // The default "Y" applies to form 2, giving the order 3, 2, 1: form 3 with "X" comes first,
    // form 1 with "Z" last.
    const std::string alone = write(formsWithArt({"Z", "", "X"}));
    auto block = formsWithArt({"Z", "", "X"});
    {
        MetaValidator validator(&meta);
        // The inner scope ends the life of data, which holds a plain pointer to the block, before
        // the block is moved into write().
        PrintDaten data(block.get(), 0, 1, &validator, nullptr, "", nullptr);
        // 300 is the amount of form 3, which proves that renumbering really happened before the
        // XML is compared.
        EXPECT_EQ(data.getWert(ZALIdentifier("/EUER/Betrag", {1, 1})), "300");
    }
    EXPECT_EQ(write(std::move(block)), alone);
    // Guards the comparison above: two runs that both returned "<nothing>" would be equal too, but
    // would fail here.
    EXPECT_NE(alone.find("lfdNr=\"1\""), std::string::npos);
}

}  // namespace
