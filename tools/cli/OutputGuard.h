// Outputs never overwrite the declaration being read: an output file that is
// the input file, by the same name, another path, a hard link or a symbolic
// link, is refused before anything is written.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "ravo/print2/HaruPdfCreator.h"

namespace ravo::cli {

// Both names lead to one existing file.
bool sameFile(const std::string& a, const std::string& b);

// Throws UsageError when the file that -o (given as option) makes the
// output write is the input file.
void refuseOutputOntoInput(const std::string& option, const std::string& file, const std::string& input);

// The stand-in host's PDF creator that refuses to write a block's PDF onto
// the input file (a ticket can name the file of a request with several
// blocks): the print's write failure, 610501004, with the reason.
class InputGuardingPdfCreator : public ravo::print2::IPdfCreator {
public:
    InputGuardingPdfCreator(ravo::print2::HaruPdfCreator& creator, std::string input);

    [[nodiscard]] std::uint32_t createPdf(plugin2::iface::IRequest* request, plugin2::iface::IPrintDaten* printData,
                                          ravo::print2::ObjectFactory* factory,
                                          const std::map<std::string, std::string>& pluginProperties,
                                          const std::string& pageDescription, bool multipleBlocks, int reserved,
                                          bool last) override;

    // The reason of the last refusal or failure.
    [[nodiscard]] const std::string& lastError() const;

private:
    ravo::print2::HaruPdfCreator& creator_;
    std::string input_;
    std::string refusal_;
};

}  // namespace ravo::cli
