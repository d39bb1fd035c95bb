#pragma once

// The declaration layer of the data-processing service: the service base
// that owns the host context, plus the service's view of the plug-in
// property list (DataProcessingInfo) that the processing steps read.

#include <memory>

#include "plugin/services/BasePluginService.h"
#include "plugin/steps/DataProcessingInfo.h"
#include "ravo/plugin2/iface/IKavrelDataProcessingService.h"

namespace ravo::zal2 {

class KavrelDataProcessingService : public BasePluginService<plugin2::iface::IKavrelDataProcessingService> {
public:
    // Copies the property list; logs "KavrelDataProcessingService instanziiert" at level 1.
    KavrelDataProcessingService(PropertyList properties, std::unique_ptr<plugin2::iface::IHostContext> hostContext);

    // The service's own operations after the host interface's.
    virtual DataProcessingInfo& getDataProcessingInfo() noexcept { return info_; }
    virtual const DataProcessingInfo& getDataProcessingInfo() const noexcept { return info_; }

private:
    DataProcessingInfo info_;
};

}  // namespace ravo::zal2
