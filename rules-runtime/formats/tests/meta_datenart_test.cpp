// The metadata of a data type built from generated tables, on a small data
// type of its own: the data-type keys and type name, lookups and their
// errors, containers with index fields and sub-area index fields,
// annotations, the field keys answered by the formats, the single-value
// check, display lengths, conversions, Sachbereich and Kennzahl, and the
// typed validation metadata with its free functions.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules-runtime/formats/FormatDefinitionZahl.h"
#include "rules-runtime/formats/MetaContainer.h"
#include "rules-runtime/formats/MetaDataValidierungIntern.h"
#include "rules-runtime/formats/MetaDatenartVZApp.h"
#include "rules-runtime/formats/MetaFeld.h"
#include "rules-runtime/meta/GeneratedTables.h"
#include "rules-runtime/values/DarstellungsInformation.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>

namespace {

using namespace kavrelrules_54_0;

// --- the tables of the small data type "Probe"

const GeneratedAnnotationEntry kTypeAnnotations[] = {{"Hinweis", "Datenart"}, {nullptr, nullptr}};
// The list ends at the null key, not at a null value: "Leer" has a null value and is still an
// entry, which is read back as an empty string.
const GeneratedAnnotationEntry kFieldAnnotations[] = {{"Hinweis", "Feld"}, {"Leer", nullptr}, {nullptr, nullptr}};
const GeneratedAnnotationEntry kContainerAnnotations[] = {{"Hinweis", "Teil"}, {nullptr, nullptr}};

// Returned by value, so that a test can alter its own copy before it builds from it. The text
// members point at literals and static tables and stay valid after the copy.
GeneratedDataTypeDescriptor descriptor() {
    return {"1.2", ',', "99", 2015, 2015, "7", "Probe",     "3.0", "br",
            1,     0,   "",   "",   "",   "1", "urn:probe", 0,     kTypeAnnotations};
}

// The second column is the largest index of a container, where 0 means that it does not repeat.
// The third lists index fields separated by commas, the fourth is the sub-area maximum with -1 for
// none, and the fifth is the path of the sub-area index field. A row with a null path ends the
// table, since no count is passed along.
const GeneratedContainerRecord kContainers[] = {
    {"/Kopf", 1, "", -1, "/Kopf/Daten/Nummer", nullptr},
    {"/Kopf/Daten", 0, nullptr, -1, "", nullptr},
    {"/Teil", 1, "Art,,/Teil/Zeilen/Betrag,", 50, "", kContainerAnnotations},
    {"/Teil/Zeilen", 5, "", -1, "", nullptr},
    {nullptr, -1, nullptr, -1, nullptr, nullptr},
};

const StringFormatBeschreibung kText{-1, 999, 1, 30, "", "", 0, 0};
// The array ends with a null pointer. The lengths of the codes matter to the tests: the shortest
// has 1 character and the longest 3, and these become the minimum and maximum length of the field
// "Art".
const char* const kArtCodes[] = {"A", "BB", "CCC", nullptr};
const EnumerationFormatBeschreibung kArt{"", kArtCodes, nullptr, nullptr, nullptr, ""};
const ZahlFormatBeschreibung kBetrag{0, 1, 0, 12, 2, 2, -1, 4, -1, 15, 1, "", ""};
// The stored codes for yes and no, each one character long. Display words such as "Ja" come from
// the display information and not from this record.
const JaNeinFormatBeschreibung kAntwort{"1", "2"};
const DatumFormatBeschreibung kDatum{"dd.MM.yyyy", 1, 0};

// The five numbers are the indices to be matched, padded with -1, followed by Sachbereich and
// Kennzahl. For Betrag, the 2 and 3 meet the last two indices of an occurrence such as {1, 2, 3},
// which then answers "40" and "100".
const GeneratedFieldPositionRecord kBetragPosition[] = {{{2, 3, -1, -1, -1}, "40", "100"}};
const GeneratedFieldPositionRecord kZeilePosition[] = {{{2, 1, -1, -1, -1}, "41", "200"}};
const GeneratedFieldPositionRecord kNummerPosition[] = {{{-1, -1, -1, -1, -1}, "10", "001"}};
// Levels count from 0, so 2 means the third index of an occurrence. The occurrence {1, 2, 3} of
// Zeile is therefore looked up as {1, 2, 1}, which fits the 2 and 1 of its position record.
const std::int32_t kZeileRepetition[] = {2};

// Fills in what the tests vary and gives neutral values to the rest. The format travels as an
// untyped pointer, so the code has to fit the record behind it: here 0 goes with a number, 1 with
// text, 2 with a date, 5 with yes/no and 7 with an enumeration. Nothing in the compiler catches a
// wrong pair.
GeneratedFieldRecord field(std::int32_t number, const char* name, const char* path, std::int32_t maxZeile,
                           std::int32_t code, const void* format) {
    return {number, name,    path, maxZeile, code, format,  "F", "",      "", "",     0,
            0,      nullptr, 0,    -1,       0,    nullptr, 0,   nullptr, "", nullptr};
}

// The record with null name and path that closes a chunk. Chunks are passed as bare pointers
// without a length, so a chunk built without it would be read past its end.
GeneratedFieldRecord endOfChunk() {
    return {0, nullptr, nullptr, 0,  10, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
            0, nullptr, 0,       -1, 0,  nullptr, 0,       nullptr, "",      nullptr};
}

// Holds the tables as members because the metadata is built from raw pointers into them. They thus
// live as long as the test body and any object it builds.
class ProbeMetadata : public ::testing::Test {
protected:
    // The records are changed by position after the lists are filled, so the indices below depend
    // on the order of the entries: first_[2] is Betrag, second_[2] is Pflicht and second_[3] is
    // Zeile. Inserting a field in the middle means adjusting them.
    ProbeMetadata() {
        first_ = {field(0, "Nummer", "/Kopf/Daten/Nummer", 1, 1, &kText), field(1, "Art", "/Teil/Art", 1, 7, &kArt),
                  field(2, "Betrag", "/Teil/Zeilen/Betrag", 3, 0, &kBetrag), endOfChunk()};
        first_[0].annotations = kFieldAnnotations;
        first_[0].positionCount = 1;
        first_[0].positions = kNummerPosition;
        first_[0].vordruckZeilennummer = "82a";
        // Names the other field by its unique name. The metadata resolves it, and the key of the
        // same name later answers with the field object of Art.
        first_[2].indexFieldRequired4SbKzQuery = "Art";
        first_[2].positionCount = 1;
        first_[2].positions = kBetragPosition;
        // The field numbers run on from the first chunk. Two entries carry the name "Doppelt"
        // under different paths and with different formats, which makes it visible which of them a
        // lookup returns. "Ohne" has no format record at all, for the paths that must cope with a
        // missing format.
        second_ = {field(3, "Antwort", "/Teil/Antwort", 1, 5, &kAntwort),
                   field(4, "Datum", "/Kopf/Daten/Datum", 1, 2, &kDatum),
                   field(5, "Pflicht", "/Kopf/Daten/Pflicht", 1, 1, &kText),
                   field(6, "Zeile", "/Teil/Zeilen/Zeile", 3, 1, &kText),
                   field(7, "Doppelt", "/Kopf/Daten/Doppelt", 1, 1, &kText),
                   field(8, "Doppelt", "/Teil/Doppelt", 1, 0, &kBetrag),
                   field(9, "Ohne", "/Teil/Ohne", 1, 42, nullptr),
                   endOfChunk()};
        second_[2].explicitlyMandatory = 1;
        second_[3].sbKzRepetition1Count = 1;
        second_[3].sbKzRepetition1 = kZeileRepetition;
        second_[3].positionCount = 1;
        second_[3].positions = kZeilePosition;
        second_[3].transientField = 1;
        // The addresses are taken after both vectors have their final size. Adding an entry later
        // could move the storage and leave these pointers dangling. The null pointer ends the list
        // of chunks.
        chunks_[0] = first_.data();
        chunks_[1] = second_.data();
        chunks_[2] = nullptr;
    }

