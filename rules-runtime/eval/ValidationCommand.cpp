/*
 * Runs the formal check and then, if the check mode and the errors so far allow it, the generated
 * rules on one controller. The formal check has to come first, because the decision to go on reads
 * the error count it leaves in the result object.
 */
#include "rules-runtime/eval/ValidationCommand.h"

#include "rules-runtime/eval/MainValidatorController.h"

namespace kavrelrules_54_0 {

ValidationCommand::ValidationCommand(IValidatorIntern* rules, const ValidierungsParameter& parameters,
                                     IMetaDataValidierung* metadata, ILogger* logger)
    : CheckCommand(rules, parameters, metadata, logger) {}

ValidationCommand::~ValidationCommand() = default;

void ValidationCommand::execute(IDaten* daten, const ApplikationsBedingungen& conditions, IErgebnis* ergebnis) {
    const ValidationLogger::TimePoint start = logger_.startTimer();
    context_.setApplikationsBedingungen(conditions);
    context_.setDaten(daten);
    run(ergebnis);
    if (logger_.isInfoEnabled()) logger_.stopTimer("Die Validierung der neuen Schnittstelle benoetigt ", start);
}

void ValidationCommand::run(IErgebnis* ergebnis) {
    runFormalCheck(ergebnis);
    if (!proceedAfterFormalCheck(ergebnis)) return;
    MainValidatorController controller(ergebnis, &context_, &logger_, &parameters_, metadata_, this);
    logger_.debug("Starte alleRegeln");
    // Without rules the run ends here, with the findings of the formal check kept.
    if (rules_ == nullptr) return;
    rules_->runAll(controller);
    rules_->runRules(controller, parameters_);
}

bool ValidationCommand::proceedAfterFormalCheck(IErgebnis* ergebnis) {
    if (parameters_.Pruefmodus == 0) {
        if (logger_.isDebugEnabled()) logger_.debug("Ende der Plausibilitaetspruefung, da nur formale Pruefung.");
        return false;
    }
    // With one error counted for the key, a total of 1 goes on and a total of 2 stops. Other modes
    // than 0 and 1 go on whatever the count.
    if (parameters_.Pruefmodus == 1 && ergebnis->getFehlerAnzahl() > testIdErrorCount_) {
        if (logger_.isDebugEnabled()) {
            logger_.debug("Ende der Plausibilitaetspruefung, da Fehlern in der formalen Pruefung");
        }
        return false;
    }
    return true;
}

}  // namespace kavrelrules_54_0
