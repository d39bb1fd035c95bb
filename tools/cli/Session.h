// The module loaded and initialised as the host does it, and the services
// created from its registrations.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "CliBasics.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/ModuleLoader.h"
#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/IPluginService.h"

namespace ravo::cli {

// The module next to the command: ../lib/ from the executable's folder.
std::string defaultModulePath();

// The module, loaded and initialised, with what it registered. It stays in
// the process until the process ends.
struct Session {
    explicit Session(const std::string& path) : module(path, ravo::host::Residence::KeepUntilExit) {
        module.initialize(registry);
    }
    ravo::host::LoadedModule module;
    ravo::host::Registry registry;
};

// A new service of the kind, created through the getter its registration
// names for a new host context, as the host creates it.
template <typename Service>
std::unique_ptr<Service> createService(const Session& session, std::int32_t kind, const char* what) {
    const auto& regs = session.registry.registrations;
    const auto it = std::find_if(regs.begin(), regs.end(), [&](const auto& r) { return r.kind == kind; });
    if (it == regs.end()) throw UsageError(std::string("the module registers no ") + what + " service");
    const auto getter =
        reinterpret_cast<ravo::plugin2::iface::ServiceGetter<Service>>(session.module.symbol(it->getterName));
    if (getter == nullptr) throw UsageError("the module does not export " + it->getterName);
    std::unique_ptr<Service> service(getter(new ravo::host::HostContext("euer2016")));
    if (!service) throw UsageError(std::string("the module could not create its ") + what + " service");
    return service;
}

// The last error line the module logged, for the message of a failed step.
std::string lastErrorLine();

}  // namespace ravo::cli
