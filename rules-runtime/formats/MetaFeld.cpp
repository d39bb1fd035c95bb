/*
 * Holds the metadata of one field and uses its format definition to check and convert values. The
 * constructor copies the table record into the entity, and finishSetup, called by the owner once
 * the containers exist, adds the maximum indices and the position map that sbKzEntry reads.
 * getWert splits the keys between the owner, the format definition, the entity and values computed
 * once on first request. Checks build a temporary context around the value and leave the verdict
 * to the format, with the owner supplying the validation metadata and the assessment year.
 */
#include "rules-runtime/formats/MetaFeld.h"

#include <algorithm>

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/data/SingleValueAdapters.h"
#include "rules-runtime/data/ValidationLogger.h"
#include "rules-runtime/formats/FormatDefinitionDatum.h"
#include "rules-runtime/formats/FormatDefinitionString.h"
#include "rules-runtime/formats/FormatFactory.h"
#include "rules-runtime/formats/MetaContainer.h"
#include "rules-runtime/formats/MetaDatenartVZApp.h"
#include "rules-runtime/meta/CodePoints.h"
#include "rules-runtime/meta/DarstellungsOptionen.h"
#include "rules-runtime/meta/FormalCheckContext.h"
#include "rules-runtime/meta/IFormatDefinition.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/values/DarstellungsInformation.h"
#include "rules-runtime/values/TextHelpers.h"

