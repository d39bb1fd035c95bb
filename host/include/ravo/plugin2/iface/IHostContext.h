#pragma once

// The host context that the host hands to every service getter.

namespace ravo::plugin2::iface {

// What the host gives each service getter; the service owns it and deletes it
// through this destructor (slot 0). The host-side helpers are created for it.
class IHostContext {
public:
    virtual ~IHostContext() = default;
};

}  // namespace ravo::plugin2::iface
