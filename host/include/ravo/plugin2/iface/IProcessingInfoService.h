#pragma once

// The processing-information service (kind 4): the plug-in's properties as a
// text-to-text map the host can read and add to.

#include <string>

#include "ravo/plugin2/iface/IPluginService.h"

namespace ravo::plugin2::iface {

// Slot order: 0 destructor, 1 getProperty, 2 setProperty, 3 and 4 the host
// context. No operation lets an exception leave the module.
class IProcessingInfoService : public IPluginService {
public:
    // True and the value copied into value when the key is present; false and
    // value unchanged otherwise.
    virtual bool getProperty(const std::string& key, std::string& value) const = 0;  // 1
    // Inserts the pair when the key is absent; an existing key keeps its value.
    virtual void setProperty(const std::string& key, const std::string& value) = 0;  // 2
    virtual IHostContext* getHostContext() = 0;                                      // 3
    virtual const IHostContext* getHostContext() const = 0;                          // 4
};

using ProcessingInfoServiceGetter = ServiceGetter<IProcessingInfoService>;

}  // namespace ravo::plugin2::iface