    // Copies the descriptor into the fixture first, because the constructor receives its address
    // and the parameter dies on return. A second call in the same test overwrites the record that
    // the earlier object was given, so the tests question the first object before they build
    // another.
    std::unique_ptr<MetaDatenartVZApp> build(GeneratedDataTypeDescriptor d = descriptor()) {
        descriptor_ = d;
        return std::make_unique<MetaDatenartVZApp>(&descriptor_, chunks_, kContainers, nullptr);
    }

    // Wraps the argument as std::string, the parameter type the lookup demands. An unknown name or
    // path comes back as a null pointer inside the value, so the cast succeeds and callers can
    // compare with nullptr.
    static const IMetaFeld* feldOf(const IMetaDatenartVZApp& meta, const std::string& nameOrPath) {
        return boost::any_cast<const IMetaFeld*>(meta.getWertParams("MetaFeld", {boost::any(nameOrPath)}));
    }

    GeneratedDataTypeDescriptor descriptor_{};
    std::vector<GeneratedFieldRecord> first_;
    std::vector<GeneratedFieldRecord> second_;
    const GeneratedFieldRecord* chunks_[3] = {};
};

// The cast needs the exact stored type: "MaxZeile" holds a long but "MaxLaenge" an int, and asking
// for the other one throws boost::bad_any_cast. An empty value throws as well, so keys that may be
// empty are tested with getWert directly.
template <typename T>
T valueOf(const IMetaEntity& e, const std::string& key) {
    return boost::any_cast<T>(e.getWert(key));
}

// Turns the outcome of a call into text, so that a test can compare the whole message. If nothing
// is thrown, the marker text fails the comparison and shows up in the test output, where an empty
// string would be easy to misread.
std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

// ---------------------------------------------------------------------------

TEST_F(ProbeMetadata, DataTypeKeysAndTypeName) {
    const auto meta = build();
    // Four parts joined by underscores: application, data type, year and the version that stands
    // first in the descriptor. The other version, "3.0", does not enter the name.
    EXPECT_EQ(meta->getTypName(), "Probe_99_2015_1.2");
    EXPECT_EQ(valueOf<std::string>(*meta, "Datenart"), "99");
    EXPECT_EQ(valueOf<std::string>(*meta, "VZ"), "2015");
    EXPECT_EQ(valueOf<std::string>(*meta, "AppVersion"), "7");
    EXPECT_EQ(valueOf<char>(*meta, "Dezimaltrenner"), ',');
    EXPECT_TRUE(valueOf<bool>(*meta, "VZbasiert"));
    EXPECT_FALSE(valueOf<bool>(*meta, "Z81DV"));
    EXPECT_TRUE(valueOf<bool>(*meta, "IndexFields"));
    EXPECT_EQ(valueOf<std::string>(*meta, "AnhaengeNamespace"), "urn:probe");
    EXPECT_EQ(valueOf<const IXMLReader*>(*meta, "XMLReader"), nullptr);
    // Ties the published key set to the constant, so a key added on one side alone makes this
    // fail.
    EXPECT_EQ(meta->getSchluesselMenge().size(), MetaDatenartKeys::KEY_COUNT);
    const auto parts = valueOf<std::vector<const IMetaContainer*>>(*meta, "ContainerListe");
    // Of the four container records the two at the top level are listed. The nested ones are
    // reached through their parents or by path.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->getTypName(), "Kopf");
    EXPECT_EQ(parts[1]->getTypName(), "Teil");

    // A data type that is not based on a year. The missing year leaves its place in the type name
    // empty, which gives two underscores in a row, and the keys without content answer with an
    // empty value instead of an empty string or 0.
    GeneratedDataTypeDescriptor byApp = descriptor();
    byApp.vzBasiert = 0;
    byApp.assessmentPeriod = 0;
    byApp.appVersion = "";
    byApp.annotations = nullptr;
    const auto app = build(byApp);
    EXPECT_EQ(app->getTypName(), "Probe_99__1.2");
    EXPECT_TRUE(app->getWert("VZ").empty());
    EXPECT_TRUE(app->getWert("AppVersion").empty());
    EXPECT_TRUE(app->getWert("Annotation").empty());
    // Without an assessment period the year becomes 2000, although the reference year of this
    // descriptor is still 2015. The typed getVZ has no such fallback: it casts the empty value and
    // throws.
    EXPECT_EQ(app->getMetaDataValidierung()->getAssessmentYear(), 2000);
    EXPECT_THROW(app->getMetaDataValidierung()->getVZ(), boost::bad_any_cast);
}

TEST_F(ProbeMetadata, LookupsAndTheirErrors) {
    const auto meta = build();
    // A field is found by path and by name as the same object, so pointers can be compared for
    // identity. A container path, an empty string or a path without its leading slash yields null
    // and no exception.
    EXPECT_EQ(feldOf(*meta, "/Teil/Art"), feldOf(*meta, "Art"));
    EXPECT_NE(feldOf(*meta, "Art"), nullptr);
    EXPECT_EQ(feldOf(*meta, "/Teil"), nullptr);
    EXPECT_EQ(feldOf(*meta, ""), nullptr);
    EXPECT_EQ(feldOf(*meta, "Teil/Art"), nullptr);
    EXPECT_NE(boost::any_cast<const IMetaContainer*>(
                  meta->getWertParams("MetaContainer", {boost::any(std::string("/Teil/Zeilen"))})),
              nullptr);
    EXPECT_EQ(boost::any_cast<const IMetaContainer*>(
                  meta->getWertParams("MetaContainer", {boost::any(std::string("/Teil/Art"))})),
              nullptr);

    // These keys need to be told which object is meant, so the call without parameters is refused.
    // The message shows the name of the key constant, which can differ from the key text:
    // "MetaFeldEindeutig" is reported as KEY_MetaFeldUnique.
    EXPECT_EQ(
        errorOf([&] { meta->getWert("MetaFeld"); }),
        "Fuer den Schluessel 'KEY_MetaFeld' muss ein Parameter angegeben werden. Dies erfolgt mit getWertParams().");
    EXPECT_EQ(errorOf([&] { meta->getWert("MetaContainer"); }),
              "Fuer den Schluessel 'KEY_MetaContainer' muss ein Parameter angegeben werden. Dies erfolgt mit "
              "getWertParams().");
    EXPECT_EQ(errorOf([&] { meta->getWert("MetaFeldEindeutig"); }),
              "Fuer den Schluessel 'KEY_MetaFeldUnique' muss ein Parameter angegeben werden. Dies erfolgt mit "
              "getWertParams().");
    EXPECT_EQ(errorOf([&] { meta->getWertParams("MetaFeld", {}); }), "Anzahl der Parameter muss 1 sein");
    // Both parameters also have the wrong type, yet the count is reported. The number of
    // parameters is thus checked before their types.
    EXPECT_EQ(errorOf([&] {
                  meta->getWertParams("MetaContainer", {boost::any(1), boost::any(2)});
              }),
              "Anzahl der Parameter muss 1 sein");
    EXPECT_EQ(errorOf([&] { meta->getWertParams("MetaFeld", {boost::any(1)}); }),
              "Falscher Datentyp fuer Parameter (erwartet: std::string als Feldpfad).");
    EXPECT_EQ(errorOf([&] { meta->getWertParams("MetaContainer", {boost::any(1)}); }),
              "Falscher Datentyp fuer Parameter (erwartet: std::string als Pfadname).");
    // A string literal put into boost::any is stored as const char*, not as std::string, and so
    // fails like any other wrong type.
    EXPECT_EQ(errorOf([&] { meta->getWertParams("MetaFeldEindeutig", {boost::any("Art")}); }),
              "Falscher Datentyp fuer Parameter (erwartet: std::string als UniqueName).");
    EXPECT_EQ(errorOf([&] { meta->getWert("Unbekannt"); }),
              "Unbekannter Schluessel 'Unbekannt' beim Zugriff auf die Metadatenschnittstelle.");
    EXPECT_EQ(errorOf([&] { meta->getTableCache(); }),
              "MetaDatenartVZApp::getTableCache() has been called although the generated code has not provided any "
              "ITableCache. This should not happen.");
}

TEST_F(ProbeMetadata, ARepeatedUniqueNameKeepsItsFirstPathForTheUniqueLookup) {
    const auto meta = build();
    // Takes the metadata as an argument because the test compares two objects that differ in one
    // descriptor flag.
    const auto unique = [&](const IMetaDatenartVZApp& m) {
        return boost::any_cast<const IMetaFeld*>(
            m.getWertParams("MetaFeldEindeutig", {boost::any(std::string("Doppelt"))}));
    };
    // The unique lookup keeps field 7 under /Kopf, while the plain name lookup ends at field 8
    // under /Teil, the later entry. Code that mixes the two lookups can end up with different
    // fields for one name.
    EXPECT_EQ(valueOf<std::string>(*unique(*meta), "PfadName"), "/Kopf/Daten/Doppelt");
    EXPECT_EQ(valueOf<std::string>(*feldOf(*meta, "Doppelt"), "PfadName"), "/Teil/Doppelt");
    // The format index and the row maxima follow the name index and the first entry.
    EXPECT_TRUE(isNumberField("Doppelt", *meta->getMetaDataValidierung()));
    GeneratedDataTypeDescriptor z81 = descriptor();
    // With this flag set, the unique lookup also takes the later entry, so both lookups agree on
    // /Teil/Doppelt.
    z81.z81DV = 1;
    const auto other = build(z81);
    EXPECT_EQ(valueOf<std::string>(*unique(*other), "PfadName"), "/Teil/Doppelt");
    EXPECT_FALSE(other->getMetaDataValidierung()->isNotZ81DV());
}

TEST_F(ProbeMetadata, ContainersWithIndicesIndexFieldsAndSubAreas) {
    const auto meta = build();
    const IMetaDataValidierung& v = *meta->getMetaDataValidierung();
    const auto* teil = meta->findContainerByPath("/Teil");
    ASSERT_NE(teil, nullptr);
    // Splitting keeps empty parts: "Art,,/Teil/Zeilen/Betrag," gives four entries, the last one
    // empty because of the trailing comma. Positions in the list therefore stay meaningful.
    EXPECT_EQ(teil->getIndexFieldNames(), (std::vector<std::string>{"Art", "", "/Teil/Zeilen/Betrag", ""}));
    EXPECT_EQ(valueOf<long>(*teil, "MaxUSB"), 50);
    // A largest index of 0 is published as an empty value, while the list of maxima two lines
    // below still shows the 0 for this level.
    EXPECT_TRUE(meta->findContainerByPath("/Kopf/Daten")->getWert("MaxIndex").empty());
    // One number per container level from the top down: 1 for /Teil, then 5 for /Teil/Zeilen.
    EXPECT_EQ(v.getContainerMaxIndices("/Teil/Zeilen"), (std::vector<long>{1, 5}));
    EXPECT_EQ(v.getContainerMaxIndices("/Kopf/Daten"), (std::vector<long>{1, 0}));
    // Index fields by name and by path, in field order.
    const auto* indexFields = v.getIndexFields("/Teil");
    // Of the four listed entries one remains. The two empty ones name no field, and Betrag lies in
    // /Teil/Zeilen, not directly in /Teil; the inner container does not report it either, since
    // its own list is empty.
    ASSERT_EQ(indexFields->size(), 1u);
    EXPECT_EQ((*indexFields)[0], feldOf(*meta, "Art"));
    EXPECT_EQ(v.getIndexFields("/Teil/Zeilen")->size(), 0u);
    // The sub-area index field of a data part.
    EXPECT_EQ(valueOf<const IMetaFeld*>(*meta->findContainerByPath("/Kopf"), "USBIndexFeld"), feldOf(*meta, "Nummer"));
    EXPECT_EQ(*v.getUsbIndexFieldNames(), (std::vector<std::string>{"Nummer"}));
    EXPECT_TRUE(hasUsbIndexFieldNames(v));
    // Sub-area maxima come from the data part.
    EXPECT_EQ(v.getMaxUSB("/Teil/Zeilen"), 50);
    EXPECT_EQ(v.getMaxUSB("Betrag"), 50);
    // getMaxUSB accepts a container path or a field name, but not a field path, for which it
    // answers -2. The free function maxUsbOf also takes the field path and gets to 50. The -2 does
    // not tell an unknown name from a known field without sub-areas: "Nix" and "Nummer" both give
    // it.
    EXPECT_EQ(v.getMaxUSB("/Teil/Zeilen/Betrag"), -2);
    EXPECT_EQ(maxUsbOf("/Teil/Zeilen/Betrag", v), 50);
    EXPECT_EQ(maxUsbOf("/Teil/Zeilen", v), 50);
    EXPECT_EQ(v.getMaxUSB("Nummer"), -2);
    EXPECT_EQ(v.getMaxUSB("Nix"), -2);
    // Direct children only: containers appear with their path, fields with their unique name.
    // Betrag and Zeile are missing because they belong to /Teil/Zeilen.
    EXPECT_EQ(v.getChildNames("/Teil"), (std::set<std::string>{"/Teil/Zeilen", "Antwort", "Art", "Doppelt", "Ohne"}));
    EXPECT_TRUE(v.getChildNames("/Nix").empty());
    const auto fields =
        valueOf<std::vector<const IMetaFeld*>>(*meta->findContainerByPath("/Teil/Zeilen"), "FelderListe");
    EXPECT_EQ(fields.size(), 2u);
}

TEST_F(ProbeMetadata, Annotations) {
    const auto meta = build();
    const auto annotation = [](const IMetaEntity& e, const std::string& key) {
        const boost::any a =
            dynamic_cast<const IMetaDatenartVZApp*>(&e) != nullptr
                ? dynamic_cast<const IMetaDatenartVZApp&>(e).getWertParams("Annotation", {boost::any(key)})
            : dynamic_cast<const IMetaFeld*>(&e) != nullptr
                ? dynamic_cast<const IMetaFeld&>(e).getWertParams("Annotation", {boost::any(key)})
                : dynamic_cast<const IMetaContainer&>(e).getWertParams("Annotation", {boost::any(key)});
        return a.empty() ? std::string("<none>") : boost::any_cast<std::string>(a);
    };
    EXPECT_EQ(annotation(*meta, "Hinweis"), "Datenart");
    EXPECT_EQ(annotation(*feldOf(*meta, "Nummer"), "Hinweis"), "Feld");
    EXPECT_EQ(annotation(*feldOf(*meta, "Nummer"), "Leer"), "");
    EXPECT_EQ(annotation(*feldOf(*meta, "Art"), "Hinweis"), "<none>");
    EXPECT_EQ(annotation(*meta->findContainerByPath("/Teil"), "Hinweis"), "Teil");
    // The result maps paths to annotation values. The data type itself has no path and stands
    // under the empty string.
    const auto all = boost::any_cast<std::map<std::string, std::string>>(
        meta->getWertParams("ALL_AnnotatedEntities", {boost::any(std::string("Hinweis"))}));
    EXPECT_EQ(
        all, (std::map<std::string, std::string>{{"", "Datenart"}, {"/Kopf/Daten/Nummer", "Feld"}, {"/Teil", "Teil"}}));
    // When nothing carries the annotation, the answer is an empty value and not an empty map, so a
    // caller has to test for it before casting.
    EXPECT_TRUE(meta->getWertParams("ALL_AnnotatedEntities", {boost::any(std::string("Nix"))}).empty());
    EXPECT_EQ(errorOf([&] { meta->getWertParams("ALL_AnnotatedEntities", {}); }),
              "Anzahl der zusaetzlich zum Schluessel uebergebenen Parameter muss 1 sein");
    EXPECT_FALSE(meta->getMetaDataValidierung()->isLegalCharCheckDeactivated());

    // The text "egal" is not a yes or no, and the check is still switched off. The array is local
    // but outlives the object, which is gone at the end of the EXPECT_TRUE statement.
    const GeneratedAnnotationEntry off[] = {{"_pelox.z81.kernel.deactivateLegalCharCheck", "egal"}, {nullptr, nullptr}};
    GeneratedDataTypeDescriptor d = descriptor();
    d.annotations = off;
    EXPECT_TRUE(build(d)->getMetaDataValidierung()->isLegalCharCheckDeactivated());
}

TEST_F(ProbeMetadata, FieldKeys) {
    const auto meta = build();
    const IMetaFeld& betrag = *feldOf(*meta, "Betrag");
    EXPECT_EQ(betrag.getTypName(), "Betrag");
    EXPECT_EQ(valueOf<std::string>(betrag, "Name"), "Betrag");
    // The published number is not the code of the record, which is 0 for Betrag.
    EXPECT_EQ(valueOf<int>(betrag, "Validierung"), 2);
    EXPECT_TRUE(betrag.getWert("InterneNr").empty());
    EXPECT_EQ(valueOf<char>(betrag, "DezimalTrenner"), ',');
    EXPECT_EQ(valueOf<long>(betrag, "MaxZeile"), 3);
    // The maxima of the containers on the path come first, then the number of rows of the field
    // itself: 1 for /Teil, 5 for /Teil/Zeilen, 3 for Betrag.
    EXPECT_EQ(valueOf<std::vector<long>>(betrag, "MaxIndices"), (std::vector<long>{1, 5, 3}));
    EXPECT_EQ(valueOf<std::string>(betrag, "Feldtyp"), "GeldBetragMitCent");
    EXPECT_EQ(valueOf<int>(betrag, "MaxLaenge"), 15);
    EXPECT_EQ(valueOf<const IMetaFeld*>(betrag, "IndexFieldRequired4SbKzQuery"), feldOf(*meta, "Art"));
    using CategoryValues = std::map<std::string, std::map<std::string, std::string>>;
    // A field without categories answers with an empty map, so this key can be cast without
    // testing for an empty value.
    EXPECT_TRUE(valueOf<CategoryValues>(betrag, "EnumerationCategoryValues").empty());
    // /Kopf/Daten has the maximum 0 and adds no level here, which leaves 1 for /Kopf and 1 for the
    // field. The list for the container itself does keep that 0, so the two lists can differ in
    // length by more than the field's own level.
    EXPECT_EQ(meta->getMetaDataValidierung()->getMaxIndicesByName("Nummer"), (std::vector<long>{1, 1}));

    const IMetaFeld& art = *feldOf(*meta, "Art");
    EXPECT_EQ(valueOf<int>(art, "MinLaenge"), 1);
    EXPECT_EQ(valueOf<int>(art, "MaxLaenge"), 3);
    EXPECT_EQ(valueOf<std::string>(art, "Fehlertext"), "Das Feld '$Feld$' enthält einen ungültigen Wert.");
    // Without a named index field the value holds a null pointer of the field type; it is not
    // empty, and the cast works.
    EXPECT_EQ(valueOf<const IMetaFeld*>(art, "IndexFieldRequired4SbKzQuery"), nullptr);

    const IMetaFeld& nummer = *feldOf(*meta, "Nummer");
    EXPECT_EQ(valueOf<int>(nummer, "MinLaenge"), 1);
    EXPECT_EQ(valueOf<int>(nummer, "MaxLaenge"), 30);
    EXPECT_EQ(valueOf<std::string>(nummer, "VordruckZeilennummer"), "82a");
    EXPECT_TRUE(valueOf<bool>(*feldOf(*meta, "Zeile"), "TransientField"));

    const IMetaFeld& ohne = *feldOf(*meta, "Ohne");
    // A field without a format still exists and can be found. Its format keys are empty, its
    // format definition is null, and a conversion hands the text back unchanged.
    EXPECT_TRUE(ohne.getWert("Feldtyp").empty());
    EXPECT_EQ(meta->getMetaDataValidierung()->getFormatDefinition("Ohne"), nullptr);
    EXPECT_EQ(ohne.convertForOutput("x", nullptr, true, nullptr), "x");
}

TEST_F(ProbeMetadata, MandatoryFieldsAndTheirMessages) {
    const auto meta = build();
    const IMetaDataValidierung& v = *meta->getMetaDataValidierung();
    EXPECT_TRUE(v.isExplicitlyMandatory("Pflicht"));
    EXPECT_FALSE(v.isExplicitlyMandatory("Nummer"));
    // The text is asked for by path and still contains the placeholder for the field name. Nummer,
    // which is not mandatory, has no such text, and asking for it ends in a failed cast.
    EXPECT_EQ(v.getRequiredErrorText("/Kopf/Daten/Pflicht"), "'$<fieldName>$': Das Feld muss angegeben werden.");
    EXPECT_THROW(v.getRequiredErrorText("Nummer"), boost::bad_any_cast);
}

TEST_F(ProbeMetadata, TheSingleValueCheck) {
    const auto meta = build();
    const IMetaFeld& betrag = *feldOf(*meta, "Betrag");
    // A valid value answers true, and an invalid one throws instead of answering false. The data
    // type uses the comma, so "12,50" passes and "12.50" is refused.
    EXPECT_TRUE(boost::any_cast<bool>(betrag.getWertParams("Validierung", {boost::any(std::string("12,50"))})));
    EXPECT_EQ(errorOf([&] { betrag.getWertParams("Validierung", {boost::any(std::string("12.50"))}); }),
              "Der Wert '12.50' ist fuer das Feld '/Teil/Zeilen/Betrag' nicht gueltig.");
    EXPECT_EQ(errorOf([&] { betrag.getWertParams("Validierung", {}); }),
              "Unerwarteter Fehler beim Aufruf des internen Schluessels MetaFeld::KEY_Validierung.");
    // A parameter of the wrong type is not turned into a message of its own here, unlike in the
    // lookups: the failed cast reaches the caller.
    EXPECT_THROW(betrag.getWertParams("Validierung", {boost::any(12)}), boost::bad_any_cast);
    // The assessment year of the data type completes and checks dates.
    const IMetaFeld& datum = *feldOf(*meta, "Datum");
    EXPECT_TRUE(boost::any_cast<bool>(datum.getWertParams("Validierung", {boost::any(std::string("28.02.2015"))})));
    // 2015 is not a leap year, so this day does not exist, while the day before it passes.
    EXPECT_THROW(datum.getWertParams("Validierung", {boost::any(std::string("29.02.2015"))}), std::runtime_error);
}

TEST_F(ProbeMetadata, LengthsUnderDisplayInformation) {
    const auto meta = build();
    DarstellungsInformation words;
    words.setWertUnqualifiziert("WertWahr", "Ja");
    words.setWertUnqualifiziert("WertFalsch", "Nein");
    const IMetaFeld& antwort = *feldOf(*meta, "Antwort");
    // The lengths follow the words that will be shown: "Nein" gives the maximum 4 and "Ja" the
    // minimum 2. With empty display information, or none, the stored codes "1" and "2" count, and
    // the length is 1.
    EXPECT_EQ(boost::any_cast<int>(antwort.getWertParams("MaxLaenge", {boost::any(words)})), 4);
    EXPECT_EQ(boost::any_cast<int>(antwort.getWertParams("MinLaenge", {boost::any(words)})), 2);
    EXPECT_EQ(boost::any_cast<int>(antwort.getWertParams("MaxLaenge", {boost::any(DarstellungsInformation())})), 1);
    EXPECT_EQ(boost::any_cast<int>(antwort.getWertParams("MaxLaenge", {})), 1);
    EXPECT_EQ(errorOf([&] {
                  antwort.getWertParams("MaxLaenge", {boost::any(words), boost::any(words)});
              }),
              "Anzahl der zusaetzlich zum Schluessel uebergebenen Parameter darf hoechstens 1 sein");
    EXPECT_EQ(errorOf([&] { antwort.getWertParams("MinLaenge", {boost::any(std::string("x"))}); }),
              "Falscher Datentyp fuer Parameter (erwartet: DarstellungsInformation).");
    // A number field answers its own length whatever the parameter.
    const IMetaFeld& betrag = *feldOf(*meta, "Betrag");
    EXPECT_EQ(boost::any_cast<int>(betrag.getWertParams("MaxLaenge", {boost::any(words)})), 15);
    // A date under a presentation without leading zeros.
    DarstellungsInformation shortDates;
    shortDates.setWertUnqualifiziert("DatumTrenner", ".");
    shortDates.setWertUnqualifiziert("DatumBereichTrenner", "-");
    shortDates.setWertUnqualifiziert("DatumReihenfolge", "TMJ");
    shortDates.setWertUnqualifiziert("DatumNullenOptional", "j");
    const IMetaFeld& datum = *feldOf(*meta, "Datum");
    // Two digits each for day and month, four for the year and two separators make 10. With
    // optional zeros the shortest date has one digit each for day and month, which makes 8.
    EXPECT_EQ(boost::any_cast<int>(datum.getWertParams("MaxLaenge", {boost::any(shortDates)})), 10);
    EXPECT_EQ(boost::any_cast<int>(datum.getWertParams("MinLaenge", {boost::any(shortDates)})), 8);
}

TEST_F(ProbeMetadata, ConvertsForOutputOnlyValidValues) {
    const auto meta = build();
    DarstellungsInformation words;
    words.setWertUnqualifiziert("WertWahr", "Ja");
    words.setWertUnqualifiziert("WertFalsch", "Nein");
    const IMetaFeld& antwort = *feldOf(*meta, "Antwort");
    // The third argument gives the direction: true turns the stored code into the display word,
    // false turns the word back into the code. Without display information the text stays as it
    // is.
    EXPECT_EQ(antwort.convertForOutput("1", &words, true, nullptr), "Ja");
    EXPECT_EQ(antwort.convertForOutput("Nein", &words, false, nullptr), "2");
    EXPECT_EQ(antwort.convertForOutput("1", nullptr, true, nullptr), "1");
    // Written out instead of using errorOf, because both the exception type and its text matter.
    // Without the ADD_FAILURE line the test would pass silently if nothing were thrown.
    try {
        antwort.convertForOutput("Vielleicht", &words, false, nullptr);
        ADD_FAILURE() << "an invalid value must fail";
    } catch (const FormalUngueltigException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Der Wert 'Vielleicht' ist mit der gegebenen Darstellungsinformation formal ungueltig: "
                  "'$/[]/Antwort[1]$': Unzulässiges Zeichen: Es darf nur 'Ja' (für Ja) oder 'Nein' (für Nein) "
                  "eingetragen werden.");
    }
    // Toward the display form the stored value is checked without the display words.
    EXPECT_THROW(antwort.convertForOutput("Ja", &words, true, nullptr), FormalUngueltigException);
}

