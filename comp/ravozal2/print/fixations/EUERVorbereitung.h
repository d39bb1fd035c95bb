#pragma once

// The fixation class the print template names: it sets the module's name and
// version for the program-version line, runs the declaration fixation,
// exports the preparer's fields (Mitwirkung) of the EÜR main form and each
// participant's name ("export.beteiligter.N.name": the class variable
// "prefix.beteiligter.name" and the name the participant's annex SE gives,
// or else its AVSE or ER; none for a participant no annex names).

#include <list>
#include <string>

#include "ravo/print2/FormatFixationExternalClass.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/SimplyTypedMap.h"

namespace ravo::euer {

class EUERVorbereitung : public print2::FormatFixationExternalClass {
public:
    // The module's name as the program-version line shows it.
    static constexpr const char* kPluginName = "ravo_euer2016";

    void evaluate(print2::FormatState* state, std::list<std::string> exportVariableNames,
                  print2::SimplyTypedMap* classVariables, print2::SimplyTypedMap* exportVariables) override;
    void evaluateAfterLayout(print2::FormatState* state) override;

private:
    void exportParticipantNames(print2::FormatState* state, print2::SimplyTypedMap* classVariables,
                                print2::SimplyTypedMap* exportVariables);
};

}  // namespace ravo::euer
