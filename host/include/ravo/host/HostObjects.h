#pragma once

// Concrete objects of the stand-in host.

#include <cstdint>
#include <string>
#include <vector>

#include "ravo/plugin2/iface/HostExport.h"
#include "ravo/plugin2/iface/IHostContext.h"
#include "ravo/plugin2/iface/IPluginRegistry.h"

namespace ravo::host {

class RAVO_HOST_API HostContext : public plugin2::iface::IHostContext {
public:
    explicit HostContext(std::string name = "host-context");
    ~HostContext() override;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

struct RAVO_HOST_API Registration {
    std::int32_t kind;
    std::string getterName;
    std::string dataTypeId;
    plugin2::iface::TextMap properties;
};

// The registry the host hands to the module's initialisation entry; it keeps
// what the module announced and registered.
class RAVO_HOST_API Registry : public plugin2::iface::IPluginRegistry {
public:
    bool announceVersions(const std::string& productVersion, const std::string& fileVersion,
                          const std::string& interfaceVersion) override;
    bool registerService(std::int32_t kind, const std::string& getterName, const std::string& dataTypeId,
                         const plugin2::iface::TextMap& properties) override;

    std::vector<std::string> announcedVersions;  // product, file, interface
    std::vector<Registration> registrations;
};

}  // namespace ravo::host
