// What the command-line host says on stderr when a step of a declaration
// fails, and when a run ends on an exception: in the user's terms. Where
// the module's own text quotes a caught exception (its wording is fixed), a
// line of the host's own comes first and says what went wrong; a text of
// the host's choosing never shows a library's internals.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ravo/host/StandInHost.h"

namespace ravo::cli {

// The command's own line on a failed step ("read", "process", "write",
// "print") of the declaration at path, without "euer2016: " in front, or
// empty where the module's text, detail, says it all: for a refused read,
// whether the document is no well-formed XML, no declaration of this data
// type or form, or breaks the format by its content; for a text that quotes
// a caught exception or library internals, what went wrong. The JSON
// report's failure "note" and the first line on stderr.
std::string stepFailureNote(const std::string& step, const std::string& path, std::uint32_t status,
                            const std::string& detail);

// The command's own line when printing failed on the print template that
// the host profile's setting "druck.vorlage" gives (setting: its value,
// empty when the profile sets none): the template is the profile's, not the
// module's, and the line says whether the setting holds a template, names a
// file or names none. Empty for a print that failed otherwise, on the bound
// on the pages too.
std::string printTemplateNote(const std::string& detail, const std::string& setting);

// The command's own line when the processing found that the print may not
// create or write its PDF file (status 610501004, whose module text names
// the file only): the file and the system's reason that the host's
// file-system object met; empty without such a refusal.
std::string pdfFileRefusalNote(std::uint32_t status, const std::optional<ravo::host::FileSystemRefusal>& refusal);

// The lines of a failed step ("read", "process", "write", "print") of the
// declaration at path: the host's own line (note, when the caller has one;
// else stepFailureNote's), then the step, the status and the text.
void writeStepFailure(std::ostream& err, const std::string& step, const std::string& path, std::uint32_t status,
                      const std::string& detail, const std::string& note = {});

// The line of a run that ends on an exception: the text of the host's own
// refusal (UsageError) or of another exception that shows no internals,
// else a description of what went wrong; with showInternals the library's
// text follows on a line of its own.
void writeRunFailure(std::ostream& err, const std::exception& e, bool showInternals);

// The lines writeRunFailure writes, without "euer2016: " in front.
std::vector<std::string> runFailureLines(const std::exception& e, bool showInternals);

}  // namespace ravo::cli