TEST_F(ProbeMetadata, SachbereichAndKennzahlOfAnOccurrence) {
    const auto meta = build();
    const IMetaFeld& nummer = *feldOf(*meta, "Nummer");
    // Two indices, one for /Kopf and one for the field, since /Kopf/Daten does not repeat. An
    // index that no position covers, or too few indices, gives an empty string and no exception.
    EXPECT_EQ(nummer.getKennzahl({1, 1}, ""), "001");
    EXPECT_EQ(nummer.getSachbereich({1, 1}, ""), "10");
    EXPECT_EQ(nummer.getKennzahl({1, 2}, ""), "");
    EXPECT_EQ(nummer.getKennzahl({1}, ""), "");
    EXPECT_EQ(nummer.getKennzahl({1, 1}, "A"), "");  // no index field: no index value

    // The index field's code chooses its level.
    const IMetaFeld& betrag = *feldOf(*meta, "Betrag");
    // "A" is the first code of Art and leads to the position record. The second code "BB", an
    // unknown code and a missing one find nothing. In the last case the 6 lies above the maximum
    // of 5 for /Teil/Zeilen.
    EXPECT_EQ(betrag.getKennzahl({1, 2, 3}, "A"), "100");
    EXPECT_EQ(betrag.getSachbereich({1, 2, 3}, "A"), "40");
    EXPECT_EQ(betrag.getKennzahl({1, 2, 3}, "BB"), "");
    EXPECT_EQ(betrag.getKennzahl({1, 2, 3}, ""), "");
    EXPECT_EQ(betrag.getKennzahl({1, 2, 3}, "Z"), "");
    EXPECT_EQ(betrag.getKennzahl({1, 6, 3}, "A"), "");
    // A level listed for repetition is read at index 1.
    const IMetaFeld& zeile = *feldOf(*meta, "Zeile");
    EXPECT_EQ(zeile.getKennzahl({1, 2, 3}, ""), "200");
    EXPECT_EQ(zeile.getKennzahl({1, 3, 1}, ""), "");
    EXPECT_EQ(valueOf<std::vector<long>>(zeile, "SbKzRepetition1"), (std::vector<long>{2}));
}

