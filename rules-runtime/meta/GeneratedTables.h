#pragma once

// The binary layouts of the constant tables in which the generated code of a
// data type hands its metadata to the runtime: the data-type descriptor, the
// container records, the field records with their position records, the
// format records that a field record points to (one layout per format type
// code), annotation lists and the allowed code-point ranges.
//
// The layouts are a format shared with generated code, so sizes and offsets
// are fixed: little-endian, 8-byte pointers, texts are null-terminated UTF-8,
// flags are one byte (0 no, any other value yes). The static_asserts below
// hold them on x86-64 Linux. Padding is not declared; tables with static
// storage duration have zero padding.
//
// Plain structs only, so that the large generated tables compile fast.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace kavrelrules_54_0 {

static_assert(sizeof(void*) == 8, "the generated tables need 8-byte pointers");
static_assert(std::endian::native == std::endian::little, "the generated tables are little-endian");

// One entry of an annotation list; the list ends with an entry whose key is
// null. A null value stands for the empty text; a repeated key keeps its last
// value.
struct GeneratedAnnotationEntry {
    const char* key;
    const char* value;
};

// The descriptor of a data type, one per data type.
struct GeneratedDataTypeDescriptor {
    const char* runtimeVersion;                   // last part of the type name
    char decimalSeparator;                        // "Dezimaltrenner"
    const char* datenart;                         // "Datenart", the data-type number
    std::int32_t assessmentPeriod;                // "VZ"; 0 = none
    std::int32_t referenceYear;                   // the reference date is 1 January of this year
    const char* appVersion;                       // "AppVersion"; may be null
    const char* anwendung;                        // "Anwendung", first part of the type name
    const char* version;                          // "Version" of the metadata
    const char* branchUrsprung;                   // "BranchUrsprung"
    std::uint8_t vzBasiert;                       // "VZbasiert"
    std::uint8_t eXMLRootGroupLevelAsRoot;        // "eXMLRootGroupLevelAsRoot"
    const char* eXMLRootElementName;              // "eXMLRootElementName"
    const char* eXMLSchemaSpecificationVersion;   // "eXMLSchemaSpecificationVersion"
    const char* dvlNamespace;                     // "DVLNamespace"
    const char* anhaengeVersion;                  // "AnhaengeVersion"
    const char* anhaengeNamespace;                // "AnhaengeNamespace"
    std::uint8_t z81DV;                           // "Z81DV"
    const GeneratedAnnotationEntry* annotations;  // "Annotation"; null = none
};

static_assert(sizeof(GeneratedDataTypeDescriptor) == 128);
static_assert(offsetof(GeneratedDataTypeDescriptor, runtimeVersion) == 0);
static_assert(offsetof(GeneratedDataTypeDescriptor, decimalSeparator) == 8);
static_assert(offsetof(GeneratedDataTypeDescriptor, datenart) == 16);
static_assert(offsetof(GeneratedDataTypeDescriptor, assessmentPeriod) == 24);
static_assert(offsetof(GeneratedDataTypeDescriptor, referenceYear) == 28);
static_assert(offsetof(GeneratedDataTypeDescriptor, appVersion) == 32);
static_assert(offsetof(GeneratedDataTypeDescriptor, anwendung) == 40);
static_assert(offsetof(GeneratedDataTypeDescriptor, version) == 48);
static_assert(offsetof(GeneratedDataTypeDescriptor, branchUrsprung) == 56);
static_assert(offsetof(GeneratedDataTypeDescriptor, vzBasiert) == 64);
static_assert(offsetof(GeneratedDataTypeDescriptor, eXMLRootGroupLevelAsRoot) == 65);
static_assert(offsetof(GeneratedDataTypeDescriptor, eXMLRootElementName) == 72);
static_assert(offsetof(GeneratedDataTypeDescriptor, eXMLSchemaSpecificationVersion) == 80);
static_assert(offsetof(GeneratedDataTypeDescriptor, dvlNamespace) == 88);
static_assert(offsetof(GeneratedDataTypeDescriptor, anhaengeVersion) == 96);
static_assert(offsetof(GeneratedDataTypeDescriptor, anhaengeNamespace) == 104);
static_assert(offsetof(GeneratedDataTypeDescriptor, z81DV) == 112);
static_assert(offsetof(GeneratedDataTypeDescriptor, annotations) == 120);

