#pragma once

// The controller of one validation run. It remembers which rule is running,
// turns a rule's firing into a finding in the result collector (with the
// message's placeholders resolved at the rule's iteration state and the
// finding's field at that state), turns an exception inside a rule into one
// finding of that rule, and evaluates named application conditions.
//
// Placeholders are the texts between two "$" of a message:
//   ""                   a "$"
//   "#LfdNr.AnlageNBez"  the person label of the state's level-1 index (1 or 2)
//   "#Usb"               the number recorded for the state's instance
//   "#<d>+<n>", "#<d>-<n>" the state's last index plus or minus n (at least 0)
//   "#<k>"               the state's index at level k + 1
//   "#<reference>"       the last index of the referenced field ("?" when not found)
//   "index(<reference>)..." the referenced field's value by the state's indices
//   "<reference>.Wert"   the field's given text (its format's pattern when empty)
//   "<reference>-><col>" the field's value in a column of its code list
//   "<reference>"        "$" + the data's display path of the field + "$"
// A form that reads a level the state does not have, or that the message
// does not complete, raises std::runtime_error, which becomes the rule's
// evaluation error.

#include "rules-runtime/eval/HeldRows.h"
#include "rules-runtime/eval/Iteration.h"
#include "rules-runtime/eval/RuntimeController.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace kavrelrules_54_0 {

class Iteration;
class RtExternalIdentifier;
class ValidationCommand;

class MainValidatorController : public RuntimeController {
public:
    // The text that begins every evaluation-error finding.
    static const std::string& evaluationErrorPrefix();

    MainValidatorController(IErgebnis* ergebnis, DataAccessContext* context, ValidationLogger* logger,
                            const ValidierungsParameter* parameters, IMetaDataValidierung* metadata,
                            ValidationCommand* command);
    ~MainValidatorController() override;

    // Stores the rule's path, kind (0 error, 1 hint, other info) and whether
    // a finding's instance comes from the field (true) or from the state's
    // level 0 (false), for the following reports.
    void beginRule(const std::string& rulePath, const int& regelart, bool instanceFromField);

    // One finding of the running rule for the field at the state, with the
    // message's placeholders resolved at the state.
    void reportRuleResult(const std::string& fieldName, const IterationState& state, const std::string& ruleNumber,
                          const std::string& message);

    // The failure of the running rule as one finding: evaluationErrorPrefix()
    // followed by the exception's text, taken as plain text (its "$" signs
    // resolve to nothing). Raises nothing of its own: a field that cannot be
    // placed through the metadata keeps its name and the state's indices.
    // Exceptions of the result collector, and a std::bad_alloc, pass.
    void reportEvaluationError(const std::string& fieldName, const IterationState& state, const std::string& ruleNumber,
                               const std::exception& error);

    // out := 0 when the named application condition holds for the field, 2
    // when not. A missing condition, and any exception of the condition but
    // a std::bad_alloc (which passes as it is), raise ValidatorException.
    void evaluateApplikationsbedingung(TruthValue* out, const std::string& conditionName,
                                       const RtInternalIdentifier& field);

    void logRuleNotEvaluated(const std::string& reason) override;

    // A formal error that the running rule finds in a field: the catalogue
    // text of the runtime formal error id, with "$<fieldName>.Value$" replaced
    // by the field's given text, reported like a formal error of the formal
    // check under the id in decimal as key; the field counts as rejected from
    // then on.
    void reportRuleFormalError(const std::string& fieldName, const IterationState& state, std::int32_t formalErrorId);

    // The message with every placeholder resolved at the state.
    std::string resolveMessage(const std::string& message, const IterationState& state) const;

    // The frame of a rule: runs body (the rule's walk over the iteration and
    // its reports); a std::runtime_error it raises (the runtime's own
    // exceptions are such) ends the walk and becomes the rule's one
    // evaluation-error finding at the iteration's first state. Any other
    // exception, std::bad_alloc among them, leaves the rule: a run that ran
    // out of memory or broke a precondition is no finding of the data.
    template <class Body>
    void guardRule(const std::string& fieldName, const Iteration& iteration, const std::string& ruleNumber,
                   Body&& body);

