// The stand-in host's PDF creator.

#include "ravo/print2/HaruPdfCreator.h"

#include "ravo/host/FileOutput.h"
#include "ravo/plugin2/iface/IPrintDaten.h"

namespace ravo::print2 {

HaruPdfCreator::HaruPdfCreator(std::string target, PrintEngineSettings settings)
    : target_(std::move(target)), engine_(std::move(settings)) {}

void HaruPdfCreator::refuseSeveralBlocks(std::string reason) {
    refuseSeveralBlocks_ = true;
    severalBlocksReason_ = std::move(reason);
}

std::uint32_t HaruPdfCreator::createPdf(plugin2::iface::IRequest* /*request*/, plugin2::iface::IPrintDaten* printData,
                                        ObjectFactory* factory,
                                        const std::map<std::string, std::string>& /*pluginProperties*/,
                                        const std::string& pageDescription, bool multipleBlocks, int /*reserved*/,
                                        bool /*last*/) {
    lastError_.clear();
    if (multipleBlocks && refuseSeveralBlocks_) {
        lastError_ = severalBlocksReason_;
        return kFailure;
    }
    std::string file = printData != nullptr ? printData->getPdfDateiname() : std::string();
    if (file.empty()) file = target_;
    if (file.empty()) {
        lastError_ = "Kein Name fuer die PDF-Datei";
        return kFailure;
    }
    const std::string pdf = engine_.render(pageDescription, printData, factory);
    if (const auto reason = host::writeWholeFile(file, pdf)) {
        lastError_ = "PDF-Datei '" + file + "' kann nicht geschrieben werden: " + *reason;
        return kWriteFailure;
    }
    written_.push_back(file);
    return 0;
}

}  // namespace ravo::print2
