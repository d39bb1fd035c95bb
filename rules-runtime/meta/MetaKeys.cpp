/*
 * Expands three macro lists of keys twice each, once into a constant array of texts ended by a
 * null pointer and once into the KEY_ accessor functions. The arrays hold plain literals and exist
 * before any code runs, while an accessor builds its std::string on its first call. Compile-time
 * checks tie the length of the arrays to the KEY_COUNT values in the header. Adding a key
 * therefore takes three matching edits: the list here, the declaration in the header and
 * KEY_COUNT. The helper macros are undefined again once the definitions have been produced.
 */
#include "rules-runtime/meta/MetaKeys.h"

#include <array>

namespace kavrelrules_54_0 {

// Each group is listed once, as (constant name, key text), in key-list order;
// the list gives both the key list and the named constants.

#define RAVO_META_DATENART_KEYS(X)                                      \
    X(Datenart, "Datenart")                                             \
    X(VZ, "VZ")                                                         \
    X(AppVersion, "AppVersion")                                         \
    X(Anwendung, "Anwendung")                                           \
    X(Version, "Version")                                               \
    X(BranchUrsprung, "BranchUrsprung")                                 \
    X(Dezimaltrenner, "Dezimaltrenner")                                 \
    X(VZbasiert, "VZbasiert")                                           \
    X(MetaContainer, "MetaContainer")                                   \
    X(ContainerListe, "ContainerListe")                                 \
    X(MetaFeld, "MetaFeld")                                             \
    X(XMLReader, "XMLReader")                                           \
    X(XMLWriter, "XMLWriter")                                           \
    X(IndexFields, "IndexFields")                                       \
    X(eXMLRootGroupLevelAsRoot, "eXMLRootGroupLevelAsRoot")             \
    X(eXMLRootElementName, "eXMLRootElementName")                       \
    X(eXMLSchemaSpecificationVersion, "eXMLSchemaSpecificationVersion") \
    X(DVLNamespace, "DVLNamespace")                                     \
    X(AnhaengeVersion, "AnhaengeVersion")                               \
    X(AnhaengeNamespace, "AnhaengeNamespace")                           \
    X(Z81DV, "Z81DV")                                                   \
    X(Annotation, "Annotation")                                         \
    X(ALL_AnnotatedEntities, "ALL_AnnotatedEntities")

// Texts such as "Name" or "IndexFields" also occur in another group; the accessors do not clash
// because they belong to different structs. The order here is that of keyList(), not of the
// positions in MetaKeyTable, which sorts by length first: "MaxUSB" is the seventh entry here but
// gets position 1 there, right after "Name".
#define RAVO_META_CONTAINER_KEYS(X)     \
    X(Name, "Name")                     \
    X(PfadName, "PfadName")             \
    X(ContainerListe, "ContainerListe") \
    X(FelderListe, "FelderListe")       \
    X(MaxIndices, "MaxIndices")         \
    X(MaxIndex, "MaxIndex")             \
    X(MaxUSB, "MaxUSB")                 \
    X(USBIndexFeld, "USBIndexFeld")     \
    X(IndexFields, "IndexFields")       \
    X(Annotation, "Annotation")

// Key texts are compared with regard to case, so "DezimalTrenner" here and "Dezimaltrenner" in the
// data type's list are two different keys.
#define RAVO_META_FELD_KEYS(X)                                          \
    X(Name, "Name")                                                     \
    X(PfadName, "PfadName")                                             \
    X(MaxZeile, "MaxZeile")                                             \
    X(MaxLaenge, "MaxLaenge")                                           \
    X(MinLaenge, "MinLaenge")                                           \
    X(Feldtyp, "Feldtyp")                                               \
    X(Fehlertext, "Fehlertext")                                         \
    X(Nachkommastellen, "Nachkommastellen")                             \
    X(Format, "Format")                                                 \
    X(WertWahr, "WertWahr")                                             \
    X(WertFalsch, "WertFalsch")                                         \
    X(EnumerationWerte, "EnumerationWerte")                             \
    X(DezimalTrenner, "DezimalTrenner")                                 \
    X(FormatKennzeichen, "FormatKennzeichen")                           \
    X(UniqueName, "UniqueName")                                         \
    X(Sonderdruck, "Sonderdruck")                                       \
    X(EingefuegtKennzeichen, "EingefuegtKennzeichen")                   \
    X(EnumerationFreitextBezeichnung, "EnumerationFreitextBezeichnung") \
    X(VordruckZeilennummer, "VordruckZeilennummer")                     \
    X(MaxIndices, "MaxIndices")                                         \
    X(EnumerationOberflaechenwerte, "EnumerationOberflaechenwerte")     \
    X(SValue, "SValue")                                                 \
    X(ExplicitlyMandatory, "ExplicitlyMandatory")                       \
    X(EnumerationCategoryValues, "EnumerationCategoryValues")           \
    X(InterneNr, "InterneNr")                                           \
    X(Validierung, "Validierung")                                       \
    X(TransientField, "TransientField")                                 \
    X(SbKzRepetition1, "SbKzRepetition1")                               \
    X(SbKz, "SbKz")                                                     \
    X(IndexFieldRequired4SbKzQuery, "IndexFieldRequired4SbKzQuery")     \
    X(IndexField, "IndexField")                                         \
    X(HierarchyLevel4UsbMapping, "HierarchyLevel4UsbMapping")           \
    X(CustomErrorMessageForRequired, "CustomErrorMessageForRequired")   \
    X(Annotation, "Annotation")

namespace {

// The comma belongs to the expansion, so the last text of a list is already separated from the
// nullptr that follows it in the initialiser.
#define RAVO_META_KEY_TEXT(name, text) text,

// Constant-initialised arrays: no dependence on the order of static initialisation.
constexpr std::array<const char*, MetaDatenartKeys::KEY_COUNT + 1> kDatenartKeyList{
    {RAVO_META_DATENART_KEYS(RAVO_META_KEY_TEXT) nullptr}};
// For the count of 10 this gives 11 slots: ten texts and the end mark. An extra text would make 12
// initialisers for 11 slots, which does not compile.
constexpr std::array<const char*, MetaContainerKeys::KEY_COUNT + 1> kContainerKeyList{
    {RAVO_META_CONTAINER_KEYS(RAVO_META_KEY_TEXT) nullptr}};
// A text missing from the list would still compile at this point, because slots without an
// initialiser become null; that case is left to onlyLastIsNull.
constexpr std::array<const char*, MetaFeldKeys::KEY_COUNT + 1> kFeldKeyList{
    {RAVO_META_FELD_KEYS(RAVO_META_KEY_TEXT) nullptr}};

#undef RAVO_META_KEY_TEXT

// A group whose list is longer or shorter than its declared count leaves a
// null pointer before the end, or fails to compile.
constexpr bool onlyLastIsNull(const char* const* list, std::size_t count) {
    // Looking at the last slot alone would not find a short list. With nine texts for a count of
    // 10, slot 9 holds the written nullptr and slot 10 is null by default, so the loop returns
    // false at i = 9.
    for (std::size_t i = 0; i < count; ++i) {
        if (list[i] == nullptr) {
            return false;
        }
    }
    // Reads the element at index count, so the array must have at least count + 1 elements, as the
    // array types above ensure.
    return list[count] == nullptr;
}
// Readers such as MetaKeyTable walk to the null pointer and never see KEY_COUNT, so a mismatch
// would go unnoticed at run time. The check covers the number of texts, not their spelling, their
// order or repeated entries.
static_assert(onlyLastIsNull(kDatenartKeyList.data(), MetaDatenartKeys::KEY_COUNT));
static_assert(onlyLastIsNull(kContainerKeyList.data(), MetaContainerKeys::KEY_COUNT));
static_assert(onlyLastIsNull(kFeldKeyList.data(), MetaFeldKeys::KEY_COUNT));

}  // namespace

// The name is pasted onto KEY_ while the text is passed separately, so the two may differ. The
// local static gives one string object per key, and callers get a reference to that same object on
// each call.
#define RAVO_META_KEY_DEFINE(group, name, text) \
    const std::string& group::KEY_##name() {    \
        static const std::string key(text);     \
        return key;                             \
    }

