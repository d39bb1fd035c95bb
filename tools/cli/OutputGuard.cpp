#include "OutputGuard.h"

#include <sys/stat.h>

#include "CliBasics.h"
#include "ravo/plugin2/iface/IPrintDaten.h"

namespace ravo::cli {

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void refuseOutputOntoInput(const std::string& option, const std::string& file, const std::string& input) {
    if (!sameFile(file, input)) return;
    const std::string what =
        option == file ? "-o \"" + option + "\" is" : "-o \"" + option + "\" would write \"" + file + "\", which is";
    throw UsageError(what + " the declaration \"" + input +
                     "\" itself; name another file (the declaration is left as it is)",
                     "output");
}

InputGuardingPdfCreator::InputGuardingPdfCreator(ravo::print2::HaruPdfCreator& creator, std::string input)
    : creator_(creator), input_(std::move(input)) {}

std::uint32_t InputGuardingPdfCreator::createPdf(plugin2::iface::IRequest* request,
                                                 plugin2::iface::IPrintDaten* printData,
                                                 ravo::print2::ObjectFactory* factory,
                                                 const std::map<std::string, std::string>& pluginProperties,
                                                 const std::string& pageDescription, bool multipleBlocks, int reserved,
                                                 bool last) {
    refusal_.clear();
    // A document printed into the print settings' target is no file.
    const auto* settings = printData != nullptr ? printData->getDruckeinstellungen() : nullptr;
    const bool intoFile = settings == nullptr || settings->getPdfTarget() == nullptr;
    const std::string file = printData != nullptr ? printData->getPdfDateiname() : std::string();
    if (intoFile && !file.empty() && sameFile(file, input_)) {
        refusal_ = "the PDF file \"" + file + "\" would overwrite the declaration \"" + input_ + "\"";
        return ravo::print2::HaruPdfCreator::kWriteFailure;
    }
    return creator_.createPdf(request, printData, factory, pluginProperties, pageDescription, multipleBlocks, reserved,
                              last);
}

const std::string& InputGuardingPdfCreator::lastError() const {
    return refusal_.empty() ? creator_.lastError() : refusal_;
}

}  // namespace ravo::cli
