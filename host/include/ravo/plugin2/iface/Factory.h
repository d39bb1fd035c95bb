#pragma once

// The host's factory lookup: the ids of the host services and the function
// that hands out the factory for an id.

#include <cstdint>

#include "ravo/plugin2/iface/HostExport.h"

namespace ravo::plugin2::iface {

class IHostContext;

// Factory ids of the host services.
enum FactoryId : std::uint32_t {
    FACTORY_SETTINGS = 1,
    FACTORY_FILE_SYSTEM = 3,
    FACTORY_PROGRESS = 4,
    FACTORY_KEY_CHECK = 6,
    FACTORY_HERSTELLER = 7,
    FACTORY_LOGGER = 8,
};

// A factory creates a new host object for a host context and returns it, or
// null. The caller deletes what it receives, except the logger: the logger
// factory ignores its argument and hands out the host's one logger, which the
// module never destroys.
using FactoryFunc = void* (*)(IHostContext* context);

}  // namespace ravo::plugin2::iface

extern "C" RAVO_HOST_API ravo::plugin2::iface::FactoryFunc getFactoryFuncById(std::uint32_t id);
