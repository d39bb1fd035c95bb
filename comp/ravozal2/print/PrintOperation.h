#pragma once

// The print operation: the page description, the registration of the module's
// fifteen print classes with a host object factory, and one PDF creation per
// data block, each with the block's print data. The first block whose PDF
// creation fails ends the request with the creator's status code.
//
// Entry point for the data-processing service: printRequest. It catches every
// exception of the print preparation and reports it as the request's status,
// so nothing leaves the module.

#include <cstdint>
#include <map>
#include <string>

#include "ravo/print2/ObjectFactory.h"
#include "ravo/print2/RequestObjects.h"
#include "util/StatusCodes.h"

namespace kavrelrules_54_0 {
class IKXValidator;
}

namespace ravo::plugin2::iface {
class IHostContext;
class IRequest;
}  // namespace ravo::plugin2::iface

namespace ravo::zal2 {

// Registers a creator of T under the name; the factory takes it over.
template <typename T>
void registerPrintClass(print2::ObjectFactory& factory, const std::string& name) {
    factory.registerAllocator(name, new print2::ObjectAllocator<T>());
}

// The fifteen print classes under their names, in their fixed order.
void registerPrintClasses(print2::ObjectFactory& factory);

// One PDF per data block of the request's block list (a ZALNutzdatenListe).
// The print settings give each block's file name (makePdfFileName with the
// PDF file pattern and the block's ticket; name only when they give a PDF
// target) and, with the converter, go to the block's print data. Exceptions
// raised while a block's file name, print data or PDF are made end the print
// with 610001001 and a level-4 line. Returns 0, 610001001 (no block list, an
// exception) or the code of the first failing PDF creation.
[[nodiscard]] util::HostStatusCode createPdfDocuments(plugin2::iface::IRequest* request,
                                                      print2::IPrintSettings* printSettings,
                                                      print2::IPdfCreator& pdfCreator, print2::ObjectFactory* factory,
                                                      print2::ITaxNumberConverter* converter,
                                                      const std::map<std::string, std::string>& pluginProperties,
                                                      const std::string& pageDescription,
                                                      const kavrelrules_54_0::IKXValidator* validator);

// The whole print request of the data-processing service: page description
// (the embedded template or the external one of the host settings), object
// factory with the print classes, then createPdfDocuments. Every exception is
// caught, logged (level 4) and answered with 610001001.
[[nodiscard]] util::HostStatusCode printRequest(plugin2::iface::IHostContext* hostContext,
                                                plugin2::iface::IRequest* request,
                                                print2::IPrintSettings* printSettings,
                                                print2::ITaxNumberConverter* converter, print2::IPdfCreator* pdfCreator,
                                                const std::map<std::string, std::string>& pluginProperties,
                                                const kavrelrules_54_0::IKXValidator* validator);

}  // namespace ravo::zal2