namespace kavrelrules_54_0 {

namespace {

// Passed to formalErrorText to obtain the default message of a mandatory field that has no message
// of its own.
constexpr std::int32_t kMandatoryField = 94;

std::string textOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

const std::string& emptyText() {
    // Getters that return a reference need an object to refer to when there is no text; a static
    // one outlives the callers.
    static const std::string text;
    return text;
}

// The key set every field shares.
const std::shared_ptr<const MetaKeyTable>& keyTable() {
    // Created on the first call and then shared through the shared_ptr, so the fields don't each
    // build a key table. The language guarantees a single initialisation even with concurrent
    // callers.
    static const std::shared_ptr<const MetaKeyTable> table = MetaKeyTable::of(MetaFeldKeys::keyList());
    return table;
}

// These keys are answered from the format definition, partly with computed values; a field without
// a format has an empty value for them.
bool isFormatKey(const std::string& key) {
    return key == MetaFeldKeys::KEY_MinLaenge() || key == MetaFeldKeys::KEY_MaxLaenge() ||
           key == MetaFeldKeys::KEY_Feldtyp() || key == MetaFeldKeys::KEY_Fehlertext() ||
           key == MetaFeldKeys::KEY_Nachkommastellen() || key == MetaFeldKeys::KEY_Format() ||
           key == MetaFeldKeys::KEY_WertWahr() || key == MetaFeldKeys::KEY_WertFalsch() ||
           key == MetaFeldKeys::KEY_EnumerationWerte() || key == MetaFeldKeys::KEY_EnumerationOberflaechenwerte() ||
           key == MetaFeldKeys::KEY_EnumerationCategoryValues() || key == MetaFeldKeys::KEY_SValue();
}

// The field types that are not checked without the tax reference data.
bool needsTaxData(const std::string& feldtyp) {
    // Consulted by getWertParams alone. checkUnderOptions runs the check for these types too and
    // hands on a null taxData as it is.
    return feldtyp == "Steuernummer" || feldtyp == "Laenderkuerzel" || feldtyp == "Bundesfinanzamtsnummer" ||
           feldtyp == "Bundessteuernummer";
}

}  // namespace

// The format is created first, while the owner may still be under construction. The position table
// is only remembered here and read in finishSetup, since its keys depend on the containers.
MetaFeld::MetaFeld(MetaDatenartVZApp* owner, const GeneratedFieldRecord* record,
                   const std::map<std::string, std::string>& annotations)
    : owner_(owner),
      format_(createFormatDefinition(record->formatTypeCode, record->formatRecord, owner)),
      entity_(keyTable()),
      positionCount_(record->positionCount),
      positions_(record->positions) {
    const std::string path = textOf(record->path);
    const std::size_t slash = path.rfind('/');
    // "/A/x" gives the name "x"; a path without a slash gives an empty name.
    entity_.setWert(KEY_Name(), slash == std::string::npos ? std::string() : path.substr(slash + 1));
    entity_.setWert(KEY_UniqueName(), textOf(record->uniqueName));
    entity_.setWert(KEY_PfadName(), path);
    // any_cast matches types exactly, so the cast decides how the value can be read: finishSetup
    // asks for a long and would throw if an int were stored.
    entity_.setWert(KEY_MaxZeile(), static_cast<long>(record->maxZeile));
    entity_.setWert(KEY_Validierung(), static_cast<int>(record->internalNumber));
    entity_.setWert(KEY_FormatKennzeichen(), textOf(record->formatKennzeichen));
    entity_.setWert(KEY_EingefuegtKennzeichen(), textOf(record->eingefuegtKennzeichen));
    entity_.setWert(KEY_Sonderdruck(), textOf(record->sonderdruck));
    entity_.setWert(KEY_VordruckZeilennummer(), textOf(record->vordruckZeilennummer));
    entity_.setWert(KEY_TransientField(), record->transientField != 0);
    entity_.setWert(KEY_ExplicitlyMandatory(), record->explicitlyMandatory != 0);
    entity_.setWert(KEY_IndexFieldRequired4SbKzQuery(), textOf(record->indexFieldRequired4SbKzQuery));
    entity_.setWert(KEY_IndexField(), record->indexField != 0);
    entity_.setWert(KEY_HierarchyLevel4UsbMapping(), static_cast<int>(record->hierarchyLevel4UsbMapping));
    // Without the list the key stays unset, which sbKzEntry takes to mean that no level is to be
    // collapsed.
    if (record->sbKzRepetition1 != nullptr) {
        std::vector<long> levels;
        for (std::int64_t i = 0; i < record->sbKzRepetition1Count; ++i) levels.push_back(record->sbKzRepetition1[i]);
        entity_.setWert(KEY_SbKzRepetition1(), levels);
    }
    if (!annotations.empty()) entity_.setWert(KEY_Annotation(), annotations);
    if (record->explicitlyMandatory != 0) {
        const std::string custom = textOf(record->customErrorMessageForRequired);
        entity_.setWert(KEY_CustomErrorMessageForRequired(),
                        custom.empty() ? formalErrorText(kMandatoryField) : custom);
    }
    // Shortcuts into the strings held by the entity. They stay valid only while these two keys are
    // not set again.
    uniqueName_ = &boost::any_cast<const std::string&>(entity_.getWert(KEY_UniqueName()));
    pfadName_ = &boost::any_cast<const std::string&>(entity_.getWert(KEY_PfadName()));
    indexFieldFlag_ = record->indexField != 0;
}

const std::vector<long>& MetaFeld::maxIndices() const {
    // The shortcut is set by finishSetup. Before that the entity is asked, and the cast throws
    // boost::bad_any_cast if the key doesn't hold the vector yet.
    if (maxIndices_ != nullptr) return *maxIndices_;
    return boost::any_cast<const std::vector<long>&>(entity_.getWert(KEY_MaxIndices()));
}

MetaFeld::~MetaFeld() = default;

void MetaFeld::finishSetup(MetaDatenartVZApp* owner) {
    const std::string& path = text(KEY_PfadName());
    std::vector<long> maxIndices;
    // Visits the container prefixes from the outside in: for "/A/B/x" these are "/A" and "/A/B".
    // With the row maximum added below, the list has three entries, and callers of sbKzEntry must
    // pass as many indices.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const MetaContainer* container = owner->findContainerByPath(std::string_view(path).substr(0, slash));
        if (container == nullptr) continue;
        if (const long* maxIndex = boost::any_cast<long>(&container->getWert(MetaContainerKeys::KEY_MaxIndex()))) {
            maxIndices.push_back(*maxIndex);
        }
    }
    maxIndices.push_back(boost::any_cast<long>(entity_.getWert(KEY_MaxZeile())));
    entity_.setWert(KEY_MaxIndices(), maxIndices);
    // Taken after the value has been stored; storing this key again would invalidate the pointer.
    maxIndices_ = &boost::any_cast<const std::vector<long>&>(entity_.getWert(KEY_MaxIndices()));

