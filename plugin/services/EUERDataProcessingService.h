#pragma once

// The data-processing service of the EÜR: reads the input declaration in
// either form, runs the processing-step tree over its blocks with the
// module's validator, writes the data block that is sent and prints the
// blocks with the embedded (or an external) print template through the print
// library.
//
// Every operation runs through the module's boundary: what escapes it (an
// exception the reader, the writer, the step tree or the print lets pass, or
// one raised while the tree is built) is logged at level 4 and answered with
// 610001001, so no C++ exception reaches the host.

#include <cstdint>
#include <memory>

#include "io/FeldNamenCache.h"
#include "plugin/services/KavrelDataProcessingService.h"

namespace kavrelrules_54_0 {
class IKXValidator;
}

namespace ravo::euer {

class EUERDataProcessingService : public zal2::KavrelDataProcessingService {
public:
    // The validator is not owned and must outlive the service (the module's
    // singleton).
    EUERDataProcessingService(const kavrelrules_54_0::IKXValidator& validator, zal2::PropertyList properties,
                              std::unique_ptr<plugin2::iface::IHostContext> hostContext);

    std::uint32_t readEds(plugin2::iface::IRequest& request) noexcept override;
    std::uint32_t readNds(plugin2::iface::IRequest& request) noexcept override;
    std::uint32_t writeNutzdatenXml(plugin2::iface::IRequest& request) noexcept override;
    std::uint32_t process(plugin2::iface::IRequest& request, plugin2::iface::ITaxNumberService* taxNumberService,
                          plugin2::iface::IErrorCollector& collector) noexcept override;
    std::uint32_t print(plugin2::iface::IRequest& request, print2::ITaxNumberConverter* taxNumberConverter,
                        print2::IPdfCreator* pdfCreator) noexcept override;

private:
    const kavrelrules_54_0::IKXValidator& validator_;
    // What the validator's metadata says of field numbers, kept for every
    // reading of this service.
    zal2::FeldNamenCache feldNamen_;
};

}  // namespace ravo::euer
