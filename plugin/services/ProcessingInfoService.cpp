/*
 * Keeps a text map that the host reads and adds to, with each host call run through callAtBoundary
 * so that no exception reaches the host. Writing goes through insertProperty, which the module
 * also calls directly when a failure has to be noticed.
 */
#include "plugin/services/ProcessingInfoService.h"

#include "plugin/services/ServiceBoundary.h"

namespace ravo::zal2 {

ProcessingInfoService::ProcessingInfoService(std::unique_ptr<plugin2::iface::IHostContext> hostContext) noexcept
    : BasePluginService(std::move(hostContext)) {}

bool ProcessingInfoService::getProperty(const std::string& key, std::string& value) const noexcept {
    return callAtBoundary("beim Lesen einer Verarbeitungseigenschaft", false, [&] {
        const auto it = properties_.find(key);
        // An unknown key leaves value untouched.
        if (it == properties_.end()) return false;
        value = it->second;
        return true;
    });
}

void ProcessingInfoService::setProperty(const std::string& key, const std::string& value) noexcept {
    callAtBoundary("beim Setzen einer Verarbeitungseigenschaft", [&] { insertProperty(key, value); });
}

void ProcessingInfoService::insertProperty(const std::string& key, const std::string& value) {
    // try_emplace keeps an existing value: with "allowPrinting" stored as "true", a later call
    // with "false" changes nothing.
    properties_.try_emplace(key, value);
}

}  // namespace ravo::zal2
