#pragma once

// The interpreter of the rule tables (rules-runtime/rules/RuleTable.h). It
// runs one table rule in the frame that every plausibility rule shares:
// begin the rule on the controller; for the participant rules that pair two
// annexes, end it at once when the instance index fields are faulty; build
// the iteration from the rule's shape (one state, the rows up to the run's
// row count, the participant instances, or both), restricted to the
// occurrence the run list passes; then, under the controller's guard, walk
// the states, evaluate the condition at each and report every state at which
// it holds. An exception of the walk becomes the rule's one evaluation-error
// finding at the iteration's first state.
//
// The condition is the AND of the common steps, then the OR of the groups; a
// step holds when one of its tests, tried in order, does not answer 2. The
// expression nodes of a test are evaluated when the test is reached, anew at
// every state, in table order, which is the order the rule states its
// operands in. A rule whose condition is hand-written names a hook; the hook
// table maps the names to functions.
//
// Everything constant is prepared once per rule set: the field references and
// reference lists, the literal sets, the literal numbers and the texts handed
// to the controller. A Run holds what one check needs besides (the value
// slots of the expression nodes), so a rule call allocates nothing of its own
// beyond what the controller's operations and the iteration need.

#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/rules/RuleTable.h"
#include "rules-runtime/values/TruthValue.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {

class IMetaDataValidierung;
class IterationState;
class MainValidatorController;

// What a hand-written condition is given: the controller, the state, the rule
// and its references and reference lists as the frame built them.
struct RuleHookContext {
    MainValidatorController& controller;
    const IterationState& state;
    const rules::RuleDef& rule;
    std::span<const FieldRef> refs;
    std::span<const std::vector<FieldRef>> lists;
};

// A hand-written condition: its truth value at the state.
using RuleHook = TruthValue (*)(const RuleHookContext& context);

struct RuleHookEntry {
    const char* name;
    RuleHook hook;
};

class RuleInterpreter {
public:
    class Run;
    // What is prepared once per rule set (defined inside the interpreter).
    struct Prepared;

    // Prepares every rule of the set. The set must outlive the interpreter.
    // Every hook the set names must stand in hooks (std::invalid_argument
    // naming it otherwise). assessmentYear answers "VZ" for the rules that
    // compare with the assessment year; null makes such a rule an evaluation
    // error.
    RuleInterpreter(const rules::RuleSet& set, std::span<const RuleHookEntry> hooks,
                    const IMetaDataValidierung* assessmentYear);
    ~RuleInterpreter();
    RuleInterpreter(const RuleInterpreter&) = delete;
    RuleInterpreter& operator=(const RuleInterpreter&) = delete;

    const rules::RuleSet& ruleSet() const noexcept { return *set_; }
    // "mvk_" followed by the rule's name: the id of its timing line.
    const std::string& timingId(std::uint32_t rule) const;

private:
    const rules::RuleSet* set_;
    std::unique_ptr<const Prepared> prepared_;
};

// One check's use of an interpreter: the rules of the run lists are run one
// after the other through it, against the run's controller.
class RuleInterpreter::Run {
public:
    // Both must outlive the run.
    Run(const RuleInterpreter& interpreter, MainValidatorController& controller);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Runs rule number `rule` of the set for the occurrence-index list.
    // Exceptions raised before the guarded walk (beginning the rule, the
    // instance check, the bounds, the restriction) and by the report of an
    // evaluation error leave the call.
    void runRule(std::uint32_t rule, const std::vector<std::int32_t>& occurrences);

    // The condition of the rule at the state, unguarded: 0 when it holds, 2
    // when not (also for a hook's answer 1: what counts is only whether it holds).
    TruthValue evaluateCondition(std::uint32_t rule, const IterationState& state);

private:
    struct Slots;

    TruthValue evaluateTest(const rules::StepTest& test, const IterationState& state);
    bool stepHolds(const rules::Step& step, const IterationState& state);
    void evaluateNodes(rules::Span nodes, const IterationState& state);

    const RuleInterpreter* interpreter_;
    MainValidatorController* controller_;
    std::unique_ptr<Slots> slots_;
};

}  // namespace kavrelrules_54_0