    // A rule of the common shape: for every state of the iteration, a finding
    // with the message whenever condition(state) is not 2, all under guardRule.
    template <class Condition>
    void runRule(const std::string& fieldName, const Iteration& iteration, const std::string& ruleNumber,
                 const std::string& message, Condition&& condition);

    // The same over an iteration of instance, occurrence and row levels whose
    // occurrence level is fixed, visiting in order only the rows that
    // rowsAt(instance, occurrence) holds (a RowMask) within the row bounds:
    // the states left out are those where the condition is known to be
    // false without raising anything.
    template <class Rows, class Condition>
    void runRuleOnRows(const std::string& fieldName, const Iteration& iteration, const std::string& ruleNumber,
                       const std::string& message, Rows&& rowsAt, Condition&& condition);

    const std::string& getRulePath() const noexcept { return rulePath_; }
    int getRegelart() const noexcept { return regelart_; }
    bool isInstanceFromField() const noexcept { return instanceFromField_; }
    ValidationCommand* getCommand() const noexcept { return command_; }

private:
    std::string resolvePlaceholder(const std::string& placeholder, const IterationState& state) const;
    std::string indexedValue(const std::string& placeholder, const IterationState& state) const;
    RtExternalIdentifier findingIdentifier(const std::string& fieldName, const IterationState& state) const;
    // findingIdentifier's identifier, built in the controller's own buffers:
    // valid until the next finding.
    const RtExternalIdentifier& placeFinding(const std::string& fieldName, const IterationState& state);
    void addResultByKind(const std::string& ruleNumber, const std::string& message, const IIdentifier& field);
    // The iteration's first state; its lower bounds when even that fails.
    // A std::bad_alloc passes.
    static IterationState firstStateOf(const Iteration& iteration);

    std::string rulePath_;
    // The buffers of placeFinding, and the data path of the field it placed
    // last (a rule's findings are of one field).
    RtInternalIdentifier placedInternal_{std::string(), std::vector<int>(), -2};
    RtExternalIdentifier placed_;
    std::string placedName_;
    const std::string* placedPath_ = nullptr;
    bool instanceFromField_ = false;
    int regelart_ = 0;
    ValidationCommand* command_;
};

template <class Body>
void MainValidatorController::guardRule(const std::string& fieldName, const Iteration& iteration,
                                        const std::string& ruleNumber, Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const std::runtime_error& error) {
        reportEvaluationError(fieldName, firstStateOf(iteration), ruleNumber, error);
    }
}

template <class Condition>
void MainValidatorController::runRule(const std::string& fieldName, const Iteration& iteration,
                                      const std::string& ruleNumber, const std::string& message,
                                      Condition&& condition) {
    guardRule(fieldName, iteration, ruleNumber, [&] {
        // Each state is the cursor's own, read in place before the cursor moves on.
        for (IterationCursor cursor = iteration.begin(); cursor.hasNext(); cursor.step()) {
            const IterationState& state = cursor.current();
            if (condition(state) != TRUTH_FALSE) reportRuleResult(fieldName, state, ruleNumber, message);
        }
    });
}

template <class Rows, class Condition>
void MainValidatorController::runRuleOnRows(const std::string& fieldName, const Iteration& iteration,
                                            const std::string& ruleNumber, const std::string& message, Rows&& rowsAt,
                                            Condition&& condition) {
    guardRule(fieldName, iteration, ruleNumber, [&] {
        const std::vector<int>& lower = iteration.lower();
        const std::vector<int>& upper = iteration.upper();
        const int occurrence = lower[1];
        for (int instance = lower[0]; instance <= upper[0]; ++instance) {
            const RowMask rows = rowsAt(instance, occurrence).within(lower[2], upper[2]);
            for (int row = rows.next(0); row != 0; row = rows.next(row)) {
                const IterationState state({instance, occurrence, row});
                if (condition(state) != TRUTH_FALSE) reportRuleResult(fieldName, state, ruleNumber, message);
            }
        }
    });
}

}  // namespace kavrelrules_54_0
