#pragma once

// The schema-resolver service: names the main and the second schema of the
// declaration format and its version, and hands out the schemas the module
// carries, compressed, by file name.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "plugin/services/BasePluginService.h"
#include "ravo/plugin2/iface/ISchemaResolverService.h"

namespace ravo::zal2 {

// One schema the service hands out; the bytes are part of the module's data.
struct SchemaEntry {
    const std::uint8_t* data = nullptr;
    std::uint64_t compressedSize = 0;
    std::uint64_t inflatedSize = 0;
};

class BaseResolverService : public BasePluginService<plugin2::iface::ISchemaResolverService> {
public:
    // Each name and the version may be absent.
    BaseResolverService(std::unique_ptr<plugin2::iface::IHostContext> hostContext,
                        std::optional<std::string> mainSchemaName, std::optional<std::string> secondSchemaName,
                        std::optional<std::string> schemaVersion);

    // Registers the schemas of four parallel tables (compressed bytes, file
    // names, compressed sizes, inflated sizes), in order up to the first entry
    // whose bytes are null. A name registered before keeps its first entry.
    void registerEmbeddedSchemas(const std::uint8_t* const* data, const char* const* names,
                                 const std::uint32_t* compressedSizes, const std::uint32_t* inflatedSizes);

    bool getMainSchemaName(std::string& name) const noexcept override;
    bool getSecondSchemaName(std::string& name) const noexcept override;
    bool resolveSchema(const std::string& name, const std::uint8_t*& data, std::uint64_t& inflatedSize,
                       std::uint64_t& compressedSize) const noexcept override;
    std::string getSchemaVersion() const noexcept override;
    std::string getReservedText() const noexcept override;

private:
    std::map<std::string, SchemaEntry> schemas_;  // by file name, ordered byte by byte
    std::optional<std::string> mainSchemaName_;
    std::optional<std::string> secondSchemaName_;
    std::optional<std::string> schemaVersion_;
};

}  // namespace ravo::zal2