    SbKzMap sbKz;
    for (std::int64_t p = 0; p < positionCount_; ++p) {
        const GeneratedFieldPositionRecord& position = positions_[p];
        std::vector<long> key;
        std::size_t next = 0;
        for (const long m : maxIndices) {
            // A level that can't repeat has no index in the table and gets a fixed 1 without using
            // one up. With maxima 1, 3, 5 and table indices 2, 4 the key becomes 1, 2, 4.
            if (m < 2) {
                key.push_back(1);
            } else {
                // At most five indices are read from a position. A further repeating level gets
                // -1, which no lookup matches, because sbKzEntry works with indices from 1
                // upwards.
                key.push_back(next < 5 ? position.indices[next] : -1);
                ++next;
            }
        }
        // The order within the pair matters: getSachbereich reads the first text and getKennzahl
        // the second. If two positions yield the same key, the later one replaces the earlier.
        sbKz.insert_or_assign(std::move(key), std::make_pair(textOf(position.sachbereich), textOf(position.kennzahl)));
    }
    entity_.setWert(KEY_SbKz(), std::move(sbKz));
}

const std::set<std::string>& MetaFeld::getSchluesselMenge() const { return entity_.getSchluesselMenge(); }

const std::string& MetaFeld::getTypName() const { return text(KEY_Name()); }

// Reads the entity directly and so gets the stored text even where getWert answers differently:
// for KEY_IndexFieldRequired4SbKzQuery this is the name of the field, not the pointer to it.
const std::string& MetaFeld::text(const std::string& key) const {
    return boost::any_cast<const std::string&>(entity_.getWert(key));
}

const std::string& MetaFeld::feldtyp() const {
    // Without a format, or without a type text in it, the result is empty, so comparisons with
    // type names simply fail.
    const std::string* type = format_ ? boost::any_cast<std::string>(&format_->getWert(KEY_Feldtyp())) : nullptr;
    return type != nullptr ? *type : emptyText();
}

int MetaFeld::assessmentYear() const {
    const std::string* vz = boost::any_cast<std::string>(&owner_->getWert(MetaDatenartKeys::KEY_VZ()));
    // The owner sets KEY_VZ only for a period other than 0; otherwise the year 2000 is used.
    return vz != nullptr ? toLong(*vz) : 2000;
}

const boost::any& MetaFeld::getWert(const std::string& key) const {
    if (key == KEY_DezimalTrenner()) return owner_->getWert(MetaDatenartKeys::KEY_Dezimaltrenner());
    if (key == KEY_Name()) {
        // The method returns a reference, so a computed value needs a member to live in. The once
        // guard fills it on the first request, and later calls return the same object.
        name_.once.run([this] { name_.value = getTypName(); });
        return name_.value;
    }
    if (key == KEY_IndexFieldRequired4SbKzQuery()) {
        // Resolved on demand, because the other field may come later in the tables than this one.
        // A text beginning with '/' is looked up as a path, and no match leaves a null pointer.
        indexField_.once.run([this] {
            indexField_.value =
                static_cast<const IMetaFeld*>(owner_->findField(text(KEY_IndexFieldRequired4SbKzQuery())));
        });
        return indexField_.value;
    }
    if (!isFormatKey(key)) return entity_.getWert(key);
    // Must come before feldtyp-dependent code below, which dereferences the format.
    if (!format_) return MetaEntity::emptyWert();

    const std::string& type = feldtyp();
    if (key == KEY_EnumerationCategoryValues()) {
        categoryValues_.once.run([this, &type] {
            if (type == "Enumeration") {
                categoryValues_.value = format_->getWert(KEY_EnumerationCategoryValues());
            } else {
                // Other types get an empty map rather than an empty any, so a caller can cast the
                // result without asking for the type first.
                categoryValues_.value = std::map<std::string, std::map<std::string, std::string>>();
            }
        });
        return categoryValues_.value;
    }
    // Null for formats of another class; the branches below test it before using it.
    const auto* string = dynamic_cast<const FormatDefinitionString*>(format_.get());
    if (key == KEY_Fehlertext() && type == "Enumeration" && string != nullptr) {
        enumFehlertext_.once.run([this, string] { enumFehlertext_.value = string->getFehlertext(); });
        return enumFehlertext_.value;
    }
    const bool lengthKey = key == KEY_MinLaenge() || key == KEY_MaxLaenge();
    if (!lengthKey) return format_->getWert(key);
    if (type == "Enumeration") {
        // One guard serves both lengths, computed in a single pass over the codes. The codes "1",
        // "10" and "100" give 1 and 3, no codes give 0 and 0. The nested getWert uses another key
        // and so doesn't enter this guard again.
        enumLengths_.once.run([this] {
            const auto* codes = boost::any_cast<std::vector<std::string>>(&getWert(KEY_EnumerationWerte()));
            int min = 0;
            int max = 0;
            if (codes != nullptr && !codes->empty()) {
                min = max = static_cast<int>(codePointLength(codes->front()));
                for (const std::string& code : *codes) {
                    const int n = static_cast<int>(codePointLength(code));
                    min = std::min(min, n);
                    max = std::max(max, n);
                }
            }
            enumMin_ = min;
            enumMax_ = max;
        });
        return key == KEY_MinLaenge() ? enumMin_ : enumMax_;
    }
    // For plain strings the lengths come from the dedicated getters of the string format instead
    // of its generic getWert.
    if (type == "String" && string != nullptr) {
        if (key == KEY_MinLaenge()) {
            stringMinLaenge_.once.run([this, string] { stringMinLaenge_.value = string->getMetaMinLaenge(); });
            return stringMinLaenge_.value;
        }
        stringMaxLaenge_.once.run([this, string] { stringMaxLaenge_.value = string->getMetaMaxLaenge(); });
        return stringMaxLaenge_.value;
    }
    return format_->getWert(key);
}

