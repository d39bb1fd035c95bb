/*
 * Decides from the operating mode, the print mode and the signed flag in the global store whether
 * the printout is meant for the tax office.
 */
#include "comp/ravozal2/print/expressions/Bedingung_fuerFABestimmt.h"

#include "comp/ravozal2/print/PrintExceptions.h"
#include "ravo/print2/PrintNames.h"
#include "util/Logger.h"

namespace ravo::print2 {

bool Bedingung_fuerFABestimmt::evaluate(FormatState* state) {
    BaseIntrusivePtr<FormatStateVariables> globals;
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    if (!getGlobaleVariablen(state, SCOPE_GLOBAL, globals) || !getDataSetService(state, service)) return false;
    bool result = false;
    std::string mode;
    // An undefined mode is treated like "unbekannt": the answer is already true, and the check
    // below can add a log line but cannot take it back.
    if (!globals->getStringVariable("export.ravoprint.betriebsmodus", mode) || mode == "unbekannt") {
        util::writeLog(util::loglevel::kError,
                       "Es liegt keine Information ueber den Betriebsmodus vor - wird ignoriert bzw. es wird davon "
                       "ausgegangen, dass fuer FA bestimmt ist");
        result = true;
    } else if (mode == "server") {
        return false;
    }
    std::int32_t printMode = 0;
    std::string signedText;
    // Mode "client" with print mode 2 and a signed text of "nein" gives true; "ja" or print mode 1
    // gives false. If either variable is undefined, the result stays as the operating mode left
    // it.
    if (globals->getIntVariable(getRAVOPRINT2_CONTEXT_PRINT_MODE(), printMode) &&
        globals->getStringVariable("export.steuerfall.istSigniert", signedText)) {
        if (printMode == kPrintModeLive && signedText != "ja") result = true;
    } else {
        util::writeLog(util::loglevel::kError, ">" + getRAVOPRINT2_CONTEXT_PRINT_MODE() + "< oder >" +
                                                   "export.steuerfall.istSigniert" + "< ist nicht gesetzt");
    }
    return result;
}

}  // namespace ravo::print2
