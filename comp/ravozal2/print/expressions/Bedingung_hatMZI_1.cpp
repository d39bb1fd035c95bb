/*
 * Applies the shared MZI test to the current field; a missing service or no current field gives
 * false, not an exception.
 */
#include "comp/ravozal2/print/expressions/Bedingung_hatMZI_1.h"

#include "comp/ravozal2/print/PrintExceptions.h"
#include "ravo/print2/PrintNames.h"
#include "util/Logger.h"

namespace ravo::print2 {

bool Bedingung_hatMZI_1::evaluate(FormatState* state) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    return hatMzi1(currentField(*service));
}

}  // namespace ravo::print2
