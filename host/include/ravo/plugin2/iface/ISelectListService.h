#pragma once

// The select-list service (kind 1): the values a field of the data type
// offers in a selection list, as an XML answer document.

#include <cstdint>
#include <string>

#include "ravo/plugin2/iface/IPluginService.h"

namespace ravo::plugin2::iface {

// Slot order: 0 destructor, 1 getSelectList, 2 and 3 the host context. No
// operation lets an exception leave the module.
class ISelectListService : public IPluginService {
public:
    // 1: appends the answer document for the field (an empty key: every field
    // of the data type) to output and answers a host status code: 0 when the
    // answer holds at least one list.
    virtual std::uint32_t getSelectList(const std::string& fieldKey, std::string& output) = 0;
    virtual IHostContext* getHostContext() = 0;              // 2
    virtual const IHostContext* getHostContext() const = 0;  // 3
};

using SelectListServiceGetter = ServiceGetter<ISelectListService>;

}  // namespace ravo::plugin2::iface
