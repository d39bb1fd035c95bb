#include "comp/ravozal2/print/fixations/EUERVorbereitung.h"

#include <memory>

#include "comp/ravozal2/print/fixations/ErklVorbereitung.h"
#include "util/Logger.h"
#include "util/Version.h"

namespace ravo::euer {

void EUERVorbereitung::evaluate(print2::FormatState* state, std::list<std::string> exportVariableNames,
                                print2::SimplyTypedMap* classVariables, print2::SimplyTypedMap* exportVariables) {
    const util::TraceScope trace(util::loglevel::kDetail, "ravo::euer::EUERVorbereitung::evaluate");
    print2::BaseIntrusivePtr<print2::FormatStateVariables> globals;
    if (getVariables(state, print2::SCOPE_GLOBAL, globals) && globals) {
        const std::unique_ptr<util::Version> version(util::makeProductVersion());
        globals->setStringVariable("ravo.print.PluginName", kPluginName);
        globals->setStringVariable("ravo.print.PluginVersion", version->toText());
    }
    print2::ErklVorbereitung declaration;
    declaration.evaluate(state, exportVariableNames, classVariables, exportVariables);

    static const char* const kMitwirkung[][2] = {
        {"6000028", "export.mitwirkung.nachname"}, {"6000029", "export.mitwirkung.vorname"},
        {"6000030", "export.mitwirkung.strasse"},  {"6000031", "export.mitwirkung.ort"},
        {"6000032", "export.mitwirkung.freitext"},
    };
    for (const auto& [fieldId, name] : kMitwirkung) {
        static_cast<void>(exportDataField(state, fieldId, exportVariables, name, true, ""));
    }
}

void EUERVorbereitung::evaluateAfterLayout(print2::FormatState* /*state*/) {}

}  // namespace ravo::euer
