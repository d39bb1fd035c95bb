/*
 * Takes a module's version announcement and service registrations: the call is recorded first,
 * then its values are kept, and the answer is true whatever was given.
 */
#include "ravo/host/HostObjects.h"

#include "ravo/host/StandInHost.h"

namespace ravo::host {

HostContext::HostContext(std::string name) : name_(std::move(name)) {}

HostContext::~HostContext() { recordCall("HostContext.~HostContext()"); }

bool Registry::announceVersions(const std::string& productVersion, const std::string& fileVersion,
                                const std::string& interfaceVersion) {
    recordCall("Registry.announceVersions(" + productVersion + " | " + fileVersion + " | " + interfaceVersion + ")");
    announcedVersions = {productVersion, fileVersion, interfaceVersion};
    return true;
}

bool Registry::registerService(std::int32_t kind, const std::string& getterName, const std::string& dataTypeId,
                               const plugin2::iface::TextMap& properties) {
    recordCall("Registry.registerService(" + std::to_string(kind) + ", " + getterName + ", " + dataTypeId + ")");
    // A repeated registration is appended, not merged, so the list keeps the order of the calls;
    // the recorded text leaves out the properties.
    registrations.push_back({kind, getterName, dataTypeId, properties});
    return true;
}

}  // namespace ravo::host
