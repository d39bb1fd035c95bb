/*
 * Carries a declaration request through reading, processing, writing and printing, each a separate
 * call from the host. The calls share the validator, the service's properties and the cache of
 * field names; reader, step tree and context are built for one call and gone when it returns. Each
 * operation wraps its work in callAtBoundary, passing a phrase that names the operation and
 * kFailure as the fallback result.
 */
#include "plugin/services/EUERDataProcessingService.h"

#include <map>
#include <string>

#include "io/ErklSteuerWriter.h"
#include "io/ErklaerungssteuerReader.h"
#include "comp/ravozal2/print/PrintOperation.h"
#include "plugin/services/EUERProcessingSteps.h"
#include "plugin/services/ServiceBoundary.h"
#include "plugin/steps/ProcessingStep.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "rules-runtime/meta/IKXValidator.h"
#include "util/StatusCodes.h"

namespace ravo::euer {

namespace {

// Stands for an escaped exception; a code that the reader, the writer, the steps or the print
// return normally is passed on unchanged.
constexpr util::HostStatusCode kFailure = util::status::RAVO_GLOBAL_UNKNOWN;

// The procedure name of the request, which names the root of the step tree.
std::string procedureName(plugin2::iface::IRequest& request) {
    // Either link may be null. A gap gives an empty name, and the root of the step tree is then
    // called just "-Verarbeitung".
    plugin2::iface::IProcessingObject* processing = request.getProcessingObject();
    plugin2::iface::IProcedureRecord* procedure = processing ? processing->getProcedureRecord() : nullptr;
    return procedure ? procedure->getName() : std::string();
}

}  // namespace

EUERDataProcessingService::EUERDataProcessingService(const kavrelrules_54_0::IKXValidator& validator,
                                                     zal2::PropertyList properties,
                                                     std::unique_ptr<plugin2::iface::IHostContext> hostContext)
    : KavrelDataProcessingService(std::move(properties), std::move(hostContext)), validator_(validator) {}

std::uint32_t EUERDataProcessingService::readEds(plugin2::iface::IRequest& request) noexcept {
    return zal2::callAtBoundary("beim Lesen der Erklaerung", kFailure, [&] {
        // The reader lasts for one call but gets the cache by address, so what it stores there
        // stays for later calls of readEds and readNds alike.
        zal2::ErklaerungssteuerReader reader(getHostContext(), &feldNamen_);
        return reader.readEds(request, validator_.getMeta());
    });
}

std::uint32_t EUERDataProcessingService::readNds(plugin2::iface::IRequest& request) noexcept {
    return zal2::callAtBoundary("beim Lesen der Erklaerung", kFailure, [&] {
        zal2::ErklaerungssteuerReader reader(getHostContext(), &feldNamen_);
        return reader.readNds(request, validator_.getMeta());
    });
}

std::uint32_t EUERDataProcessingService::writeNutzdatenXml(plugin2::iface::IRequest& request) noexcept {
    return zal2::callAtBoundary("beim Schreiben des Datenblocks", kFailure, [&] {
        // The header form is written only inside Vorsatz.
        const zal2::ErklSteuerWriter::VordruckNamenMap vordruckNamen = {{"Vorsatzdat", ""}};
        return zal2::ErklSteuerWriter::writeNutzdatenXml(getHostContext(), request, validator_.getMeta(),
                                                         vordruckNamen);
    });
}

std::uint32_t EUERDataProcessingService::process(plugin2::iface::IRequest& request,
                                                 plugin2::iface::ITaxNumberService* taxNumberService,
                                                 plugin2::iface::IErrorCollector& collector) noexcept {
    // Building the tree lies inside the boundary as well: a validator without metadata makes the
    // constructor throw before any step has run, and the host gets kFailure, not the 610001032
    // that the exception carries.
    return zal2::callAtBoundary("beim Verarbeiten der Erklaerung", kFailure, [&] {
        // A fresh tree for every request: nothing carries over between them.
        EUERProcessingSteps steps(validator_, procedureName(request), getDataProcessingInfo());
        zal2::ProcessingContext context(getHostContext(), taxNumberService);
        // Returns the folded code of the steps that ran; the tree and the context are destroyed
        // right after, so nothing may keep a pointer into them.
        return steps.run(request, context, collector);
    });
}

std::uint32_t EUERDataProcessingService::print(plugin2::iface::IRequest& request,
                                               print2::ITaxNumberConverter* taxNumberConverter,
                                               print2::IPdfCreator* pdfCreator) noexcept {
    return zal2::callAtBoundary("beim Drucken der Erklaerung", kFailure, [&] {
        const zal2::PropertyList& list = getDataProcessingInfo().getProperties();
        // The print takes the properties as a map, so the list is copied into one with a single
        // entry per key, which lives until printRequest has returned.
        const std::map<std::string, std::string> properties(list.begin(), list.end());
        return zal2::printRequest(getHostContext(), &request, request.getPrintSettings(), taxNumberConverter,
                                  pdfCreator, properties, &validator_);
    });
}

}  // namespace ravo::euer
