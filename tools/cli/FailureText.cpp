#include "FailureText.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>

#include "CliBasics.h"
#include "OutputPath.h"
#include "ReadRefusal.h"
#include "TextReport.h"
#include "ravo/host/ModuleLoader.h"
#include "util/ExceptionText.h"
#include "util/StatusCodes.h"

namespace ravo::cli {

namespace {

bool isMemoryShortage(const std::string& text) {
    return text.find("bad_alloc") != std::string::npos || text.find("Arbeitsspeicher") != std::string::npos;
}

// The print engine's bound on the pages of one document ("Druckvorlage: mehr
// als 20000 Seiten"): the declaration is too large to print, nothing is
// broken. Answers the bound as the text gives it, or the empty text.
std::string pageBoundIn(const std::string& text) {
    static constexpr std::string_view kBefore = "Druckvorlage: mehr als ";
    static constexpr std::string_view kAfter = " Seiten";
    const std::size_t at = text.find(kBefore);
    if (at == std::string::npos) return {};
    const std::size_t digits = at + kBefore.size();
    std::size_t end = digits;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == digits || text.compare(end, kAfter.size(), kAfter) != 0) return {};
    return text.substr(digits, end - digits);
}

// What a failed step's status means for the user, where the module's text
// says it in a library's words.
std::string meaningOf(std::uint32_t status, const std::string& step, const std::string& declaration) {
    using namespace ravo::util::status;
    switch (status) {
        case RAVO_GLOBAL_EINSTELLUNG_WERT_UNGUELTIG:
            return "the test date (--test-date, or the host profile's setting) cannot be read as a date and time";
        case RAVO_IO_FEHLER: return "the data block of " + declaration + " could not be written";
        case RAVO_PRINT_UNGUELTIGER_DATEI_PFAD: return "a PDF file of " + declaration + " could not be written";
        case RAVO_GLOBAL_UNKNOWN:
        case RAVO_GLOBAL_INTERNER_FEHLER:
            return std::string(stepVerb(step)) + " " + declaration +
                   " failed on a fault inside the module, not in the declaration";
        default: return std::string(stepVerb(step)) + " " + declaration + " failed";
    }
}

}  // namespace

namespace {

struct OwnLine {
    std::string text;
    bool moduleMessageFollows = false;  // the line introduces the module's text
};

OwnLine ownLine(const std::string& step, const std::string& path, std::uint32_t status, const std::string& detail) {
    using namespace ravo::util::status;
    const std::string declaration = "the declaration \"" + path + "\"";
    const bool readRefusal = status == RAVO_IO_PARSE_FEHLER || status == RAVO_IO_READER_MEHRFACHE_NUTZDATEN_ELEMENTE ||
                             status == RAVO_IO_READER_MEHRFACHE_NUTZDATENBLOCK_ELEMENTE ||
                             status == RAVO_IO_READER_ZU_VIELE_NUTZDATENBLOCK_ELEMENTE;
    // A heap that is used up is no fault of the declaration, whichever text
    // of the module reports it (its own words or a caught exception's).
    if (isMemoryShortage(detail)) return {std::string(stepVerb(step)) + " " + declaration + " ran out of memory", true};
    if (step == "read" && readRefusal) {
        return {readFaultLine(readFaultOf(status, detail), path), true};
    }
    if (!ravo::util::quotesACaughtException(detail) && !ravo::util::quotesLibraryInternals(detail)) return {};
    if (const std::string bound = pageBoundIn(detail); step == "print" && !bound.empty()) {
        return {declaration + " needs more than " + bound +
                " pages, the most the print engine makes of one data block; it is not printed"};
    }
    return {meaningOf(status, step, declaration), true};
}

}  // namespace

std::string printTemplateNote(const std::string& detail, const std::string& setting) {
    if (setting.empty() || detail.find("Druckvorlage: ") == std::string::npos || !pageBoundIn(detail).empty()) {
        return {};
    }
    const std::string named = "the host profile's setting \"druck.vorlage\"";
    // The module takes a text with an XML declaration for the template, any
    // other for the name of the file that holds it; a name of no file it
    // reads as the template all the same.
    if (setting.find("<?xml") != std::string::npos) return "the print template that " + named + " holds cannot be used";
    std::error_code ec;
    if (std::filesystem::is_regular_file(setting, ec)) {
        return "the print template \"" + setting + "\" that " + named + " names cannot be used";
    }
    return named + " names no print template: \"" + setting + "\" is no file, and no template text either";
}

std::string pdfFileRefusalNote(std::uint32_t status, const std::optional<ravo::host::FileSystemRefusal>& refusal) {
    if (status != ravo::util::status::RAVO_PRINT_UNGUELTIGER_DATEI_PFAD || !refusal) return {};
    if (const auto target = linkToNothing(refusal->path)) {
        return "the PDF file \"" + refusal->path + "\" is a symbolic link to \"" + *target +
               "\", which does not exist; no file is made through such a link (the link is left as it is)";
    }
    return "the PDF file \"" + refusal->path + "\" cannot be written: " + std::strerror(refusal->error);
}

std::string stepFailureNote(const std::string& step, const std::string& path, std::uint32_t status,
                            const std::string& detail) {
    return ownLine(step, path, status, detail).text;
}

void writeStepFailure(std::ostream& err, const std::string& step, const std::string& path, std::uint32_t status,
                      const std::string& detail, const std::string& note) {
    const OwnLine own = note.empty() ? ownLine(step, path, status, detail) : OwnLine{note};
    if (!own.text.empty()) {
        err << "euer2016: " << own.text << (own.moduleMessageFollows ? "; the module's message follows" : "") << "\n";
    }
    err << "euer2016: " << stepVerb(step) << " the declaration \"" << path << "\" ended with status " << status
        << " (" << statusName(status) << ")" << (detail.empty() ? "" : ": " + detail) << "\n";
}

std::vector<std::string> runFailureLines(const std::exception& e, bool showInternals) {
    const std::string text = e.what();
    // The host's own words, which may quote what the user gave.
    if (dynamic_cast<const UsageError*>(&e) != nullptr) return {text};
    std::vector<std::string> lines;
    const auto* moduleLoad = dynamic_cast<const ravo::host::ModuleLoadError*>(&e);
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr || (moduleLoad != nullptr && moduleLoad->outOfMemory()) ||
        isMemoryShortage(text)) {
        lines.push_back("the run ran out of memory");
    } else if (text.empty()) {
        lines.push_back("the run ended on an internal fault");
    } else if (const std::string_view internals = ravo::util::libraryInternalsIn(text); !internals.empty()) {
        // What the text says before the library's own words names the
        // subject ("host profile: ").
        std::string subject = text.substr(0, static_cast<std::size_t>(internals.data() - text.data()));
        while (!subject.empty() && (subject.back() == ' ' || subject.back() == ':')) subject.pop_back();
        lines.push_back((subject.empty() ? "the run" : subject + ":") +
                        (subject.empty() ? " ended on an internal fault" : " cannot be used") +
                        (showInternals ? "; the library's message follows" : " (--log shows the library's message)"));
    } else {
        return {text};
    }
    if (showInternals && !text.empty()) lines.push_back(text);
    return lines;
}

void writeRunFailure(std::ostream& err, const std::exception& e, bool showInternals) {
    for (const std::string& line : runFailureLines(e, showInternals)) err << "euer2016: " << line << "\n";
}

}  // namespace ravo::cli
