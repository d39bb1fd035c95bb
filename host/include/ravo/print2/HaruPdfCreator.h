#pragma once

// The stand-in host's PDF creator (operation 1 of the print request's PDF
// creator): renders one block with the print engine and writes the PDF to
// the file that the print data name (getPdfDateiname), or to the creator's
// own target when they name none, whole or not at all (writeWholeFile).
// When the block's print settings hand out a PDF target (the stand-in
// host's settings do while the flag noFileWrite is set), no file is written:
// the document is rendered into that target, under the name the print data
// give it; a request with several blocks, whose documents one target cannot
// hold, is refused so, as is a target of settings that are not the host's.
// Answers 0 on success, 610501004 when the file cannot be written (lastError
// names it and the system's reason), and 610001001 when no file name is
// known, the target cannot take the document or several blocks are refused;
// exceptions of the engine (PrintException) and of the module's classes
// pass to the caller.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ravo/print2/PrintEngine.h"
#include "ravo/print2/RequestObjects.h"

namespace ravo::print2 {

class HaruPdfCreator : public IPdfCreator {
public:
    static constexpr std::uint32_t kFailure = 610001001;       // RAVO_GLOBAL_UNKNOWN
    static constexpr std::uint32_t kWriteFailure = 610501004;  // RAVO_PRINT_UNGUELTIGER_DATEI_PFAD

    explicit HaruPdfCreator(std::string target = {}, PrintEngineSettings settings = PrintEngineSettings::defaults());

    [[nodiscard]] std::uint32_t createPdf(plugin2::iface::IRequest* request, plugin2::iface::IPrintDaten* printData,
                                          ObjectFactory* factory,
                                          const std::map<std::string, std::string>& pluginProperties,
                                          const std::string& pageDescription, bool multipleBlocks, int reserved,
                                          bool last) override;

    // From now on every PDF of a request with several data blocks is refused
    // before anything is rendered or written: createPdf answers kFailure and
    // lastError gives the reason.
    void refuseSeveralBlocks(std::string reason);

    // A document rendered into the print settings' PDF target: its name and
    // its size in bytes.
    struct DocumentInMemory {
        std::string name;
        std::size_t bytes = 0;
    };

    // The files written, in order.
    [[nodiscard]] const std::vector<std::string>& writtenFiles() const { return written_; }
    // The documents rendered into a PDF target instead of a file, in order.
    [[nodiscard]] const std::vector<DocumentInMemory>& documentsInMemory() const { return inMemory_; }
    [[nodiscard]] const std::string& lastError() const { return lastError_; }

private:
    std::uint32_t renderIntoTarget(IPrintSettings& settings, plugin2::iface::IPrintDaten& printData,
                                   ObjectFactory* factory, const std::string& pageDescription, bool multipleBlocks);

    std::string target_;
    PrintEngine engine_;
    std::vector<std::string> written_;
    std::vector<DocumentInMemory> inMemory_;
    std::string lastError_;
    bool refuseSeveralBlocks_ = false;
    std::string severalBlocksReason_;
};

}  // namespace ravo::print2
