#include "ravo/host/ModuleLoader.h"

#include <dlfcn.h>

#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/PluginEntry.h"

namespace ravo::host {

LoadedModule::LoadedModule(const std::string& path, Residence residence) : path_(path) {
    const int keep = residence == Residence::KeepUntilExit ? RTLD_NODELETE : 0;
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | keep);
    if (!handle_) {
        const char* err = ::dlerror();
        throw ModuleLoadError("cannot load module \"" + path + "\": " + (err ? err : "unknown error"));
    }
    for (const char* entry : {plugin2::iface::kInitializeEntry, plugin2::iface::kGetTypesEntry}) {
        if (!symbol(entry)) {
            ::dlclose(handle_);
            handle_ = nullptr;
            throw ModuleLoadError("module \"" + path + "\" does not export " + entry);
        }
    }
}

LoadedModule::~LoadedModule() {
    if (handle_) ::dlclose(handle_);
}

void* LoadedModule::symbol(const std::string& name) const { return ::dlsym(handle_, name.c_str()); }

bool LoadedModule::initialize(Registry& registry) {
    recordCall(std::string(plugin2::iface::kInitializeEntry) + "(registry)");
    auto init = reinterpret_cast<plugin2::iface::InitializeFunc>(symbol(plugin2::iface::kInitializeEntry));
    return init(&registry);
}

std::vector<std::int32_t> LoadedModule::types() {
    recordCall(std::string(plugin2::iface::kGetTypesEntry) + "(list)");
    auto getTypes = reinterpret_cast<plugin2::iface::GetTypesFunc>(symbol(plugin2::iface::kGetTypesEntry));
    std::vector<std::int32_t> list;
    getTypes(list);
    return list;
}

}  // namespace ravo::host
