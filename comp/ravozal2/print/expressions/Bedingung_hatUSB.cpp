#include "comp/ravozal2/print/expressions/Bedingung_hatUSB.h"

#include "comp/ravozal2/print/PrintExceptions.h"
#include "ravo/print2/PrintNames.h"
#include "util/Logger.h"

namespace ravo::print2 {

bool Bedingung_hatUSB::evaluate(FormatState* state) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    BaseIntrusivePtr<FormatStateVariables> globals;
    if (!getDataSetService(state, service) || !getGlobaleVariablen(state, SCOPE_GLOBAL, globals)) return false;
    if (isSpecialDocumentType(*globals)) return false;
    const BaseIntrusivePtr<DataField> field = requireDataItem(*service, "Bedingung_hatUSB", __LINE__);
    // Service, store and document type are checked above, as hatUsb would check them again.
    return hatUsbOhnePruefung(*field);
}

}  // namespace ravo::print2
