#pragma once

// The processing-step tree of an EÜR request, built anew for every
// processing call of the data-processing service:
//
//   <procedure name>-Verarbeitung                  (request)
//     CheckMaxNumSammeldaten, CheckNutzdatenTickets, CheckPrintWriteAccess
//     LoopNutzdaten over the block steps            (once per data block)
//       CheckAuthentification ("6000021"), CheckNdhZusatzInfo, CheckVorsatz,
//       CheckNotParsableUntersachbereiche,
//       "Spezielle Vorsatz-Checks fuer die EUER": CheckErklEmpfaenger,
//       CheckEingefuegtKennzeichen, AnreichernContent (receiver into
//       "Bundesfinanzamtsnummer"), ZalValidator ("Bescheid_gewuenscht"),
//       "Anreicherungen für die EUER": AnreichernTeleNummer,
//         AnreichernDrucksteuernummer ("6000026" into "6000027"),
//         AnreichernErklOrdnungsbegriff (EUEROrdnungsmerkmal), AnreichernESt1A
//     AnreichernEmpfaenger
//
// The codes of the steps are folded by the framework: the run goes on while
// the folded code is 0, 610001002 or 610001003.

#include <cstdint>
#include <string>

#include "plugin/steps/ProcessingStep.h"

namespace kavrelrules_54_0 {
class IKXValidator;
}

namespace ravo::zal2 {
class DataProcessingInfo;
}

namespace ravo::euer {

class EUERProcessingSteps : public zal2::IProcessingStep {
public:
    // The name of the declaration composite of the receiver check.
    static constexpr const char* kVorsatzChecksName = "Spezielle Vorsatz-Checks fuer die EUER";
    // The name of the declaration composite of the enrichments.
    static constexpr const char* kAnreicherungenName = "Anreicherungen für die EUER";
    // Appended to the procedure name to name the root.
    static constexpr const char* kRootNameSuffix = "-Verarbeitung";
    // The application condition that the validation step receives.
    static constexpr const char* kBescheidBedingungName = "Bescheid_gewuenscht";

    // Builds the whole tree. The validator, its data-type metadata and the
    // info are not owned and must outlive the tree.
    //
    // A validator without metadata throws ravo::exception::RavoException with
    // code 610001032; a field that the metadata does not know makes
    // getPfadName throw std::runtime_error. In both cases the parts built so
    // far are destroyed. A value of "allowMultipleData" that is not a number
    // throws boost::bad_lexical_cast.
    EUERProcessingSteps(const kavrelrules_54_0::IKXValidator& validator, const std::string& procedureName,
                        const zal2::DataProcessingInfo& info);
    ~EUERProcessingSteps() override;
    EUERProcessingSteps(const EUERProcessingSteps&) = delete;
    EUERProcessingSteps& operator=(const EUERProcessingSteps&) = delete;

    // Runs the root; the folded code of the steps that ran.
    [[nodiscard]] zal2::HostStatusCode run(plugin2::iface::IRequest& request, zal2::ProcessingContext& context,
                                           plugin2::iface::IErrorCollector& collector) override;
    // The root's count: the steps of the tree with that run-time type name.
    std::uint32_t countStepsOfType(const std::string& typeName) const override;

    // The composites of the tree, owned by the root.
    const zal2::ProcessingSteps& getRoot() const noexcept { return root_; }
    const zal2::NutzdatenProcessingSteps& getNutzdatenSteps() const noexcept { return *nutzdatenSteps_; }
    const zal2::ErklProcessingSteps& getVorsatzChecks() const noexcept { return *vorsatzChecks_; }
    const zal2::ErklProcessingSteps& getAnreicherungen() const noexcept { return *anreicherungen_; }

private:
    zal2::ProcessingSteps root_;
    // Views into the tree, set while it is built.
    const zal2::NutzdatenProcessingSteps* nutzdatenSteps_ = nullptr;
    const zal2::ErklProcessingSteps* vorsatzChecks_ = nullptr;
    const zal2::ErklProcessingSteps* anreicherungen_ = nullptr;
};

}  // namespace ravo::euer
