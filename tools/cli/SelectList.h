// The select-list answer: the module's answer document and its lists.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace ravo::cli {

// The lists of an answer document: field key and values in order.
nlohmann::ordered_json selectListsJson(const std::string& answer);

// The command's words for a field that got no select list: that no field of
// the data type has one (the empty field), that the data type has no such
// field (a number or name the field table does not know), or that the field
// has none; a path is named as given.
std::string noListText(const std::string& field);

}  // namespace ravo::cli
