/*
 * Passes the host context to the base, stores the properties in the info that derived services
 * read, and logs the creation once both are in place.
 */
#include "plugin/services/KavrelDataProcessingService.h"

#include "util/Logger.h"

namespace ravo::zal2 {

KavrelDataProcessingService::KavrelDataProcessingService(PropertyList properties,
                                                         std::unique_ptr<plugin2::iface::IHostContext> hostContext)
    : BasePluginService(std::move(hostContext)), info_(std::move(properties)) {
    util::writeLog(util::loglevel::kDetail, "KavrelDataProcessingService instanziiert");
}

}  // namespace ravo::zal2
