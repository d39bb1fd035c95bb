// How a tax program embeds the EÜR 2016 module, in the order it calls it:
// load and initialise the module, create the data-processing service by the
// getter name the module registered, then read, process, write and print one
// declaration. The host's side (context, request, error collector,
// tax-number service, PDF creator) is the stand-in host library's.
//
//   embed_check MODULE DECLARATION [PDF]
//
// MODULE is libravo_euer2016.so, DECLARATION a declaration in the full form
// (fields by number), PDF where the print goes (left out: no print). Exit
// status: 0 no errors, 1 errors found, 2 any other status.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/ModuleLoader.h"
#include "ravo/host/PdfOutput.h"
#include "ravo/plugin2/iface/IKavrelDataProcessingService.h"
#include "ravo/print2/HaruPdfCreator.h"

namespace {

using ravo::plugin2::iface::IKavrelDataProcessingService;

constexpr std::int32_t KIND_DATA_PROCESSING = 2;
constexpr std::uint32_t STATUS_OK = 0;
constexpr std::uint32_t STATUS_ERRORS = 610001002;
constexpr std::uint32_t STATUS_HINTS = 610001003;

int fail(const std::string& what, std::uint32_t status) {
    std::cerr << "embed_check: " << what << " ended with status " << status << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: embed_check MODULE DECLARATION [PDF]\n";
        return 2;
    }
    try {
        // 1. Initialise: load the module and let it register its services.
        ravo::host::LoadedModule module(argv[1], ravo::host::Residence::KeepUntilExit);
        ravo::host::Registry registry;
        if (!module.initialize(registry)) {
            std::cerr << "embed_check: the module did not initialise\n";
            return 2;
        }

        // 2. The service by name: the registration of kind 2 names its getter.
        const auto& regs = registry.registrations;
        const auto reg =
            std::find_if(regs.begin(), regs.end(), [](const auto& r) { return r.kind == KIND_DATA_PROCESSING; });
        if (reg == regs.end()) {
            std::cerr << "embed_check: the module registers no data-processing service\n";
            return 2;
        }
        const auto getter = reinterpret_cast<ravo::plugin2::iface::ServiceGetter<IKavrelDataProcessingService>>(
            module.symbol(reg->getterName));
        if (getter == nullptr) {
            std::cerr << "embed_check: the module does not export " << reg->getterName << "\n";
            return 2;
        }
        // The service takes the host context over and deletes it with itself.
        std::unique_ptr<IKavrelDataProcessingService> service(getter(new ravo::host::HostContext("embed_check")));
        if (!service) {
            std::cerr << "embed_check: the module could not create its data-processing service\n";
            return 2;
        }

        // A print is asked for before processing: the processing checks that the PDF can be written.
        if (argc == 4) {
            ravo::host::HostProfile profile = ravo::host::activeProfile();
            profile.flags["printWanted"] = true;
            profile.texts["pdfTarget"] = ravo::host::pdfOutputFor(argv[3], argv[2]).pattern;
            ravo::host::setActiveProfile(profile);
        }

        // 3. Read the declaration into the request.
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::cerr << "embed_check: cannot read " << argv[2] << "\n";
            return 2;
        }
        std::ostringstream xml;
        xml << in.rdbuf();
        ravo::host::Request request(xml.str());
        const std::uint32_t read = service->readEds(request);
        if (read != STATUS_OK) return fail("reading", read);

        // 4. Process: checks, enrichments and the rules; findings go to the collector.
        ravo::host::TaxNumberService taxNumbers;
        ravo::host::ErrorCollector collector;
        const std::uint32_t processed = service->process(request, &taxNumbers, collector);
        if (processed != STATUS_OK && processed != STATUS_ERRORS && processed != STATUS_HINTS) {
            return fail("processing", processed);
        }
        std::cout << collector.findings.size() + collector.detailedFindings.size() + collector.numberedFindings.size()
                  << " findings, status " << processed << "\n";
        for (const auto& f : collector.findings)
            std::cout << "  " << f.kind << ": " << f.record.values.at("text") << "\n";

        // 5. Write the data block that is sent.
        const std::uint32_t written = service->writeNutzdatenXml(request);
        if (written != STATUS_OK) return fail("writing", written);
        std::cout << "data block of " << request.writtenDataBlock.value_or("").size() << " bytes\n";

        // 6. Print, one PDF per data block.
        if (argc == 4) {
            ravo::host::TaxNumberConverter converter(taxNumbers);
            ravo::print2::HaruPdfCreator creator;
            const std::uint32_t printed = service->print(request, &converter, &creator);
            if (printed != STATUS_OK) return fail("printing", printed);
            for (const auto& file : creator.writtenFiles()) std::cout << "wrote " << file << "\n";
        }
        return processed == STATUS_ERRORS ? 1 : 0;
    } catch (const std::exception& e) {
        std::cerr << "embed_check: " << e.what() << "\n";
        return 2;
    }
}
