/*
 * Joins four tests on variables of the global store, all of which must hold for a true result.
 */
#include "comp/ravozal2/print/expressions/Bedingung_nichtFuerFABestimmt.h"

#include "comp/ravozal2/print/PrintExceptions.h"
#include "ravo/print2/PrintNames.h"
#include "util/Logger.h"

namespace ravo::print2 {

bool Bedingung_nichtFuerFABestimmt::evaluate(FormatState* state) {
    BaseIntrusivePtr<FormatStateVariables> globals;
    if (!getGlobaleVariablen(state, SCOPE_GLOBAL, globals)) {
        throw PrintException(kKeineGlobalenVariablen, "Bedingung_nichtFuerFABestimmt", __LINE__);
    }
    // The tests stop at the first that fails, so operating mode "server" or "unbekannt" gives
    // false without reading the others.
    return textOf(*globals, "export.ravoprint.betriebsmodus") == "client" &&
           textOf(*globals, "export.dokument.typ") != "FZD" && printModeOf(*globals) == kPrintModeLive &&
           textOf(*globals, "export.steuerfall.istSigniert") == "ja";
}

}  // namespace ravo::print2
