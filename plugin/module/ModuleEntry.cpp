// The module's exported entry points. Everything else in the module is hidden.

#include <cstdint>
#include <vector>

#include "plugin/services/PluginInfo.h"
#include "ravo/plugin2/iface/IPluginRegistry.h"
#include "util/ModuleExport.h"

extern "C" RAVO_MODULE_EXPORT bool ravo_plugin2_initialize(ravo::plugin2::iface::IPluginRegistry* registry) {
    if (registry) ravo::plugin::initializePlugin(*registry);
    return true;
}

extern "C" RAVO_MODULE_EXPORT void ravo_plugin_get_types(std::vector<std::int32_t>& types) { types.push_back(2); }
