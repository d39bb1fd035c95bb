#include "comp/ravozal2/print/PropertyPublisherAttendant.h"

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

constexpr char kNichtExportiert[] = "wird.nicht.exportiert";

// Host property name -> published name; rows entered in this order, a later
// row replacing an earlier one of the same host name.
const std::unordered_map<std::string, std::string>& propertyNames() {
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
}

bool PropertyPublisherAttendant::getExportName(const std::string& propertyName, std::string& exportName) const {
    if (exportModus_ != kModusMapping) {
        exportName = propertyName;
        return true;
    }
    const auto& table = propertyNames();
    const std::string& indexPrefix = DataItemSetRaVoData2::getPropertyIndex();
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
    const bool haveStore = state != nullptr && state->getVariables(SCOPE_LOCAL, local) && local;
    auto* item = dynamic_cast<DataItemDataField*>(field);
    const BaseIntrusivePtr<DataItemPropertySet> properties = item != nullptr ? item->getPropertySet() : nullptr;
    if (!properties) {
        util::writeLog(kError,
                       "Fehler: aufruf mit DataField, das keine DataItem ist! Dieser Iterator kann nur mit dem neuen "
                       "Data API benutzt werden!");
        return;
    }
    std::string name;  // kept across the properties, so that its room is made once
    for (DataItemPropertyIterator it = properties->createIterator(); it.hasNext(); it.next()) {
        const DataItemProperty& property = it.current();
        if (!getExportName(property.name, name)) {
            util::writeLog(kError, "Fehlende Information, worunter die Property [" + property.name +
                                       "] veroeffentlicht werden soll - wird ignoriert");
            continue;
        }
        if (name == kNichtExportiert || !haveStore) continue;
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
