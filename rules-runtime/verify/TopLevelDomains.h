#pragma once

// The list of top-level domains of the root zone (version 2021042200) that the
// e-mail verifier accepts, embedded into the module at build time from
// rules-runtime/verify/data/, and its parsed form.

#include <set>
#include <string>
#include <string_view>

namespace kavrelrules_54_0 {

// The embedded list: the line "# Version 2021042200, Last Updated ...", then
// one upper-case domain per line (internationalised ones in their "XN--"
// form), separated by line feeds, no line feed after the last.
std::string_view topLevelDomainListText();

// The lines of a list, each lower-cased (classic locale); empty lines are
// skipped, the comment line is kept like any other (no label can equal it).
std::set<std::string> parseTopLevelDomains(std::string_view listText);

// The parsed embedded list, built once on first use.
const std::set<std::string>& topLevelDomains();

}  // namespace kavrelrules_54_0
