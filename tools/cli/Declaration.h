// One declaration through the module: read the file, refuse another data
// type, set the host's answers from the options, then read, process and
// write or print it as the host's call sequence does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CliBasics.h"
#include "DocumentScan.h"
#include "Options.h"
#include "Session.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/PdfOutput.h"
#include "ravo/host/StandInHost.h"
#include "ravo/print2/HaruPdfCreator.h"

namespace ravo::cli {

// The input limit that --max-input-size gives (256 MiB without it); a
// value that is no size is bad usage.
std::uint64_t inputLimit(const Options& opt);

// The file's bytes; a directory, an unreadable or an empty file, and one
// that does not end within the limit are refused.
std::string readDeclaration(const std::string& path, std::uint64_t limit);

// Refuses a declaration of another data type than the module's, as the host
// does before it hands a declaration to a module.
void checkDataType(const Session& session, const std::string& path, const std::string& xml);

// The options that set the host's answers: rule kind, test case, test date.
void applyRunOptions(const Options& opt);

// The rules the processing runs, as the host's flags say: "all", "errors"
// (with the formal check) or "hints" (without it).
std::string activeRuleKind();

// The print settings and the processing object name the PDF file pattern
// (the processing checks that the print may write there), and print is wanted.
void applyPrintOptions(const ravo::host::PdfOutput& output);

// What a subcommand does after reading and processing a declaration.
enum class Finish { Report, Write, Print };

// What one run of a declaration through the module gave.
struct DeclarationRun {
    std::uint32_t status = STATUS_OK;
    std::string failedStep;  // "read", "process", "write" or "print" when that step failed
    std::string failure;     // what the failed step said, when the module's log does not tell
    std::string note;        // the command's own line on the failed step, where it has one
    // The command's line on a document that the module read but that holds
    // no declaration of this data type, or none in its transfer envelope (the
    // module checks it as an empty one).
    std::string documentNote;
    // The module read and processed the declaration (with or without
    // errors): the findings and their counts are a check's.
    bool checked = false;
    // The rules that checked it ("all", "errors", "hints"), once it was processed.
    std::string rules;
    // The form it was read in: "full" or "reduced".
    std::string form;
    // Why the host's reference data could not check a tax number.
    std::vector<std::string> referenceDataGaps;
    ravo::host::ErrorCollector collector;
    std::optional<std::string> dataBlock;
    std::vector<std::string> files;  // the PDF files printed, in order
    // The documents printed into the print settings' PDF target while the
    // host writes no file (the host profile's flag noFileWrite), in order.
    std::vector<ravo::print2::HaruPdfCreator::DocumentInMemory> inMemory;
    // What the system refused the host's file-system object while the
    // declaration was processed (the check that the PDF file can be written).
    std::optional<ravo::host::FileSystemRefusal> fileSystemRefusal;
};

// Why the failed step failed: what it said, else the module's last error line.
std::string failureReason(const DeclarationRun& run);

// The request holds the declaration's text for the read, without a copy of
// it; xml has it back when the read fails, and is empty after a read that
// succeeded (the later steps do not need it).
void runDeclaration(const Session& session, const Options& opt, std::string& xml, Finish finish,
                    const ravo::host::PdfOutput* output, DeclarationRun& run);

}  // namespace ravo::cli
