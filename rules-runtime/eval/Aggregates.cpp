// The controller's aggregates over the repetitions that references denote at
// a state (sums, extremes, first values, counts of different values, sums of
// products and counts of present or equal values), the aggregates of values
// already computed, rounding, the level counts and the rule timers.

#include "rules-runtime/eval/Combiners.h"
#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/ReferenceWalks.h"
#include "rules-runtime/eval/RuntimeController.h"
#include "rules-runtime/values/ZALDate.h"
#include "rules-runtime/values/ZALRationalNumber.h"

#include <memory>

namespace kavrelrules_54_0 {

namespace {

// Wraps a count with the two flags that tell a rule how far to rely on it. The counting methods
// below raise the first when repetitions may have been missed, and both when a filter had a hand
// in the result.
ZALRationalNumber count(std::int32_t n, bool mayBeTooLow, bool mayBeTooHigh) {
    return ZALRationalNumber::fromInt(n, false, mayBeTooLow, mayBeTooHigh, false);
}

}  // namespace

// ---------------------------------------------------------------------------
// Aggregates over repetitions

void RuntimeController::sumOverRepetitions(ZALRationalNumber& out, const IterationState& state,
                                           const std::vector<FieldRef>& refs) const {
    // The combiner is made anew for each call, so nothing carries over between aggregates. combine
    // does the walking over the references and the combiner decides what becomes of the values;
    // the methods that follow differ in the combiner and the last argument.
    SummeCombiner combiner;
    combine(*this, out, state, refs, combiner, true);
}

void RuntimeController::maxOfValues(ZALRationalNumber& out, const IterationState& state,
                                    const std::vector<FieldRef>& refs) const {
    MaxWertCombiner combiner;
    combine(*this, out, state, refs, combiner, true);
}

void RuntimeController::minOfValues(ZALRationalNumber& out, const IterationState& state,
                                    const std::vector<FieldRef>& refs) const {
    MinWertCombiner combiner;
    combine(*this, out, state, refs, combiner, true);
}

void RuntimeController::latestDate(ZALDate& out, const IterationState& state, const std::vector<FieldRef>& refs) const {
    // Dates go through MaxValueCombiner and MinValueCombiner, whereas numbers use MaxWertCombiner
    // and MinWertCombiner; the two pairs are not interchangeable here.
    MaxValueCombiner combiner;
    combine(*this, out, state, refs, combiner, true);
}

void RuntimeController::earliestDate(ZALDate& out, const IterationState& state,
                                     const std::vector<FieldRef>& refs) const {
    MinValueCombiner combiner;
    combine(*this, out, state, refs, combiner, true);
}

void RuntimeController::countDistinctNumbers(ZALRationalNumber& out, const IterationState& state,
                                             const std::vector<FieldRef>& refs) const {
    // The template argument fixes the type in which values are read as different, while the result
    // is a number for numbers, strings and dates alike.
    NumberOfDifferentValuesCombiner<ZALRationalNumber> combiner;
    combine(*this, out, state, refs, combiner, true);
}

void RuntimeController::countDistinctStrings(ZALRationalNumber& out, const IterationState& state,
                                             const std::vector<FieldRef>& refs) const {
    NumberOfDifferentValuesCombiner<ZALString> combiner;
    combine(*this, out, state, refs, combiner, true);
}

void RuntimeController::countDistinctDates(ZALRationalNumber& out, const IterationState& state,
                                           const std::vector<FieldRef>& refs) const {
    NumberOfDifferentValuesCombiner<ZALDate> combiner;
    combine(*this, out, state, refs, combiner, true);
}

void RuntimeController::firstNumber(ZALRationalNumber& out, const IterationState& state,
                                    const std::vector<FieldRef>& refs) const {
    // The four methods for a first value pass false as the last argument of combine, where the
    // sums, extremes and distinct counts pass true. Keep the four alike when changing one.
    FirstValueCombinerNumber combiner;
    combine(*this, out, state, refs, combiner, false);
}

void RuntimeController::firstString(ZALString& out, const IterationState& state,
                                    const std::vector<FieldRef>& refs) const {
    FirstValueCombinerString combiner;
    combine(*this, out, state, refs, combiner, false);
}

void RuntimeController::firstDate(ZALDate& out, const IterationState& state, const std::vector<FieldRef>& refs) const {
    FirstValueCombinerDate combiner;
    combine(*this, out, state, refs, combiner, false);
}

void RuntimeController::firstDateRange(ZALDateRange& out, const IterationState& state,
                                       const std::vector<FieldRef>& refs) const {
    FirstValueCombinerDateRange combiner;
    combine(*this, out, state, refs, combiner, false);
}

// Multiplies the k-th repetition of the first reference by the k-th of the last one and adds up
// the products, stopping when the shorter walk ends. With 2, 3 on one side and 10, 20, 30 on the
// other the result is 2*10 + 3*20 = 80, and the 30 is not read. References between the two add no
// factor but can still raise the flag.
void RuntimeController::sumOfProducts(ZALRationalNumber& out, const IterationState& state,
                                      const std::vector<FieldRef>& refs) const {
    ZALRationalNumber sum = ZALRationalNumber::fromInt(0, false, false, false, false);
    // Without references the sum is a plain 0 with no flag set. Leaving here also protects front()
    // and back() below, which need a non-empty list.
    if (refs.empty()) {
        out = sum;
        return;
    }
    bool flag = false;
    // Each walk sits in its own allocation, so its address stays fixed while the list is filled.
    std::vector<std::unique_ptr<ReferenceIteration>> walks;
    walks.reserve(refs.size());
    for (const FieldRef& ref : refs) {
        walks.push_back(std::make_unique<ReferenceIteration>(ref, state));
        // The cap has to stand to the left of the "or": it changes the walk, and behind the filter
        // test it would be skipped for filtered references.
        if (capReferenceLevels(*walks.back()) || ref.filter() != nullptr) flag = true;
    }
    ReferenceCursor first = walks.front()->begin();
    ReferenceCursor last = walks.back()->begin();
    while (first.hasNext() && last.hasNext()) {
        const RtInternalIdentifier a = first.next();
        const RtInternalIdentifier b = last.next();
        // One inadmissible identifier on either side makes the whole result absent, and the sum
        // gathered so far is dropped.
        if (!isAdmissible(a, false) || !isAdmissible(b, false)) {
            out = ABSENT_NUMBER();
            return;
        }
        // Both factors start out absent in each round, so no number of the previous pair can slip
        // into this product.
        ZALRationalNumber x = ABSENT_NUMBER();
        ZALRationalNumber y = ABSENT_NUMBER();
        readNumberFromEntry(x, a);
        readNumberFromEntry(y, b);
        sum = ZALRationalNumber::add(sum, ZALRationalNumber::multiply(x, y));
    }
    // After a cap or a filter just the value of the sum is kept and two flags are set on it;
    // otherwise the sum leaves with whatever flags the additions gave it.
    out = flag ? ZALRationalNumber::fromParts(sum.value(), false, true, true, false) : sum;
}

void RuntimeController::countPresent(ZALRationalNumber& out, const IterationState& state,
                                     const std::vector<FieldRef>& refs) const {
    std::int32_t present = 0;
    // Counts positions in 64 bits, since it adds up whole walks, while the hits are kept in 32.
    std::int64_t positions = 0;
    bool filtered = false;
    for (const FieldRef& ref : refs) {
        ReferenceIteration walk(ref, state);
        // Taken before the cap and the existence index, so that positions which those leave out
        // still enter the total and can mark the count as possibly too low.
        positions += walk.count();
        capReferenceLevels(walk);
        walk.installExistenceIndex(*context_);
        for (ReferenceCursor cursor = walk.begin(); cursor.hasNext();) {
            const RtInternalIdentifier id = cursor.next();
            std::int32_t p = presence(id, false);
            // A repetition that is absent at the first query gets a second one with the other
            // setting before it is given up as absent.
            if (p == PRESENCE_ABSENT) p = presence(id, true);
            if (p == PRESENCE_NOT_ADMISSIBLE) {
                out = ABSENT_NUMBER();
                return;
            }
            if (p == PRESENCE_PRESENT) {
                ++present;
                // A filter matters to the flags only once a present value was found through it; a
                // filtered reference without a hit leaves this unset.
                if (ref.filter() != nullptr) filtered = true;
            }
        }
    }
    // With 5 positions and 3 present values the result is 3, marked as possibly too low; with 5 of
    // 5 it carries no mark. If a filtered reference contributed a hit, it is marked in both
    // directions, whatever the positions say.
    out = filtered ? count(present, true, true) : count(present, positions > present, false);
}

void RuntimeController::countPresentInGroups(ZALRationalNumber& out, const IterationState& state,
                                             const FieldRefGroups& groups) const {
    std::int32_t rows = 0;
    std::int64_t total = 0;
    for (const auto& [leading, members] : groups) {
        MultiReferenceIteration walk(leading, members, state);
        // As in countPresent, the total is taken before the walk is narrowed, here to what the
        // context holds.
        total += walk.count();
        walk.restrictToContext(*context_);
        // An identifier with an empty name marks the end of the walk.
        for (RtInternalIdentifier id = walk.next(); !id.getName().empty(); id = walk.next()) {
            const std::int32_t p = presence(id, false);
            if (p == PRESENCE_NOT_ADMISSIBLE) {
                out = ABSENT_NUMBER();
                return;
            }
            if (p == PRESENCE_PRESENT) {
                ++rows;
                // The first present member settles its row, so the walk jumps to the next row and
                // a row with several present members counts once. When there is no further row,
                // this group is finished. Absent members simply let the walk go on.
                if (!walk.advanceRow()) break;
            }
        }
    }
    out = count(rows, total > rows, false);
}

namespace {

// The count of present repetitions whose value the test accepts.
template <class Equal>
void countEqual(const RuntimeController& c, ZALRationalNumber& out, const IterationState& state,
                const std::vector<FieldRef>& refs, Equal&& equal) {
    // Unlike countPresent, no positions are totalled: the flag for a count that may be too low is
    // raised directly, by a filter, by a cap or by an absent repetition. A present value that
    // differs leaves the flags alone.
    std::int32_t n = 0;
    bool low = false;
    bool filterHit = false;
    for (const FieldRef& ref : refs) {
        if (ref.filter() != nullptr) low = true;
        ReferenceIteration walk(ref, state);
        // The cap must run for each reference because it changes the walk, so it is called on its
        // own and not joined to the filter test above.
        if (c.capReferenceLevels(walk)) low = true;
        for (ReferenceCursor cursor = walk.begin(); cursor.hasNext();) {
            const RtInternalIdentifier id = cursor.next();
            const std::int32_t p = c.presence(id, false);
            if (p == PRESENCE_NOT_ADMISSIBLE) {
                out = ABSENT_NUMBER();
                return;
            }
            if (p == PRESENCE_ABSENT) {
                low = true;
            } else if (equal(id)) {
                ++n;
                if (ref.filter() != nullptr) filterHit = true;
            }
        }
    }
    // Of three unfiltered repetitions, one equal, one different and one absent, the result is 1
    // and possibly too low. If the equal one came through a filter, the count may be too high as
    // well.
    out = filterHit ? count(n, true, true) : count(n, low, false);
}

}  // namespace

void RuntimeController::countEqualText(ZALRationalNumber& out, const std::string& text, const IterationState& state,
                                       const std::vector<FieldRef>& refs) const {
    // Compares the raw text character by character, so two spellings of one number differ here;
    // countEqualNumber compares the numbers instead. The captures by reference are fine because
    // the test runs within this call.
    countEqual(*this, out, state, refs, [&](const RtInternalIdentifier& id) {
        std::string value;
        readRawText(value, id);
        return value == text;
    });
}

void RuntimeController::countEqualNumber(ZALRationalNumber& out, const ZALRationalNumber& number,
                                         const IterationState& state, const std::vector<FieldRef>& refs) const {
    countEqual(*this, out, state, refs, [&](const RtInternalIdentifier& id) {
        // Starts absent for each repetition, so a number read earlier cannot be compared a second
        // time.
        ZALRationalNumber value = ABSENT_NUMBER();
        readNumberAt(value, id);
        return ZALRationalNumber::equals(value, number);
    });
}

// ---------------------------------------------------------------------------
// Aggregates of computed values

void RuntimeController::maxOfSet(ZALRationalNumber& out, const RuleNumberSet& values) const {
    // The values are already computed, so neither state nor references are needed. It is the same
    // combiner that maxOfValues uses, which keeps both maxima under one rule.
    MaxWertCombiner combiner;
    combineValues(out, values, combiner);
}

void RuntimeController::minOfSet(ZALRationalNumber& out, const RuleNumberSet& values) const {
    MinWertCombiner combiner;
    combineValues(out, values, combiner);
}

void RuntimeController::maxOverRepetitions(ZALRationalNumber& out, const RuleNumberMultiset& values) const {
    MaxWertCombiner combiner;
    combineValues(out, values, combiner);
}

void RuntimeController::minOverRepetitions(ZALRationalNumber& out, const RuleNumberMultiset& values) const {
    MinWertCombiner combiner;
    combineValues(out, values, combiner);
}

void RuntimeController::latestDateOfList(ZALDate& out, const std::vector<ZALDate>& values) const {
    // The same combiners as in latestDate and earliestDate, applied to a finished list.
    MaxValueCombiner combiner;
    combineValues(out, values, combiner);
}

void RuntimeController::earliestDateOfList(ZALDate& out, const std::vector<ZALDate>& values) const {
    MinValueCombiner combiner;
    combineValues(out, values, combiner);
}

// ---------------------------------------------------------------------------
// Rounding

void RuntimeController::roundMode0(ZALRationalNumber& out, const ZALRationalNumber& number,
                                   std::uint32_t places) const {
    // The arithmetic of each mode lies in ZALRationalNumber; these methods pass the number and the
    // places through unchanged.
    out = ZALRationalNumber::roundMode0(number, places);
}

void RuntimeController::roundMode3(ZALRationalNumber& out, const ZALRationalNumber& number,
                                   std::uint32_t places) const {
    out = ZALRationalNumber::roundMode3(number, places);
}

void RuntimeController::roundMode4(ZALRationalNumber& out, const ZALRationalNumber& number,
                                   std::uint32_t places) const {
    out = ZALRationalNumber::roundMode4(number, places);
}

void RuntimeController::readRoundMode0(ZALRationalNumber& out, const RtInternalIdentifier& id,
                                       std::uint32_t places) const {
    // If the read leaves the value untouched, an absent number is what gets rounded. The other two
    // reading variants follow the same pattern and differ in the mode alone.
    ZALRationalNumber value = ABSENT_NUMBER();
    readNumberAt(value, id);
    out = ZALRationalNumber::roundMode0(value, places);
}

void RuntimeController::readRoundMode3(ZALRationalNumber& out, const RtInternalIdentifier& id,
                                       std::uint32_t places) const {
    ZALRationalNumber value = ABSENT_NUMBER();
    readNumberAt(value, id);
    out = ZALRationalNumber::roundMode3(value, places);
}

void RuntimeController::readRoundMode4(ZALRationalNumber& out, const RtInternalIdentifier& id,
                                       std::uint32_t places) const {
    ZALRationalNumber value = ABSENT_NUMBER();
    readNumberAt(value, id);
    out = ZALRationalNumber::roundMode4(value, places);
}

void RuntimeController::absoluteValue(ZALRationalNumber& out, const ZALRationalNumber& number) const {
    out = ZALRationalNumber::abs(number);
}

void RuntimeController::readAbsoluteValue(ZALRationalNumber& out, const IterationState& state,
                                          const FieldRef& ref) const {
    // Reads by state and reference, where the rounding variants above take a finished identifier.
    ZALRationalNumber value = ABSENT_NUMBER();
    readNumber(value, state, ref);
    out = ZALRationalNumber::abs(value);
}

// ---------------------------------------------------------------------------
// Rule timers

RuntimeController::TimeStamp& RuntimeController::startRuleTimer(TimeStamp& out) const {
    // With info disabled the logger answers a default time point, and logRuleTime then writes
    // nothing, so rules can call both without asking for the level. The returned reference is the
    // argument itself.
    out = logger_->startTimer();
    return out;
}

void RuntimeController::logRuleTime(const std::string& ruleId, std::int32_t index, const TimeStamp& start) const {
    logger_->logRuleTime(ruleId, index, start);
}

}  // namespace kavrelrules_54_0