TEST_F(ProbeMetadata, TypedQueriesAndTheirErrors) {
    const auto meta = build();
    const IMetaDataValidierung& v = *meta->getMetaDataValidierung();
    EXPECT_EQ(v.getAnwendung(), "Probe");
    EXPECT_EQ(v.getDatenart(), "99");
    EXPECT_EQ(v.getVZ(), "2015");
    EXPECT_EQ(v.getAppVersion(), "7");
    EXPECT_EQ(v.getVersion(), "3.0");
    EXPECT_EQ(v.getAssessmentYear(), 2015);
    // The reference date is the first of January of the reference year, at midnight.
    EXPECT_EQ(*v.getReferenceDate(), boost::posix_time::ptime(boost::gregorian::date(2015, 1, 1)));
    EXPECT_EQ(v.getUniqueName("/Teil/Zeilen/Betrag"), "Betrag");
    const std::string container = "/Teil/Zeilen";
    // For a container path the function returns a reference to its own argument, which the
    // compared addresses prove. The caller's string must outlive the result; a temporary passed
    // here would leave a dangling reference.
    EXPECT_EQ(&v.getUniqueName(container), &container);
    EXPECT_EQ(v.getPfadName("Betrag"), "/Teil/Zeilen/Betrag");
    EXPECT_EQ(v.getPfadName("/Teil"), "/Teil");
    EXPECT_EQ(v.getInterneNr("Antwort"), 3);
    EXPECT_EQ(v.getMaxZeile("Betrag"), 3);
    // An unknown name gives 0 here, while getInterneNr throws for the same name. A caller that
    // must tell the two apart has to ask isUniqueName first.
    EXPECT_EQ(v.getMaxZeile("Nix"), 0);
    EXPECT_TRUE(v.isField("/Teil/Art"));
    EXPECT_FALSE(v.isField("/Teil"));
    EXPECT_TRUE(v.isContainer("/Teil"));
    EXPECT_TRUE(v.isUniqueName("Art"));
    EXPECT_FALSE(v.isUniqueName("/Teil/Art"));
    EXPECT_FALSE(v.isIndexField("Art"));
    EXPECT_TRUE(v.hasIndexFields());
    // Levels count from 0 in the list {1, 5, 3}, so level 1 is the 5. Level 3 lies behind the end
    // and throws, as the last check of this test shows.
    EXPECT_EQ(maxIndexAtLevel("Betrag", 1, v), 5);
    EXPECT_EQ(fieldUniqueName("/Teil/Art", v), "Art");
    EXPECT_TRUE(isNumberField("Betrag", v));
    EXPECT_FALSE(isNumberField("Art", v));
    EXPECT_FALSE(isNumberField("Nix", v));
    EXPECT_EQ(formatDefinitionValue("Betrag", "A", "x", v), "");

    EXPECT_EQ(errorOf([&] { v.getUniqueName("/nix"); }), "Feld </nix> in Regelmenge nicht definiert");
    // This query takes names alone: the path belongs to an existing field and is still refused.
    EXPECT_EQ(errorOf([&] { v.getMaxIndicesByName("/Teil/Art"); }), "Feld </Teil/Art> in Regelmenge nicht definiert");
    EXPECT_EQ(errorOf([&] { v.getInterneNr("Nix"); }), "Feld <Nix> in Regelmenge nicht definiert");
    // The message speaks of a container although a field name was meant, because getPfadName
    // accepts container paths too.
    EXPECT_EQ(errorOf([&] { v.getPfadName("Nix"); }), "Container <Nix> in Regelmenge nicht definiert");
    EXPECT_EQ(errorOf([&] { v.getContainerMaxIndices("/Nix"); }), "Container </Nix> in Regelmenge nicht definiert");
    EXPECT_EQ(errorOf([&] { v.getIndexFields("/Nix"); }), "Container </Nix> in Regelmenge nicht definiert");
    EXPECT_EQ(errorOf([&] { v.getMetaFeld("/Teil"); }), "The set of fields does not contain </Teil>.");
    EXPECT_EQ(errorOf([&] { maxIndexAtLevel("Betrag", 3, v); }), "invalid vector subscript");
}