boost::any MetaFeld::getWertParams(const std::string& key, const std::vector<boost::any>& params) const {
    // Used as a check: the result is true for an accepted value, ValidType::NichtGeprueft when
    // reference data is needed but not given, and an exception for a rejected value.
    if (key == KEY_Validierung()) {
        if (params.empty()) {
            throw std::runtime_error(
                "Unerwarteter Fehler beim Aufruf des internen Schluessels MetaFeld::KEY_Validierung.");
        }
        // The second parameter must be stored as exactly const IDefdatenSteuernummer*; another
        // type makes the cast throw instead of counting as absent. A missing one counts as null.
        const IDefdatenSteuernummer* taxData =
            params.size() >= 2 ? boost::any_cast<const IDefdatenSteuernummer*>(params[1]) : nullptr;
        const std::string value = boost::any_cast<std::string>(params[0]);
        if (taxData == nullptr && needsTaxData(feldtyp())) return ValidType::NichtGeprueft;
        // Without a format there is nothing to check against, so any text is accepted.
        if (!format_) return true;

        const RtExternalIdentifier identifier(text(KEY_PfadName()), {1, 1}, 1);
        const DarstellungsOptionen options(boost::any_cast<char>(getWert(KEY_DezimalTrenner())),
                                           DarstellungsInformation(), assessmentYear());
        // The logger, data and result objects serve this one call. Findings collected in them are
        // dropped, and only the return value of validate counts.
        LoggerImpl silent;
        ValidationLogger logger(&silent);
        DatenImpl daten;
        ErgebnisFacade ergebnis;
        FormalCheckContext context(value, identifier, &ergebnis, false, &options, taxData, &logger, &daten);
        // A return of 1 means rejected; other values count as accepted.
        if (format_->validate(context, owner_->getMetaDataValidierung()) == 1) {
            throw std::runtime_error("Der Wert '" + value + "' ist fuer das Feld '" + text(KEY_PfadName()) +
                                     "' nicht gueltig.");
        }
        return true;
    }
    if (key == KEY_MaxLaenge() || key == KEY_MinLaenge()) {
        if (params.size() > 1) {
            throw std::runtime_error(
                "Anzahl der zusaetzlich zum Schluessel uebergebenen Parameter darf hoechstens 1 sein");
        }
        const std::string& type = feldtyp();
        // The prefix "Ja" covers both "Ja" and "JaNein". For other types a parameter is ignored,
        // and without a parameter the plain getWert value is returned.
        if ((startsWith(type, "Datum") || startsWith(type, "Ja")) && params.size() == 1) {
            const auto* info = boost::any_cast<DarstellungsInformation>(&params.front());
            if (info == nullptr) {
                throw std::runtime_error("Falscher Datentyp fuer Parameter (erwartet: DarstellungsInformation).");
            }
            return displayLength(key, *info);
        }
        return getWert(key);
    }
    if (key == KEY_Annotation()) return annotationWertParams(*this, params);
    return getWert(key);
}

