/*
 * Turns a format type code and its untyped generated record into the matching format object. The
 * code alone decides which record type the pointer is read as, and the constructor chosen by that
 * type copies or interprets the record. Only the enumeration backed by a table also needs the
 * metadata object, from which it takes the table cache.
 */
#include "rules-runtime/formats/FormatFactory.h"

#include <stdexcept>
#include <string>

#include "rules-runtime/formats/FormatDefinitionDatum.h"
#include "rules-runtime/formats/FormatDefinitionString.h"
#include "rules-runtime/formats/FormatDefinitionVordefiniert.h"
#include "rules-runtime/formats/FormatDefinitionZahl.h"
#include "rules-runtime/formats/MetaDatenartVZApp.h"
#include "rules-runtime/formats/YesNoFormats.h"

namespace kavrelrules_54_0 {

namespace {

// The cast cannot verify the record's real type, so code and record must belong together; a
// mismatch would be undefined behaviour. Only null is detected, and the type code serves just for
// that message.
template <typename Record>
const Record& recordOf(const void* formatRecord, std::int32_t typeCode) {
    if (formatRecord == nullptr) {
        throw std::invalid_argument("Formatbeschreibung fehlt fuer den Formattyp " + std::to_string(typeCode));
    }
    return *static_cast<const Record*>(formatRecord);
}

}  // namespace

// The object is created with new and handed out as a raw pointer, so the caller has to take
// ownership. Exceptions from the record check or a constructor pass through.
IFormatDefinition* createFormatDefinition(std::int32_t typeCode, const void* formatRecord,
                                          MetaDatenartVZApp* metadata) {
    switch (typeCode) {
        case FORMAT_TYP_ZAHL: return new FormatDefinitionZahl(recordOf<ZahlFormatBeschreibung>(formatRecord, typeCode));
        case FORMAT_TYP_STRING:
            return new FormatDefinitionString(recordOf<StringFormatBeschreibung>(formatRecord, typeCode));
        case FORMAT_TYP_DATUM:
            return new FormatDefinitionDatum(recordOf<DatumFormatBeschreibung>(formatRecord, typeCode));
        case FORMAT_TYP_DATUM_BEREICH:
            return new FormatDefinitionDatumBereich(recordOf<DatumBereichFormatBeschreibung>(formatRecord, typeCode));
        case FORMAT_TYP_JA: return new FormatDefinitionJa(recordOf<JaFormatBeschreibung>(formatRecord, typeCode));
        case FORMAT_TYP_JA_NEIN:
            return new FormatDefinitionJaNein(recordOf<JaNeinFormatBeschreibung>(formatRecord, typeCode));
        case FORMAT_TYP_VORDEFINIERT:
            return new FormatDefinitionVordefiniert(recordOf<VordefiniertFormatBeschreibung>(formatRecord, typeCode));
        // Enumerations use the same class as plain strings; the record type selects the
        // constructor overload.
        case FORMAT_TYP_ENUMERATION:
            return new FormatDefinitionString(recordOf<EnumerationFormatBeschreibung>(formatRecord, typeCode));
        case FORMAT_TYP_OFFENE_ENUMERATION:
            return new FormatDefinitionString(recordOf<OffeneEnumerationFormatBeschreibung>(formatRecord, typeCode));
        case FORMAT_TYP_ENUMERATION_MIT_TABELLE: {
            // Checked before the record, so when both are null this error is the one raised. The
            // other codes ignore metadata and accept null.
            if (metadata == nullptr) {
                throw std::runtime_error(
                    "MetaDatenartVZApp::getTableCache() has been called although the generated code has not provided "
                    "any ITableCache. This should not happen.");
            }
            const ITableCache& cache = *metadata->getTableCache();
            return new FormatDefinitionString(recordOf<TabellenEnumerationFormatBeschreibung>(formatRecord, typeCode),
                                              cache);
        }
        // An unknown code is no exception here; callers must test for null before using the
        // result.
        default: return nullptr;
    }
}

}  // namespace kavrelrules_54_0
