#include <string>

#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/Factory.h"

namespace ravo::host {
void* createLogger(plugin2::iface::IHostContext*);
}

extern "C" ravo::plugin2::iface::FactoryFunc getFactoryFuncById(std::uint32_t id) {
    using namespace ravo::plugin2::iface;
    ravo::host::recordCall("getFactoryFuncById(" + std::to_string(id) + ")");
    switch (id) {
        case FACTORY_LOGGER:
            return &ravo::host::createLogger;
        default:
            return nullptr;
    }
}
