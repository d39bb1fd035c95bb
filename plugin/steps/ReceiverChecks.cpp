/*
 * Checks the receiver of a data block in two stages. The general check compares the receiver with
 * the kind fixed at construction and asks the tax-number service about office numbers and Land
 * codes; its failures go to the log and come back as fatal codes. The declaration check first
 * compares the receiver with the block's own tax number and reports to the error collector with a
 * code that lets later steps run. When it has no finding it hands the same block to the general
 * check, whose code becomes the result.
 */
#include "plugin/steps/ReceiverChecks.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALErklDaten.h"
#include "ravo/plugin2/iface/IErrorCollector.h"
#include "ravo/plugin2/iface/ITaxNumberService.h"
#include "util/Convert.h"
#include "util/Logger.h"
#include "util/StatusCodes.h"
#include "util/TextUtil.h"

namespace ravo::zal2 {

namespace {

namespace status = util::status;
using util::loglevel::kDetail;
using util::loglevel::kError;
using util::loglevel::kWarning;

constexpr const char* kTextIdL = "Als Empfaenger id im NutzdatenHeader ist der Wert 'L' (fuer Landeskuerzel) anzugeben";
constexpr const char* kTextIdF =
    "Als Empfaenger id im NutzdatenHeader ist der Wert 'F' (fuer Finanzamtsnummer) anzugeben";
constexpr const char* kTextCS = "Als Empfaenger im NutzdatenHeader ist der Wert 'CS' anzugeben";
constexpr const char* kTextOP = "Als Empfaenger im NutzdatenHeader ist der Wert 'OP' anzugeben";
constexpr const char* kTextBufaNr = "Empfaenger im NutzdatenHeader enthaelt ungueltige Bundesfinanzamtnummer";
constexpr const char* kTextLandeskuerzel = "Der Empfaenger im NutzdatenHeader enthaelt ein ungueltiges Landeskuerzel";
constexpr const char* kTextDeaktiviert = "Die Pruefung des Elements <Empfaenger> in den Nutzdaten ist deaktiviert";
constexpr const char* kTextUnbekannterTyp = "Interner Fehler: Unbekannter Empfaengertyp im NutzdatenHeader erwartet";

// A fixed receiver ("CS" or "OP") given with the id "L".
HostStatusCode checkFixedReceiver(const std::string& empfaenger, const std::string& empfaengerId, const char* expected,
                                  const char* wrongReceiverText) {
    // The id is tested first, so when both values are wrong the log names the id and says nothing
    // of the receiver. Both comparisons are exact and case-sensitive: "cs" is not accepted for
    // "CS".
    if (empfaengerId != "L") {
        util::writeLog(kError, kTextIdL);
        return status::RAVO_GLOBAL_NUTZDATENHEADER_EMPFAENGER_NICHT_KORREKT;
    }
    if (empfaenger != expected) {
        util::writeLog(kError, wrongReceiverText);
        return status::RAVO_GLOBAL_NUTZDATENHEADER_EMPFAENGER_NICHT_KORREKT;
    }
    return status::RAVO_OK;
}

bool isKnownTaxOffice(const std::string& empfaenger, plugin2::iface::ITaxNumberService* service) {
    std::int32_t number = 0;
    try {
        // A text that cannot be converted is reported as an unknown office and does not end the
        // processing with an exception; other exception types still pass through.
        number = util::parseInt(empfaenger);
    } catch (const boost::bad_lexical_cast&) {
        return false;
    }
    return service != nullptr && service->isTaxOfficeKnown(number);
}

}  // namespace

// The type is derived once here, so later runs do not consult the info object again.
CheckEmpfaenger::CheckEmpfaenger(const DataProcessingInfo& info) : expectedReceiverType_(readValidReceiver(info)) {}

CheckEmpfaenger::~CheckEmpfaenger() = default;

HostStatusCode CheckEmpfaenger::run(plugin2::iface::IProcessingObject* /*processing*/, ZALDaten& block,
                                    ProcessingContext& context, plugin2::iface::IErrorCollector& /*collector*/) {
    // Trimming happens here and not in checkEmpfaenger, so a direct caller of that method has to
    // pass trimmed texts.
    return checkEmpfaenger(util::trim(block.getEmpfaenger()), util::trim(block.getEmpfaengerId()),
                           context.getTaxNumberService());
}

HostStatusCode CheckEmpfaenger::checkEmpfaenger(const std::string& empfaenger, const std::string& empfaengerId,
                                                plugin2::iface::ITaxNumberService* taxNumberService) const {
    const std::string& type = expectedReceiverType_;
    if (type == "C") return checkFixedReceiver(empfaenger, empfaengerId, "CS", kTextCS);
    if (type == "O") return checkFixedReceiver(empfaenger, empfaengerId, "OP", kTextOP);
    if (type == "F") {
        if (empfaengerId != "F") {
            util::writeLog(kError, kTextIdF);
            return status::RAVO_GLOBAL_NUTZDATENHEADER_EMPFAENGER_NICHT_KORREKT;
        }
        if (isKnownTaxOffice(empfaenger, taxNumberService)) return status::RAVO_OK;
        util::writeLog(kError, kTextBufaNr);
        return status::RAVO_GLOBAL_BUFANR_UNBEKANNT;
    }
    if (type == "L") {
        if (empfaengerId != "L") {
            util::writeLog(kError, kTextIdL);
            return status::RAVO_GLOBAL_NUTZDATENHEADER_EMPFAENGER_NICHT_KORREKT;
        }
        // The null test must stay first, since it keeps the service from being called when the
        // host supplied none.
        if (taxNumberService != nullptr && taxNumberService->isLandCodeKnown(empfaenger)) return status::RAVO_OK;
        util::writeLog(kError, kTextLandeskuerzel);
        return status::RAVO_GLOBAL_EWAZ_LANDESKUERZEL_UNBEKANNT;
    }
    if (type == "X") {
        util::writeLog(kDetail, kTextDeaktiviert);
        return status::RAVO_OK;
    }
    // Reached for a type outside the five handled above. It leaves a warning in the log and lets
    // the block pass.
    util::writeLog(kWarning, kTextUnbekannterTyp);
    return status::RAVO_OK;
}

CheckErklEmpfaenger::CheckErklEmpfaenger(const DataProcessingInfo& info) : checkEmpfaenger_(info) {}

CheckErklEmpfaenger::~CheckErklEmpfaenger() = default;

HostStatusCode CheckErklEmpfaenger::run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                        ProcessingContext& context, plugin2::iface::IErrorCollector& collector) {
    const std::string empfaenger = util::trim(block.getEmpfaenger());
    const std::string empfaengerId = util::trim(block.getEmpfaengerId());

    bool findingMade = false;
    // No return here, so the tax-number comparison can still add its finding. An empty receiver
    // with id "F", kind "S" and tax number "9198..." produces both 10422 and 10010. With id "L"
    // the second check is skipped because it requires "F".
    if (empfaenger.empty() || empfaengerId == "L") {
        collector.addNumberedFinding(block.getNutzdatenTicket(), kFindingEmpfaengerFehlt);
        findingMade = true;
    }

    const std::string ordNrArt = block.getOrdNrArt();
    const std::string stNr = util::trim(block.getStNr());
    if (ordNrArt == "S" && empfaengerId == "F") {
        // The whole receiver is compared with the first four bytes: "9198" fits a number starting
        // with "9198", but "91980" does not. The size test makes a short number a mismatch;
        // without it, tax number "919" and receiver "919" would compare as equal.
        if (stNr.size() < 4 || stNr.compare(0, 4, empfaenger) != 0) {
            collector.addNumberedFinding(block.getNutzdatenTicket(), kFindingEmpfaengerPasstNichtZurStNr);
            return status::RAVO_GLOBAL_PRUEF_FEHLER;
        }
    }

    // Returning before the general check keeps a receiver already reported as a finding from also
    // yielding a fatal code that would stop the later steps.
    if (findingMade) return status::RAVO_GLOBAL_PRUEF_FEHLER;
    // At this point the receiver is not empty and the id is not "L". If the expected type is "C",
    // "O" or "L", which all demand the id "L", the general check therefore returns 610001869.
    return checkEmpfaenger_.run(processing, block, context, collector);
}

}  // namespace ravo::zal2
