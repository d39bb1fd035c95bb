#include "ravo/host/ModuleLoader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <vector>

#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/PluginEntry.h"

namespace ravo::host {

namespace {

// The bytes of address space that the loader reserves for an ELF object:
// from the lowest to the highest address of its loaded segments. Zero for a
// file that is no 64-bit ELF object or cannot be read.
std::size_t loadSpan(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t span = 0;
    Elf64_Ehdr header{};
    if (::pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
        header.e_ident[EI_MAG0] == ELFMAG0 && header.e_ident[EI_MAG1] == ELFMAG1 &&
        header.e_ident[EI_MAG2] == ELFMAG2 && header.e_ident[EI_MAG3] == ELFMAG3 &&
        header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_phentsize == sizeof(Elf64_Phdr) && header.e_phnum > 0) {
        std::vector<Elf64_Phdr> segments(header.e_phnum);
        const auto bytes = static_cast<ssize_t>(segments.size() * sizeof(Elf64_Phdr));
        if (::pread(fd, segments.data(), static_cast<std::size_t>(bytes), static_cast<off_t>(header.e_phoff)) ==
            bytes) {
            Elf64_Addr low = ~Elf64_Addr{0};
            Elf64_Addr high = 0;
            for (const Elf64_Phdr& segment : segments) {
                if (segment.p_type != PT_LOAD) continue;
                low = std::min(low, segment.p_vaddr);
                high = std::max(high, segment.p_vaddr + segment.p_memsz);
            }
            if (high > low) span = static_cast<std::size_t>(high - low);
        }
    }
    ::close(fd);
    return span;
}

// Whether a module that dlopen refused would not fit into the address space
// that is left: a reservation of its span, and a margin for the loader's own
// bookkeeping, is refused for lack of memory.
bool noRoomFor(const std::string& path) {
    const std::size_t span = loadSpan(path);
    if (span == 0) return false;
    const std::size_t probe = span + (std::size_t{1} << 20);
    void* reserved = ::mmap(nullptr, probe, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) return errno == ENOMEM;
    ::munmap(reserved, probe);
    return false;
}

// The file the caller named: a name without "/" is a file in the current
// folder, never a library that dlopen would look for on the search path.
std::string fileNamed(const std::string& path) { return path.find('/') == std::string::npos ? "./" + path : path; }

}  // namespace

LoadedModule::LoadedModule(const std::string& path, Residence residence) : path_(path) {
    const int keep = residence == Residence::KeepUntilExit ? RTLD_NODELETE : 0;
    handle_ = ::dlopen(fileNamed(path).c_str(), RTLD_NOW | RTLD_LOCAL | keep);
    if (!handle_) {
        const char* err = ::dlerror();
        const std::string reason = err ? err : "unknown error";
        if (noRoomFor(path)) {
            throw ModuleLoadError("cannot load module \"" + path + "\": not enough memory to map it (" + reason + ")",
                                  true);
        }
        throw ModuleLoadError("cannot load module \"" + path + "\": " + reason);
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
