// The metadata of data type 77 as the runtime and the plug-in read it: the
// data-type keys, containers and fields by path and by name, maximum indices
// and instance numbers, Sachbereich, Kennzahl and form lines, the lookup
// errors, the formats of sample fields and the allowed characters.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules-generated/KXValidator_ravo_77_2016.h"
#include "rules-generated/Meta_ravo_77_2016.h"
#include "rules-generated/tables/DataTypeTables.h"
#include "rules-runtime/formats/LegalCharTester.h"
#include "rules-runtime/formats/MetaDataValidierungIntern.h"
#include "rules-runtime/formats/MetaFeld.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/verify/tests/FakeReferenzdaten.h"

namespace {

using kavrelrules_54_0::IMetaContainer;
using kavrelrules_54_0::IMetaDataValidierung;
using kavrelrules_54_0::IMetaFeld;
using ravo_77_2016::Meta_ravo_77_2016;

// Asks the single metadata object of the data type for its keys, containers, fields and value
// checks, and compares the answers with fixed values. Many answers come back as boost::any, so the
// helpers unpack them with the exact stored type, and walk flattens the container tree for the
// tests that visit everything. Two routes to the same facts are covered: the generic keys read
// through getWert and getWertParams, and the typed calls of IMetaDataValidierung. The tests only
// read the shared object, so their order does not matter.
const Meta_ravo_77_2016& meta() { return Meta_ravo_77_2016::instance(); }
const IMetaDataValidierung& validierung() { return *meta().getMetaDataValidierung(); }

// An unknown name yields an any that holds a null pointer, not an empty any, so the cast succeeds
// and the caller gets nullptr. Tests that dereference the result directly rely on the field being
// there.
const IMetaFeld* feld(const std::string& nameOrPath) {
    return boost::any_cast<const IMetaFeld*>(meta().getWertParams("MetaFeld", {boost::any(nameOrPath)}));
}

const IMetaContainer* container(const std::string& path) {
    return boost::any_cast<const IMetaContainer*>(meta().getWertParams("MetaContainer", {boost::any(path)}));
}

// T must be the stored type itself, since any_cast does not convert: MaxUSB is read as long,
// Validierung as int. An empty any would throw, so tests for absence call getWert(...).empty()
// instead.
template <typename T>
T valueOf(const kavrelrules_54_0::IMetaEntity& e, const std::string& key) {
    return boost::any_cast<T>(e.getWert(key));
}

// The fallback text makes a call that does not throw fail the comparison with a readable message.
std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

// Every container below the data parts, parents first, and every field.
void walk(const IMetaContainer& c, std::vector<const IMetaContainer*>& containers,
          std::vector<const IMetaFeld*>& fields) {
    // Both vectors are only appended to, so one pair can gather several data parts in turn. A
    // container's own fields come before those of its children.
    containers.push_back(&c);
    for (const IMetaFeld* f : valueOf<std::vector<const IMetaFeld*>>(c, "FelderListe")) fields.push_back(f);
    for (const IMetaContainer* child : valueOf<std::vector<const IMetaContainer*>>(c, "ContainerListe")) {
        walk(*child, containers, fields);
    }
}

TEST(DataTypeMetadata, OneObjectWithTheKeysOfTheDescriptor) {
    EXPECT_EQ(&Meta_ravo_77_2016::instance(), &meta());
    const ravo_77_2016::KXValidator_ravo_77_2016 validator;
    EXPECT_EQ(validator.getMeta(), &meta());
    EXPECT_EQ(meta().getTypName(), "ravo_77_2016_54.0.1");
    EXPECT_EQ(valueOf<std::string>(meta(), "Datenart"), "77");
    EXPECT_EQ(valueOf<std::string>(meta(), "VZ"), "2016");
    EXPECT_EQ(valueOf<std::string>(meta(), "AppVersion"), "2016");
    EXPECT_EQ(valueOf<char>(meta(), "Dezimaltrenner"), ',');
    EXPECT_EQ(valueOf<std::string>(meta(), "AnhaengeVersion"), "1");
    EXPECT_EQ(valueOf<std::string>(meta(), "AnhaengeNamespace"), "urn:ravo:euer2016:anhaenge");
    EXPECT_EQ(valueOf<std::string>(meta(), "DVLNamespace"), "");
    EXPECT_FALSE(valueOf<bool>(meta(), "Z81DV"));
    EXPECT_FALSE(valueOf<bool>(meta(), "IndexFields"));
    // The key answers with a typed null pointer; an empty any would make the cast throw. The
    // annotation below does give an empty any.
    EXPECT_EQ(valueOf<const kavrelrules_54_0::IXMLWriter*>(meta(), "XMLWriter"), nullptr);
    EXPECT_TRUE(
        meta().getWertParams("Annotation", {boost::any(std::string("_Cpp_point_colon_instead_substitute"))}).empty());
    EXPECT_EQ(validierung().getAssessmentYear(), 2016);
    EXPECT_EQ(validierung().getDezimaltrenner(), ',');
    EXPECT_FALSE(validierung().isLegalCharCheckDeactivated());
}

TEST(DataTypeMetadata, EightDataPartsEightyOneContainersEightHundredSixtyFields) {
    std::vector<std::string> names;
    std::vector<const IMetaContainer*> containers;
    std::vector<const IMetaFeld*> fields;
    for (const IMetaContainer* part : valueOf<std::vector<const IMetaContainer*>>(meta(), "ContainerListe")) {
        names.push_back(part->getTypName());
        walk(*part, containers, fields);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Vorsatzdat", "ESt1A", "EUER", "AVEUER", "SZE", "SE", "AVSE", "ER"}));
    EXPECT_EQ(containers.size(), 81u);
    EXPECT_EQ(fields.size(), 860u);
    // 860 different numbers with 859 as the largest match a count from 0 without gaps or repeats;
    // a number used twice would shrink the set.
    std::set<int> numbers;
    std::vector<std::string> transient;
    for (const IMetaFeld* f : fields) {
        numbers.insert(valueOf<int>(*f, "Validierung"));
        if (valueOf<bool>(*f, "TransientField")) transient.push_back(valueOf<std::string>(*f, "PfadName"));
    }
    EXPECT_EQ(numbers.size(), 860u);
    EXPECT_EQ(*numbers.rbegin(), 859);
    EXPECT_EQ(transient, (std::vector<std::string>{"/Vorsatzdat/Vorsatzdaten/Bundesfinanzamtsnummer"}));
}

TEST(DataTypeMetadata, FieldsByPathAndByNameAreTheSame) {
    const IMetaFeld* byPath = feld("/EUER/AnlEÜR801/6000302");
    ASSERT_NE(byPath, nullptr);
    EXPECT_EQ(feld("6000302"), byPath);
    EXPECT_EQ(feld("/EUER/AnlEÜR801"), nullptr);
    EXPECT_EQ(feld("/EUER"), nullptr);
    EXPECT_EQ(feld(""), nullptr);
    EXPECT_EQ(valueOf<std::string>(*byPath, "Name"), "6000302");
    EXPECT_EQ(valueOf<std::string>(*byPath, "UniqueName"), "6000302");
    // Header fields by their short names, as the writer asks for them.
    const IMetaFeld* stnr = feld("StNr");
    ASSERT_NE(stnr, nullptr);
    EXPECT_EQ(valueOf<std::string>(*stnr, "PfadName"), "/Vorsatzdat/Vorsatzdaten/StNr");
    EXPECT_EQ(valueOf<std::string>(*stnr, "FormatKennzeichen"), "A");
    EXPECT_EQ(validierung().getPfadName("Bundesfinanzamtsnummer"), "/Vorsatzdat/Vorsatzdaten/Bundesfinanzamtsnummer");
    EXPECT_EQ(validierung().getUniqueName("/EUER/AnlEÜR801/6000302"), "6000302");
    EXPECT_EQ(validierung().getPfadName("6000302"), "/EUER/AnlEÜR801/6000302");
}

TEST(DataTypeMetadata, SachbereichKennzahlAndFormLine) {
    const IMetaFeld& f = *feld("6000302");
    EXPECT_EQ(f.getKennzahl({1, 1}, ""), "131");
    EXPECT_EQ(f.getSachbereich({1, 1}, ""), "15");
    // Indices that do not fit, a second row of a single-row field or too few levels, give an empty
    // text and no exception.
    EXPECT_EQ(f.getKennzahl({1, 2}, ""), "");
    EXPECT_EQ(f.getSachbereich({1}, ""), "");
    EXPECT_EQ(valueOf<std::string>(f, "VordruckZeilennummer"), "4");
    const IMetaFeld& g = *feld("/EUER/AnlEÜR801/6000101");
    EXPECT_EQ(g.getSachbereich({1, 1}, ""), "20");
    EXPECT_EQ(g.getKennzahl({1, 1}, ""), "111");
    EXPECT_EQ(valueOf<std::string>(g, "VordruckZeilennummer"), "11");
    EXPECT_EQ(valueOf<std::string>(*feld("6000026"), "VordruckZeilennummer"), "");
    EXPECT_EQ(feld("6507013")->getKennzahl({1, 1}, ""), "100");
    EXPECT_EQ(feld("6507013")->getSachbereich({1, 1}, ""), "56");
}

TEST(DataTypeMetadata, MaximumIndices) {
    EXPECT_EQ(validierung().getMaxIndicesByName("6000302"), (std::vector<long>{1, 1}));
    // The last entry is the row, so getMaxZeile gives the same 99 for this field.
    EXPECT_EQ(validierung().getMaxIndicesByName("6007011"), (std::vector<long>{1, 99}));
    EXPECT_EQ(validierung().getMaxZeile("6007011"), 99);
    // The container itself states no maximum, which shows as 0 in its list. The list has one entry
    // per path level: one for /EUER, three for the Sachbereich15 container.
    EXPECT_TRUE(container("/EUER/AnlEÜR801")->getWert("MaxIndex").empty());
    EXPECT_EQ(validierung().getContainerMaxIndices("/EUER"), (std::vector<long>{1}));
    EXPECT_EQ(validierung().getContainerMaxIndices("/EUER/AnlEÜR801"), (std::vector<long>{1, 0}));
    EXPECT_EQ(validierung().getContainerMaxIndices("/EUER/AnlEÜR801/Sachbereich15"), (std::vector<long>{1, 0, 0}));
}

TEST(DataTypeMetadata, InstanceNumbersComeFromTheDataPart) {
    EXPECT_EQ(valueOf<long>(*container("/SE"), "MaxUSB"), 99999);
    // This container has no number of its own; getMaxUSB takes it from the data part, as the loops
    // below check for every path.
    EXPECT_TRUE(container("/SE/SE_Beteiligter")->getWert("MaxUSB").empty());
    std::vector<const IMetaContainer*> containers;
    std::vector<const IMetaFeld*> fields;
    for (const IMetaContainer* part : valueOf<std::vector<const IMetaContainer*>>(meta(), "ContainerListe")) {
        walk(*part, containers, fields);
    }
    // The closing slash keeps a prefix from matching a longer name that merely begins alike, so
    // the data part's own path needs its own comparison.
    const auto expected = [](const std::string& path) {
        const bool multi = path.rfind("/SE/", 0) == 0 || path.rfind("/AVSE/", 0) == 0 || path.rfind("/ER/", 0) == 0 ||
                           path == "/SE" || path == "/AVSE" || path == "/ER";
        return multi ? 99999 : -2;
    };
    for (const IMetaContainer* c : containers) {
        const std::string path = valueOf<std::string>(*c, "PfadName");
        EXPECT_EQ(validierung().getMaxUSB(path), expected(path)) << path;
    }
    for (const IMetaFeld* f : fields) {
        const std::string path = valueOf<std::string>(*f, "PfadName");
        EXPECT_EQ(validierung().getMaxUSB(valueOf<std::string>(*f, "UniqueName")), expected(path)) << path;
    }
    EXPECT_EQ(kavrelrules_54_0::maxUsbOf("/SE/SE_Beteiligter", validierung()), 99999);
    EXPECT_EQ(kavrelrules_54_0::maxUsbOf("/SE/SE_Beteiligter/6300001", validierung()), 99999);
    // Unknown names give -2, the same answer as a data part without instance numbers, so the
    // result does not tell the two apart.
    EXPECT_EQ(validierung().getMaxUSB("gibtEsNicht"), -2);
    EXPECT_EQ(validierung().getMaxUSB("/nix"), -2);
}

TEST(DataTypeMetadata, LookupErrorsNameWhatWasAskedFor) {
    EXPECT_EQ(errorOf([] { validierung().getUniqueName("/nix"); }), "Feld </nix> in Regelmenge nicht definiert");
    EXPECT_EQ(errorOf([] { validierung().getMaxIndicesByName("9999999"); }),
              "Feld <9999999> in Regelmenge nicht definiert");
    EXPECT_EQ(errorOf([] { validierung().getContainerMaxIndices("/EUER/Nix"); }),
              "Container </EUER/Nix> in Regelmenge nicht definiert");
    // Given the full path of an existing field, getPfadName looks for a container and reports that
    // one as missing.
    EXPECT_EQ(errorOf([] { validierung().getPfadName("/EUER/AnlEÜR801/6000302"); }),
              "Container </EUER/AnlEÜR801/6000302> in Regelmenge nicht definiert");
    EXPECT_EQ(errorOf([] { validierung().getMetaFeld("/EUER"); }), "The set of fields does not contain </EUER>.");
    // The local name hides the function container for the rest of the test.
    const std::string container = "/EUER/AnlEÜR801";
    EXPECT_EQ(validierung().getUniqueName(container), container);
}

TEST(DataTypeMetadata, SampleFieldsCheckTheirValues) {
    struct Case {
        const char* field;
        const char* value;
        bool valid;
    };
    // Several pairs sit on either side of a limit: 200000,00 still passes for 6004804 and one cent
    // more fails. 29.02. passes because the value has no year to test it against, while 31.04.
    // exists in no year.
    const Case cases[] = {
        {"6004804", "200000,00", true},  {"6004804", "200000,01", false},  {"6004804", "1234567,00", false},
        {"6607634", "5,00", true},       {"6607634", "-5,00", false},      {"6607634", "0,00", false},
        {"6607636", "-5,00", true},      {"6607636", "0,00", false},       {"6000101", "-5,00", true},
        {"6000201", "-5,00", true},      {"6001401", "-5,00", false},      {"6001401", "5,00", true},
        {"ordNrArt", "S", true},         {"ordNrArt", "O", true},          {"ordNrArt", "X", false},
        {"unterfallart", "77", true},    {"unterfallart", "78", false},    {"vorgang", "01", true},
        {"vorgang", "1", false},         {"6000602", "31", true},          {"6000602", "30", false},
        {"6000603", "3", true},          {"6000303", "31.12.2016", true},  {"6000303", "31.12.1899", false},
        {"6000302", "29.02.", true},     {"6000302", "31.04.", false},     {"6000021", "X", true},
        {"6000021", "1", false},         {"0100076", "2", true},           {"0100076", "3", false},
        {"Erstellzeit", "235959", true}, {"Erstellzeit", "240000", false},
    };
    for (const Case& c : cases) {
        const IMetaFeld& f = *feld(c.field);
        // A refusal is reported by exception, so the returned value is not looked at. The value is
        // wrapped as std::string because a bare const char* would be stored in the any as a
        // pointer.
        if (c.valid) {
            EXPECT_NO_THROW(f.getWertParams("Validierung", {boost::any(std::string(c.value))}))
                << c.field << " " << c.value;
        } else {
            EXPECT_THROW(f.getWertParams("Validierung", {boost::any(std::string(c.value))}), std::runtime_error)
                << c.field << " " << c.value;
        }
    }
    // Tax-number-like fields are not checked without the tax reference data.
    using kavrelrules_54_0::ValidType;
    // Without reference data even x is not refused; the result says NichtGeprueft, so a caller
    // must not take the lack of an exception for a passed check.
    for (const char* name : {"StNr", "Bundesfinanzamtsnummer", "6300003"}) {
        EXPECT_EQ(boost::any_cast<ValidType>(feld(name)->getWertParams("Validierung", {boost::any(std::string("x"))})),
                  ValidType::NichtGeprueft)
            << name;
    }
    // The two numbers differ in the last digit alone, so more than length and digits is checked,
    // and no reference data is needed.
    EXPECT_NO_THROW(feld("ID")->getWertParams("Validierung", {boost::any(std::string("86095742719"))}));
    EXPECT_THROW(feld("ID")->getWertParams("Validierung", {boost::any(std::string("86095742718"))}),
                 std::runtime_error);
    const verify_test::FakeReferenzdaten reference = verify_test::FakeReferenzdaten::beispiel();
    // The interface pointer is needed because boost::any keeps the static type; &reference would
    // be stored as a pointer to FakeReferenzdaten, a different type.
    const kavrelrules_54_0::IDefdatenSteuernummer* taxData = &reference;
    // With the second argument the result is a bool instead of a ValidType, and the x that went
    // unchecked above is now refused.
    EXPECT_TRUE(boost::any_cast<bool>(
        feld("StNr")->getWertParams("Validierung", {boost::any(std::string("9181081508155")), boost::any(taxData)})));
    EXPECT_THROW(feld("StNr")->getWertParams("Validierung", {boost::any(std::string("x")), boost::any(taxData)}),
                 std::runtime_error);

    const auto codes = valueOf<std::vector<std::string>>(*feld("6000602"), "EnumerationWerte");
    EXPECT_EQ(codes.size(), 43u);
    EXPECT_EQ(codes.front(), "31");
    EXPECT_EQ(codes.back(), "42");
}

TEST(DataTypeMetadata, AllowedCharacters) {
    const kavrelrules_54_0::LegalCharTester tester(validierung());
    const kavrelrules_54_0::LegalCodePointRanges ranges = validierung().getLegalCodePointRanges();
    ASSERT_EQ(ranges.second - ranges.first, 16);
    EXPECT_EQ(ranges.first, ravo_77_2016::legalCodePointRanges());
    EXPECT_TRUE(tester.test("Müller & Söhne GmbH, 1.234,56 € §"));
    // Refusal goes by whole code points: the byte BC is part of the accepted ü (C3 BC), yet C2 BC
    // is refused, and § (C2 A7) passes between the refused C2 A4 and C2 A9. The last two strings
    // show that a single tab, inside or at the end, refuses the whole value.
    for (const char* refused : {"\xC2\xA0", "\xC2\xA4", "\xC2\xA9", "\xC2\xAD", "\xC2\xB6", "\xC2\xB7", "\xC2\xBC",
                                "\xC2\xBE", "\xC4\x80", "\t", "a\tb", "Wert\t"}) {
        EXPECT_FALSE(tester.test(refused)) << refused;
    }
}

}  // namespace
