// What the numbered findings of the module's own checks mean. The module
// reports them by number only; their texts are the host's.
#pragma once

#include <cstdint>
#include <string_view>

namespace ravo::cli {

// The meaning of a numbered finding, or empty for a number the module does not report.
std::string_view numberedFindingText(std::int32_t id);

}  // namespace ravo::cli
