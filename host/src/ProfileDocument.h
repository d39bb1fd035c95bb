#pragma once

// The JSON text of a host profile as a document, read more strictly than the
// JSON library reads on its own: a key given twice in one object is refused
// by its entry ("layouts.91.districtDigits"), and a number beyond the range
// of any number (1e999) is read as null, so that its entry refuses it as it
// refuses any other value of the wrong kind.

#include <string>

#include <nlohmann/json.hpp>

namespace ravo::host {

// Throws nlohmann::json::parse_error for a text that is not well-formed JSON
// (its byte position unchanged) and std::runtime_error ("host profile: …")
// for a key given twice.
nlohmann::json parseProfileDocument(const std::string& text);

}  // namespace ravo::host
