#pragma once

// The last step of a request: tells the host where the request goes by
// writing the receiver of the first data block into the host's procedure
// record, always as a Land code. A receiver given as a federal tax-office
// number (id "F") becomes the code of its Land, which the host gives for the
// number's first two digits.

#include "plugin/steps/ProcessingStep.h"

namespace ravo::zal2 {

class AnreichernEmpfaenger : public LeafProcessingStep {
public:
    AnreichernEmpfaenger();
    ~AnreichernEmpfaenger() override;

    // Always 0. Without blocks (or with a block list that is not the
    // module's) it logs "Es liegen keine Nutzdaten vor" at level 4 and
    // changes nothing; without a processing object or procedure record there
    // is nothing to write to.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IRequest& request, ProcessingContext& context,
                                     plugin2::iface::IErrorCollector& collector) override;
};

}  // namespace ravo::zal2
