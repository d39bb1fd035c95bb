/*
 * Describes the module to its host through fixed names, two version markers, a constant property
 * list and a map read from the validator. initializePlugin ties these together: it announces the
 * versions first, then registers four services under one data type id, extending the map before
 * the last registration. The product and file versions are cut out of the marker strings, so
 * changing a marker also changes the announced text. The id and the property list are built on
 * first use and shared by later callers.
 */
#include "plugin/services/PluginInfo.h"

#include <cstring>

#include <boost/any.hpp>

#include "plugin/services/ValidatorInstance.h"
#include "rules-runtime/meta/IKXValidator.h"
#include "util/Version.h"

namespace ravo::plugin {
namespace {

// Kept in the built file as they stand, so the versions can be read from it.
__attribute__((used)) const char kProductVersionMarker[] = "\xC2\xA7RAVOVERSIONPROD=43, 2, 4, 0";
__attribute__((used)) const char kFileVersionMarker[] = "\xC2\xA7RAVOVERSIONFILE=2025, 43, 2, 4";

// The marker must contain a "=", as both constants do. kFileVersionMarker gives "2025, 43, 2, 4".
std::string behindMarker(const char* marker) { return std::strchr(marker, '=') + 1; }

// The value of a validator property when it is a non-empty text.
bool textProperty(const kavrelrules_54_0::IKXValidator& v, const char* key, std::string& out) {
    const boost::any value = v.getProperty(key);
    // The pointer form of any_cast yields null for an empty value or another type instead of
    // throwing, so such a property counts as absent.
    const std::string* text = boost::any_cast<std::string>(&value);
    if (!text || text->empty()) return false;
    out = *text;
    return true;
}

// A property that is absent, empty or no std::string adds no key, so the map gets no blank entry
// from here.
void putTextProperty(plugin2::iface::TextMap& map, const kavrelrules_54_0::IKXValidator& v, const char* mapKey,
                     const char* propertyKey) {
    std::string text;
    if (textProperty(v, propertyKey, text)) map[mapKey] = text;
}

}  // namespace

const char* const kSelectListGetter = "ravo_plugin_get_selectlistservice_euer";
const char* const kDataProcessingGetter = "ravo_plugin_get_dataprocessing_service_euer";
const char* const kProcessingInformationGetter = "ravo_plugin_get_processinginformation_service_euer";
const char* const kSchemaResolverGetter = "ravo_plugin_get_schema_resolver_service_euer";

const std::string& dataTypeId() {
    static const std::string id = "EUER_2016";
    return id;
}

PropertyList buildPluginPropertyList(const PropertyList& entries) {
    PropertyList list;
    list.emplace_back("isBetaVersion", "false");
    for (const auto& entry : entries) {
        // Dropping the caller's own entry keeps "false" in force: {"isBetaVersion", "true"} passed
        // in has no effect. Other names are not checked for duplicates.
        if (entry.first != "isBetaVersion") list.push_back(entry);
    }
    return list;
}

const PropertyList& pluginPropertyList() {
    static const PropertyList list = buildPluginPropertyList({
        {"verfahren", "KavrelErklaerung"},
        {"datenArt", "EUER"},
        {"allowNonAuthenticatedTransmission", "true"},
        {"allowAuthenticatedTransmission", "true"},
        {"allowPrinting", "true"},
        {"forcePrintForSendNoSig", "true"},
        {"transformNutzdaten", "true"},
        {"allowTransportSchluessel", "false"},
    });
    return list;
}

std::string productVersionText() { return behindMarker(kProductVersionMarker); }
std::string fileVersionText() { return behindMarker(kFileVersionMarker); }

plugin2::iface::TextMap buildHostPropertyMap(const kavrelrules_54_0::IKXValidator& validator) {
    plugin2::iface::TextMap map;
    putTextProperty(map, validator, "Label-Information", "Version");
    putTextProperty(map, validator, "Branch-Information", "BranchUrsprung");
    putTextProperty(map, validator, "Datenart", "Datenart");
    const boost::any vzBased = validator.getProperty("VZbasiert");
    // Without a bool under "VZbasiert" neither entry is added. Otherwise exactly one of the two is
    // tried, so the map never holds both from here.
    if (const bool* flag = boost::any_cast<bool>(&vzBased)) {
        if (*flag) {
            putTextProperty(map, validator, "Veranlagungszeitraum", "VZ");
        } else {
            putTextProperty(map, validator, "Version", "AppVersion");
        }
    }
    map.emplace("ZAL Runtime-Version", "54_0");
    return map;
}

bool initializePlugin(plugin2::iface::IPluginRegistry& registry) {
    registry.announceVersions(productVersionText(), fileVersionText(), util::pluginInterfaceVersion());
    plugin2::iface::TextMap map = buildHostPropertyMap(getValidatorInstance());
    registry.registerService(SERVICE_SELECT_LIST, kSelectListGetter, dataTypeId(), map);
    registry.registerService(SERVICE_PROCESSING_INFORMATION, kProcessingInformationGetter, dataTypeId(), map);
    registry.registerService(SERVICE_SCHEMA_RESOLVER, kSchemaResolverGetter, dataTypeId(), map);
    // These two entries come after the other three registrations, which therefore pass a map
    // without them. The template entry becomes "2016_77.xml*6.0".
    map["ZAL Paketbezeichnung"] = "";
    map["Druckvorlage-Information"] = std::string("2016_77.xml") + "*" + "6.0";
    registry.registerService(SERVICE_DATA_PROCESSING, kDataProcessingGetter, dataTypeId(), map);
    return true;
}

}  // namespace ravo::plugin
