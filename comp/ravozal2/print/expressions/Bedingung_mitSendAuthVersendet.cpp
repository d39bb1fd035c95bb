/*
 * Looks at two variables of the global store, and a missing store or data-set service gives false
 * here, not an exception.
 */
#include "comp/ravozal2/print/expressions/Bedingung_mitSendAuthVersendet.h"

#include "comp/ravozal2/print/PrintExceptions.h"
#include "ravo/print2/PrintNames.h"
#include "util/Logger.h"

namespace ravo::print2 {

bool Bedingung_mitSendAuthVersendet::evaluate(FormatState* state) {
    BaseIntrusivePtr<FormatStateVariables> globals;
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    // The service must be present, but nothing is read from it.
    if (!getGlobaleVariablen(state, SCOPE_GLOBAL, globals) || !getDataSetService(state, service)) return false;
    return globals->isDefined("export.meta.datenuebermittlung.datum") &&
           textOf(*globals, "export.steuerfall.istSigniert") == "ja";
}

}  // namespace ravo::print2
