/*
 * Walks the property set of a printed field and writes its values as typed variables into the
 * field's local store. onInit fixes the export mode and empties the name cache; it has to run
 * before onField, because cached names depend on the mode. For each property onField first tries
 * the cache entry expected next, then falls back to publishedName, which searches the whole cache
 * and asks getExportName for a name not met before. The cache lives across fields, so the name
 * table is consulted mainly while the first fields are printed.
 */
#include "comp/ravozal2/print/PropertyPublisherAttendant.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "ravo/print2/DataField.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/PrintNames.h"
#include "util/Logger.h"
#include "util/Utf8.h"

namespace ravo::print2 {

namespace {

using util::loglevel::kError;
using util::loglevel::kWarning;

// A marker in the published-name column, not a variable name: publishedName turns it into the
// skipped flag, so the property is known but no variable is set and no error is logged.
constexpr char kNichtExportiert[] = "wird.nicht.exportiert";

// The same text, compared in place eight bytes at a time (a property's name is a dozen bytes or two).
bool sameText(const std::string& left, const std::string& right) {
    const std::size_t length = left.size();
    if (right.size() != length) return false;
    const char* a = left.data();
    const char* b = right.data();
    // Shorter texts must leave here, since length - 8 below would wrap around.
    if (length < 8) return std::equal(a, a + length, b);
    // The loop stops before the last block, which the final memcmp covers, overlapping if need be.
    // With 13 bytes the loop compares 0 to 7 and the last step 5 to 12; with exactly 8 the loop
    // does not run at all.
    for (std::size_t i = 0; i + 8 < length; i += 8) {
        if (std::memcmp(a + i, b + i, 8) != 0) return false;
    }
    return std::memcmp(a + length - 8, b + length - 8, 8) == 0;
}

// Host property name -> published name; rows entered in this order, a later
// row replacing an earlier one of the same host name.
const std::unordered_map<std::string, std::string>& propertyNames() {
    // Built once, on the first call in mapping mode, and only read afterwards.
    static const std::unordered_map<std::string, std::string> table = [] {
        using P = DataItemSetRaVoData2;
        const std::string prefix = "feld.";
        const std::pair<const std::string&, std::string> rows[] = {
            {P::getPropertyFeldkennung(), prefix + "kennung"},
            {P::getPropertyKennzahl(), prefix + "kennzahl"},
            {P::getPropertyKennzahl_ignoriert(), prefix + "kennzahlIgnoriert"},
            {P::getPropertyLfdnr_vordruck(), prefix + "lfdnrvordruck"},
            {P::getPropertyMzi(), prefix + "mzi"},
            {P::getPropertySachbereich(), prefix + "sachbereich"},
            {P::getPropertySonderdruck(), prefix + "sonderdruck"},
            {P::getPropertyUntersachbereich(), prefix + "untersachbereich"},
            {P::getPropertyWert(), prefix + "wert"},
            {P::getPropertyWertlaenge(), prefix + "wert.laenge"},
            {P::getPropertyFormat(), prefix + "format"},
            {P::getPropertyAnzahlnachkommastellen(), prefix + "anzahlNachkommastellen"},
            {P::getPropertyIndex(), prefix + "index."},
            {P::getPropertyFeldformat(), kNichtExportiert},
            {P::getPropertyReferenzId(), kNichtExportiert},
        };
        std::unordered_map<std::string, std::string> map;
        for (const auto& [host, published] : rows) map[host] = published;
        return map;
    }();
    return table;
}

}  // namespace

void PropertyPublisherAttendant::onInit() {
    std::string mode;
    exportModus_ = kModusDurchreichen;
    if (getConfiguration().getStringVariable("exportModus", mode) && util::toUpperCase(mode) == "MAPPING") {
        exportModus_ = kModusMapping;
    }
    // Names found under the previous mode would otherwise still be used.
    published_.clear();
}

// The returned pointer refers into published_, so it holds only until the next entry is added;
// onField is done with it before it asks for another property. A property without a known name is
// not cached, so it is looked up and logged again whenever it turns up.
const PropertyPublisherAttendant::Published* PropertyPublisherAttendant::publishedName(std::size_t& next,
                                                                                       const std::string& propertyName) {
    const std::size_t count = published_.size();
    // next is at most count: one subtraction wraps where a division would.
    for (std::size_t step = 0; step < count; ++step) {
        // Starts at the expected place and goes round once. With 5 entries and next at 4, the
        // steps visit 4, 0, 1, 2, 3. A next equal to count starts at 0.
        std::size_t i = next + step;
        if (i >= count) i -= count;
        if (sameText(published_[i].property, propertyName)) {
            next = i + 1;
            return &published_[i];
        }
    }
    std::string name;
    if (!getExportName(propertyName, name)) {
        util::writeLog(kError, "Fehlende Information, worunter die Property [" + propertyName +
                                   "] veroeffentlicht werden soll - wird ignoriert");
        return nullptr;
    }
    // Has to be worked out before name is moved into the entry.
    const bool skipped = name == kNichtExportiert;
    Published& entry = published_.emplace_back(Published{propertyName, VariableName(std::move(name)), skipped});
    next = published_.size();
    return &entry;
}

bool PropertyPublisherAttendant::getExportName(const std::string& propertyName, std::string& exportName) const {
    if (exportModus_ != kModusMapping) {
        exportName = propertyName;
        return true;
    }
    const auto& table = propertyNames();
    const std::string& indexPrefix = DataItemSetRaVoData2::getPropertyIndex();
    // Index properties carry a suffix after the common prefix, so the table holds only the prefix.
    // A suffix of "3" gives "feld.index.3". This test comes before the plain lookup, which would
    // not find the suffixed name.
    if (propertyName.compare(0, indexPrefix.size(), indexPrefix) == 0) {
        const auto it = table.find(indexPrefix);
        const std::string rest = propertyName.substr(indexPrefix.size());
        exportName = it != table.end() ? it->second + rest : rest;
        return true;
    }
    const auto it = table.find(propertyName);
    if (it == table.end() || it->second.empty()) return false;
    exportName = it->second;
    return true;
}

void PropertyPublisherAttendant::onField(FormatState* state, FormatTemplateInstanceAbstract* /*instance*/,
                                         DataField* field) {
    BaseIntrusivePtr<FormatStateVariables> local;
    // A missing store does not end the call: the names are still resolved and cached, but no
    // variable is set.
    const bool haveStore = state != nullptr && state->getVariables(SCOPE_LOCAL, local) && local;
    auto* item = dynamic_cast<DataItemDataField*>(field);
    // The cast also gives null for a null field, so a missing field, one of another kind and one
    // without a property set all end in the error below.
    const BaseIntrusivePtr<DataItemPropertySet> properties = item != nullptr ? item->getPropertySet() : nullptr;
    if (!properties) {
        util::writeLog(kError,
                       "Fehler: aufruf mit DataField, das keine DataItem ist! Dieser Iterator kann nur mit dem neuen "
                       "Data API benutzt werden!");
        return;
    }
    std::size_t next = 0;
    for (DataItemPropertyIterator it = properties->createIterator(); it.hasNext(); it.next()) {
        const DataItemProperty& property = it.current();
        // The next entry is almost always the one: taken here without the search's call.
        const Published* published = nullptr;
        // Each field starts again at entry 0. With A, B, C cached and a field that has only A and
        // C, A matches here, C does not match B, and publishedName finds C from there and sets
        // next to 3.
        if (next < published_.size() && sameText(published_[next].property, property.name)) {
            published = &published_[next++];
        } else {
            published = publishedName(next, property.name);
        }
        if (published == nullptr || published->skipped || !haveStore) continue;
        const VariableName& name = published->exported;
        // The property's type picks the setter, so numbers stay numbers in the store. An
        // unexpected type costs only this property; the loop goes on with the next.
        switch (property.type) {
            case DataItemProperty::TYPE_TEXT: local->setStringVariable(name, property.textValue); break;
            case DataItemProperty::TYPE_INT: local->setIntVariable(name, property.intValue); break;
            case DataItemProperty::TYPE_UNSIGNED: local->setUnsignedVariable(name, property.unsignedValue); break;
            default:
                util::writeLog(kWarning, "Unerwartete Typinformation, Property nicht exportiert: " + property.name);
                break;
        }
    }
}

}  // namespace ravo::print2