TEST_F(ProbeMetadata, TablesWithoutFieldsOrWithFaults) {
    const GeneratedFieldRecord onlyEnd[] = {endOfChunk()};
    const GeneratedFieldRecord* const empty[] = {onlyEnd, nullptr};
    // The constructor is called directly in this test, bypassing build, so the fixture's
    // descriptor has to be filled by hand.
    descriptor_ = descriptor();
    const MetaDatenartVZApp noFields(&descriptor_, empty, kContainers, nullptr);
    // The containers exist without any field, and their field list is an empty vector, not an
    // empty value.
    EXPECT_TRUE(valueOf<std::vector<const IMetaFeld*>>(*noFields.findContainerByPath("/Teil"), "FelderListe").empty());
    // Null tables are accepted like empty ones and give a data type without containers.
    const MetaDatenartVZApp nothing(&descriptor_, nullptr, nullptr, nullptr);
    EXPECT_TRUE(valueOf<std::vector<const IMetaContainer*>>(nothing, "ContainerListe").empty());

    GeneratedDataTypeDescriptor early = descriptor();
    // Dates of the Boost library start with the year 1400. The exception for an earlier year
    // derives from std::out_of_range and leaves the constructor, so no half-built object remains.
    early.referenceYear = 1399;
    EXPECT_THROW(build(early), std::out_of_range);
    // The call above left the early year in the fixture. Without this reset the constructors below
    // would fail for that reason and not for the faults they are meant to show.
    descriptor_ = descriptor();

    // /A/B has no record for its parent /A, so it cannot be attached anywhere and the constructor
    // refuses the table.
    const GeneratedContainerRecord orphan[] = {{"/A/B", 0, "", -1, "", nullptr},
                                               {nullptr, -1, nullptr, -1, nullptr, nullptr}};
    EXPECT_THROW(MetaDatenartVZApp(&descriptor_, nullptr, orphan, nullptr), std::invalid_argument);
    const GeneratedContainerRecord onlyA[] = {{"/A", 1, "", -1, "", nullptr},
                                              {nullptr, -1, nullptr, -1, nullptr, nullptr}};
    // The same rule for fields: X claims to lie in /B, but the table knows only /A.
    const GeneratedFieldRecord stray[] = {field(0, "X", "/B/X", 1, 1, &kText), endOfChunk()};
    const GeneratedFieldRecord* const strayChunks[] = {stray, nullptr};
    EXPECT_THROW(MetaDatenartVZApp(&descriptor_, strayChunks, onlyA, nullptr), std::invalid_argument);
}

}  // namespace
