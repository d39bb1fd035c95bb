#include "FailureText.h"

#include <new>
#include <string_view>

#include "CliBasics.h"
#include "TextReport.h"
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
        case RAVO_IO_PARSE_FEHLER: return declaration + " is no XML document the module can read";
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

void writeStepFailure(std::ostream& err, const std::string& step, const std::string& path, std::uint32_t status,
                      const std::string& detail, const std::string& note) {
    const std::string declaration = "the declaration \"" + path + "\"";
    if (!note.empty()) {
        err << "euer2016: " << note << "\n";
    } else if (ravo::util::quotesACaughtException(detail) || ravo::util::quotesLibraryInternals(detail)) {
        if (isMemoryShortage(detail)) {
            err << "euer2016: there was not enough memory for " << stepVerb(step) << " " << declaration << "\n";
        } else if (const std::string bound = pageBoundIn(detail); step == "print" && !bound.empty()) {
            err << "euer2016: " << declaration << " needs more than " << bound
                << " pages, the most the print engine makes of one data block; it is not printed\n";
        } else {
            err << "euer2016: " << meaningOf(status, step, declaration) << "; the module's message follows\n";
        }
    }
    err << "euer2016: " << stepVerb(step) << " " << declaration << " ended with status " << status << " ("
        << statusName(status) << ")" << (detail.empty() ? "" : ": " + detail) << "\n";
}

void writeRunFailure(std::ostream& err, const std::exception& e, bool showInternals) {
    const std::string text = e.what();
    if (dynamic_cast<const UsageError*>(&e) != nullptr) {
        // The host's own words, which may quote what the user gave.
        err << "euer2016: " << text << "\n";
        return;
    }
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr || isMemoryShortage(text)) {
        err << "euer2016: there was not enough memory for the run\n";
    } else if (text.empty()) {
        err << "euer2016: the run ended on an internal fault\n";
    } else if (const std::string_view internals = ravo::util::libraryInternalsIn(text); !internals.empty()) {
        // What the text says before the library's own words names the
        // subject ("host profile: ").
        std::string subject = text.substr(0, static_cast<std::size_t>(internals.data() - text.data()));
        while (!subject.empty() && (subject.back() == ' ' || subject.back() == ':')) subject.pop_back();
        err << "euer2016: " << (subject.empty() ? "the run" : subject + ":")
            << (subject.empty() ? " ended on an internal fault" : " cannot be used")
            << (showInternals ? "; the library's message follows\n" : " (--log shows the library's message)\n");
    } else {
        err << "euer2016: " << text << "\n";
        return;
    }
    if (showInternals && !text.empty()) err << "euer2016: " << text << "\n";
}

}  // namespace ravo::cli
