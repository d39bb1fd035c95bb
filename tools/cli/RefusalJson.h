// With --json, the one document of a run that ends before a report of its
// own: bad usage, a declaration or an output refused before the module reads
// the declaration, or a failure of the run itself. For check, write and
// print it is the document of a declaration that was not checked; for the
// other subcommands, and without one, the members status, statusName,
// checked (false) and failure. The documents of --version and --help take
// the same members, the text in place of the failure.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Options.h"

namespace ravo::cli {

// The status a refused step shows: the input-output failure for "read" and
// "output", the host's generic failure for "usage" and anything else.
std::uint32_t refusalStatus(std::string_view step);

nlohmann::ordered_json refusalJson(const Options& opt, std::string_view subcommand, const std::string& step,
                                   const std::string& reason);

// With --json, the document of --version and of --help, in the members of a
// refusal without one: status 0 and its name, checked false, and the text
// the run writes without --json under member ("version", "usage").
nlohmann::ordered_json textAnswerJson(const char* member, const std::string& text);

}  // namespace ravo::cli
