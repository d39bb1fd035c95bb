#include "ravo/host/PdfOutput.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace ravo::host {
namespace {

constexpr char kTicketPlaceholder[] = "%t";

bool holdsPlaceholder(const std::string& text) { return text.find(kTicketPlaceholder) != std::string::npos; }

[[noreturn]] void refuse(const std::string& output, const std::string& why) {
    throw std::invalid_argument("output \"" + output + "\" " + why);
}

}  // namespace

PdfOutput pdfOutputFor(const std::string& output, const std::string& declarationPath) {
    namespace fs = std::filesystem;
    if (output.empty()) throw std::invalid_argument("no output given for the PDF files");
    std::error_code ec;
    const fs::file_status status = fs::status(output, ec);
    PdfOutput result;
    if (fs::is_directory(status)) {
        if (holdsPlaceholder(output)) refuse(output, "is a directory whose name holds \"%t\"");
        std::string stem = fs::path(declarationPath).stem().string();
        if (stem.empty()) stem = "euer2016";
        result.pattern = output + (output.back() == '/' ? "" : "/") + stem + ".pdf";
        return result;
    }
    if (output.back() == '/') {
        // "file.pdf/" names no file at all: the name without its slashes says what is there.
        const std::string bare = output.substr(0, output.find_last_not_of('/') + 1);
        refuse(output, fs::exists(bare, ec) ? "is no directory" : "names a directory that does not exist");
    }
    const fs::path parent = fs::path(output).parent_path();
    if (holdsPlaceholder(parent.string())) refuse(output, "holds \"%t\" in its directory");
    if (!parent.empty() && !fs::is_directory(parent, ec)) refuse(output, "is in a directory that does not exist");
    result.pattern = output;
    result.existingFile = fs::exists(status);
    return result;
}

}  // namespace ravo::host
