#pragma once

// The XML schemas of the declaration format that the module carries: four
// parallel tables (zlib-compressed bytes, file names, compressed sizes,
// inflated sizes), each ending with a null entry. The build compresses the
// files of plugin/services/schemas/ and generates the definitions.

#include <cstdint>

namespace ravo::plugin {

extern const std::uint8_t* const kEmbeddedSchemaData[];
extern const char* const kEmbeddedSchemaNames[];
extern const std::uint32_t kEmbeddedSchemaCompressedSizes[];
extern const std::uint32_t kEmbeddedSchemaInflatedSizes[];

}  // namespace ravo::plugin