// A container (data part or field group). The containers form one array,
// parents before children, ended by a record whose path is null and whose
// two numbers are -1.
struct GeneratedContainerRecord {
    const char* path;                             // begins with '/', e.g. "/EUER/AnlEÜR801"
    std::int32_t maxIndex;                        // maximum repetitions; 0 = no index of its own
    const char* indexFieldNames;                  // separated by ','; null or "" = none
    std::int32_t maxUsb;                          // maximum number of sub-area instances; -1 = not given
    const char* usbIndexFieldPath;                // data parts only; "" = none
    const GeneratedAnnotationEntry* annotations;  // null = none
};

static_assert(sizeof(GeneratedContainerRecord) == 48);
static_assert(offsetof(GeneratedContainerRecord, path) == 0);
static_assert(offsetof(GeneratedContainerRecord, maxIndex) == 8);
static_assert(offsetof(GeneratedContainerRecord, indexFieldNames) == 16);
static_assert(offsetof(GeneratedContainerRecord, maxUsb) == 24);
static_assert(offsetof(GeneratedContainerRecord, usbIndexFieldPath) == 32);
static_assert(offsetof(GeneratedContainerRecord, annotations) == 40);

// One occurrence of a field on the printed form.
struct GeneratedFieldPositionRecord {
    std::int32_t indices[5];  // per repeating level, outermost first; -1 = not given
    const char* sachbereich;  // e.g. "15"
    const char* kennzahl;     // e.g. "131"
};

static_assert(sizeof(GeneratedFieldPositionRecord) == 40);
static_assert(offsetof(GeneratedFieldPositionRecord, indices) == 0);
static_assert(offsetof(GeneratedFieldPositionRecord, sachbereich) == 24);
static_assert(offsetof(GeneratedFieldPositionRecord, kennzahl) == 32);

// A field. The field table is a chunk list (GeneratedFieldChunkList); each
// chunk is an array of field records ended by a record whose path is null, with
// type code 10, hierarchy level -1, the empty text as custom message and
// zeros elsewhere.
struct GeneratedFieldRecord {
    std::int32_t internalNumber;                    // consecutive from 0 in table order
    const char* uniqueName;                         // "UniqueName", e.g. "6000302"
    const char* path;                               // "PfadName", e.g. "/EUER/AnlEÜR801/6000302"
    std::int32_t maxZeile;                          // "MaxZeile", the maximum row count
    std::int32_t formatTypeCode;                    // selects the layout of *formatRecord
    const void* formatRecord;                       // one of the format records below
    const char* formatKennzeichen;                  // "FormatKennzeichen"
    const char* sonderdruck;                        // "Sonderdruck"
    const char* eingefuegtKennzeichen;              // "EingefuegtKennzeichen"
    const char* vordruckZeilennummer;               // "VordruckZeilennummer", the form line
    std::uint8_t transientField;                    // "TransientField"
    std::uint8_t explicitlyMandatory;               // "ExplicitlyMandatory"
    const char* indexFieldRequired4SbKzQuery;       // null = none
    std::uint8_t indexField;                        // "IndexField"
    std::int32_t hierarchyLevel4UsbMapping;         // "HierarchyLevel4UsbMapping"
    std::int64_t sbKzRepetition1Count;              // number of entries of sbKzRepetition1
    const std::int32_t* sbKzRepetition1;            // levels forced to 1 in the SbKz lookup; null = none
    std::int64_t positionCount;                     // number of entries of positions
    const GeneratedFieldPositionRecord* positions;  // "SbKz"
    const char* customErrorMessageForRequired;      // "" = the catalogue text of "mandatoryField"
    const GeneratedAnnotationEntry* annotations;    // null = none
};

