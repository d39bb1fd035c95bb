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

// What the loader maps for an ELF object: the bytes of address space it
// reserves (from the lowest to the highest address of the loaded segments)
// and, of them, the bytes of the writable segments (data, relocated data
// and zero-fill), which the limit of a process's data (RLIMIT_DATA) counts.
// Zero for a file that is no 64-bit ELF object or cannot be read.
struct LoadSize {
    std::size_t span = 0;
    std::size_t writable = 0;
};

LoadSize loadSize(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    LoadSize size;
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
                if ((segment.p_flags & PF_W) != 0) size.writable += static_cast<std::size_t>(segment.p_memsz);
            }
            if (high > low) size.span = static_cast<std::size_t>(high - low);
        }
    }
    ::close(fd);
    return size;
}

// Whether a mapping of the bytes, with the protection, is refused for lack
// of memory. It is never touched and unmapped at once.
bool mappingRefused(std::size_t bytes, int protection) {
    void* mapped = ::mmap(nullptr, bytes, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return errno == ENOMEM;
    ::munmap(mapped, bytes);
    return false;
}

// The file the caller named: a name without "/" is a file in the current
// folder, never a library that dlopen would look for on the search path.
std::string fileNamed(const std::string& path) { return path.find('/') == std::string::npos ? "./" + path : path; }

// Whether a module that dlopen refused would not fit into the memory that
// is left, with a margin for the loader's own bookkeeping and the libraries
// the module brings in: a reservation of its span is refused (the limit of
// the address space, RLIMIT_AS), or a writable mapping of its writable
// segments is (the limit of the data, RLIMIT_DATA, which counts no
// reservation without access).
bool noRoomFor(const std::string& path) {
    const LoadSize size = loadSize(path);
    if (size.span == 0) return false;
    constexpr std::size_t kMargin = std::size_t{1} << 20;
    return mappingRefused(size.span + kMargin, PROT_NONE) ||
           mappingRefused(size.writable + kMargin, PROT_READ | PROT_WRITE);
}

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
