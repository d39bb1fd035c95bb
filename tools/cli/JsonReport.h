// The reports for programs: the pieces of the JSON documents and the whole
// document of check, write and print.
#pragma once

#include <ostream>

#include <nlohmann/json.hpp>

#include "Declaration.h"

namespace ravo::cli {

// The host log lines as an array of {level, text}.
nlohmann::json logJson();

nlohmann::ordered_json contextJson(const ravo::plugin2::iface::TextPairs& pairs);

// One finding in the host's order of values; a value the module did not set is empty.
nlohmann::ordered_json findingJson(const ravo::host::Finding& f);

// A numbered finding: {ticket, id, text}, the text saying what its number means.
nlohmann::ordered_json numberedJson(const std::string& ticket, std::int32_t id);

// A detailed finding under the names of a finding's values.
nlohmann::ordered_json detailedJson(const ravo::plugin2::iface::DetailedFinding& d);

// The version of the document of check, write and print: 2 adds, before
// the last member "files" of print, "resolvedText" to the findings, "text" to the
// numbered findings and "formatVersion", "file", "checked", "errors",
// "hints" and, when a step failed, "failure" {"step", "reason"} (the
// module's line; with "note", the command's own, where it has one). 3 adds
// "rules" behind "hints" once the declaration was checked (the rules that
// checked it: "all", "errors" or "hints"), the failure steps "usage" and
// "output" of a run refused before the module read the declaration, and the
// note of every refused read (what the reader found). 4 adds "note" behind
// "rules" for a checked document that holds no declaration of this data type.
inline constexpr int kDeclarationFormatVersion = 4;

// The document of check, write or print.
nlohmann::ordered_json declarationJson(const Options& opt, Finish finish, const DeclarationRun& run);

// The same document written to out, byte for byte as jsonText(declarationJson(…), 2)
// and a line end, but with one finding made at a time, so that the report
// holds little beside the collector however many findings it has.
void writeDeclarationJson(std::ostream& out, const Options& opt, Finish finish, const DeclarationRun& run);

}  // namespace ravo::cli
