#pragma once

// The host's logger as a module sees it.

#include <cstdint>
#include <string>

namespace ravo::plugin2::iface {

// The host's logger. Slot order: 0 destructor, 1 log, 2 isEnabled.
// Levels: 0 rules-runtime information, 1 details, 2 information, 3 warnings, 4 errors.
class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void log(std::uint32_t level, const std::string& text) = 0;
    virtual bool isEnabled(std::uint32_t level) = 0;
};

}  // namespace ravo::plugin2::iface
