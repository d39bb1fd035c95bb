#pragma once

// The rule set of data type 77: the object the validation command asks to
// run the plausibility rules of a rule kind. It dispatches on the kind (0
// error rules, 1 hint rules, 2 none, 3 all) to a runner that runs the
// part-independent run list first and then the lists of the data parts
// "Vorsatzdat", "EUER", "AVEUER", "SZE", "SE", "AVSE" and "ER", each only when
// its occurrence 1 is present, and times every rule call under "mvk_" and the
// rule's name. The rules themselves are rows of the compiled rule tables, run
// by the rule interpreter; a rule that a run list names but the tables do not
// hold yet is skipped.

#include "rules-runtime/eval/RuleInterpreter.h"
#include "rules-runtime/rules/RuleTable.h"
#include "rules-runtime/values/RuntimeInterfaces.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
class MainValidatorController;
}

namespace ravo_77_2016 {

class Meta_ravo_77_2016;

class R_ravo_77_2016 : public kavrelrules_54_0::IValidatorIntern {
public:
    // The rule set over the data type's compiled tables; the metadata (not
    // owned) answers the assessment year.
    explicit R_ravo_77_2016(const Meta_ravo_77_2016* metadata);
    // The same over other tables and hand-written conditions (both must
    // outlive the object).
    R_ravo_77_2016(const Meta_ravo_77_2016* metadata, const kavrelrules_54_0::rules::RuleSet& rules,
                   std::span<const kavrelrules_54_0::RuleHookEntry> hooks);
    ~R_ravo_77_2016() override;
    R_ravo_77_2016(const R_ravo_77_2016&) = delete;
    R_ravo_77_2016& operator=(const R_ravo_77_2016&) = delete;

    // Does nothing.
    void runAll(kavrelrules_54_0::RuntimeController& controller) override;
    // The runner of the parameters' Regelart; another kind than 0 to 3
    // throws std::runtime_error "Regelart <n> wird nicht unterstuetzt.". The
    // controller must be the run's MainValidatorController.
    void runRules(kavrelrules_54_0::RuntimeController& controller,
                  const kavrelrules_54_0::ValidierungsParameter& parameters) override;

    void runErrorRules(kavrelrules_54_0::MainValidatorController& controller) const;
    void runHintRules(kavrelrules_54_0::MainValidatorController& controller) const;
    void runAllRules(kavrelrules_54_0::MainValidatorController& controller) const;

    const Meta_ravo_77_2016* getMetadata() const noexcept { return metadata_; }
    const kavrelrules_54_0::RuleInterpreter& interpreter() const noexcept { return interpreter_; }

private:
    // The entries of a run unit's lists; empty where the tables have none.
    struct UnitLists {
        std::span<const kavrelrules_54_0::rules::RunEntry> errors;
        std::span<const kavrelrules_54_0::rules::RunEntry> hints;
    };
    enum class Selection { Errors, Hints, All };

    void runSelection(kavrelrules_54_0::MainValidatorController& controller, Selection selection) const;
    // The part's lists for its occurrence 1, when that is present.
    void runDataPart(kavrelrules_54_0::RuleInterpreter::Run& run, kavrelrules_54_0::MainValidatorController& controller,
                     const std::string& dataPart, std::span<const kavrelrules_54_0::rules::RunEntry> first,
                     std::span<const kavrelrules_54_0::rules::RunEntry> second) const;
    // Every built rule of the entries, in order, each timed.
    void runRuleList(kavrelrules_54_0::RuleInterpreter::Run& run, kavrelrules_54_0::MainValidatorController& controller,
                     const std::vector<std::int32_t>& occurrences,
                     std::span<const kavrelrules_54_0::rules::RunEntry> entries) const;

    const Meta_ravo_77_2016* metadata_;
    kavrelrules_54_0::RuleInterpreter interpreter_;
    UnitLists partIndependent_;
    std::vector<std::pair<std::string, UnitLists>> dataParts_;  // in the order of the runs
};

}  // namespace ravo_77_2016
