// The controller's comparisons by operator code with the handling of empty
// and inadmissible operands, the pattern test, set membership of one field,
// the predefined-type tests, enumeration categories, the value-set tests over
// references, repeated values and overlapping date ranges.

#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/ReferenceWalks.h"
#include "rules-runtime/eval/RuntimeController.h"
#include "rules-runtime/formats/FormatDefinitionString.h"
#include "rules-runtime/formats/FormatDefinitionVordefiniert.h"
#include "rules-runtime/formats/MetaDataValidierungIntern.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/values/Compare.h"
#include "rules-runtime/values/DateRangeText.h"
#include "rules-runtime/values/Pattern.h"
#include "rules-runtime/values/ZALDate.h"
#include "rules-runtime/values/ZALRationalNumber.h"

#include <stdexcept>

namespace kavrelrules_54_0 {

namespace {

// The operator code that turns the pattern test round; every other code asks for a match.
constexpr int kNotMatching = 12;

bool isMarkedOrAbsent(const ZALValue& value) { return value.isMarkedEmpty() || value.isAbsent(); }

bool hasBoundMark(const ZALRationalNumber& n) { return n.mayBeTooLow() || n.mayBeTooHigh(); }

TruthValue truthOf(bool holds) { return holds ? TRUTH_TRUE : TRUTH_FALSE; }

const FieldRef& firstOf(const std::vector<FieldRef>& refs) {
    // An empty list raises an exception here, as front() on an empty vector would be undefined.
    if (refs.empty()) throw std::out_of_range("invalid vector subscript");
    return refs.front();
}

// 2 when false or an operand is absent; else 1 when one is marked empty, else 0.
TruthValue dateTruth(bool holds, const ZALValue& a, const ZALValue& b) {
    // A comparison that fails stays false even when an operand is marked empty; the mark only
    // weakens a true result.
    if (!holds || a.isAbsent() || b.isAbsent()) return TRUTH_FALSE;
    return a.isMarkedEmpty() || b.isMarkedEmpty() ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
}

}  // namespace

// ---------------------------------------------------------------------------
// Comparisons

TruthValue RuntimeController::evalNumberComparison(TruthValue& out, const int& code, const ZALRationalNumber& a,
                                                   const ZALRationalNumber& b) const {
    // The result is written to out and returned as well, as in the other truth-valued methods
    // here. Absent or marked numbers get no test at this place; compareNumbers receives them as
    // they are.
    return out = compareNumbers(code, a, b);
}

TruthValue RuntimeController::evalDateComparison(TruthValue& out, const int& code, const ZALDate& a,
                                                 const ZALDate& b) const {
    // The comparison is made first, so that an unsupported code raises whatever the marks.
    const bool holds = compareDateTimes(code, a.value(), b.value());
    return out = dateTruth(holds, a, b);
}

TruthValue RuntimeController::evalDateRangeComparison(TruthValue& out, const int& code, const ZALDateRange& a,
                                                      const ZALDateRange& b) const {
    // As with single dates, the comparison comes before the look at the marks, so that it runs for
    // absent ranges too.
    const bool holds = compareDateRanges(code, a, b);
    return out = dateTruth(holds, a, b);
}

TruthValue RuntimeController::evalStringComparison(TruthValue& out, const int& code, const ZALString& a,
                                                   const ZALString& b) const {
    // Strings differ from dates: a marked operand gives false, not a reservation, and that holds
    // for a code asking for inequality as well. The code is not looked at in this case.
    if (isMarkedOrAbsent(a) || isMarkedOrAbsent(b)) return out = TRUTH_FALSE;
    return out = truthOf(compareStrings(code, a.text(), b.text()));
}

TruthValue RuntimeController::evalLiteralComparison(TruthValue& out, const int& code, const ZALString& a,
                                                    const std::string& b) const {
    // Only the field side can be empty in this sense. An empty literal is an ordinary text and is
    // compared as such.
    if (isMarkedOrAbsent(a)) return out = TRUTH_FALSE;
    return out = truthOf(compareStrings(code, a.text(), b));
}

TruthValue RuntimeController::evalTextToStringComparison(TruthValue& out, const int& code, const std::string& a,
                                                         const ZALString& b) const {
    // The mirror of evalLiteralComparison: the operands keep their order, which matters for codes
    // that ask for less or greater.
    if (isMarkedOrAbsent(b)) return out = TRUTH_FALSE;
    return out = truthOf(compareStrings(code, a, b.text()));
}

TruthValue RuntimeController::evalTextComparison(TruthValue& out, const int& code, const std::string& a,
                                                 const std::string& b) const {
    // Plain texts carry no marks, so an empty text takes part in the comparison like any other.
    return out = truthOf(compareStrings(code, a, b));
}

TruthValue RuntimeController::matchesPattern(TruthValue& out, const int& code, const ZALString& value,
                                             const std::string& pattern) const {
    // A missing value gives false for both directions, so "does not match" is not true merely
    // because nothing was entered.
    if (!value.hasValue()) return out = TRUTH_FALSE;
    // The whole value has to match: "12a" does not match the pattern [0-9]+, so code 12 gives true
    // for it and other codes give false.
    const bool matches = RegexMatcher(cachedPattern(pattern), value.text()).matchesWhole();
    return out = truthOf(code == kNotMatching ? !matches : matches);
}

// ---------------------------------------------------------------------------
// Membership of one field's value

TruthValue RuntimeController::isOneOf(TruthValue& out, const IterationState& state, const FieldRef& ref,
                                      const RuleStringSet& set) const {
    ZALString s = ABSENT_STRING();
    readString(s, state, ref);
    // The test for a value comes first, so a field without one is no member even if the set holds
    // an absent or marked entry.
    return out = truthOf(s.hasValue() && set.count(s) != 0);
}

TruthValue RuntimeController::isNotOneOf(TruthValue& out, const IterationState& state, const FieldRef& ref,
                                         const RuleStringSet& set) const {
    ZALString s = ABSENT_STRING();
    readString(s, state, ref);
    // This is not the negation of isOneOf: a field without a value gives false in both.
    if (!s.hasValue() || set.count(s) != 0) return out = TRUTH_FALSE;
    // Reached only when the value is not in the set. The first special member in set order
    // decides: absent gives false, marked empty gives a reservation. With the set "A" and a marked
    // member, the value "B" yields the reservation and "A" has already yielded false.
    for (const ZALString& member : set) {
        if (member.isAbsent()) return out = TRUTH_FALSE;
        if (member.isMarkedEmpty()) return out = TRUTH_TRUE_WITH_RESERVATION;
    }
    return out = TRUTH_TRUE;
}

TruthValue RuntimeController::isOneOfNumbers(TruthValue& out, const IterationState& state, const FieldRef& ref,
                                             const RuleNumberSet& set) const {
    RtInternalIdentifier id("", {}, -2);
    toInternalIdentifier(id, state, ref);
    std::string text;
    readRawText(text, id);
    // An empty text stands for no value and must not reach the number conversion.
    if (text.empty()) return out = TRUTH_FALSE;
    const ZALRationalNumber n = ZALRationalNumber::fromLiteral(text);
    for (const ZALRationalNumber& member : set) {
        // The members are compared one by one, because a plain lookup could not leave out absent
        // numbers and those that may be too low or too high. A 5 with such a mark does not make
        // the text "5" a member.
        if (ZALRationalNumber::equals(member, n) && !member.isAbsent() && !hasBoundMark(member)) {
            return out = TRUTH_TRUE;
        }
    }
    return out = TRUTH_FALSE;
}

TruthValue RuntimeController::isNotOneOfNumbers(TruthValue& out, const IterationState& state, const FieldRef& ref,
                                                const RuleNumberSet& set) const {
    RtInternalIdentifier id("", {}, -2);
    toInternalIdentifier(id, state, ref);
    std::string text;
    readRawText(text, id);
    if (text.empty()) return out = TRUTH_FALSE;
    const ZALRationalNumber n = ZALRationalNumber::fromLiteral(text);
    // Remembered rather than returned, since a later member may still equal the value and make the
    // result false.
    bool reservation = false;
    for (const ZALRationalNumber& member : set) {
        if (member.isAbsent()) return out = TRUTH_FALSE;
        // A number with a bound mark can neither confirm nor rule out equality, so it is not
        // compared. With a marked 3 and an exact 7, the text "7" gives false and "8" gives true
        // with reservation; without the marked 3, "8" gives plain true.
        if (hasBoundMark(member)) {
            reservation = true;
            continue;
        }
        if (ZALRationalNumber::equals(member, n)) return out = TRUTH_FALSE;
    }
    return out = reservation ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
}

TruthValue RuntimeController::isValidPredefined(TruthValue& out, const IterationState& state, const FieldRef& ref,
                                                const std::string& typeName) const {
    RtInternalIdentifier id("", {}, -2);
    toInternalIdentifier(id, state, ref);
    // Absent and inadmissible fields both end here with false, so the type check sees present
    // values only.
    if (presence(id, false) != PRESENCE_PRESENT) return out = TRUTH_FALSE;
    const FormatDefinitionVordefiniert format(-1, -1, typeName);
    // Parameters may be missing; the format check then gets a null pointer for its reference data.
    const IDefdatenSteuernummer* referenceData = parameters_ != nullptr ? parameters_->defdatenSteuernummer : nullptr;
    // A result of 0 from checkValue means that the value fits the type.
    return out = truthOf(format.checkValue(context_->getValue(id), referenceData) == 0);
}

TruthValue RuntimeController::isInvalidPredefined(TruthValue& out, const IterationState& state, const FieldRef& ref,
                                                  const std::string& typeName) const {
    RtInternalIdentifier id("", {}, -2);
    toInternalIdentifier(id, state, ref);
    // The same condition as in isValidPredefined. A field that is not present is therefore neither
    // valid nor invalid, and the two methods are no negations of each other.
    if (presence(id, false) != PRESENCE_PRESENT) return out = TRUTH_FALSE;
    const FormatDefinitionVordefiniert format(-1, -1, typeName);
    const IDefdatenSteuernummer* referenceData = parameters_ != nullptr ? parameters_->defdatenSteuernummer : nullptr;
    return out = truthOf(format.checkValue(context_->getValue(id), referenceData) != 0);
}

TruthValue RuntimeController::isNotInCategory(TruthValue& out, const IterationState& state,
                                              const std::vector<FieldRef>& refs,
                                              const std::vector<ZALString>& categories) const {
    std::vector<std::string> texts;
    texts.reserve(categories.size());
    for (const ZALString& category : categories) {
        // One marked, absent or empty category makes the whole test false, before the field is
        // read.
        if (isMarkedOrAbsent(category) || category.text().empty()) return out = TRUTH_FALSE;
        texts.push_back(category.text());
    }
    // Only the first reference is tested; further ones are ignored, and an empty list raises the
    // exception of firstOf.
    const FieldRef& ref = firstOf(refs);
    ZALString s = ABSENT_STRING();
    readString(s, state, ref);
    if (isMarkedOrAbsent(s) || s.text().empty()) return out = TRUTH_FALSE;
    // The cast gives null when the field has no string format. No category can then contain the
    // value, so the result is true.
    const auto* format = dynamic_cast<const FormatDefinitionString*>(metadata_->getFormatDefinition(ref.name()));
    const bool inCategories = format != nullptr && format->getCategoryValues(texts).count(s.text()) != 0;
    return out = truthOf(!inCategories);
}

// ---------------------------------------------------------------------------
// Value sets over references

bool RuntimeController::isNumericField(const std::string& name) const { return isNumberField(name, *metadata_); }

RuleNumberSet RuntimeController::toNumberSet(const TextSet& texts, bool isNumeric) const {
    RuleNumberSet numbers;
    // Text fields get an empty set, since their texts need not be numbers. inSets must be called
    // with the same isNumeric, or it would search the wrong set.
    if (!isNumeric) return numbers;
    for (const std::string& text : texts) numbers.insert(ZALRationalNumber::fromLiteral(text));
    return numbers;
}

namespace {

// The present identifier's value is in the sets: its number for a number
// field, else its text.
bool inSets(const RuntimeController& c, const RtInternalIdentifier& id, const RuleNumberSet& numbers,
            const TextSet& texts, bool isNumeric) {
    // The caller has already found the field present, so the value is read without another test
    // here.
    if (isNumeric) {
        ZALRationalNumber value = ABSENT_NUMBER();
        c.readNumberAt(value, id);
        return numbers.count(value) != 0;
    }
    std::string text;
    c.readRawText(text, id);
    return texts.count(text) != 0;
}

// A walk with every level capped at the context's bound of that level (the
// row level of a field key left as it is); *capped when a bound was lowered.
template <class Visit>
bool visitCappedToContext(const RuntimeController& c, const FieldRef& ref, const IterationState& state, bool& capped,
                          Visit&& visit) {
    ReferenceIteration walk(ref, state);
    const DataAccessContext& context = *c.getDataAccessContext();
    std::size_t levels = walk.levelCount();
    // The last level of a field key is its row level, so it is left out: of three levels only 0
    // and 1 are capped.
    if (walk.isFieldKey() && levels > 0) --levels;
    for (std::size_t k = 0; k < levels; ++k) {
        // capped is only ever set, not cleared, so a caller can collect it over several references
        // in one variable.
        if (walk.capUpper(k, context.getLevelSizeWithUsb(k))) capped = true;
    }
    for (ReferenceCursor cursor = walk.begin(); cursor.hasNext();) {
        // The first true of the visitor ends the walk. False from this function means that the
        // walk ran to its end.
        if (visit(cursor.next())) return true;
    }
    return false;
}

}  // namespace

bool RuntimeController::valueInSet(const RtInternalIdentifier& id, const RuleNumberSet& numbers, const TextSet& texts,
                                   bool isNumeric) const {
    // A field that is not present is false here and in valueNotInSet alike. Both therefore speak
    // of existing values only, and one cannot be replaced by the negation of the other.
    return presence(id, false) == PRESENCE_PRESENT && inSets(*this, id, numbers, texts, isNumeric);
}

bool RuntimeController::valueNotInSet(const RtInternalIdentifier& id, const RuleNumberSet& numbers,
                                      const TextSet& texts, bool isNumeric) const {
    return presence(id, false) == PRESENCE_PRESENT && !inSets(*this, id, numbers, texts, isNumeric);
}

TruthValue RuntimeController::anyValueInSets(TruthValue& out, const IterationState& state,
                                             const std::vector<FieldRef>& refs, const RuleNumberSet& numbers,
                                             const TextSet& texts, bool reservation, bool isNumeric) const {
    TruthValue r = TRUTH_FALSE;
    // With no texts nothing can be found, so the walks are spared. The number set is not asked,
    // because the callers here derive it from the same texts.
    if (!texts.empty()) {
        for (const FieldRef& ref : refs) {
            if (visitReference(
                    *this, ref, state, WalkBound::CappedWithExistenceIndex,
                    [&](const RtInternalIdentifier& id) { return valueInSet(id, numbers, texts, isNumeric); })) {
                // A hit through a filter counts with reservation, but only for a repeatable
                // reference. The first hit ends the search, so a later reference that would give
                // plain true is not tried.
                r = ref.isRepeatable() && ref.filter() != nullptr ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
                break;
            }
        }
    }
    // The caller's reservation weakens a true result but leaves a false one as it is.
    return out = reservation && r != TRUTH_FALSE ? TRUTH_TRUE_WITH_RESERVATION : r;
}

TruthValue RuntimeController::anyValueNotInSets(TruthValue& out, const IterationState& state,
                                                const std::vector<FieldRef>& refs, const RuleNumberSet& numbers,
                                                const TextSet& texts, bool reservation, bool isNumeric) const {
    TruthValue r = TRUTH_FALSE;
    // No shortcut for empty sets here: against an empty set, a present value is a value outside it
    // and makes the result true.
    for (const FieldRef& ref : refs) {
        if (visitReference(*this, ref, state, WalkBound::Capped, [&](const RtInternalIdentifier& id) {
                return valueNotInSet(id, numbers, texts, isNumeric);
            })) {
            r = ref.isRepeatable() && ref.filter() != nullptr ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
            break;
        }
    }
    return out = reservation && r != TRUTH_FALSE ? TRUTH_TRUE_WITH_RESERVATION : r;
}

TruthValue RuntimeController::anyValueNotInSets(TruthValue& out, bool skip, const IterationState& state,
                                                const std::vector<FieldRef>& refs, const RuleNumberSet& numbers,
                                                const TextSet& texts, bool reservation, bool isNumeric) const {
    // skip decides before any reference is walked, and out is still written.
    if (skip) return out = TRUTH_FALSE;
    return anyValueNotInSets(out, state, refs, numbers, texts, reservation, isNumeric);
}

TruthValue RuntimeController::noValueInSets(TruthValue& out, const IterationState& state,
                                            const std::vector<FieldRef>& refs, const RuleNumberSet& numbers,
                                            const TextSet& texts, bool reservation, bool isNumeric) const {
    // Collects the reasons why a true result is not certain: a filter, a bound lowered by the
    // context, or an absent value.
    bool flag = false;
    for (const FieldRef& ref : refs) {
        if (ref.filter() != nullptr) flag = true;
        const bool decided = visitCappedToContext(*this, ref, state, flag, [&](const RtInternalIdentifier& id) {
            const std::int32_t p = presence(id, false);
            // An absent value does not contradict the statement, so the walk goes on and only the
            // certainty is lost.
            if (p == PRESENCE_ABSENT) {
                flag = true;
                return false;
            }
            // An inadmissible value ends the search like a hit. Against the set "B", the values
            // "A" and absent give true with reservation, "A" and "B" give false, and "A" alone
            // gives plain true if no filter or lowered bound is involved.
            return p == PRESENCE_NOT_ADMISSIBLE || inSets(*this, id, numbers, texts, isNumeric);
        });
        if (decided) return out = TRUTH_FALSE;
    }
    // With an empty list of references flag stays false, so the result is true unless the caller
    // brings a reservation.
    const TruthValue r = flag ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
    return out = reservation ? TRUTH_TRUE_WITH_RESERVATION : r;
}

TruthValue RuntimeController::noValueInSets(TruthValue& out, bool skip, const IterationState& state,
                                            const std::vector<FieldRef>& refs, const RuleNumberSet& numbers,
                                            const TextSet& texts, bool reservation, bool isNumeric) const {
    // A skipped test is false here too, not true, although the statement is a negative one.
    if (skip) return out = TRUTH_FALSE;
    return noValueInSets(out, state, refs, numbers, texts, reservation, isNumeric);
}

bool RuntimeController::collectPresentTexts(const IterationState& state, const std::vector<FieldRef>& refs,
                                            TextSet& texts) const {
    bool reservation = false;
    for (const FieldRef& ref : refs) {
        visitReference(*this, ref, state, WalkBound::CappedWithExistenceIndex, [&](const RtInternalIdentifier& id) {
            // The visitor returns false for every identifier, so that the walk is not ended early
            // and the texts of all references are gathered.
            if (presence(id, false) != PRESENCE_PRESENT) return false;
            std::string text;
            readRawText(text, id);
            texts.insert(std::move(text));
            // A filter counts only once a value has come through it; collectValueTexts is stricter
            // and counts the filter as such.
            if (ref.filter() != nullptr) reservation = true;
            return false;
        });
    }
    return reservation;
}

bool RuntimeController::noValuePresent(const IterationState& state, const std::vector<FieldRef>& refs) const {
    // The walk stops at the first present value, so the cost is small when the fields are filled.
    return !visitReferences(
        *this, refs, state, WalkBound::Capped,
        [&](const FieldRef&, const RtInternalIdentifier& id) { return presence(id, false) == PRESENCE_PRESENT; });
}

bool RuntimeController::collectValueTexts(const IterationState& state, const std::vector<FieldRef>& refs,
                                          TextSet& texts, bool& reservation) const {
    for (const FieldRef& ref : refs) {
        // Raised even if the filter lets no value through, since a value held back could have
        // belonged to the set. The parameter is not cleared here; the caller starts it with false.
        if (ref.filter() != nullptr) reservation = true;
        const bool inadmissible =
            visitCappedToContext(*this, ref, state, reservation, [&](const RtInternalIdentifier& id) {
                const std::int32_t p = presence(id, false);
                // One inadmissible value makes the collection unusable. The texts gathered so far
                // stay in the set, and the callers drop them when false comes back.
                if (p == PRESENCE_NOT_ADMISSIBLE) return true;
                if (p == PRESENCE_ABSENT) {
                    reservation = true;
                    return false;
                }
                std::string text;
                readRawText(text, id);
                texts.insert(std::move(text));
                return false;
            });
        if (inadmissible) return false;
    }
    return true;
}

TruthValue RuntimeController::anyValueAmong(TruthValue& out, const IterationState& state,
                                            const std::vector<FieldRef>& refs,
                                            const std::vector<FieldRef>& otherRefs) const {
    // The first field of refs decides for the whole comparison whether numbers or texts are
    // compared; the kind of the other references is not asked.
    const bool isNumeric = isNumericField(firstOf(refs).name());
    TextSet texts;
    const bool reservation = collectPresentTexts(state, otherRefs, texts);
    // Inadmissible values among the other references were passed over while collecting, unlike in
    // the two methods below, where they make the result false.
    return anyValueInSets(out, state, refs, toNumberSet(texts, isNumeric), texts, reservation, isNumeric);
}

TruthValue RuntimeController::anyValueNotAmong(TruthValue& out, const IterationState& state,
                                               const std::vector<FieldRef>& refs,
                                               const std::vector<FieldRef>& otherRefs) const {
    const bool isNumeric = isNumericField(firstOf(refs).name());
    // Without a present value in refs the result is false anyway, so the other references need not
    // be read.
    if (noValuePresent(state, refs)) return out = TRUTH_FALSE;
    TextSet texts;
    bool reservation = false;
    // The set has to be complete to say that a value is not in it, which an inadmissible value
    // prevents.
    if (!collectValueTexts(state, otherRefs, texts, reservation)) return out = TRUTH_FALSE;
    return anyValueNotInSets(out, state, refs, toNumberSet(texts, isNumeric), texts, reservation, isNumeric);
}

TruthValue RuntimeController::noValueAmong(TruthValue& out, const IterationState& state,
                                           const std::vector<FieldRef>& refs,
                                           const std::vector<FieldRef>& otherRefs) const {
    const bool isNumeric = isNumericField(firstOf(refs).name());
    TextSet texts;
    bool reservation = false;
    if (!collectValueTexts(state, otherRefs, texts, reservation)) return out = TRUTH_FALSE;
    // There is no test for present values as in anyValueNotAmong: when the fields of refs are all
    // absent, the result is true with reservation.
    return noValueInSets(out, state, refs, toNumberSet(texts, isNumeric), texts, reservation, isNumeric);
}

TruthValue RuntimeController::anyValueIn(TruthValue& out, const IterationState& state,
                                         const std::vector<FieldRef>& refs, const TextSet& texts) const {
    const bool isNumeric = isNumericField(firstOf(refs).name());
    // A fixed set of texts carries no doubt of its own, so false is passed; a filter on a
    // repeatable reference can still bring a reservation.
    return anyValueInSets(out, state, refs, toNumberSet(texts, isNumeric), texts, false, isNumeric);
}

TruthValue RuntimeController::anyValueNotIn(TruthValue& out, const IterationState& state,
                                            const std::vector<FieldRef>& refs, const TextSet& texts) const {
    const bool isNumeric = isNumericField(firstOf(refs).name());
    return anyValueNotInSets(out, state, refs, toNumberSet(texts, isNumeric), texts, false, isNumeric);
}

TruthValue RuntimeController::noValueIn(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs,
                                        const TextSet& texts) const {
    const bool isNumeric = isNumericField(firstOf(refs).name());
    // The fixed set adds no reservation, but absent values, filters and lowered bounds met in refs
    // still do.
    return noValueInSets(out, state, refs, toNumberSet(texts, isNumeric), texts, false, isNumeric);
}

// ---------------------------------------------------------------------------
// Repeated values and overlapping ranges

TruthValue RuntimeController::anyDuplicate(TruthValue& out, const IterationState& state,
                                           const std::vector<FieldRef>& refs) const {
    // An empty list has no repeated values, so it gives false and not the exception that firstOf
    // would raise.
    if (refs.empty()) return out = TRUTH_FALSE;
    const bool isNumeric = isNumericField(refs.front().name());
    // Both sets live across the references, so a value in one field repeated in another field
    // counts as a duplicate. Only the set that fits isNumeric is filled.
    RuleNumberSet numbers;
    TextSet texts;
    bool flag = false;
    for (const FieldRef& ref : refs) {
        const bool repeated = visitReference(*this, ref, state, WalkBound::Capped, [&](const RtInternalIdentifier& id) {
            if (presence(id, false) != PRESENCE_PRESENT) return false;
            // Set before the value is compared and kept from then on. A filtered value met earlier
            // thus brings the reservation even if it is not one of the two equal ones.
            if (ref.isRepeatable() && ref.filter() != nullptr) flag = true;
            if (isNumeric) {
                ZALRationalNumber value = ABSENT_NUMBER();
                readNumberAt(value, id);
                // insert reports false when an equal number is already there. That makes the
                // visitor return true and ends the walk.
                return !numbers.insert(std::move(value)).second;
            }
            std::string text;
            readRawText(text, id);
            // For "A", "B", "A" the third insert fails and the repetition is found; the values
            // after it are not read.
            return !texts.insert(std::move(text)).second;
        });
        if (repeated) return out = flag ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
    }
    return out = TRUTH_FALSE;
}

namespace {

// The date range of a present field, for the overlap tests.
DatumBereich presentRange(const RuntimeController& c, const RtInternalIdentifier& id) {
    // Both ends are read through the controller from the same identifier. The callers have made
    // sure that the field is present.
    ZALDate start = ABSENT_DATE();
    ZALDate end = ABSENT_DATE();
    c.rangeStartDate(start, id);
    c.rangeEndDate(end, id);
    return DatumBereich(start.value(), end.value());
}

}  // namespace

TruthValue RuntimeController::anyRangesOverlap(TruthValue& out, const IterationState& state,
                                               const std::vector<FieldRef>& refs) const {
    // Holds the ranges of all references met so far, so overlaps between different fields are
    // found as well.
    std::vector<DatumBereich> ranges;
    bool flag = false;
    for (const FieldRef& ref : refs) {
        // Unlike in anyDuplicate, the filter counts before a value is seen and also for a
        // reference that is not repeatable.
        if (ref.filter() != nullptr) flag = true;
        const bool overlap = visitReference(*this, ref, state, WalkBound::Capped, [&](const RtInternalIdentifier& id) {
            if (presence(id, false) != PRESENCE_PRESENT) return false;
            DatumBereich range = presentRange(*this, id);
            // The range is tested before it is added, as it would otherwise overlap itself. For 1
            // to 10 January, 1 to 5 February and 8 to 20 January, the third overlaps the first and
            // the walk ends.
            if (range.overlapsAny(ranges)) return true;
            ranges.push_back(std::move(range));
            return false;
        });
        if (overlap) return out = flag ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
    }
    return out = TRUTH_FALSE;
}

TruthValue RuntimeController::rangeOverlapsAny(TruthValue& out, const IterationState& state,
                                               const std::vector<FieldRef>& firstRefs,
                                               const std::vector<FieldRef>& refs) const {
    // Only the first identifier of the first reference supplies the range to compare with; an
    // empty list raises the exception of firstOf.
    const RtInternalIdentifier first = ReferenceIteration(firstOf(firstRefs), state).firstIdentifier();
    if (presence(first, false) != PRESENCE_PRESENT) return out = TRUTH_FALSE;
    // Read once before the walks, since it stays the same for all the ranges compared with it.
    const DatumBereich range = presentRange(*this, first);
    for (const FieldRef& ref : refs) {
        if (visitReference(*this, ref, state, WalkBound::CappedWithExistenceIndex, [&](const RtInternalIdentifier& id) {
                return presence(id, false) == PRESENCE_PRESENT && presentRange(*this, id).overlaps(range);
            })) {
            // Only the filter of the reference with the overlap matters; filters of references
            // searched before it without success have no effect.
            return out = ref.filter() != nullptr ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
        }
    }
    return out = TRUTH_FALSE;
}

}  // namespace kavrelrules_54_0
