#include "FailureText.h"

#include <new>
#include <string_view>

#include "CliBasics.h"
#include "TextReport.h"
#include "util/ExceptionText.h"

namespace ravo::cli {

namespace {

bool isMemoryShortage(const std::string& text) {
    return text.find("bad_alloc") != std::string::npos || text.find("Arbeitsspeicher") != std::string::npos;
}

}  // namespace

void writeStepFailure(std::ostream& err, const std::string& step, const std::string& path, std::uint32_t status,
                      const std::string& detail) {
    const std::string declaration = "the declaration \"" + path + "\"";
    if (ravo::util::quotesLibraryInternals(detail)) {
        if (isMemoryShortage(detail)) {
            err << "euer2016: there was not enough memory for " << stepVerb(step) << " " << declaration << "\n";
        } else {
            err << "euer2016: " << stepVerb(step) << " " << declaration
                << " failed on a fault inside the module, not in the declaration; the module's message follows\n";
        }
    }
    err << "euer2016: " << stepVerb(step) << " " << declaration << " ended with status " << status << " ("
        << statusName(status) << ")" << (detail.empty() ? "" : ": " + detail) << "\n";
}

void writeRunFailure(std::ostream& err, const std::exception& e, bool showInternals) {
    const std::string text = e.what();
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
