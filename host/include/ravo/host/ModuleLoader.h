#pragma once

// Loads a plug-in module the way the host library does: dlopen, the
// initialisation entry with the host's registry, the type list, and the
// service getters found by the names the module registered.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ravo/host/HostObjects.h"
#include "ravo/plugin2/iface/HostExport.h"

namespace ravo::host {

class RAVO_HOST_API ModuleLoadError : public std::runtime_error {
public:
    explicit ModuleLoadError(const std::string& what, bool outOfMemory = false)
        : std::runtime_error(what), outOfMemory_(outOfMemory) {}
    // Whether the process had no room left to map the module.
    bool outOfMemory() const noexcept { return outOfMemory_; }

private:
    bool outOfMemory_;
};

// Whether the module leaves the process when its LoadedModule is destroyed,
// or stays mapped (with the libraries it brought in) until the process ends.
// A short-lived process keeps it: the leak checker of the sanitizer build
// walks the thread-local storage of every library at exit and fails on that
// of a library unmapped before.
enum class Residence { UnloadOnDestruction, KeepUntilExit };

class RAVO_HOST_API LoadedModule {
public:
    // Loads the file at path; a path without "/" names a file in the current
    // folder (as "./NAME" does), not a library to be looked for. Throws
    // ModuleLoadError when the file cannot be loaded or lacks an entry.
    explicit LoadedModule(const std::string& path, Residence residence = Residence::UnloadOnDestruction);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool initialize(Registry& registry);
    std::vector<std::int32_t> types();
    // The address of an exported symbol, or null.
    void* symbol(const std::string& name) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    void* handle_ = nullptr;
};

}  // namespace ravo::host