int MetaFeld::displayLength(const std::string& key, const DarstellungsInformation& info) const {
    const DarstellungsOptionen options(boost::any_cast<char>(getWert(KEY_DezimalTrenner())), info, assessmentYear());
    const bool max = key == KEY_MaxLaenge();
    const std::string& type = feldtyp();
    if (type == "Ja") {
        // The text "null" marks an option that is not set; the length then comes from the format
        // itself. Otherwise minimum and maximum are equal, as there is just one word.
        if (options.getWertWahr() == "null") return boost::any_cast<int>(format_->getWert(key));
        return static_cast<int>(codePointLength(options.getWertWahr()));
    }
    if (type == "JaNein") {
        // Falls back for each word separately to the field's own one. With "Ja" and "Nein" the
        // minimum is 2 and the maximum 4, counted in code points.
        const auto word = [this](const std::string& option, const std::string& ownKey) {
            return option == "null" ? boost::any_cast<const std::string&>(getWert(ownKey)) : option;
        };
        const int yes = static_cast<int>(codePointLength(word(options.getWertWahr(), KEY_WertWahr())));
        const int no = static_cast<int>(codePointLength(word(options.getWertFalsch(), KEY_WertFalsch())));
        return max ? std::max(yes, no) : std::min(yes, no);
    }
    const auto* datum = dynamic_cast<const FormatDefinitionDatum*>(format_.get());
    if (datum == nullptr) return boost::any_cast<int>(format_->getWert(key));
    // Tested before the single date, since a range has passed the date cast above as well and
    // would otherwise get the length of one date without its separator.
    if (const auto* bereich = dynamic_cast<const FormatDefinitionDatumBereich*>(datum)) {
        return max ? options.maxDisplayRangeLength(bereich->getFormat(), bereich->getTrenner())
                   : options.displayRangeLength(bereich->getFormat(), bereich->getTrenner());
    }
    return max ? options.maxDisplayLength(datum->getFormat()) : options.displayLength(datum->getFormat());
}

// Finds the pair stored for a position. The indices are checked, then adjusted in a copy, first by
// the index value and then by the repetition levels, and the result is looked up in the map from
// finishSetup. A mismatch at any stage gives null.
const std::pair<std::string, std::string>* MetaFeld::sbKzEntry(const std::vector<long>& indices,
                                                               const std::string& indexValue) const {
    const auto* indexField = boost::any_cast<const IMetaFeld*>(getWert(KEY_IndexFieldRequired4SbKzQuery()));
    const auto& maxIndices = boost::any_cast<const std::vector<long>&>(entity_.getWert(KEY_MaxIndices()));
    if (indices.size() != maxIndices.size()) return nullptr;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // Indices count from 1 up to and including the maximum of their level.
        if (indices[i] < 1 || indices[i] > maxIndices[i]) return nullptr;
    }
    std::vector<long> key = indices;
    if (indexField == nullptr) {
        // The index value must be given exactly when the field has an index field; one without the
        // other finds nothing.
        if (!indexValue.empty()) return nullptr;
    } else {
        if (indexValue.empty()) return nullptr;
        const auto* codes = boost::any_cast<std::vector<std::string>>(&indexField->getWert(KEY_EnumerationWerte()));
        if (codes == nullptr) return nullptr;
        const auto found = std::find(codes->begin(), codes->end(), indexValue);
        if (found == codes->end()) return nullptr;
        const auto& indexPath = boost::any_cast<const std::string&>(indexField->getWert(KEY_PfadName()));
        // Counts the containers above the index field, which gives its level counted from 1:
        // "/A/B/nr" has three slashes and so level 2, the second entry of the key.
        const long level = static_cast<long>(countChar(indexPath, '/')) - 1;
        if (level < 1 || static_cast<std::size_t>(level) > key.size()) return nullptr;
        // The position of the code, counted from 1, replaces the caller's index. With codes A, B,
        // C and the value B the key 1, 1, 4 becomes 1, 2, 4 at level 2.
        key[static_cast<std::size_t>(level - 1)] = static_cast<long>(found - codes->begin()) + 1;
    }
    const auto& sbKz = boost::any_cast<const SbKzMap&>(entity_.getWert(KEY_SbKz()));
    if (sbKz.empty()) return nullptr;
    if (const auto* levels = boost::any_cast<std::vector<long>>(&entity_.getWert(KEY_SbKzRepetition1()))) {
        for (const long level : *levels) {
            // These levels count from 0, unlike the level above. Setting them to 1 makes the
            // repetitions share the entry of the first: with level 2 the key 1, 2, 4 becomes 1, 2,
            // 1. Levels outside the key are skipped.
            if (level >= 0 && static_cast<std::size_t>(level) < key.size()) key[static_cast<std::size_t>(level)] = 1;
        }
    }
    const auto it = sbKz.find(key);
    // Points into the map held by the entity, so the caller must not delete it or keep it beyond
    // the field.
    return it == sbKz.end() ? nullptr : &it->second;
}

