#pragma once

// What the module tells the host about itself: its data type, the export names
// and kinds of its services, its property list, its versions and its
// registration with the host.

#include <string>
#include <utility>
#include <vector>

#include "plugin/steps/PropertyList.h"
#include "ravo/plugin2/iface/IPluginRegistry.h"

namespace kavrelrules_54_0 {
class IKXValidator;
}

namespace ravo::plugin {

// The one data type this module serves.
const std::string& dataTypeId();

// Getter export names of the four services.
extern const char* const kSelectListGetter;
extern const char* const kDataProcessingGetter;
extern const char* const kProcessingInformationGetter;
extern const char* const kSchemaResolverGetter;

// Service kinds the host registers them under.
enum ServiceKind : int {
    SERVICE_SELECT_LIST = 1,
    SERVICE_DATA_PROCESSING = 2,
    SERVICE_PROCESSING_INFORMATION = 4,
    SERVICE_SCHEMA_RESOLVER = 7
};

// "isBetaVersion" = "false" first, then the given entries in order, leaving out
// any entry of their own named "isBetaVersion".
PropertyList buildPluginPropertyList(const PropertyList& entries);

// The module's plug-in property list (built once).
const PropertyList& pluginPropertyList();

// The version texts as announced (the part behind the marker's "=").
std::string productVersionText();
std::string fileVersionText();

// The map the services are registered with, built from the validator's properties.
plugin2::iface::TextMap buildHostPropertyMap(const kavrelrules_54_0::IKXValidator& validator);

// Announces the versions and registers the four services.
bool initializePlugin(plugin2::iface::IPluginRegistry& registry);

}  // namespace ravo::plugin
