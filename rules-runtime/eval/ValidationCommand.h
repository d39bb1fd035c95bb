#pragma once

// One check of one data block from end to end: the formal check of every
// field, the decision whether the plausibility rules run at all (by the check
// mode), and the run of the generated rules against a controller of the run.

#include "rules-runtime/eval/CheckCommand.h"
#include "rules-runtime/eval/DataAccessContext.h"

namespace kavrelrules_54_0 {

class ValidationCommand : public CheckCommand {
public:
    ValidationCommand(IValidatorIntern* rules, const ValidierungsParameter& parameters, IMetaDataValidierung* metadata,
                      ILogger* logger);
    ~ValidationCommand() override;

    // The whole check, once: the data and conditions go into the context, then run.
    void execute(IDaten* daten, const ApplikationsBedingungen& conditions, IErgebnis* ergebnis);
    // The formal check, the stop decision and the rules.
    void run(IErgebnis* ergebnis);
    // Check mode 0: stop. 1: go on only when the errors recorded do not
    // outnumber the formal errors of the key "testIDNummer". Otherwise go on.
    bool proceedAfterFormalCheck(IErgebnis* ergebnis);
};

}  // namespace kavrelrules_54_0
