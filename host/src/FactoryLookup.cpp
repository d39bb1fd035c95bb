/*
 * Maps a numeric factory id to the function that creates the matching host object, exported with C
 * linkage. The request is recorded before the id is looked at, so ids that match nothing are
 * recorded as well.
 */
#include <string>

#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/Factory.h"

namespace ravo::host {
// They share one signature so that each fits FactoryFunc; the void pointer carries no type, which
// follows only from the id.
void* createLogger(plugin2::iface::IHostContext*);
void* createSettings(plugin2::iface::IHostContext*);
void* createFileSystem(plugin2::iface::IHostContext*);
void* createProgress(plugin2::iface::IHostContext*);
void* createKeyCheck(plugin2::iface::IHostContext*);
void* createHersteller(plugin2::iface::IHostContext*);
}  // namespace ravo::host

extern "C" ravo::plugin2::iface::FactoryFunc getFactoryFuncById(std::uint32_t id) {
    using namespace ravo::plugin2::iface;
    ravo::host::recordCall("getFactoryFuncById(" + std::to_string(id) + ")");
    switch (id) {
        case FACTORY_SETTINGS: return &ravo::host::createSettings;
        case FACTORY_FILE_SYSTEM: return &ravo::host::createFileSystem;
        case FACTORY_PROGRESS: return &ravo::host::createProgress;
        case FACTORY_KEY_CHECK: return &ravo::host::createKeyCheck;
        case FACTORY_HERSTELLER: return &ravo::host::createHersteller;
        case FACTORY_LOGGER: return &ravo::host::createLogger;
        // Callers have to check for null before calling the result.
        default: return nullptr;
    }
}
