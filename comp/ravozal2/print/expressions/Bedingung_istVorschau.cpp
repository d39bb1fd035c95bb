/*
 * Tells a preview from a live print by operating mode, document type and print mode, and throws
 * when the global store is missing.
 */
#include "comp/ravozal2/print/expressions/Bedingung_istVorschau.h"

#include "comp/ravozal2/print/PrintExceptions.h"
#include "ravo/print2/PrintNames.h"
#include "util/Logger.h"

namespace ravo::print2 {

bool Bedingung_istVorschau::evaluate(FormatState* state) {
    BaseIntrusivePtr<FormatStateVariables> globals;
    if (!getGlobaleVariablen(state, SCOPE_GLOBAL, globals)) {
        throw PrintException(kKeineGlobalenVariablen, "Bedingung_istVorschau", __LINE__);
    }
    const std::string mode = textOf(*globals, "export.ravoprint.betriebsmodus");
    // An undefined operating mode reads as empty text and gives false, whereas an undefined print
    // mode counts as a preview and lets the condition hold.
    return (mode == "client" || mode == "unbekannt") && textOf(*globals, "export.dokument.typ") != "FZD" &&
           printModeOf(*globals) != kPrintModeLive;
}

}  // namespace ravo::print2
