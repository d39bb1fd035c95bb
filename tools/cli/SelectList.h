// The select-list answer: the module's answer document and its lists.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace ravo::cli {

// The lists of an answer document: field key and values in order.
nlohmann::ordered_json selectListsJson(const std::string& answer);

}  // namespace ravo::cli
