#pragma once

// The schema-resolver service (kind 7): which XML schema of the declaration
// format is the main one, its version, and the schema texts the module
// carries, zlib-compressed, by file name.

#include <cstdint>
#include <string>

#include "ravo/plugin2/iface/IPluginService.h"

namespace ravo::plugin2::iface {

// Slot order: 0 destructor, 1 getMainSchemaName, 2 getSecondSchemaName,
// 3 resolveSchema, 4 getSchemaVersion, 5 getReservedText, 6 and 7 the host
// context. No operation lets an exception leave the module.
class ISchemaResolverService : public IPluginService {
public:
    // False when the service has no such name; otherwise the name is copied
    // into name and the answer is true. On false, name is left as it was.
    virtual bool getMainSchemaName(std::string& name) const = 0;    // 1
    virtual bool getSecondSchemaName(std::string& name) const = 0;  // 2
    // Sets inflatedSize to 0 first. For a schema of exactly this file name
    // (case-sensitive) gives its compressed bytes (a zlib stream that stays
    // valid as long as the module is loaded), its inflated and its compressed
    // size, and answers true; otherwise false, data and compressedSize unchanged.
    virtual bool resolveSchema(const std::string& name, const std::uint8_t*& data, std::uint64_t& inflatedSize,
                               std::uint64_t& compressedSize) const = 0;  // 3
    // The schema version, or "NN" when the service has none.
    virtual std::string getSchemaVersion() const = 0;  // 4
    // An operation whose meaning is the host's; modules answer the empty text.
    virtual std::string getReservedText() const = 0;         // 5
    virtual IHostContext* getHostContext() = 0;              // 6
    virtual const IHostContext* getHostContext() const = 0;  // 7
};

using SchemaResolverServiceGetter = ServiceGetter<ISchemaResolverService>;

}  // namespace ravo::plugin2::iface