// The lists call X with two arguments only, so these adapters supply the struct whose member is
// being defined.
#define RAVO_META_DATENART_DEFINE(name, text) RAVO_META_KEY_DEFINE(MetaDatenartKeys, name, text)
#define RAVO_META_CONTAINER_DEFINE(name, text) RAVO_META_KEY_DEFINE(MetaContainerKeys, name, text)
#define RAVO_META_FELD_DEFINE(name, text) RAVO_META_KEY_DEFINE(MetaFeldKeys, name, text)

// Expands to member function definitions at namespace scope; a name in a list that the header does
// not declare fails to compile here. KEY_MetaFeldUnique gets its definition by hand below, because
// an entry in the list would also put its text into the key array and break the count of 23.
RAVO_META_DATENART_KEYS(RAVO_META_DATENART_DEFINE)
RAVO_META_KEY_DEFINE(MetaDatenartKeys, MetaFeldUnique, "MetaFeldEindeutig")
RAVO_META_CONTAINER_KEYS(RAVO_META_CONTAINER_DEFINE)
RAVO_META_FELD_KEYS(RAVO_META_FELD_DEFINE)

#undef RAVO_META_DATENART_DEFINE
#undef RAVO_META_CONTAINER_DEFINE
#undef RAVO_META_FELD_DEFINE
#undef RAVO_META_KEY_DEFINE
#undef RAVO_META_DATENART_KEYS
#undef RAVO_META_CONTAINER_KEYS
#undef RAVO_META_FELD_KEYS

const char* const* MetaDatenartKeys::keyList() noexcept { return kDatenartKeyList.data(); }
// Returns the same address on each call. MetaKeyTable::of looks its tables up by that address, so
// entities that pass this list share one table.
const char* const* MetaContainerKeys::keyList() noexcept { return kContainerKeyList.data(); }
const char* const* MetaFeldKeys::keyList() noexcept { return kFeldKeyList.data(); }

}  // namespace kavrelrules_54_0
