// check, write and print: one declaration through the module, then the report.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"
#include "Declaration.h"
#include "DocumentScan.h"
#include "FindingView.h"
#include "FailureText.h"
#include "JsonReport.h"
#include "ModuleFilledFields.h"
#include "Session.h"
#include "TestDate.h"
#include "TextReport.h"
#include "OutputGuard.h"
#include "OutputPath.h"
#include "ReadRefusal.h"
#include "ravo/host/FileOutput.h"
#include "ravo/host/HostProfile.h"
#include "util/StatusCodes.h"
#include "ravo/host/StandInHost.h"

namespace ravo::cli {

namespace {

// The command's own line before a failed step's message, where it has one:
// a document whose fields stand outside a transfer envelope, a refused test
// date, fields the module fills in itself, a PDF file the system refused
// with its reason, a print template of the host profile that cannot be used,
// or a --form that the declaration's elements contradict.
struct CommandNote {
    std::string text;
    bool moduleMessageFollows = false;  // on stderr the module's message follows as the line's reason
};

// The command's line on a document without a declaration where the module's
// reader looks for one (in the transfer envelope), for a document the module
// checks as an empty declaration (checked) and for one whose first field the
// reader refused.
std::string noDeclarationNote(const std::string& path, DeclarationPlace place, bool checked) {
    const std::string document = "the document \"" + path + "\"";
    if (place == DeclarationPlace::None && checked) {
        return document +
               " holds no declaration of this data type (no Nutzdatenblock with a Jahressteuererklaerung); the module "
               "checks it as an empty declaration";
    }
    return document +
           " holds no transfer envelope with a declaration (a Nutzdatenblock whose Nutzdaten hold the "
           "Jahressteuererklaerung)" +
           (checked ? "; the module checks it as an empty declaration" : ", and the module reads no field outside one");
}

CommandNote failureNote(const Options& opt, const std::string& xml, const DeclarationRun& run) {
    if (run.failedStep == "read" && refusesAFieldUnread(run.status, failureReason(run))) {
        if (const DeclarationPlace place = declarationPlace(xml); place != DeclarationPlace::InEnvelope) {
            return {noDeclarationNote(opt.argument, place, false), true};
        }
    }
    if (run.failedStep == "process" && run.status == ravo::util::status::RAVO_IO_READER_UNERWARTETE_ELEMENTE) {
        std::vector<std::string> logTexts;
        for (const auto& line : ravo::host::hostLogger().lines()) logTexts.push_back(line.text);
        if (std::string note = moduleFilledFieldsNote(opt.argument, run.form, moduleFilledFieldsLogged(logTexts));
            !note.empty()) {
            return {std::move(note), true};
        }
    }
    if (run.failedStep == "process") {
        std::string refused = pdfFileRefusalNote(run.status, run.fileSystemRefusal);
        return {refused.empty() ? testDateNote(run.status) : std::move(refused)};
    }
    if (run.failedStep == "print") {
        const auto& settings = ravo::host::activeProfile().settings;
        const auto setting = settings.find("druck.vorlage");
        if (std::string note = printTemplateNote(failureReason(run), setting == settings.end() ? "" : setting->second);
            !note.empty()) {
            return {std::move(note), true};
        }
    }
    if (run.failedStep == "read" && !opt.form.empty()) {
        if (const auto shown = formShown(xml); shown && *shown != opt.form) {
            return {"the declaration \"" + opt.argument + "\" is in the " + *shown + " form, not the " + opt.form +
                    " form that --form names (without --form the command detects it)"};
        }
    }
    return {};
}

// The lowest level of the log's lines that the command shows without --log: the errors.
constexpr std::uint32_t kErrorLogLevel = 4;

// The write failure of the data block, with the file -o names and the system's reason.
void failBlockWrite(const Options& opt, const std::string& reason, DeclarationRun& run) {
    run.status = ravo::util::status::RAVO_IO_FEHLER;
    run.failedStep = "write";
    run.failure = "cannot write the data block to \"" + opt.output + "\": " + reason;
}

// The report of the run: the document with --json, else the text (after
// the data block, when stdout carries it), and the failed step on stderr.
// Answers the exit status.
int reportDeclaration(const Options& opt, Finish finish, const std::string& xml, DeclarationRun& run) {
    const bool write = finish == Finish::Write;
    // The command's own line on a failed step where it has one, else the
    // line that says what the module's failure is; the JSON has either.
    const CommandNote commandNote = run.failedStep.empty() ? CommandNote{} : failureNote(opt, xml, run);
    if (!run.failedStep.empty()) {
        run.note = !commandNote.text.empty()
                       ? commandNote.text
                       : stepFailureNote(run.failedStep, opt.argument, run.status, failureReason(run));
        if (run.note.empty()) run.note = run.documentNote;
    }
    // What the document holds comes first on stderr.
    if (!run.documentNote.empty()) std::cerr << "euer2016: " << run.documentNote << "\n";
    if (opt.json) {
        writeDeclarationJson(std::cout, opt, finish, run);
    } else {
        // With write, stdout carries the data block itself; the report goes
        // to stderr, after the block, so that it tells whether stdout took it.
        const bool blockOnStdout = write && opt.output.empty();
        if (run.dataBlock && blockOnStdout) {
            errno = 0;
            std::cout << *run.dataBlock << std::flush;
            if (!std::cout) {
                const int error = errno;
                run.status = ravo::util::status::RAVO_IO_FEHLER;
                run.failedStep = "write";
                run.failure = std::string("cannot write the data block to stdout") +
                              (error != 0 ? ": " + std::string(std::strerror(error)) : "");
            }
        }
        std::ostream& report = blockOnStdout ? std::cerr : std::cout;
        writeDeclarationText(report, opt, run);
    }
    // A declaration with errors is written and printed all the same; the
    // person who hands it on is told, and so when the values went unchecked.
    if (finish != Finish::Report && run.failedStep.empty()) {
        const char* const done = write ? "written" : "printed";
        const std::size_t errors = countFindings(run.collector).errors;
        if (errors > 0) {
            std::cerr << "euer2016: the " << done << " declaration \"" << opt.argument << "\" has " << errors
                      << (errors == 1 ? " error" : " errors") << " (see the report)\n";
        }
        if (run.rules == "hints") {
            std::cerr << "euer2016: only the hint rules checked the " << done << " declaration \"" << opt.argument
                      << "\": the formal check and the error rules did not run, so its values are " << done
                      << " unchecked\n";
        }
    }
    if (!run.failedStep.empty()) {
        const std::string ownLine =
            commandNote.text + (commandNote.moduleMessageFollows ? "; the module's message follows" : "");
        writeStepFailure(std::cerr, run.failedStep, opt.argument, run.status, failureReason(run),
                         commandNote.text.empty() ? std::string() : ownLine);
    }
    // A print that fails is exit status 2 whatever its code.
    return run.failedStep == "print" ? EXIT_USAGE : exitStatusOf(run.status);
}

// A declaration that the command refuses before the module reads it (a
// file that cannot be read whole, an empty one, another data type): the
// refusal of the read, which with --json gives the document of a failed
// read, with the input-output failure's status, nothing checked.
[[noreturn]] void refuseBeforeReading(const UsageError& refusal) { throw UsageError(refusal.what(), "read"); }

// "%t" in -o, for write and print alike: the place of the ticket in the
// names of several data blocks' files. A declaration of this data type holds
// one data block, whose file takes no ticket, so the "%t" would stand in the
// name as it is. A "%t" in a name derived from the declaration's (print -o
// DIRECTORY) is no placeholder the user wrote: one block's file keeps it.
void refuseTicketPlaceholder(const Options& opt) {
    if (opt.output.find("%t") == std::string::npos) return;
    throw UsageError("-o: output \"" + opt.output +
                         "\" holds \"%t\", the place of the ticket in the names of several data blocks' files; a "
                         "declaration of this data type holds one data block, whose file takes no ticket: name the "
                         "file without \"%t\"",
                     "output");
}

// Refuses an output file that is a symbolic link to no file: the run would
// make the file it leads to, or replace the link.
void refuseLinkToNothing(const std::string& file) {
    if (const auto target = linkToNothing(file)) {
        throw UsageError("-o: output \"" + file + "\" is a symbolic link to \"" + *target +
                             "\", which does not exist; the command makes no file through such a link (the link is "
                             "left as it is)",
                         "output");
    }
}

// The file of the PDF files that -o names, or its refusal: a file in a
// directory that does not exist, one of the run's inputs.
ravo::host::PdfOutput printOutput(const Options& opt) {
    ravo::host::PdfOutput output;
    try {
        output = ravo::host::pdfOutputFor(opt.output, opt.argument);
    } catch (const std::invalid_argument& e) {
        throw UsageError(std::string("-o: ") + e.what(), "output");
    }
    refuseLinkToNothing(output.pattern);
    refuseOutputOntoInputs(opt.output, output.pattern, runInputs(opt, true), true);
    return output;
}

int runDeclarationCommand(const Options& opt, Finish finish) {
    // Faults of the command line itself come first.
    const std::uint64_t limit = inputLimit(opt);
    if (finish == Finish::Print && opt.output.empty()) {
        throw OptionError("print needs -o FILE or -o DIRECTORY for the PDF files");
    }
    // An output that -o cannot take is refused before the declaration is
    // read and processed, as its write would have failed after them.
    refuseTicketPlaceholder(opt);
    std::optional<ravo::host::PdfOutput> output;
    if (finish == Finish::Print) output = printOutput(opt);
    if (finish == Finish::Write && !opt.output.empty()) {
        if (const auto reason = unwritableOutput(opt.output)) {
            throw UsageError("-o: cannot write the data block to \"" + opt.output + "\": " + *reason, "output");
        }
        refuseLinkToNothing(opt.output);
        refuseOutputOntoInputs(opt.output, opt.output, runInputs(opt, false), false);
    }
    std::string xml;
    try {
        xml = readDeclaration(opt.argument, limit);
    } catch (const UsageError& e) {
        refuseBeforeReading(e);
    }
    // The host's record is shown only with --log: without it the host records
    // no calls and keeps only the error lines of the log, which a check of many
    // findings would otherwise fill with a line or two for each, and says so
    // when the module asks which levels it logs, so that the module need not
    // build the lines it drops; with it, every call, the reads of the
    // rule-trace setting too.
    ravo::host::setRecordCalls(opt.log);
    ravo::host::setRecordSettingReads(opt.log);
    ravo::host::hostLogger().setKeptLevel(opt.log ? 0 : kErrorLogLevel);
    ravo::host::hostLogger().setMinimumLevel(opt.log ? 0 : kErrorLogLevel);
    Session session(opt.modulePath);
    // The names were checked before; what they lead to when a file is
    // written is checked there again, with every library now loaded.
    keepInputsUnwritten(runInputs(opt, finish == Finish::Print));
    try {
        checkDataType(session, opt.argument, xml);
    } catch (const UsageError& e) {
        refuseBeforeReading(e);
    }
    applyRunOptions(opt);
    if (output) applyPrintOptions(*output);
    DeclarationRun run;
    const DeclarationPlace place = declarationPlace(xml);
    runDeclaration(session, opt, xml, finish, output ? &*output : nullptr, run);
    // A document the reader refuses has the reader's line instead.
    if (place != DeclarationPlace::InEnvelope && run.failedStep != "read") {
        run.documentNote = noDeclarationNote(opt.argument, place, true);
    }

    if (run.dataBlock && !opt.output.empty()) {
        // The host could not take the block.
        if (const auto reason = ravo::host::writeWholeFile(opt.output, *run.dataBlock)) {
            failBlockWrite(opt, *reason, run);
            run.dataBlock.reset();
        }
    }
    return reportDeclaration(opt, finish, xml, run);
}

}  // namespace

int runCheck(const Options& opt) { return runDeclarationCommand(opt, Finish::Report); }
int runWrite(const Options& opt) { return runDeclarationCommand(opt, Finish::Write); }
int runPrint(const Options& opt) { return runDeclarationCommand(opt, Finish::Print); }

}  // namespace ravo::cli
