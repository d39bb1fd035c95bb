/*
 * Folds a sequence of dates, date ranges, texts or numbers into one result. Values arrive through
 * add, places without a value through markUndefined, and getResult is asked at the end. In
 * between, the combiners keep only the running or first value and sticky flags, which decide how
 * uncertain the result is marked.
 */
#include "rules-runtime/eval/Combiners.h"

#include "rules-runtime/formats/FormatDefinitionZahl.h"

namespace kavrelrules_54_0 {

namespace {

// A plain zero without marks does not qualify, so it is accumulated like any other number.
bool isMarkedZero(const ZALRationalNumber& value) {
    static const ZALRationalNumber zero = ZALRationalNumber::fromInt(0, false, false, false, false);
    return ZALRationalNumber::equals(value, zero) && (value.isAbsent() || value.mayBeTooLow() || value.mayBeTooHigh());
}

}  // namespace

// ---------------------------------------------------------------------------
// Dates

void DateCombiner::getResult(ZALDate& out, bool filtered) const {
    out = !filtered && !sawUndefined_ ? acc_ : ZALDate::withEmptyMark(acc_);
}

void DateCombiner::add(const ZALDate& value, const IFormatDefinition*, bool) { accumulate(value); }

void DateCombiner::markUndefined(const IFormatDefinition*) { sawUndefined_ = true; }

void FirstValueCombinerDate::getResult(ZALDate& out, bool filtered) const {
    // Absence outranks a value found later: an absent date followed by a real one still gives the
    // absent date.
    if (sawAbsent_) {
        out = ABSENT_DATE();
        return;
    }
    // An undefined place counts only when no date was found; a marked-empty one seen before the
    // first date marks the result regardless.
    const bool marked = filtered || sawMarked_ || (first_.is_not_a_date_time() && sawUndefined_);
    out = ZALDate(first_, marked, false);
}

void FirstValueCombinerDate::add(const ZALDate& value, const IFormatDefinition*, bool) {
    // Once a date is held, later values are ignored together with their marks, so the order of the
    // calls matters.
    if (!first_.is_not_a_date_time()) return;
    if (value.isMarkedEmpty()) sawMarked_ = true;
    if (value.isAbsent()) sawAbsent_ = true;
    if (value.hasValue()) first_ = value.value();
}

void FirstValueCombinerDateRange::getResult(ZALDateRange& out, bool filtered) const {
    if (sawAbsent_) {
        out = ABSENT_DATE_RANGE();
        return;
    }
    const bool undefined = firstIsUndefined();
    const ZALDateRange& bounds = undefined ? EMPTY_DATE_RANGE() : first_;
    const bool marked = filtered || sawMarked_ || (undefined && sawUndefined_);
    out = ZALDateRange(bounds.start(), bounds.end(), marked, false);
}

void FirstValueCombinerDateRange::add(const ZALDateRange& value, const IFormatDefinition*, bool) {
    if (!firstIsUndefined()) return;
    if (value.isMarkedEmpty()) sawMarked_ = true;
    if (value.isAbsent()) sawAbsent_ = true;
    if (value.hasValue()) first_ = value;
}

// ---------------------------------------------------------------------------
// Texts

void FirstValueCombinerString::add(const ZALString& value, const IFormatDefinition*, bool) {
    // Empty texts are passed over and leave noValueYet_ set, so a later non-empty text can still
    // become the first.
    if (!noValueYet_ || value.text().empty()) return;
    first_ = value;
    noValueYet_ = false;
}

// ---------------------------------------------------------------------------
// Numbers

void NumberCombiner::getResult(ZALRationalNumber& out, bool filtered) const {
    if (filtered) {
        out = ZALRationalNumber::fromParts(acc_.value(), false, true, true, false);
    } else if (sawEmpty_) {
        // Only the number of acc_ is kept; its own marks are replaced. If nothing was accumulated,
        // both uncertainty flags are set, whatever the formats said.
        out = ZALRationalNumber::fromParts(acc_.value(), false, noValueYet_ || emptyMayRaise(),
                                           emptyMayLower_ || noValueYet_, false);
    } else {
        out = acc_;
    }
}

void NumberCombiner::add(const ZALRationalNumber& value, const IFormatDefinition* format, bool skipMarkedZero) {
    if (skipMarkedZero && isMarkedZero(value)) {
        // The skipped zero leaves noValueYet_ untouched, so a sequence of nothing but marked zeros
        // still counts as having no value.
        sawEmpty_ = true;
        if (!emptyMayLower_) emptyMayLower_ = emptyMayLower(format);
        return;
    }
    accumulate(value);
}

void NumberCombiner::markUndefined(const IFormatDefinition* format) {
    sawEmpty_ = true;
    emptyMayLower_ = emptyMayLower_ || emptyMayLower(format);
}

bool SummeCombiner::emptyMayLower(const IFormatDefinition* format) const {
    // The cast also yields null for a null format, so a missing or non-numeric format is taken as
    // possibly lowering the sum.
    const auto* number = dynamic_cast<const FormatDefinitionZahl*>(format);
    return number == nullptr || number->isNurMinusVorzeichen();
}

void NumberCombiner::accumulate(const ZALRationalNumber& value) {
    acc_ = combine(acc_, value);
    noValueYet_ = false;
}

}  // namespace kavrelrules_54_0
