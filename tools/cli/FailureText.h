// What the command-line host says on stderr when a step of a declaration
// fails, and when a run ends on an exception: in the user's terms. Where
// the module's own text quotes a caught exception (its wording is fixed), a
// line of the host's own comes first and says what went wrong; a text of
// the host's choosing never shows a library's internals.
#pragma once

#include <cstdint>
#include <exception>
#include <ostream>
#include <string>

namespace ravo::cli {

// The lines of a failed step ("read", "process", "write", "print") of the
// declaration at path: the host's own line (note, when the caller has one;
// else one by the status when the module's text, detail, quotes a caught
// exception or library internals), then the step, the status and the text.
void writeStepFailure(std::ostream& err, const std::string& step, const std::string& path, std::uint32_t status,
                      const std::string& detail, const std::string& note = {});

// The line of a run that ends on an exception: the text of the host's own
// refusal (UsageError) or of another exception that shows no internals,
// else a description of what went wrong; with showInternals the library's
// text follows on a line of its own.
void writeRunFailure(std::ostream& err, const std::exception& e, bool showInternals);

}  // namespace ravo::cli
