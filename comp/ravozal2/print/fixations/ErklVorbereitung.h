#pragma once

// The declaration-level fixation: it runs the base fixation for the print
// run's variables and then exports what the header and footer of a
// declaration print: tax office name, taxpayer names, sub-case kind,
// preparation date, insurance or signature block, the tax number (or order
// term, or file reference) of the first and the following pages, telephone
// code, procedure, assessment period and its short form, the preparer's
// telephone number, copyright and the name of the output PDF.

#include <list>
#include <string>

#include "ravo/print2/DataSetServiceRaVoDataImpl.h"
#include "ravo/print2/FormatFixationExternalClass.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/RequestObjects.h"
#include "ravo/print2/SimplyTypedMap.h"

namespace ravo::plugin2::iface {
class IPrintDaten;
}

namespace ravo::zal2 {
class ZALErklDaten;
}

namespace ravo::print2 {

class ErklVorbereitung : public FormatFixationExternalClass {
public:
    // Does nothing without a data-set service; logs and stops without print
    // data or a declaration block.
    void evaluate(FormatState* state, std::list<std::string> exportVariableNames, SimplyTypedMap* classVariables,
                  SimplyTypedMap* exportVariables) override;
    void evaluateAfterLayout(FormatState* state) override;

    // The value of the data item with the field id; false (value unchanged) when there is none.
    [[nodiscard]] bool readDataItemValue(FormatState* state, const std::string& fieldId, std::string& value);
    // The three "steuernummer_oder_ordnungsbegriff_*" variables by the header's ordNrArt.
    void exportTaxNumberOrOrderTerm(DataSetServiceRaVoDataImpl& service, plugin2::iface::IPrintDaten& printData,
                                    SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables);
    // "export.meta.veranlagungszeitraum" and its two-digit short form.
    void exportVeranlagungszeitraum(const std::string& zeitraum, SimplyTypedMap* exportVariables);
    // The preparer's telephone number, with a prefix when it is a number.
    void exportMitwirkungTelefon(DataSetServiceRaVoDataImpl& service, SimplyTypedMap* classVariables,
                                 SimplyTypedMap* exportVariables);
    // "ravoprint.output.filename" from period and tax number with the ids.
    void exportOutputFileName(IPrintSettings* printSettings, const zal2::ZALErklDaten& block,
                              SimplyTypedMap* exportVariables);
};

}  // namespace ravo::print2
