// The module's exported entry points: initialisation, the plug-in type list
// and the service getters. Everything else in the module is hidden. No
// exception leaves any of them.

#include <cstdint>
#include <vector>

#include "plugin/services/PluginInfo.h"
#include "plugin/services/ServiceBoundary.h"
#include "plugin/services/ServiceGetters.h"
#include "ravo/plugin2/iface/IPluginRegistry.h"
#include "util/ModuleExport.h"

using ravo::plugin2::iface::IHostContext;

// Returns true whatever happens: a null registry is skipped, and nothing from the boundary call
// reaches the result. The caller cannot tell from it whether the registration worked.
extern "C" RAVO_MODULE_EXPORT bool ravo_plugin2_initialize(ravo::plugin2::iface::IPluginRegistry* registry) {
    if (registry) {
        ravo::zal2::callAtBoundary("ravo_plugin2_initialize", [&] { ravo::plugin::initializePlugin(*registry); });
    }
    return true;
}

// Appends to the caller's vector without clearing it, so a second call on the same vector leaves
// the value in it twice. The push can throw when memory runs out, which is why it runs inside the
// boundary.
extern "C" RAVO_MODULE_EXPORT void ravo_plugin_get_types(std::vector<std::int32_t>& types) {
    ravo::zal2::callAtBoundary("ravo_plugin_get_types", [&] { types.push_back(2); });
}

// The host finds this getter by the name given at registration. C linkage keeps that name
// unmangled, so renaming the function means changing the registered text too.
extern "C" RAVO_MODULE_EXPORT ravo::plugin2::iface::IProcessingInfoService*
ravo_plugin_get_processinginformation_service_euer(IHostContext* hostContext) {
    return ravo::plugin::createProcessingInformationService(hostContext);
}

extern "C" RAVO_MODULE_EXPORT ravo::plugin2::iface::ISchemaResolverService*
ravo_plugin_get_schema_resolver_service_euer(IHostContext* hostContext) {
    return ravo::plugin::createSchemaResolverService(hostContext);
}

extern "C" RAVO_MODULE_EXPORT ravo::plugin2::iface::IKavrelDataProcessingService*
ravo_plugin_get_dataprocessing_service_euer(IHostContext* hostContext) {
    return ravo::plugin::createDataProcessingService(hostContext);
}

extern "C" RAVO_MODULE_EXPORT ravo::plugin2::iface::ISelectListService* ravo_plugin_get_selectlistservice_euer(
    IHostContext* hostContext) {
    return ravo::plugin::createSelectListService(hostContext);
}
