#pragma once

// The base every service of a plug-in module shares with the host: the host
// holds a service through it and destroys it through its virtual destructor.

namespace ravo::plugin2::iface {

class IHostContext;

// Slot 0 is the destructor; each service interface adds its operations after
// it. The host context accessors belong to each service interface at the
// place its slot order gives them, not to this base.
class IPluginService {
public:
    virtual ~IPluginService() = default;  // 0

protected:
    IPluginService() = default;
    IPluginService(const IPluginService&) = default;
    IPluginService& operator=(const IPluginService&) = default;
};

// Every service getter takes the host context over, whatever its outcome: it
// returns a new service that owns the context, or null after destroying it.
// The host never touches the context again after the call.
template <typename Service>
using ServiceGetter = Service* (*)(IHostContext* context);

}  // namespace ravo::plugin2::iface