static_assert(sizeof(GeneratedFieldRecord) == 144);
static_assert(offsetof(GeneratedFieldRecord, internalNumber) == 0);
static_assert(offsetof(GeneratedFieldRecord, uniqueName) == 8);
static_assert(offsetof(GeneratedFieldRecord, path) == 16);
static_assert(offsetof(GeneratedFieldRecord, maxZeile) == 24);
static_assert(offsetof(GeneratedFieldRecord, formatTypeCode) == 28);
static_assert(offsetof(GeneratedFieldRecord, formatRecord) == 32);
static_assert(offsetof(GeneratedFieldRecord, formatKennzeichen) == 40);
static_assert(offsetof(GeneratedFieldRecord, sonderdruck) == 48);
static_assert(offsetof(GeneratedFieldRecord, eingefuegtKennzeichen) == 56);
static_assert(offsetof(GeneratedFieldRecord, vordruckZeilennummer) == 64);
static_assert(offsetof(GeneratedFieldRecord, transientField) == 72);
static_assert(offsetof(GeneratedFieldRecord, explicitlyMandatory) == 73);
static_assert(offsetof(GeneratedFieldRecord, indexFieldRequired4SbKzQuery) == 80);
static_assert(offsetof(GeneratedFieldRecord, indexField) == 88);
static_assert(offsetof(GeneratedFieldRecord, hierarchyLevel4UsbMapping) == 92);
static_assert(offsetof(GeneratedFieldRecord, sbKzRepetition1Count) == 96);
static_assert(offsetof(GeneratedFieldRecord, sbKzRepetition1) == 104);
static_assert(offsetof(GeneratedFieldRecord, positionCount) == 112);
static_assert(offsetof(GeneratedFieldRecord, positions) == 120);
static_assert(offsetof(GeneratedFieldRecord, customErrorMessageForRequired) == 128);
static_assert(offsetof(GeneratedFieldRecord, annotations) == 136);

// Null-terminated array of pointers to the chunks of a field table.
using GeneratedFieldChunkList = const GeneratedFieldRecord* const*;

// One range of allowed code points, both ends inclusive. A data type hands
// an ascending array of them to the metadata validation.
struct GeneratedCodePointRange {
    std::uint32_t first;
    std::uint32_t last;
};

static_assert(sizeof(GeneratedCodePointRange) == 8);
static_assert(offsetof(GeneratedCodePointRange, first) == 0);
static_assert(offsetof(GeneratedCodePointRange, last) == 4);

// ---------------------------------------------------------------------------
// Format records, by format type code. A text list is an array of text
// pointers ended by a null pointer.

// Type code 0: a number.
struct ZahlFormatBeschreibung {
    std::uint8_t negativeAllowed;  // a leading "-" is permitted
    std::uint8_t zeroAllowed;
    std::uint8_t leadingZerosAllowed;
    std::int32_t digitsBeforePoint;  // at most; -1 = no limit
    std::int32_t decimalPlaces;      // "Nachkommastellen"; -1 = not given
    std::int32_t decimalPlacesMax;   // -1 = the same as decimalPlaces
    std::int32_t checkedMinLength;   // -1 = none
    std::int32_t minLaenge;          // published "MinLaenge"
    std::int32_t checkedMaxLength;   // -1 = none
    std::int32_t maxLaenge;          // published "MaxLaenge"
    std::uint8_t moneyAmount;        // money amount (1) or plain number (0)
    const char* minValue;            // decimal text with '.'; "" = none
    const char* maxValue;            // decimal text with '.'; "" = none
};

