// The text of a JSON document, byte for byte as the JSON library's
// dump(indent) writes it (default options: no escaping of non-ASCII text,
// invalid UTF-8 refused), but made in one pass over each text: the library
// decodes and copies every character one by one, which for a document of a
// few thousand findings cost more than the check that found them.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace ravo::cli {

// document.dump(indent) for an indent of 0 or more; the same exception where
// the library raises one (a text that is not UTF-8).
std::string jsonText(const nlohmann::ordered_json& document, unsigned indent);

// The text of a value that stands depth levels deep in a document dumped
// with indent, as the document's dump writes it there, appended to out (out
// unchanged when the library raises its exception).
void appendJsonText(std::string& out, const nlohmann::ordered_json& value, unsigned indent, unsigned depth);

}  // namespace ravo::cli
