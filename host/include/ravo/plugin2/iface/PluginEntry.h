#pragma once

// The entry points every plug-in module exports, by name and signature.

#include <cstdint>
#include <vector>

namespace ravo::plugin2::iface {
class IPluginRegistry;
class IHostContext;

// Exported by every plug-in module under these names.
using InitializeFunc = bool (*)(IPluginRegistry* registry);
using GetTypesFunc = void (*)(std::vector<std::int32_t>& types);
constexpr const char* kInitializeEntry = "ravo_plugin2_initialize";
constexpr const char* kGetTypesEntry = "ravo_plugin_get_types";

}  // namespace ravo::plugin2::iface