const std::string& MetaFeld::getKennzahl(const std::vector<long>& indices, const std::string& indexValue) const {
    const auto* entry = sbKzEntry(indices, indexValue);
    // An empty text can mean that no entry exists or that the entry itself has an empty text.
    return entry != nullptr ? entry->second : emptyText();
}

const std::string& MetaFeld::getSachbereich(const std::vector<long>& indices, const std::string& indexValue) const {
    const auto* entry = sbKzEntry(indices, indexValue);
    return entry != nullptr ? entry->first : emptyText();
}

// Returns the message of the first finding, or an empty text when validate doesn't return 1 or
// leaves no finding. The format must exist; convertForOutput makes sure of that before calling.
std::string MetaFeld::checkUnderOptions(const std::string& value, const DarstellungsOptionen& options,
                                        const IDefdatenSteuernummer* taxData) const {
    const RtExternalIdentifier identifier(text(KEY_Name()), {1, 1}, -2);
    LoggerImpl silent;
    ValidationLogger logger(&silent);
    DatenImpl daten;
    ErgebnisFacade ergebnis;
    FormalCheckContext context(value, identifier, &ergebnis, false, &options, taxData, &logger, &daten);
    if (format_->validate(context, owner_->getMetaDataValidierung()) != 1) return {};
    const std::vector<ErgebnisEintrag> findings = ergebnis.getResults();
    return findings.empty() ? std::string() : findings.front().message;
}

// forOutput sets the direction. When true, the value is checked in its stored form and then
// converted for display; when false, it is checked in the form described by info.
std::string MetaFeld::convertForOutput(const std::string& value, const DarstellungsInformation* info, bool forOutput,
                                       const IDefdatenSteuernummer* taxData) const {
    if (!format_) return value;
    // Values the format ignores are returned unchanged, without check or conversion.
    if (const auto* string = dynamic_cast<const FormatDefinitionString*>(format_.get());
        string != nullptr && string->isValueIgnored()) {
        return value;
    }
    const char separator = boost::any_cast<char>(getWert(KEY_DezimalTrenner()));
    const DarstellungsOptionen options(separator, info != nullptr ? *info : DarstellungsInformation(),
                                       assessmentYear());
    std::string converted;
    std::string error;
    if (forOutput) {
        // Default display information, because the value to be shown is still in stored form; the
        // caller's options apply only to the conversion at the end.
        const DarstellungsOptionen stored(separator, DarstellungsInformation(), assessmentYear());
        error = checkUnderOptions(value, stored, taxData);
    } else {
        // This type is converted before the check, though the check still sees the original value.
        // The result is kept and returned at the end, so a non-empty one is not converted twice.
        if (feldtyp() == "Steuernummer") converted = format_->convertForOutput(value, &options, false, taxData);
        error = checkUnderOptions(value, options, taxData);
    }
    if (!error.empty()) {
        throw FormalUngueltigException("Der Wert '" + value +
                                       "' ist mit der gegebenen Darstellungsinformation formal ungueltig: " + error);
    }
    // Reached only when the check left no message. An empty early result counts as not converted
    // and leads to the regular conversion.
    return !converted.empty() ? converted : format_->convertForOutput(value, &options, forOutput, taxData);
}

}  // namespace kavrelrules_54_0
