#pragma once

// The plug-in property list: ordered key/value pairs in which a key may occur
// more than once.

#include <string>
#include <utility>
#include <vector>

namespace ravo::plugin {

using PropertyList = std::vector<std::pair<std::string, std::string>>;

}  // namespace ravo::plugin
