#include "plugin/services/EUERProcessingSteps.h"

#include <memory>
#include <utility>

#include "plugin/validation/ApplikationsBedingungen.h"
#include "plugin/steps/DataBlockChecks.h"
#include "plugin/steps/DataProcessingInfo.h"
#include "plugin/steps/DeclarationEnrichments.h"
#include "plugin/steps/HeaderChecks.h"
#include "plugin/steps/OrderKey.h"
#include "plugin/steps/ReceiverChecks.h"
#include "plugin/steps/ReceiverEnrichment.h"
#include "plugin/steps/RequestChecks.h"
#include "plugin/validation/ValidationStep.h"
#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "rules-runtime/meta/IKXValidator.h"
#include "util/RavoException.h"
#include "util/StatusCodes.h"

namespace ravo::euer {

namespace {

using kavrelrules_54_0::IMetaDatenartVZApp;
using zal2::ZALIdentifier;

// Finding id of the block-count check: none, so that a surplus block ends
// the request with the check's own code.
constexpr std::uint32_t kKeineFindingId = 0;

// The identifier of a field by its number or name: its path name from the
// metadata, indices (1, 1), no sub-area instance.
ZALIdentifier feldIdentifier(const char* feld, const IMetaDatenartVZApp& meta) {
    return ZALIdentifier(zal2::getPfadName(feld, meta), false);
}

// The data-type metadata of the validator; without it no step that reads
// field definitions can be built.
const IMetaDatenartVZApp& metadataOf(const kavrelrules_54_0::IKXValidator& validator) {
    const IMetaDatenartVZApp* meta = validator.getMeta();
    if (meta == nullptr) {
        throw exception::RavoException(util::status::RAVO_GLOBAL_INTERNER_FEHLER,
                                       "Die Verarbeitungsschritte koennen nicht aufgebaut werden: Der Validator "
                                       "liefert keine Metadaten der Datenart");
    }
    return *meta;
}

}  // namespace

EUERProcessingSteps::EUERProcessingSteps(const kavrelrules_54_0::IKXValidator& validator,
                                         const std::string& procedureName, const zal2::DataProcessingInfo& info)
    : root_(procedureName + kRootNameSuffix) {
    // Request-level checks.
    root_.addStep(std::make_unique<zal2::CheckMaxNumSammeldaten>(info, kKeineFindingId));
    root_.addStep(std::make_unique<zal2::CheckNutzdatenTickets>());
    root_.addStep(std::make_unique<zal2::CheckPrintWriteAccess>());

    const IMetaDatenartVZApp& meta = metadataOf(validator);

    // The steps of one data block.
    auto nutzdaten = std::make_unique<zal2::NutzdatenProcessingSteps>("");
    nutzdaten->addStep(std::make_unique<zal2::CheckAuthentification>(feldIdentifier("6000021", meta)));
    nutzdaten->addStep(std::make_unique<zal2::CheckNdhZusatzInfo>());
    nutzdaten->addStep(std::make_unique<zal2::CheckVorsatz>());
    nutzdaten->addStep(std::make_unique<zal2::CheckNotParsableUntersachbereiche>());

    auto vorsatzChecks = std::make_unique<zal2::ErklProcessingSteps>(kVorsatzChecksName);
    vorsatzChecks->addStep(std::make_unique<zal2::CheckErklEmpfaenger>(info));
    vorsatzChecks_ = vorsatzChecks.get();
    nutzdaten->addStep(std::make_unique<zal2::ErklProcessingStepAdapter>(std::move(vorsatzChecks)));

    nutzdaten->addStep(std::make_unique<zal2::CheckEingefuegtKennzeichen>(meta));
    nutzdaten->addStep(std::make_unique<zal2::AnreichernContent>(&zal2::ZALDaten::getEmpfaenger,
                                                                 feldIdentifier("Bundesfinanzamtsnummer", meta)));

    auto validierung = std::make_unique<zal2::ZalValidator>(validator);
    validierung->registerCondition(kBescheidBedingungName, std::make_unique<zal2::CheckBescheid>());
    nutzdaten->addStep(std::move(validierung));

    auto anreicherungen = std::make_unique<zal2::ErklProcessingSteps>(kAnreicherungenName);
    anreicherungen->addStep(std::make_unique<zal2::AnreichernTeleNummer>());
    // The two look-ups run in this order: as arguments of one call their
    // order would be the compiler's choice.
    ZALIdentifier quelle = feldIdentifier("6000026", meta);
    ZALIdentifier ziel = feldIdentifier("6000027", meta);
    anreicherungen->addStep(std::make_unique<zal2::AnreichernDrucksteuernummer>(std::move(quelle), std::move(ziel)));
    anreicherungen->addStep(
        std::make_unique<zal2::AnreichernErklOrdnungsbegriff>(std::make_unique<EUEROrdnungsmerkmal>(meta)));
    anreicherungen->addStep(std::make_unique<zal2::AnreichernESt1A>(meta));
    anreicherungen_ = anreicherungen.get();
    nutzdaten->addStep(std::make_unique<zal2::ErklProcessingStepAdapter>(std::move(anreicherungen)));

    // The loop over the blocks, then the receiver of the request.
    nutzdatenSteps_ = nutzdaten.get();
    root_.addStep(std::make_unique<zal2::LoopNutzdaten>(std::move(nutzdaten)));
    root_.addStep(std::make_unique<zal2::AnreichernEmpfaenger>());
}

EUERProcessingSteps::~EUERProcessingSteps() = default;

zal2::HostStatusCode EUERProcessingSteps::run(plugin2::iface::IRequest& request, zal2::ProcessingContext& context,
                                              plugin2::iface::IErrorCollector& collector) {
    return root_.run(request, context, collector);
}

std::uint32_t EUERProcessingSteps::countStepsOfType(const std::string& typeName) const {
    return root_.countStepsOfType(typeName);
}

}  // namespace ravo::euer
