// Outputs never overwrite what the run reads: the declaration, the host
// profile, the module, for print the external print template that the host
// profile names and the print's fonts, and the command's own file and the
// libraries loaded into it; nor do they write into the command's own
// standard output or error, which carry its report. An output file that is
// one of them, by the same name, another path, a hard link or a symbolic
// link, is refused before anything is written, and again by the host's file
// output at the moment it would replace the file (keepInputsUnwritten).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Options.h"
#include "ravo/print2/HaruPdfCreator.h"

namespace ravo::cli {

// A file the run reads, or one of the command's own standard streams: what
// it is to the user ("declaration", "host profile", "module", "print
// template", "font", "command", "library", "standard output", "standard
// error"), its path as given (empty for a stream), and the identity of the
// file it was when the list was made (none when it was no file then).
struct RunInput {
    std::string what;
    std::string path;
    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// The files a run of check or write (printing false) or print reads: the
// declaration, the host profile (--host) when one is given, the module, when
// printing the file of the active host profile's setting "druck.vorlage"
// when it names one (a text without "<?xml" is the name of the template's
// file) and the print engine's two fonts, then the command ("command",
// /proc/self/exe) and every shared object loaded into the process
// ("library"), by their names without links; last the command's standard
// output and standard error (with /dev/tty when one is the terminal of the
// command's session), unless it is the null device, where nothing is lost.
std::vector<RunInput> runInputs(const Options& opt, bool printing);

// "the declaration "decl.xml"", "the command's standard output".
std::string describeInput(const RunInput& input);

// Throws UsageError when the file that -o (given as option) makes the
// output write is one of the inputs; printing tells print's refusal of its
// standard output from write's.
void refuseOutputOntoInputs(const std::string& option, const std::string& file, const std::vector<RunInput>& inputs,
                            bool printing);

// Hands the inputs to the host's file output, which then writes none of
// them, whatever the output's name leads to when it is written.
void keepInputsUnwritten(const std::vector<RunInput>& inputs);

// The stand-in host's PDF creator that refuses to write a block's PDF onto
// one of the run's inputs (a ticket can name the file of a request with
// several blocks): the print's write failure, 610501004, with the reason.
class InputGuardingPdfCreator : public ravo::print2::IPdfCreator {
public:
    InputGuardingPdfCreator(ravo::print2::HaruPdfCreator& creator, std::vector<RunInput> inputs);

    [[nodiscard]] std::uint32_t createPdf(plugin2::iface::IRequest* request, plugin2::iface::IPrintDaten* printData,
                                          ravo::print2::ObjectFactory* factory,
                                          const std::map<std::string, std::string>& pluginProperties,
                                          const std::string& pageDescription, bool multipleBlocks, int reserved,
                                          bool last) override;

    // The reason of the last refusal or failure.
    [[nodiscard]] const std::string& lastError() const;

private:
    ravo::print2::HaruPdfCreator& creator_;
    std::vector<RunInput> inputs_;
    std::string refusal_;
};

}  // namespace ravo::cli
