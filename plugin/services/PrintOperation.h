#pragma once

// The print operation of the data-processing service: it chooses the print
// template (an external one named in the host settings, else the embedded
// one), creates the print object factory with the module's print classes and
// hands every data block of the request, in turn, to the PDF creation.
//
// The two calls into the print classes themselves (their registration and
// the creation of one block's document with the block's print data) are
// declared here and defined by the print classes (PrintEngineCall.cpp).

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "plugin/steps/PropertyList.h"
#include "util/StatusCodes.h"

namespace kavrelrules_54_0 {
class IKXValidator;
}

namespace ravo::plugin2::iface {
class IHostContext;
class IRequest;
}  // namespace ravo::plugin2::iface

namespace ravo::print2 {
class IPdfCreator;
class ITaxNumberConverter;
class ObjectFactory;
}  // namespace ravo::print2

namespace ravo::zal2 {

class ZALDaten;

// The key of the host setting that may name an external print template: the
// template text itself (a text holding "<?xml") or the path of a file.
extern const char* const kDruckvorlageSettingKey;

struct PrintUtils {
    // Fills out with the page description: the external template when the
    // host settings give one (its text, or the content of the regular file
    // it names, read through the host's file system), else the embedded
    // template inflated. True when an external template was taken or the
    // inflation succeeded. Failures to reach the settings or the file system
    // are logged at level 4 and fall back to the embedded template.
    static bool getPageDescription(plugin2::iface::IHostContext* hostContext, const unsigned char* compressed,
                                   std::size_t compressedSize, std::size_t inflatedSize, std::string& out);
};

// What the PDF creation of one block is given.
struct PdfBlockCall {
    plugin2::iface::IRequest& request;
    ZALDaten& block;
    std::uint64_t index;  // counted from 0
    std::uint64_t count;  // blocks of the request
    const kavrelrules_54_0::IKXValidator& validator;
    print2::ITaxNumberConverter* taxNumberConverter;
    print2::IPdfCreator& pdfCreator;
    print2::ObjectFactory& factory;
    const std::map<std::string, std::string>& pluginProperties;
    const std::string& pageDescription;
};

// Defined by the print classes: registers every print class with the
// factory under its name, in the fixed order.
void registerPrintClasses(print2::ObjectFactory& factory);

// Defined by the print classes: builds the block's print data and asks the
// PDF creator for the block's document; the creator's status code. May throw
// std::exception, which the loop turns into 610001001.
[[nodiscard]] util::HostStatusCode createBlockPdf(const PdfBlockCall& call);

// The whole print request: page description, factory and registration, then
// every block of the request's block list through createBlockPdf. 610001001
// without a block list of the module ("Keine Nutzdaten vorhanden") or
// without a PDF creator; the first failing block's code (an exception:
// 610001001) ends the loop; 0 when every block printed.
[[nodiscard]] util::HostStatusCode printRequest(plugin2::iface::IHostContext* hostContext,
                                                plugin2::iface::IRequest& request,
                                                print2::ITaxNumberConverter* taxNumberConverter,
                                                print2::IPdfCreator* pdfCreator,
                                                const plugin::PropertyList& pluginProperties,
                                                const kavrelrules_54_0::IKXValidator& validator,
                                                const unsigned char* printTemplate, std::size_t compressedSize,
                                                std::size_t inflatedSize);

}  // namespace ravo::zal2
