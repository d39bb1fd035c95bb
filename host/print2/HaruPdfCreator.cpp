// The stand-in host's PDF creator.

#include "ravo/print2/HaruPdfCreator.h"

#include "ravo/host/FileOutput.h"
#include "ravo/host/HostRequest.h"
#include "ravo/plugin2/iface/IPrintDaten.h"

namespace ravo::print2 {

// Renders a page description to a PDF through the engine and delivers it either into the memory
// target of the print settings, when they carry one, or into a file. createPdf chooses between the
// two and clears lastError_ first, so a text found there belongs to the latest call. Success
// returns 0 and is recorded, in written_ by path or in inMemory_ by name and size; a returned
// failure code has its reason in lastError_.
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
    // Decided before the file name is looked at: with a memory target set, no file is written even
    // if the print data names one.
    if (IPrintSettings* settings = printData != nullptr ? printData->getDruckeinstellungen() : nullptr;
        settings != nullptr && settings->getPdfTarget() != nullptr) {
        return renderIntoTarget(*settings, *printData, factory, pageDescription, multipleBlocks);
    }
    // The name in the print data wins; target_ steps in both for missing print data and for an
    // empty name.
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

std::uint32_t HaruPdfCreator::renderIntoTarget(IPrintSettings& settings, plugin2::iface::IPrintDaten& printData,
                                               ObjectFactory* factory, const std::string& pageDescription,
                                               bool multipleBlocks) {
    // The host writes only into a target of its own settings, which the
    // module sees as a text it may not change.
    auto* own = dynamic_cast<host::PrintSettings*>(&settings);
    // Both tests are needed: the cast gives null for settings of another class, and comparing
    // addresses makes sure the string assigned below is the very one getPdfTarget() hands out.
    if (own == nullptr || settings.getPdfTarget() != &own->memoryTarget) {
        lastError_ = "Das PDF-Ziel der Druckeinstellungen ist keines des Hosts";
        return kFailure;
    }
    // One target holds one document: the next block's would replace it.
    if (multipleBlocks) {
        lastError_ = "Ein PDF-Ziel im Speicher nimmt die Dokumente mehrerer Nutzdatenbloecke nicht auf";
        return kFailure;
    }
    own->memoryTarget = engine_.render(pageDescription, &printData, factory);
    inMemory_.push_back({printData.getPdfDateiname(), own->memoryTarget.size()});
    return 0;
}

}  // namespace ravo::print2
