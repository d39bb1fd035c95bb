/*
 * Turns a rule table into running checks. Construction resolves the table once into references,
 * lists, literal sets, texts and hooks, and throws when a hook is unknown. A Run then takes rules
 * by index: it derives the iteration from the rule's shape, narrows it, and hands the controller a
 * callback that evaluates the condition at a state. Runs share the prepared data and only read it,
 * while each has its own scratch slots. The interpreter keeps a pointer to the table and a Run one
 * to the interpreter and the controller, so these must outlive their users.
 */
#include "rules-runtime/eval/RuleInterpreter.h"

#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/Iteration.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/RuleInterpreterPrepared.h"
#include "rules-runtime/eval/WalkMode.h"

#include <stdexcept>

namespace kavrelrules_54_0 {

namespace {

using rules::RuleDef;
using rules::RuleSet;
using rules::Shape;

// The rows of a repeated line reach at most 99.
constexpr int kMaxRows = 99;

// A level with equal ends becomes a single index, not a range: 3 to 3 adds index 3, 1 to 99 adds a
// range. Levels beyond kMaxFieldLevels are left out.
FieldRef buildRef(const rules::FieldRefSpec& spec) {
    FieldRefBuilder builder;
    builder.setName(spec.name).setFlag(spec.flag).setFirst(spec.instance);
    for (std::uint32_t k = 0; k < spec.levelCount && k < rules::kMaxFieldLevels; ++k) {
        const rules::LevelRange& level = spec.levels[k];
        if (level.from == level.to) {
            builder.addIndex(level.from);
        } else {
            builder.addRange(level.from, level.to);
        }
    }
    return builder.build();
}

// The instance index fields identify the instances; when not, the rule is
// traced as not evaluated.
bool usbIndexFieldsCorrect(MainValidatorController& controller) {
    if (!controller.getDataAccessContext()->getUsbIndexMap().usbIndexFieldsIncorrect()) return true;
    controller.logRuleNotEvaluated(
        "Regel wird nicht ausgewertet, da nicht alle USB Index Felder korrekt angegeben sind.");
    return false;
}

// A null text becomes the empty string, because constructing a std::string from a null pointer is
// undefined.
std::string textOf(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// Instance, occurrence and row levels, the occurrence a single index.
bool occurrenceIsFixed(const Iteration& iteration) {
    return iteration.levelCount() == 3 && iteration.lower()[1] == iteration.upper()[1] && iteration.filter() == nullptr;
}

// The bounds of a rule's iteration, by its shape.
Iteration iterationOf(const RuleDef& rule, const std::vector<std::string>& annexes,
                      MainValidatorController& controller) {
    // The bounds are instance, occurrence and row. ParticipantRows with 3 instances and 120 rows
    // gives {1,1,1} to {3,1,99}; a shape without rows stays at row 1, and one without participants
    // at INDEX_NO_INSTANCE.
    const bool rows = rule.shape == Shape::Rows || rule.shape == Shape::ParticipantRows;
    const bool participants = rule.shape == Shape::Participants || rule.shape == Shape::ParticipantRows;
    int lastRow = 1;
    if (rows) {
        const int count = controller.getRowCount();
        lastRow = count < kMaxRows ? count : kMaxRows;
    }
    if (!participants) return Iteration({INDEX_NO_INSTANCE, 1, 1}, {INDEX_NO_INSTANCE, 1, lastRow});
    const int lastInstance = controller.getDataAccessContext()->getUsbIndex(annexes);
    return Iteration({1, 1, 1}, {lastInstance, 1, lastRow});
}

}  // namespace

// ---------------------------------------------------------------------------

RuleInterpreter::RuleInterpreter(const RuleSet& set, std::span<const RuleHookEntry> hooks,
                                 const IMetaDataValidierung* assessmentYear)
    : set_(&set) {
    auto prepared = std::make_unique<Prepared>();
    prepared->assessmentYear = assessmentYear;

    prepared->refs.reserve(set.refs.size);
    for (const rules::FieldRefSpec& spec : set.refs) prepared->refs.push_back(buildRef(spec));
    prepared->lists.reserve(set.refLists.size);
    for (const rules::Span& list : set.refLists) {
        std::vector<FieldRef>& refs = prepared->lists.emplace_back();
        refs.reserve(list.count);
        // The lists hold copies of the references; at() throws std::out_of_range for an item
        // beyond the reference table.
        for (const std::uint32_t item : set.refListItems.slice(list)) refs.push_back(prepared->refs.at(item));
    }

    prepared->literalSets.reserve(set.literalSets.size);
    for (const rules::LiteralSet& literals : set.literalSets) {
        std::vector<std::string>& texts = prepared->literalSets.emplace_back();
        for (const char* value : set.setValues.slice(literals.values)) texts.emplace_back(value);
    }

    // Both vectors run parallel to the table's tests: entry k belongs to test k.
    prepared->testTexts.reserve(set.tests.size);
    prepared->testFields.reserve(set.tests.size);
    for (const rules::StepTest& test : set.tests) {
        prepared->testTexts.push_back(textOf(test.text));
        prepared->testFields.push_back(textOf(test.field));
        // The largest node count lets a Run size its value buffer once for all tests.
        if (test.nodes.count > prepared->maxNodesPerTest) prepared->maxNodesPerTest = test.nodes.count;
    }
    prepareNodes(*prepared, set);

    prepared->hooks.reserve(set.hooks.size);
    for (const char* name : set.hooks) {
        RuleHook found = nullptr;
        for (const RuleHookEntry& entry : hooks) {
            // The search does not stop at a match: of several entries with the same name, the last
            // one counts.
            if (rules::compareNames(entry.name, name) == 0) found = entry.hook;
        }
        if (found == nullptr) {
            throw std::invalid_argument(std::string("Die handgeschriebene Bedingung '") + name +
                                        "' der Regeltabelle ist nicht bekannt");
        }
        prepared->hooks.push_back(found);
    }

    prepared->rules.reserve(set.rules.size);
    for (const RuleDef& rule : set.rules) {
        Prepared::RuleTexts& texts = prepared->rules.emplace_back();
        texts.path = textOf(rule.path);
        texts.number = textOf(rule.number);
        texts.reportedField = textOf(rule.reportedField);
        texts.message = textOf(rule.message);
        texts.timingId = "mvk_" + textOf(rule.name);
        for (const char* annex : set.annexNames.slice(rule.annexes)) texts.annexes.emplace_back(annex);
        // These pointers lead into refs, which must not grow from here on, since a reallocation
        // would leave them dangling.
        for (const std::uint32_t ref : set.rowKeyItems.slice(rule.rowKeys))
            texts.rowKeys.push_back(&prepared->refs.at(ref));
        // The hook number is 1-based and 0 means none, so with 3 hooks in the table 3 is valid and
        // 4 throws.
        if (rule.hook > set.hooks.size) {
            throw std::invalid_argument("Die Regel '" + textOf(rule.name) +
                                        "' nennt eine handgeschriebene Bedingung, die die Tabelle nicht hat");
        }
    }
    prepared_ = std::move(prepared);
}

RuleInterpreter::~RuleInterpreter() = default;

const std::string& RuleInterpreter::timingId(std::uint32_t rule) const { return prepared_->rules.at(rule).timingId; }

// ---------------------------------------------------------------------------

RuleInterpreter::Run::Run(const RuleInterpreter& interpreter, MainValidatorController& controller)
    : interpreter_(&interpreter), controller_(&controller), slots_(std::make_unique<Slots>()) {
    slots_->values.resize(interpreter.prepared_->maxNodesPerTest);
}

RuleInterpreter::Run::~Run() = default;

// The index is not checked here, so it must be a valid position in the table's rules. The
// occurrences narrow only the two shapes with rows; the other shapes ignore them.
void RuleInterpreter::Run::runRule(std::uint32_t index, const std::vector<std::int32_t>& occurrences) {
    const RuleSet& set = *interpreter_->set_;
    const Prepared& prepared = *interpreter_->prepared_;
    const RuleDef& rule = set.rules[index];
    const Prepared::RuleTexts& texts = prepared.rules[index];
    MainValidatorController& controller = *controller_;

    controller.beginRule(texts.path, rule.kind, rule.instanceMapping);
    if (rule.usbCheck && !usbIndexFieldsCorrect(controller)) return;
    Iteration iteration = iterationOf(rule, texts.annexes, controller);
    if (rule.shape == Shape::Rows || rule.shape == Shape::ParticipantRows) {
        // No occurrence is left to evaluate, so the rule ends without a run.
        if (!iteration.restrictTo(occurrences)) return;
    }
    const auto condition = [&](const IterationState& state) { return evaluateCondition(index, state); };
    if (!texts.rowKeys.empty() && walkMode() == WalkMode::DataDriven && occurrenceIsFixed(iteration)) {
        // Only the states where some key holds a value can give a finding:
        // the key's rows for a key in the state's row, every row of the
        // instance for a key in a fixed row.
        const HeldRows& heldRows = controller.getDataAccessContext()->getHeldRows();
        // The keys' fields are found once for all instances.
        std::vector<const HeldRows::FieldRows*>& fields = slots_->keyFields;
        // The buffer is reused from rule to rule. A key whose field is not found still gets a null
        // entry, because entry k must match row key k below.
        fields.clear();
        for (const FieldRef* key : texts.rowKeys) fields.push_back(heldRows.fieldRows(key->slot(), key->name()));
        const auto rowsAt = [&](int instance, int occurrence) {
            RowMask rows;
            for (std::size_t k = 0; k < texts.rowKeys.size(); ++k) {
                const FieldRef* key = texts.rowKeys[k];
                if (fields[k] == nullptr) continue;
                // INDEX_CURRENT takes the value of the state being asked for; another start is a
                // fixed position. A row key must have two levels after the instance, the
                // occurrence and the row.
                const int keyInstance = key->first().start == INDEX_CURRENT ? instance : key->first().start;
                const int keyOccurrence = key->levels()[0].start == INDEX_CURRENT ? occurrence : key->levels()[0].start;
                const RowMask& held = HeldRows::rowsOf(fields[k], keyInstance, keyOccurrence);
                const int keyRow = key->levels()[1].start;
                if (keyRow == INDEX_CURRENT) {
                    // The keys are alternatives, so their rows are united: rows 2 and 5 of one key
                    // with 5 and 9 of another give 2, 5 and 9.
                    rows |= held;
                } else if (held.contains(keyRow)) {
                    // A value in a fixed row counts for every state of the instance, so further
                    // keys cannot add rows. A fixed row without a value adds none.
                    return RowMask::all();
                }
            }
            return rows;
        };
        controller.runRuleOnRows(texts.reportedField, iteration, texts.number, texts.message, rowsAt, condition);
        return;
    }
    controller.runRule(texts.reportedField, iteration, texts.number, texts.message, condition);
}

// A hook replaces the table's condition entirely. Otherwise all common steps must hold and, when
// there are groups, also all steps of at least one group. With steps S1 and S2 and groups {S3, S4}
// and {S5}, the result is S1 and S2 and ((S3 and S4) or S5). Evaluation stops as soon as the
// result is settled.
TruthValue RuleInterpreter::Run::evaluateCondition(std::uint32_t index, const IterationState& state) {
    const RuleSet& set = *interpreter_->set_;
    const Prepared& prepared = *interpreter_->prepared_;
    const RuleDef& rule = set.rules[index];
    if (rule.hook != 0) {
        const RuleHookContext context{
            *controller_, state, rule,
            std::span<const FieldRef>(prepared.refs).subspan(rule.refs.first, rule.refs.count),
            std::span<const std::vector<FieldRef>>(prepared.lists).subspan(rule.lists.first, rule.lists.count)};
        // A result with reservation counts as true here, as it does for the tests of a step.
        return prepared.hooks[rule.hook - 1](context) == TRUTH_FALSE ? TRUTH_FALSE : TRUTH_TRUE;
    }
    for (const rules::Step& step : set.steps.slice(rule.condition.steps)) {
        if (!stepHolds(step, state)) return TRUTH_FALSE;
    }
    // Without groups the common steps decide alone; the loop below would otherwise end in
    // TRUTH_FALSE.
    if (rule.condition.groups.count == 0) return TRUTH_TRUE;
    for (const rules::Group& group : set.groups.slice(rule.condition.groups)) {
        bool holds = true;
        for (const rules::Step& step : set.steps.slice(group.steps)) {
            if (!stepHolds(step, state)) {
                holds = false;
                break;
            }
        }
        if (holds) return TRUTH_TRUE;
    }
    return TRUTH_FALSE;
}

// The tests of a step are alternatives: the first that is not TRUTH_FALSE settles it and the later
// ones are not evaluated. A step without tests does not hold.
bool RuleInterpreter::Run::stepHolds(const rules::Step& step, const IterationState& state) {
    for (const rules::StepTest& test : interpreter_->set_->tests.slice(step.tests)) {
        if (evaluateTest(test, state) != TRUTH_FALSE) return true;
    }
    return false;
}

}  // namespace kavrelrules_54_0
