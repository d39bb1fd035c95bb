#pragma once

// What the module's exported service getters do: create the data-processing
// service over the module's validator, the
// processing-information service filled with the plug-in property list, the
// schema-resolver service with the embedded schemas and the select-list
// service over the validator's metadata. Each takes the host context over in
// every case and lets no exception escape.

#include "ravo/plugin2/iface/IHostContext.h"
#include "ravo/plugin2/iface/IKavrelDataProcessingService.h"
#include "ravo/plugin2/iface/IProcessingInfoService.h"
#include "ravo/plugin2/iface/ISchemaResolverService.h"
#include "ravo/plugin2/iface/ISelectListService.h"

namespace ravo::plugin {

// The main schema of the declaration format and the schema version; the
// module names no second schema.
extern const char* const kMainSchemaName;
extern const char* const kSchemaVersion;

// A new service that owns the context, or null (the context then destroyed)
// when it cannot be built; the failure is logged.
plugin2::iface::IProcessingInfoService* createProcessingInformationService(
    plugin2::iface::IHostContext* hostContext) noexcept;
plugin2::iface::ISchemaResolverService* createSchemaResolverService(plugin2::iface::IHostContext* hostContext) noexcept;
plugin2::iface::IKavrelDataProcessingService* createDataProcessingService(
    plugin2::iface::IHostContext* hostContext) noexcept;
plugin2::iface::ISelectListService* createSelectListService(plugin2::iface::IHostContext* hostContext) noexcept;

}  // namespace ravo::plugin
