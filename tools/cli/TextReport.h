// The reports for people: the findings of a declaration, its summary, and the
// host calls and log lines.
#pragma once

#include <ostream>
#include <string>

#include "Declaration.h"

namespace ravo::cli {

// The host calls and log lines, as text.
void writeLogText(std::ostream& out);

// One line per finding (kind, form with "Zeile" and participant, field,
// rule, text with its field references resolved), then the counts and the
// status, or "not checked" with the reason when reading or processing failed.
void writeFindingsText(std::ostream& out, const DeclarationRun& run);

// What the summary adds when not all rules ran ("; only the hint rules ran,
// …"), so that a declaration checked in part does not read as clean.
std::string rulesNote(const std::string& rules);

// The report of check, write or print: the findings, the files written and,
// with --log, the host's record.
void writeDeclarationText(std::ostream& out, const Options& opt, const DeclarationRun& run);

// The verb of a failed step, for the message on stderr.
const char* stepVerb(const std::string& step);

}  // namespace ravo::cli
