#pragma once

// The base of every service the module hands to the host: it owns the host
// context the service was created for and implements the interface's two
// host-context accessors.

#include <memory>

#include "ravo/plugin2/iface/IHostContext.h"

namespace ravo::zal2 {

// Iface is the host's service interface; it declares getHostContext in both
// variants at the place its slot order gives them, and this base fills them.
template <typename Iface>
class BasePluginService : public Iface {
public:
    explicit BasePluginService(std::unique_ptr<plugin2::iface::IHostContext> hostContext) noexcept
        : hostContext_(std::move(hostContext)) {}

    // Deletes the host context through its virtual destructor and clears the member.
    ~BasePluginService() override { hostContext_.reset(); }

    BasePluginService(const BasePluginService&) = delete;
    BasePluginService& operator=(const BasePluginService&) = delete;

    plugin2::iface::IHostContext* getHostContext() noexcept override { return hostContext_.get(); }
    const plugin2::iface::IHostContext* getHostContext() const noexcept override { return hostContext_.get(); }

private:
    std::unique_ptr<plugin2::iface::IHostContext> hostContext_;
};

}  // namespace ravo::zal2
