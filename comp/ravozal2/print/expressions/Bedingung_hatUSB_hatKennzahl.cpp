/*
 * Requires both a Kennzahl and a sub-area, and throws when the current field is not a data item.
 */
#include "comp/ravozal2/print/expressions/Bedingung_hatUSB_hatKennzahl.h"

#include "comp/ravozal2/print/PrintExceptions.h"
#include "ravo/print2/PrintNames.h"
#include "util/Logger.h"

namespace ravo::print2 {

bool Bedingung_hatUSB_hatKennzahl::evaluate(FormatState* state) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    const BaseIntrusivePtr<DataField> field = requireDataItem(*service, "Bedingung_hatUSB_hatKennzahl", __LINE__);
    // hatUsb brings in the document type check, reached only by fields with a Kennzahl.
    return hatKennzahl(field) && hatUsb(field, state);
}

}  // namespace ravo::print2
