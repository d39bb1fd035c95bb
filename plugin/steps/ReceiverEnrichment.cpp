/*
 * Copies the receiver of the first data block into the procedure record that the request leads to,
 * with the tax number service of the context turning leading digits into a Land code. Every exit
 * returns RAVO_OK, so a request without data or without a record passes unchanged.
 */
#include "plugin/steps/ReceiverEnrichment.h"

#include <cstdint>
#include <string>

#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "ravo/plugin2/iface/ITaxNumberService.h"
#include "util/Convert.h"
#include "util/Logger.h"
#include "util/StatusCodes.h"

namespace ravo::zal2 {

AnreichernEmpfaenger::AnreichernEmpfaenger() = default;

AnreichernEmpfaenger::~AnreichernEmpfaenger() = default;

HostStatusCode AnreichernEmpfaenger::run(plugin2::iface::IRequest& request, ProcessingContext& context,
                                         plugin2::iface::IErrorCollector& /*collector*/) {
    // The cast gives null for a missing payload as well as for a foreign list type, so one test
    // covers both before size() is called.
    auto* liste = dynamic_cast<ZALNutzdatenListe*>(request.getNutzdaten());
    if (liste == nullptr || liste->size() == 0) {
        util::writeLog(util::loglevel::kError, "Es liegen keine Nutzdaten vor");
        return util::status::RAVO_OK;
    }
    const ZALDaten& block = *liste->at(0);
    const std::string& empfaengerId = block.getEmpfaengerId();
    const std::string& empfaenger = block.getEmpfaenger();

    plugin2::iface::IProcessingObject* processing = request.getProcessingObject();
    plugin2::iface::IProcedureRecord* record = processing != nullptr ? processing->getProcedureRecord() : nullptr;
    if (record == nullptr) return util::status::RAVO_OK;

    if (empfaengerId == "F") {
        // Starting at position 0, substr also accepts texts shorter than two characters. A
        // receiver "2801" gives 28; a prefix that cannot be parsed gives 0.
        const std::int32_t landNumber = util::parseIntOrDefault(empfaenger.substr(0, 2), 0);
        // Stays empty when the context has no service, and the record then receives an empty text.
        std::string landCode;
        if (plugin2::iface::ITaxNumberService* service = context.getTaxNumberService()) {
            service->getLandCode(landNumber, landCode);
        }
        record->setReceiverText(landCode);
    } else {
        record->setReceiverText(empfaenger);
    }
    record->setReceiverKind("L");
    return util::status::RAVO_OK;
}

}  // namespace ravo::zal2
