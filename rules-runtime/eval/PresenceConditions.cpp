// The controller's presence conditions over field references, the conditions
// on data parts, their occurrences and instances, the counts of instances and
// occurrences, the check of the sub-area index fields and the two tests on
// single values.

#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/ReferenceWalks.h"
#include "rules-runtime/eval/RuntimeController.h"
#include "rules-runtime/values/ZALRationalNumber.h"

#include <set>
#include <string>

namespace kavrelrules_54_0 {

namespace {

// checkUsbIndexFields logs this as the reason when it refuses the evaluation.
const char* const kUsbIndexFieldsIncorrect =
    "Regel wird nicht ausgewertet, da nicht alle USB Index Felder korrekt angegeben sind.";

bool hasFilter(const FieldRef& ref) { return ref.filter() != nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// Presence over references

TruthValue RuntimeController::anyPresent(TruthValue& out, const IterationState& state,
                                         const std::vector<FieldRef>& refs) const {
    // With no references at all the answer stays false.
    out = TRUTH_FALSE;
    for (const FieldRef& ref : refs) {
        // Only a stored value answers: the walk visits the held rows.
        const WalkBound bound = WalkBound::CappedWithExistenceIndexToHeldRows;
        if (visitReference(*this, ref, state, bound, [&](const RtInternalIdentifier& id) {
                return presence(id, ref.slot(), false) == PRESENCE_PRESENT;
            })) {
            // The reservation hangs on the reference that gave the hit, not on the whole list: a
            // hit through an unfiltered reference is a plain true even if a filtered one stands
            // elsewhere in refs.
            out = ref.isRepeatable() && hasFilter(ref) ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
            return out;
        }
    }
    return out;
}

// Searches for a counterexample: the first position whose presence is anything but present ends
// the walk with false. An empty list therefore gives true.
TruthValue RuntimeController::allPresent(TruthValue& out, const IterationState& state,
                                         const std::vector<FieldRef>& refs) const {
    bool filtered = false;
    for (const FieldRef& ref : refs) {
        // Noted before the walk, so that one repeatable, filtered reference anywhere in the list
        // puts the final true under reservation.
        if (ref.isRepeatable() && hasFilter(ref)) filtered = true;
        // Unbounded, because a position without a stored value is just what refutes the condition;
        // a walk over the held rows would pass it by.
        if (visitReference(*this, ref, state, WalkBound::Unbounded, [&](const RtInternalIdentifier& id) {
                return presence(id, ref.slot(), false) != PRESENCE_PRESENT;
            })) {
            return out = TRUTH_FALSE;
        }
    }
    return out = filtered ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
}

// Anything other than absent refutes this condition, so it asks more strictly than anyPresent,
// which accepts only present values. A positive answer here comes with reservation, whether or not
// a filter is involved.
TruthValue RuntimeController::nonePresent(TruthValue& out, const IterationState& state,
                                          const std::vector<FieldRef>& refs) const {
    // Only a stored or rejected value answers: the walk visits the held rows.
    const bool somethingThere = visitReferences(
        *this, refs, state, WalkBound::CappedToHeldRows,
        [&](const FieldRef& ref, const RtInternalIdentifier& id) {
            return presence(id, ref.slot(), true) != PRESENCE_ABSENT;
        });
    return out = somethingThere ? TRUTH_FALSE : TRUTH_TRUE_WITH_RESERVATION;
}

TruthValue RuntimeController::anyAbsent(TruthValue& out, const IterationState& state,
                                        const std::vector<FieldRef>& refs) const {
    // Absent positions are searched for, so the walk must not be limited to held rows.
    const bool absent = visitReferences(
        *this, refs, state, WalkBound::Unbounded,
        [&](const FieldRef& ref, const RtInternalIdentifier& id) {
            return presence(id, ref.slot(), true) == PRESENCE_ABSENT;
        });
    return out = absent ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_FALSE;
}

TruthValue RuntimeController::partlyPresent(TruthValue& out, const IterationState& state,
                                            const std::vector<FieldRef>& refs) const {
    // The first call leaves its answer in out. If it is false, the second is skipped and false
    // stands; otherwise anyAbsent overwrites it. One field filled and one absent gives true with
    // reservation, while all filled gives false from anyAbsent.
    if (anyPresent(out, state, refs) != TRUTH_FALSE) anyAbsent(out, state, refs);
    return out = out != TRUTH_FALSE ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_FALSE;
}

// One count runs across all references, so two hits in one repeatable field weigh the same as one
// hit in each of two fields. The walk ends at the second hit, since more cannot change the answer.
TruthValue RuntimeController::severalPresent(TruthValue& out, const IterationState& state,
                                             const std::vector<FieldRef>& refs) const {
    int count = 0;
    bool filtered = false;
    const bool two = visitReferences(*this, refs, state, WalkBound::Capped,
                                     [&](const FieldRef& ref, const RtInternalIdentifier& id) {
                                         if (presence(id, ref.slot(), false) != PRESENCE_PRESENT) return false;
                                         ++count;
                                         // Looked at for each counted hit, so either of the two
                                         // can bring the reservation. Filtered references without
                                         // a hit do not matter here.
                                         if (ref.isRepeatable() && hasFilter(ref)) filtered = true;
                                         return count > 1;
                                     });
    if (!two) return out = TRUTH_FALSE;
    return out = filtered ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
}

TruthValue RuntimeController::notExactlyOnePresent(TruthValue& out, const IterationState& state,
                                                   const std::vector<FieldRef>& refs) const {
    // False from nonePresent means that something is there, and then only the count of present
    // values decides. Otherwise nothing is there, which is not exactly one either.
    if (nonePresent(out, state, refs) == TRUTH_FALSE) return severalPresent(out, state, refs);
    return out = TRUTH_TRUE_WITH_RESERVATION;
}

// Asks whether the current row holds a value while the row directly above is empty. With row 3
// filled, an entirely absent row 2 gives true with reservation; a single entry in row 2 that is
// not absent gives false.
TruthValue RuntimeController::rowsNotAscending(TruthValue& out, const IterationState& state,
                                               const std::vector<FieldRef>& refs) const {
    if (logger_->isTraceEnabled()) logger_->trace("zeilenNichtAufsteigend");
    const int row = state.index(2);
    // The first row has no row above it, so it must be answered before row - 1 is formed.
    if (row == 1) return out = TRUTH_FALSE;
    if (anyPresent(out, state, refs) == TRUTH_FALSE) return out;
    // Carries over the instance and occurrence indices and moves only the row, so each reference
    // is resolved for the same part one row higher.
    const IterationState above({state.index(0), state.index(1), row - 1});
    for (const FieldRef& ref : refs) {
        // Only the first identifier of each reference is tested, and one entry that is not absent
        // is enough to refute the condition.
        if (presence(ReferenceIteration(ref, above).firstIdentifier(), true) != PRESENCE_ABSENT) {
            return out = TRUTH_FALSE;
        }
    }
    return out = TRUTH_TRUE_WITH_RESERVATION;
}

// True with reservation if the present repetitions of all references together are numbered from 1
// without a gap. One position that is not admissible ends the walk and makes the answer false,
// whatever was collected before.
TruthValue RuntimeController::repetitionsConsecutive(TruthValue& out, const IterationState& state,
                                                     const std::vector<FieldRef>& refs) const {
    std::set<int> present;
    const bool inadmissible =
        visitReferences(*this, refs, state, WalkBound::Unbounded, [&](const FieldRef&, const RtInternalIdentifier& id) {
            const std::int32_t p = presence(id, false);
            if (p == PRESENCE_NOT_ADMISSIBLE) return true;
            // The second index of the identifier is the repetition number. The set keeps it once
            // even if several references are filled there, and at() throws if the identifier has
            // fewer than two indices.
            if (p == PRESENCE_PRESENT) present.insert(id.getIndices().at(1));
            return false;
        });
    if (inadmissible) return out = TRUTH_FALSE;
    // For distinct numbers from 1 up, the largest equals the count exactly when none is left out:
    // 1, 2, 3 gives 3 and 3, but 1, 3 gives 3 against 2. An empty set is ruled out first, because
    // rbegin must not be dereferenced there.
    const bool numbered = !present.empty() && *present.rbegin() == static_cast<int>(present.size());
    return out = numbered ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_FALSE;
}

// ---------------------------------------------------------------------------
// Data parts

namespace {

// The occurrence index -6 (from the state's value) or -4 (from the
// reference's semantic index template) as the part's occurrence its key
// names; any other index as it is; the marker itself when there is no key.
int resolveOccurrence(const DataAccessContext& context, const std::string& name, int occurrence,
                      const IterationState& state, const FieldRef& ref) {
    std::string key;
    if (occurrence == INDEX_VALUE_LIST) {
        key = state.value();
    } else if (occurrence == INDEX_SEMANTIC && !ref.isUnset() && ref.getTemplate() != nullptr) {
        const SemanticIndexSpec spec = ref.getTemplate()->evaluate(state);
        if (spec.isText()) {
            key = spec.getText();
        } else if (spec.isIdentifier() && spec.getIdentifier() != nullptr) {
            // The template can name another field; the value held there then serves as the key.
            key = context.getValue(*spec.getIdentifier());
        }
    } else {
        return occurrence;
    }
    // Without a key the marker goes back unchanged, and the caller looks for it like an ordinary
    // occurrence number.
    return key.empty() ? occurrence : context.semanticIndexOf(name, key);
}

}  // namespace

TruthValue RuntimeController::existsDataPart(TruthValue& out, const std::string& name, std::int32_t occurrence,
                                             std::int32_t instance) const {
    // Asked once per instance: the empty state and reference are made once.
    static const IterationState noState;
    static const FieldRef noRef;
    return existsDataPartInContext(out, name, occurrence, instance, noState, noRef);
}

// The result may be null, and existsDataPartIn accepts that. A caller with several questions about
// one name can fetch the map once and pass it in again.
const std::map<int, std::set<int>>* RuntimeController::partOccurrences(const std::string& name) const {
    return context_->partOccurrences(name);
}

std::size_t RuntimeController::dataPartCount() const { return context_->dataPartCount(); }

TruthValue RuntimeController::existsDataPartIn(TruthValue& out, const std::map<int, std::set<int>>* instances,
                                               const std::string& name, std::int32_t occurrence,
                                               std::int32_t instance) const {
    static const IterationState noState;
    static const FieldRef noRef;
    return existsDataPartAmong(out, instances, name, occurrence, instance, noState, noRef);
}

TruthValue RuntimeController::existsDataPartInContext(TruthValue& out, const std::string& name, std::int32_t occurrence,
                                                      std::int32_t instance, const IterationState& state,
                                                      const FieldRef& ref) const {
    return existsDataPartAmong(out, context_->partOccurrences(name), name, occurrence, instance, state, ref);
}

// All existence questions end here. The map leads from the instance to its set of occurrences, and
// 0 as instance or occurrence means that any will do.
TruthValue RuntimeController::existsDataPartAmong(TruthValue& out, const std::map<int, std::set<int>>* instances,
                                                  const std::string& name, std::int32_t occurrence,
                                                  std::int32_t instance, const IterationState& state,
                                                  const FieldRef& ref) const {
    if (instances == nullptr || instances->empty()) return out = TRUTH_FALSE;
    if (occurrence == 0 && instance == 0) return out = TRUTH_TRUE;
    if (instance != 0) {
        const std::set<int>* found = context_->instanceOccurrences(*instances, instance);
        if (found == nullptr) return out = TRUTH_FALSE;
        if (occurrence == 0) return out = TRUTH_TRUE;
        // Resolved only after the instance is known to exist and a certain occurrence is asked
        // for, so the simpler questions never evaluate a template.
        const int resolved = resolveOccurrence(*context_, name, occurrence, state, ref);
        return out = found->count(resolved) != 0 ? TRUTH_TRUE : TRUTH_FALSE;
    }
    // With instance 0 one instance holding the occurrence is enough: for 1 with {1} and 2 with {1,
    // 2}, occurrence 2 is found at the second entry.
    for (const auto& entry : *instances) {
        if (entry.second.count(occurrence) != 0) return out = TRUTH_TRUE;
    }
    return out = TRUTH_FALSE;
}

// Missing is more than not existing: the part must also be admissible in this place. A part that
// is absent but not admissible gives false, just as an existing one does.
TruthValue RuntimeController::dataPartMissing(TruthValue& out, const std::string& name, std::int32_t occurrence,
                                              std::int32_t instance, const IterationState& state,
                                              const FieldRef& ref) const {
    if (existsDataPartInContext(out, name, occurrence, instance, state, ref) != TRUTH_FALSE) {
        return out = TRUTH_FALSE;
    }
    const int resolved = resolveOccurrence(*context_, name, occurrence, state, ref);
    // The part is addressed by an absolute path with its occurrence as the only index, so name N
    // with occurrence 2 becomes /N with {2} in the given instance.
    const RtInternalIdentifier part("/" + name, {resolved}, instance);
    return out = isAdmissible(part, true) ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_FALSE;
}

// Compares the highest occurrence with the number of occurrences: {1, 2} gives 2 and 2 and has no
// gap, {1, 3} gives 3 against 2 and has one. An unknown part or instance has no gaps; the
// occurrence passed in plays no role.
TruthValue RuntimeController::occurrenceNumberingHasGaps(TruthValue& out, const std::string& name,
                                                         std::int32_t /*occurrence*/, std::int32_t instance) const {
    out = TRUTH_FALSE;
    const std::map<int, std::set<int>>* instances = context_->partOccurrences(name);
    if (instances == nullptr) return out;
    const std::set<int>* found = context_->instanceOccurrences(*instances, instance);
    if (found == nullptr || found->empty()) return out;
    const std::set<int>& occurrences = *found;
    if (*occurrences.rbegin() != static_cast<int>(occurrences.size())) out = TRUTH_TRUE_WITH_RESERVATION;
    return out;
}

TruthValue RuntimeController::instanceNumberingHasGaps(TruthValue& out, const std::string& name) const {
    out = TRUTH_FALSE;
    const std::map<int, std::set<int>>* instances = context_->partOccurrences(name);
    if (instances == nullptr) return out;
    // The stored instances carry the numbers the instance index map gave
    // them; 0 and -2 (no instance) are none of its numbers.
    std::set<int> numbers;
    for (const auto& entry : *instances) {
        if (entry.first > 0) numbers.insert(entry.first);
    }
    // Keys -2, 1 and 3 leave {1, 3}, whose highest number 3 differs from the count 2. If only
    // instances without a number are stored, the set is empty and the answer stays false.
    if (!numbers.empty() && *numbers.rbegin() != static_cast<int>(numbers.size())) out = TRUTH_TRUE_WITH_RESERVATION;
    return out;
}

void RuntimeController::getUsbCount(ZALRationalNumber& out) const {
    out = ZALRationalNumber::fromInt(context_->getUsbCount(), false, true, false, false);
}

void RuntimeController::getOccurrenceCount(ZALRationalNumber& out, const std::string& name,
                                           std::int32_t instance) const {
    out = ZALRationalNumber::fromInt(context_->countOccurrences(name, instance), false, true, false, false);
}

// True lets the caller go on with the rule; false means that the reason has already been logged.
bool RuntimeController::checkUsbIndexFields() {
    if (!context_->getUsbIndexMap().usbIndexFieldsIncorrect()) return true;
    logRuleNotEvaluated(kUsbIndexFieldsIncorrect);
    return false;
}

// ---------------------------------------------------------------------------
// Single values

TruthValue RuntimeController::isGiven(TruthValue& out, const ZALValue& value) const {
    const bool given = value.hasValue() && !value.isAbsent() && !value.isMarkedEmpty();
    return out = given ? TRUTH_TRUE : TRUTH_FALSE;
}

// Not the opposite of isGiven: an absent value fails both tests. Of the values that hold nothing,
// one marked empty is reported with reservation and an unmarked one as plainly true.
TruthValue RuntimeController::isEmptyValue(TruthValue& out, const ZALValue& value) const {
    if (value.hasValue() || value.isAbsent()) return out = TRUTH_FALSE;
    return out = value.isMarkedEmpty() ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
}

}  // namespace kavrelrules_54_0
