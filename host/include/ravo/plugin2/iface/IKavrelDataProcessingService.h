#pragma once

// The data-processing service (kind 2): the host's handle on one declaration
// request. It reads the input XML into data blocks, processes them (checks,
// enrichments, validation), writes the data block that is sent and prepares
// the print.

#include <cstdint>

#include "ravo/plugin2/iface/IPluginService.h"

namespace ravo::print2 {
class IPdfCreator;
class ITaxNumberConverter;
}  // namespace ravo::print2

namespace ravo::plugin2::iface {

class IErrorCollector;
class IRequest;
class ITaxNumberService;

// Slot order: 0 destructor, 1 readEds, 2 readNds, 3 writeNutzdatenXml,
// 4 process, 5 print, 6 and 7 the host context; a service may add its own
// operations after them. Every operation answers a host status code and lets
// no exception leave the module.
class IKavrelDataProcessingService : public IPluginService {
public:
    // 1: reads the request's input in the full form (fields by number, index
    // and serial number); on success the request receives the block list and
    // the span of the data part.
    virtual std::uint32_t readEds(IRequest& request) = 0;
    // 2: the same for the reduced form (fields grouped by form and code).
    virtual std::uint32_t readNds(IRequest& request) = 0;
    // 3: writes the data block that is sent and hands it to the request.
    virtual std::uint32_t writeNutzdatenXml(IRequest& request) = 0;
    // 4: runs the checks, enrichments and the validation over the request's
    // block list; findings go to the collector.
    virtual std::uint32_t process(IRequest& request, ITaxNumberService* taxNumberService,
                                  IErrorCollector& collector) = 0;
    // 5: prints every data block of the request through the PDF creator; the
    // tax-number converter is handed to the print data of every block.
    virtual std::uint32_t print(IRequest& request, print2::ITaxNumberConverter* taxNumberConverter,
                                print2::IPdfCreator* pdfCreator) = 0;
    virtual IHostContext* getHostContext() = 0;              // 6
    virtual const IHostContext* getHostContext() const = 0;  // 7
};

using DataProcessingServiceGetter = ServiceGetter<IKavrelDataProcessingService>;

}  // namespace ravo::plugin2::iface
