#pragma once

// The processing-information service: the plug-in's properties as a map the
// host reads and may add to.

#include <map>
#include <memory>
#include <string>

#include "plugin/services/BasePluginService.h"
#include "ravo/plugin2/iface/IProcessingInfoService.h"

namespace ravo::zal2 {

class ProcessingInfoService : public BasePluginService<plugin2::iface::IProcessingInfoService> {
public:
    // The map starts empty.
    explicit ProcessingInfoService(std::unique_ptr<plugin2::iface::IHostContext> hostContext) noexcept;

    bool getProperty(const std::string& key, std::string& value) const noexcept override;
    void setProperty(const std::string& key, const std::string& value) noexcept override;

    // What setProperty does, for the module's own use: a failure to store the
    // pair throws instead of being logged.
    void insertProperty(const std::string& key, const std::string& value);

private:
    // Ordered by key, byte by byte.
    std::map<std::string, std::string> properties_;
};

}  // namespace ravo::zal2
