#pragma once

// The registry through which a module announces its versions and registers
// its services when the host initialises it.

#include <cstdint>
#include <map>
#include <string>

namespace ravo::plugin2::iface {

using TextMap = std::map<std::string, std::string>;

// The registry handed to the module's initialisation entry.
// Slot order as the host numbers them: 0 destructor, 11 announceVersions,
// 12 registerService (the slots between belong to the host's own use).
class IPluginRegistry {
public:
    virtual ~IPluginRegistry() = default;
    // Product version, file version, plug-in interface version.
    virtual bool announceVersions(const std::string& productVersion, const std::string& fileVersion,
                                  const std::string& interfaceVersion) = 0;
    // Service kind (1 select list, 2 data processing, 4 processing information,
    // 7 schema resolver), the getter export's name, the data-type id, properties.
    virtual bool registerService(std::int32_t kind, const std::string& getterName, const std::string& dataTypeId,
                                 const TextMap& properties) = 0;
};

}  // namespace ravo::plugin2::iface
