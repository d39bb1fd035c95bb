/*
 * Decides which compiled rules run, in which order and for which data part. The constructor looks
 * up the error and hint lists of each unit once and keeps them as spans into the rule tables.
 * runRules picks a selection by rule kind, runSelection walks the part-independent lists and then
 * the data parts, and runRuleList passes each entry to the interpreter and logs its time. One
 * interpreter run is shared by all lists of a selection.
 */
#include "rules-generated/R_ravo_77_2016.h"

#include "rules-generated/GeneratedRules.h"
#include "rules-generated/HandWrittenConditions.h"
#include "rules-generated/Meta_ravo_77_2016.h"
#include "rules-runtime/data/ValidationLogger.h"
#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/MainValidatorController.h"

#include <stdexcept>

namespace ravo_77_2016 {

namespace {

using kavrelrules_54_0::MainValidatorController;
using kavrelrules_54_0::RuleInterpreter;
using kavrelrules_54_0::ValidationLogger;
using kavrelrules_54_0::rules::RuleSet;
using kavrelrules_54_0::rules::RunEntry;

// The data parts in the order in which their lists run.
constexpr const char* kDataParts[] = {"Vorsatzdat", "EUER", "AVEUER", "SZE", "SE", "AVSE", "ER"};

// Returns the first list that matches both unit and kind, or an empty span when there is none. A
// null dataPart asks for the part-independent list, which the tables mark with a null name. The
// span points into the tables, so they must outlive it.
std::span<const RunEntry> entriesOf(const RuleSet& set, const char* dataPart, std::int32_t kind) {
    for (const kavrelrules_54_0::rules::RunList& list : set.runLists) {
        const bool unit = dataPart == nullptr ? list.dataPart == nullptr
                                              : list.dataPart != nullptr &&
                                                    kavrelrules_54_0::rules::compareNames(list.dataPart, dataPart) == 0;
        if (unit && list.kind == kind) {
            const auto entries = set.runEntries.slice(list.entries);
            return {entries.begin(), entries.size};
        }
    }
    return {};
}

// Lets the constructor's initialiser list accept null metadata: the interpreter then gets a null
// validation pointer instead of a call through null.
const kavrelrules_54_0::IMetaDataValidierung* validationOf(const Meta_ravo_77_2016* metadata) {
    return metadata == nullptr ? nullptr : metadata->getMetaDataValidierung();
}

MainValidatorController& mainController(kavrelrules_54_0::RuntimeController& controller) {
    // The runners need the data access context, level sizes and timing logger of this concrete
    // type, so another controller is refused before any rule runs.
    auto* main = dynamic_cast<MainValidatorController*>(&controller);
    if (main == nullptr) {
        throw std::invalid_argument("Die Regeln laufen nur mit dem MainValidatorController eines Laufs");
    }
    return *main;
}

// 0 when the run recorded fields of the data part (with the occurrence as
// their first index, unless it is 0), else 2.
kavrelrules_54_0::TruthValue existsDataPart(const MainValidatorController& controller, const std::string& name,
                                            int occurrence) {
    const auto* parts = controller.getDataAccessContext()->partOccurrences(name);
    if (parts == nullptr || parts->empty()) return kavrelrules_54_0::TRUTH_FALSE;
    if (occurrence == 0) return kavrelrules_54_0::TRUTH_TRUE;
    // The occurrence counts as present as soon as one instance of the part recorded it; which
    // instance is not distinguished.
    for (const auto& [instance, occurrences] : *parts) {
        if (occurrences.count(occurrence) != 0) return kavrelrules_54_0::TRUTH_TRUE;
    }
    return kavrelrules_54_0::TRUTH_FALSE;
}

}  // namespace

R_ravo_77_2016::R_ravo_77_2016(const Meta_ravo_77_2016* metadata)
    : R_ravo_77_2016(metadata, generatedRuleSet(), handWrittenConditions()) {}

R_ravo_77_2016::R_ravo_77_2016(const Meta_ravo_77_2016* metadata, const RuleSet& rules,
                               std::span<const kavrelrules_54_0::RuleHookEntry> hooks)
    : metadata_(metadata), interpreter_(rules, hooks, validationOf(metadata)) {
    // Kind 0 fills errors and kind 1 fills hints, here and for the data parts below.
    partIndependent_ = {entriesOf(rules, nullptr, 0), entriesOf(rules, nullptr, 1)};
    for (const char* part : kDataParts) {
        dataParts_.emplace_back(part, UnitLists{entriesOf(rules, part, 0), entriesOf(rules, part, 1)});
    }
}

R_ravo_77_2016::~R_ravo_77_2016() = default;

void R_ravo_77_2016::runAll(kavrelrules_54_0::RuntimeController&) {}

void R_ravo_77_2016::runRules(kavrelrules_54_0::RuntimeController& controller,
                              const kavrelrules_54_0::ValidierungsParameter& parameters) {
    switch (parameters.Regelart) {
        case kavrelrules_54_0::REGELART_FEHLER: runErrorRules(mainController(controller)); return;
        case kavrelrules_54_0::REGELART_HINWEIS: runHintRules(mainController(controller)); return;
        // Returns before the controller cast, so this kind accepts any controller.
        case kavrelrules_54_0::REGELART_KEINE: return;
        case kavrelrules_54_0::REGELART_ALLE: runAllRules(mainController(controller)); return;
        default:
            throw std::runtime_error("Regelart " + std::to_string(parameters.Regelart) + " wird nicht unterstuetzt.");
    }
}

void R_ravo_77_2016::runErrorRules(MainValidatorController& controller) const {
    runSelection(controller, Selection::Errors);
}

void R_ravo_77_2016::runHintRules(MainValidatorController& controller) const {
    runSelection(controller, Selection::Hints);
}

void R_ravo_77_2016::runAllRules(MainValidatorController& controller) const {
    runSelection(controller, Selection::All);
}

void R_ravo_77_2016::runSelection(MainValidatorController& controller, Selection selection) const {
    // Maps the selection to a first and a second pass. Errors and Hints use one list and leave the
    // second pass empty; All gives errors first, then hints. For All the order is thus:
    // part-independent errors, part-independent hints, Vorsatzdat errors, Vorsatzdat hints, EUER
    // errors and so on.
    const auto pick = [selection](const UnitLists& lists, bool second) -> std::span<const RunEntry> {
        switch (selection) {
            case Selection::Errors: return second ? std::span<const RunEntry>() : lists.errors;
            case Selection::Hints: return second ? std::span<const RunEntry>() : lists.hints;
            case Selection::All: break;
        }
        return second ? lists.hints : lists.errors;
    };
    RuleInterpreter::Run run(interpreter_, controller);
    // Part-independent rules run with occurrence 0. The vector must not be empty, because
    // runRuleList logs its first element.
    const std::vector<std::int32_t> partIndependent{0};
    runRuleList(run, controller, partIndependent, pick(partIndependent_, false));
    runRuleList(run, controller, partIndependent, pick(partIndependent_, true));
    for (const auto& [name, lists] : dataParts_) {
        // The hint rules of the data parts are those of the main form only.
        if (selection == Selection::Hints && name != "EUER") continue;
        runDataPart(run, controller, name, pick(lists, false), pick(lists, true));
    }
}

void R_ravo_77_2016::runDataPart(RuleInterpreter::Run& run, MainValidatorController& controller,
                                 const std::string& dataPart, std::span<const RunEntry> first,
                                 std::span<const RunEntry> second) const {
    // Occurrence 0 asks whether the part has any data at all, which ends the work early for an
    // absent part.
    if (existsDataPart(controller, dataPart, 0) == kavrelrules_54_0::TRUTH_FALSE) return;
    // Only occurrence 1 of a data part is visited; the formal check reports
    // any other occurrence as an index beyond the field's bounds.
    const int levelSize = static_cast<int>(controller.getLevelSize(0));
    // Caps the loop at 1 and keeps smaller values: level size 3 gives last = 1, while level size 0
    // gives last = 0 and no pass.
    const int last = levelSize < 1 ? levelSize : 1;
    for (int occurrence = 1; occurrence <= last; ++occurrence) {
        // Needed besides the check above: a part recorded solely with occurrence 2 passes that one
        // but must not run as occurrence 1.
        if (existsDataPart(controller, dataPart, occurrence) == kavrelrules_54_0::TRUTH_FALSE) continue;
        const std::vector<std::int32_t> occurrences{occurrence};
        runRuleList(run, controller, occurrences, first);
        runRuleList(run, controller, occurrences, second);
    }
}

void R_ravo_77_2016::runRuleList(RuleInterpreter::Run& run, MainValidatorController& controller,
                                 const std::vector<std::int32_t>& occurrences,
                                 std::span<const RunEntry> entries) const {
    ValidationLogger& logger = *controller.getValidationLogger();
    for (const RunEntry& entry : entries) {
        // Must come before the unsigned cast, which would turn -1 into rule number 4294967295.
        if (entry.rule < 0) continue;  // listed, not built yet
        const auto rule = static_cast<std::uint32_t>(entry.rule);
        // The timer encloses just the rule call. If the rule throws, the exception leaves the loop
        // and no time is logged for it.
        const ValidationLogger::TimePoint start = logger.startTimer();
        run.runRule(rule, occurrences);
        logger.logRuleTime(interpreter_.timingId(rule), occurrences.front(), start);
    }
}

}  // namespace ravo_77_2016
