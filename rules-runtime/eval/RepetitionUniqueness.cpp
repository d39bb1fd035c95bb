// The controller's test whether the values of the current repetition repeat
// in another repetition, with its cache: all repetitions are compared pairwise
// once per rule, every later state is a lookup.

#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/ReferenceIteration.h"
#include "rules-runtime/eval/RepetitionNotUniqueErrorCache.h"
#include "rules-runtime/eval/RuntimeController.h"
#include "rules-runtime/formats/MetaDataValidierungIntern.h"

#include <stdexcept>
#include <string>

namespace kavrelrules_54_0 {

void RuntimeController::readNumberAt(ZALRationalNumber& out, const RtInternalIdentifier& id, FieldSlot field) const {
    ZALString text = ABSENT_STRING();
    readStringAt(text, id, field);
    out = ZALRationalNumber::fromString(text, formatOf(field, id.getName()));
}

// Fills the cache on the first state that asks and then answers from it alone, so the references,
// levels and checkLevel of later calls have no effect until the cache is cleared. The cache keeps
// no degree of equality: a pair that is equal only with reservation also gives TRUTH_TRUE.
void RuntimeController::repetitionNotUnique(TruthValue& out, const IterationState& state,
                                            const std::vector<FieldRef>& refs, const std::vector<std::int32_t>& levels,
                                            RepetitionNotUniqueErrorCache& cache, std::int32_t checkLevel) const {
    if (!cache.isFilled()) {
        const Iteration iteration = makeUniquenessIteration(state.getIndices(), levels, checkLevel);
        fillNotUniqueCache(refs, iteration, cache);
        // Marked only after the fill has finished: if the fill throws, the next call starts it
        // again.
        cache.setFilled();
    }
    out = cache.contains(state.getIndices()) ? TRUTH_TRUE : TRUTH_FALSE;
}

// Levels that are not listed stay at the state's own index, so only repetitions within the same
// instance are compared. For indices {2,1,4}, levels {1}, a size of 3 for level 1 and 10 rows, the
// bounds are {2,1,1} to {2,3,10}.
Iteration RuntimeController::makeUniquenessIteration(const std::vector<int>& indices,
                                                     const std::vector<std::int32_t>& levels,
                                                     std::int32_t checkLevel) const {
    if (indices.empty()) throw std::runtime_error("Die Eindeutigkeitspruefung braucht einen Iterationszustand");
    std::vector<int> lower = indices;
    std::vector<int> upper = indices;
    for (const std::int32_t level : levels) {
        if (level < 1 || static_cast<std::size_t>(level) >= indices.size()) {
            throw std::runtime_error("Die Eindeutigkeitspruefung nennt die Ebene " + std::to_string(level) +
                                     " eines Zustands mit " + std::to_string(indices.size()) + " Ebenen");
        }
        lower[static_cast<std::size_t>(level)] = 1;
        // getLevelSize counts from the level after the instance, hence the minus one.
        upper[static_cast<std::size_t>(level)] = static_cast<int>(getLevelSize(static_cast<std::uint64_t>(level - 1)));
    }
    // The last level spans the rows whether it is listed or not; this comes after the loop so that
    // the row count replaces a bound set there.
    lower.back() = 1;
    upper.back() = getRowCount();
    return Iteration(std::move(lower), std::move(upper), &context_->getExistenceIndex(), checkLevel);
}

void RuntimeController::fillNotUniqueCache(const std::vector<FieldRef>& refs, const Iteration& iteration,
                                           RepetitionNotUniqueErrorCache& cache) const {
    // Each repetition is compared with the ones kept before it, so a pair is met once: 4 kept
    // repetitions take 6 comparisons.
    std::vector<std::pair<std::vector<int>, RepetitionValueTuple>> seen;
    for (IterationCursor cursor = iteration.begin(); cursor.hasNext();) {
        const IterationState state = cursor.next();
        RepetitionValueTuple tuple;
        collectValueTuple(state, refs, tuple);
        // An empty tuple means that a value was not admissible or that all were absent; such a
        // repetition is never recorded as a partner.
        if (tuple.texts.empty() && tuple.numbers.empty()) continue;
        for (const auto& [indices, other] : seen) {
            TruthValue same = TRUTH_FALSE;
            compareValueTuples(same, tuple, other);
            if (same != TRUTH_FALSE) cache.addPair(indices, state.getIndices());
        }
        // Kept only after the comparisons, so that no repetition meets itself.
        seen.emplace_back(state.getIndices(), std::move(tuple));
    }
}

void RuntimeController::collectValueTuple(const IterationState& state, const std::vector<FieldRef>& refs,
                                          RepetitionValueTuple& out) const {
    std::vector<std::optional<std::string>>& texts = out.texts;
    std::vector<std::optional<ZALRationalNumber>>& numbers = out.numbers;
    texts.clear();
    numbers.clear();
    bool anySet = false;
    for (const FieldRef& ref : refs) {
        const RtInternalIdentifier id = ReferenceIteration(ref, state).firstIdentifier();
        const std::int32_t p = presence(id, false);
        // One value that is not admissible voids the whole tuple, including the slots already
        // collected.
        if (p == PRESENCE_NOT_ADMISSIBLE) {
            texts.clear();
            numbers.clear();
            return;
        }
        const bool number = isNumberField(id.getName(), *metadata_);
        // An absent value still takes its slot, so that a slot belongs to the same reference in
        // every tuple.
        if (p == PRESENCE_ABSENT) {
            if (number) {
                numbers.emplace_back();
            } else {
                texts.emplace_back();
            }
            continue;
        }
        anySet = true;
        if (number) {
            ZALRationalNumber value = ABSENT_NUMBER();
            readNumberAt(value, id);
            numbers.emplace_back(std::move(value));
        } else {
            std::string value;
            readRawText(value, id);
            texts.emplace_back(std::move(value));
        }
    }
    if (!anySet) {
        texts.clear();
        numbers.clear();
    }
}

// Two tuples match when each slot is empty in both or holds equal values in both. With two slots,
// A and B against A and B gives TRUTH_TRUE, A and empty against A and empty gives
// TRUTH_TRUE_WITH_RESERVATION, and A and empty against A and B gives TRUTH_FALSE.
void RuntimeController::compareValueTuples(TruthValue& out, const RepetitionValueTuple& a,
                                           const RepetitionValueTuple& b) const {
    out = TRUTH_FALSE;
    const std::size_t slots = a.texts.size() + a.numbers.size();
    if (slots == 0 || b.texts.size() + b.numbers.size() == 0) return;
    if (a.texts.size() != b.texts.size() || a.numbers.size() != b.numbers.size()) return;
    std::size_t missing = 0;
    for (std::size_t k = 0; k < a.texts.size(); ++k) {
        if (a.texts[k].has_value() != b.texts[k].has_value()) return;
        if (!a.texts[k].has_value()) {
            ++missing;
        } else if (*a.texts[k] != *b.texts[k]) {
            return;
        }
    }
    for (std::size_t k = 0; k < a.numbers.size(); ++k) {
        if (a.numbers[k].has_value() != b.numbers[k].has_value()) return;
        if (!a.numbers[k].has_value()) {
            ++missing;
        } else if (!ZALRationalNumber::equals(*a.numbers[k], *b.numbers[k])) {
            return;
        }
    }
    // Slots that are empty in both prove nothing on their own; at least one must hold a value.
    if (missing == slots) return;
    out = missing > 0 ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
}

}  // namespace kavrelrules_54_0