static_assert(sizeof(ZahlFormatBeschreibung) == 56);
static_assert(offsetof(ZahlFormatBeschreibung, negativeAllowed) == 0);
static_assert(offsetof(ZahlFormatBeschreibung, zeroAllowed) == 1);
static_assert(offsetof(ZahlFormatBeschreibung, leadingZerosAllowed) == 2);
static_assert(offsetof(ZahlFormatBeschreibung, digitsBeforePoint) == 4);
static_assert(offsetof(ZahlFormatBeschreibung, decimalPlaces) == 8);
static_assert(offsetof(ZahlFormatBeschreibung, decimalPlacesMax) == 12);
static_assert(offsetof(ZahlFormatBeschreibung, checkedMinLength) == 16);
static_assert(offsetof(ZahlFormatBeschreibung, minLaenge) == 20);
static_assert(offsetof(ZahlFormatBeschreibung, checkedMaxLength) == 24);
static_assert(offsetof(ZahlFormatBeschreibung, maxLaenge) == 28);
static_assert(offsetof(ZahlFormatBeschreibung, moneyAmount) == 32);
static_assert(offsetof(ZahlFormatBeschreibung, minValue) == 40);
static_assert(offsetof(ZahlFormatBeschreibung, maxValue) == 48);

// Type code 1: a plain string.
struct StringFormatBeschreibung {
    std::int32_t checkedMinLength;   // in characters; -1 = none
    std::int32_t checkedMaxLength;   // in characters; -1 = none
    std::int32_t reportedMinLength;  // what the field metadata reports
    std::int32_t reportedMaxLength;
    const char* pattern;     // "" = none
    const char* fehlertext;  // the field's own error text; "" = none
    std::uint8_t lineBreaksAllowed;
    std::uint8_t valueIgnored;  // the formal check does not check the value
};

static_assert(sizeof(StringFormatBeschreibung) == 40);
static_assert(offsetof(StringFormatBeschreibung, checkedMinLength) == 0);
static_assert(offsetof(StringFormatBeschreibung, checkedMaxLength) == 4);
static_assert(offsetof(StringFormatBeschreibung, reportedMinLength) == 8);
static_assert(offsetof(StringFormatBeschreibung, reportedMaxLength) == 12);
static_assert(offsetof(StringFormatBeschreibung, pattern) == 16);
static_assert(offsetof(StringFormatBeschreibung, fehlertext) == 24);
static_assert(offsetof(StringFormatBeschreibung, lineBreaksAllowed) == 32);
static_assert(offsetof(StringFormatBeschreibung, valueIgnored) == 33);

// Type code 2: a date.
struct DatumFormatBeschreibung {
    const char* format;             // date pattern, e.g. "dd.MM.yyyy"
    std::uint8_t check1900;         // refuse dates before the year 1900
    std::int32_t partialKnowledge;  // 0 Bekannt, 1 TagOptional, 2 MonatOptional, 3 JahrOptional
};

static_assert(sizeof(DatumFormatBeschreibung) == 16);
static_assert(offsetof(DatumFormatBeschreibung, format) == 0);
static_assert(offsetof(DatumFormatBeschreibung, check1900) == 8);
static_assert(offsetof(DatumFormatBeschreibung, partialKnowledge) == 12);

// Type code 3: a date range, two dates joined by a separator.
struct DatumBereichFormatBeschreibung {
    const char* format;  // pattern of each of the two dates
    std::uint8_t check1900;
    const char* separator;
    std::int32_t yearChange;  // 0 none, 1 the end takes the next year, 2 the start the previous
};

static_assert(sizeof(DatumBereichFormatBeschreibung) == 32);
static_assert(offsetof(DatumBereichFormatBeschreibung, format) == 0);
static_assert(offsetof(DatumBereichFormatBeschreibung, check1900) == 8);
static_assert(offsetof(DatumBereichFormatBeschreibung, separator) == 16);
static_assert(offsetof(DatumBereichFormatBeschreibung, yearChange) == 24);

// Type code 4: yes only.
struct JaFormatBeschreibung {
    const char* wertWahr;  // the stored value for yes
};

static_assert(sizeof(JaFormatBeschreibung) == 8);
static_assert(offsetof(JaFormatBeschreibung, wertWahr) == 0);

// Type code 5: yes or no.
struct JaNeinFormatBeschreibung {
    const char* wertWahr;
    const char* wertFalsch;
};

static_assert(sizeof(JaNeinFormatBeschreibung) == 16);
static_assert(offsetof(JaNeinFormatBeschreibung, wertWahr) == 0);
static_assert(offsetof(JaNeinFormatBeschreibung, wertFalsch) == 8);

// Type code 6: a predefined type, checked by the verifier of its type name.
struct VordefiniertFormatBeschreibung {
    std::int32_t minLength;  // in characters; -1 = none
    std::int32_t maxLength;  // in characters; -1 = none
    const char* typeName;    // e.g. "Steuernummer"
};

static_assert(sizeof(VordefiniertFormatBeschreibung) == 16);
static_assert(offsetof(VordefiniertFormatBeschreibung, minLength) == 0);
static_assert(offsetof(VordefiniertFormatBeschreibung, maxLength) == 4);
static_assert(offsetof(VordefiniertFormatBeschreibung, typeName) == 8);

// Type code 7: a closed enumeration.
struct EnumerationFormatBeschreibung {
    const char* fehlertext;
    const char* const* codes;         // never null
    const char* const* displayTexts;  // one per code, same order; may be null
    const char* const* columnNames;   // may be null
    const char* const* columnTexts;   // row by row: code i, column j at i * columns + j
    const char* sValue;
};

static_assert(sizeof(EnumerationFormatBeschreibung) == 48);
static_assert(offsetof(EnumerationFormatBeschreibung, fehlertext) == 0);
static_assert(offsetof(EnumerationFormatBeschreibung, codes) == 8);
static_assert(offsetof(EnumerationFormatBeschreibung, displayTexts) == 16);
static_assert(offsetof(EnumerationFormatBeschreibung, columnNames) == 24);
static_assert(offsetof(EnumerationFormatBeschreibung, columnTexts) == 32);
static_assert(offsetof(EnumerationFormatBeschreibung, sValue) == 40);

// Type code 8: an open enumeration (codes are listed, any value passes).
struct OffeneEnumerationFormatBeschreibung {
    std::int32_t maxLength;    // in characters
    const char* const* codes;  // may be null
};

static_assert(sizeof(OffeneEnumerationFormatBeschreibung) == 16);
static_assert(offsetof(OffeneEnumerationFormatBeschreibung, maxLength) == 0);
static_assert(offsetof(OffeneEnumerationFormatBeschreibung, codes) == 8);

// Type code 9: an enumeration whose codes come from a table of the code-table cache.
struct TabellenEnumerationFormatBeschreibung {
    const char* fehlertext;
    const char* tableName;
    const char* codeColumn;
    const char* const* categoryColumns;  // may be null
};

static_assert(sizeof(TabellenEnumerationFormatBeschreibung) == 32);
static_assert(offsetof(TabellenEnumerationFormatBeschreibung, fehlertext) == 0);
static_assert(offsetof(TabellenEnumerationFormatBeschreibung, tableName) == 8);
static_assert(offsetof(TabellenEnumerationFormatBeschreibung, codeColumn) == 16);
static_assert(offsetof(TabellenEnumerationFormatBeschreibung, categoryColumns) == 24);

// The names under which the generated code of a data type knows these records.
using DatenartBeschreibung = GeneratedDataTypeDescriptor;
using ContainerBeschreibung = GeneratedContainerRecord;
using FeldBeschreibung = GeneratedFieldRecord;
using SbKzBeschreibung = GeneratedFieldPositionRecord;
using ZeichenBereich = GeneratedCodePointRange;

}  // namespace kavrelrules_54_0
