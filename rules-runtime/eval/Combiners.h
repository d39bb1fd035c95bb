#pragma once

// The combiners of aggregates over repeated fields (sum, largest and smallest
// value, first given value, number of different values) and the drivers that
// feed them. A combiner holds the running result of one aggregate; the
// result's bound marks say whether the true result may be larger or smaller
// than the computed one, because values were empty, missing, cut off by the
// data or filtered. The drive walks every reference at the state, reads each
// identifier through the controller and ends with the combiner's undefined
// result at the first identifier the controller does not admit.
//
// Sets of rule numbers are ordered by RuleNumberOrder (ValueSets.h), a total
// order (an undefined number before every defined one; the marks take no part).

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/HeldRowWalk.h"
#include "rules-runtime/eval/Iteration.h"
#include "rules-runtime/eval/ReferenceIteration.h"
#include "rules-runtime/eval/ValueSets.h"
#include "rules-runtime/eval/WalkMode.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/values/ZALDate.h"
#include "rules-runtime/values/ZALRationalNumber.h"
#include "rules-runtime/values/ZALValue.h"

#include <cstdint>
#include <set>
#include <type_traits>
#include <vector>

namespace kavrelrules_54_0 {

class IFormatDefinition;

// The order of the values of each kind that a count of different values uses.
template <class T>
struct ValueOrder;
template <>
struct ValueOrder<ZALRationalNumber> : RuleNumberOrder {};
template <>
struct ValueOrder<ZALString> : RuleStringOrder {};
template <>
struct ValueOrder<ZALDate> {
    bool operator()(const ZALDate& a, const ZALDate& b) const { return ZALDate::lessThan(a, b); }
};

// ---------------------------------------------------------------------------

template <class T, class R>
class Combiner {
public:
    virtual ~Combiner() = default;
    // The result when the aggregate cannot be computed at all.
    virtual R getUndefinedResult() const = 0;
    // The final result; filtered: some walked reference carried a filter.
    virtual void getResult(R& out, bool filtered) const = 0;
    // One value; format is the field's format (used by number combiners only).
    virtual void add(const T& value, const IFormatDefinition* format, bool skipMarkedZero) = 0;
    // Some values could not be included.
    virtual void markUndefined(const IFormatDefinition* format) = 0;
    // A position without a value (read as a marked empty value) counts as
    // markUndefined with the field's format, wherever it stands, so a walk
    // may leave such positions out and mark them once.
    virtual bool setsAsideMissing() const { return false; }

protected:
    Combiner() = default;
    Combiner(const Combiner&) = default;
    Combiner& operator=(const Combiner&) = default;
};

// The latest or earliest of the dates.
class DateCombiner : public Combiner<ZALDate, ZALDate> {
public:
    ZALDate getUndefinedResult() const override { return ABSENT_DATE(); }
    void getResult(ZALDate& out, bool filtered) const override;
    void add(const ZALDate& value, const IFormatDefinition* format, bool skipMarkedZero) override;
    void markUndefined(const IFormatDefinition* format) override;
    virtual ZALDate combine(const ZALDate& acc, const ZALDate& value) const = 0;
    // A computed value, taken into the result.
    void accumulate(const ZALDate& value) { acc_ = combine(acc_, value); }

private:
    ZALDate acc_ = NO_DATE();
    bool sawUndefined_ = false;
};

class MaxValueCombiner : public DateCombiner {
public:
    ZALDate combine(const ZALDate& acc, const ZALDate& value) const override { return ZALDate::max(acc, value); }
};

class MinValueCombiner : public DateCombiner {
public:
    ZALDate combine(const ZALDate& acc, const ZALDate& value) const override { return ZALDate::min(acc, value); }
};

// The first given date.
class FirstValueCombinerDate : public Combiner<ZALDate, ZALDate> {
public:
    ZALDate getUndefinedResult() const override { return ABSENT_DATE(); }
    void getResult(ZALDate& out, bool filtered) const override;
    void add(const ZALDate& value, const IFormatDefinition* format, bool skipMarkedZero) override;
    void markUndefined(const IFormatDefinition*) override { sawUndefined_ = true; }

private:
    DateTime first_;
    bool sawMarked_ = false;
    bool sawAbsent_ = false;
    bool sawUndefined_ = false;
};

// The first given date range.
class FirstValueCombinerDateRange : public Combiner<ZALDateRange, ZALDateRange> {
public:
    ZALDateRange getUndefinedResult() const override { return ABSENT_DATE_RANGE(); }
    void getResult(ZALDateRange& out, bool filtered) const override;
    void add(const ZALDateRange& value, const IFormatDefinition* format, bool skipMarkedZero) override;
    void markUndefined(const IFormatDefinition*) override { sawUndefined_ = true; }

private:
    bool firstIsUndefined() const { return ZALDateRange::equals(first_, NO_DATE_RANGE()); }

    ZALDateRange first_ = NO_DATE_RANGE();
    bool sawMarked_ = false;
    bool sawAbsent_ = false;
    bool sawUndefined_ = false;
};

// The first non-empty text.
class FirstValueCombinerString : public Combiner<ZALString, ZALString> {
public:
    ZALString getUndefinedResult() const override { return ABSENT_STRING(); }
    void getResult(ZALString& out, bool) const override { out = first_; }
    void add(const ZALString& value, const IFormatDefinition*, bool) override;
    void markUndefined(const IFormatDefinition*) override {}

private:
    ZALString first_ = EMPTY_STRING();
    bool noValueYet_ = true;
};

// The number aggregates. An empty or missing field (the number 0 with a
// bound or absent mark) is set aside and only decides the marks.
class NumberCombiner : public Combiner<ZALRationalNumber, ZALRationalNumber> {
public:
    ZALRationalNumber getUndefinedResult() const override { return ABSENT_NUMBER(); }
    void getResult(ZALRationalNumber& out, bool filtered) const override;
    void add(const ZALRationalNumber& value, const IFormatDefinition* format, bool skipMarkedZero) override;
    void markUndefined(const IFormatDefinition* format) override;
    bool setsAsideMissing() const override { return true; }

    virtual ZALRationalNumber combine(const ZALRationalNumber& acc, const ZALRationalNumber& value) const = 0;
    // Whether values set aside may make the true result higher.
    virtual bool emptyMayRaise() const = 0;
    // Whether a field of the format set aside may make the true result lower.
    virtual bool emptyMayLower(const IFormatDefinition* format) const = 0;
    // A computed value, taken into the result.
    void accumulate(const ZALRationalNumber& value);

protected:
    bool noValueYet() const noexcept { return noValueYet_; }
    bool sawEmpty() const noexcept { return sawEmpty_; }

private:
    bool sawEmpty_ = false;
    bool emptyMayLower_ = false;
    bool noValueYet_ = true;
    ZALRationalNumber acc_ = ZALRationalNumber::fromInt(0, false, false, false, false);
};

class SummeCombiner : public NumberCombiner {
public:
    ZALRationalNumber combine(const ZALRationalNumber& acc, const ZALRationalNumber& value) const override {
        return ZALRationalNumber::add(acc, value);
    }
    bool emptyMayRaise() const override { return true; }
    // A number format: its flag that negative values are allowed; any other format: true.
    bool emptyMayLower(const IFormatDefinition* format) const override;
};

class MaxWertCombiner : public NumberCombiner {
public:
    ZALRationalNumber combine(const ZALRationalNumber& acc, const ZALRationalNumber& value) const override {
        return noValueYet() ? value : ZALRationalNumber::max(acc, value);
    }
    bool emptyMayRaise() const override { return true; }
    bool emptyMayLower(const IFormatDefinition*) const override { return false; }
};

class MinWertCombiner : public NumberCombiner {
public:
    ZALRationalNumber combine(const ZALRationalNumber& acc, const ZALRationalNumber& value) const override {
        return noValueYet() ? value : ZALRationalNumber::min(acc, value);
    }
    bool emptyMayRaise() const override { return false; }
    bool emptyMayLower(const IFormatDefinition*) const override { return true; }
};

class FirstValueCombinerNumber : public NumberCombiner {
public:
    ZALRationalNumber combine(const ZALRationalNumber& acc, const ZALRationalNumber& value) const override {
        return noValueYet() ? value : acc;
    }
    bool emptyMayRaise() const override { return noValueYet() && sawEmpty(); }
    bool emptyMayLower(const IFormatDefinition*) const override { return noValueYet() && sawEmpty(); }
};

// The number of different values.
template <class T>
class NumberOfDifferentValuesCombiner : public Combiner<T, ZALRationalNumber> {
public:
    ZALRationalNumber getUndefinedResult() const override { return ABSENT_NUMBER(); }
    void getResult(ZALRationalNumber& out, bool filtered) const override {
        bool absent = false;
        bool marked = false;
        for (const T& value : values_) {
            absent = absent || value.isAbsent();
            marked = marked || value.isMarkedEmpty();
        }
        const auto count = static_cast<std::int32_t>(values_.size());
        out = filtered ? ZALRationalNumber::fromInt(count, absent, true, true, false)
                       : ZALRationalNumber::fromInt(count, absent, sawNoValue_ || marked, marked, false);
    }
    void add(const T& value, const IFormatDefinition*, bool) override {
        if (value.hasValue()) {
            values_.insert(value);
        } else {
            sawNoValue_ = true;
        }
    }
    void markUndefined(const IFormatDefinition*) override { sawNoValue_ = true; }

private:
    std::set<T, ValueOrder<T>> values_;
    bool sawNoValue_ = false;
};

// ---------------------------------------------------------------------------
// The drives. Source is the controller: it answers getMetadata,
// getDataAccessContext, capReferenceLevels, isAdmissible and the reads by
// identifier readNumberAt, readStringAt, readDateAt and readDateRangeAt.

namespace detail {

// The reads that also take the slot of the identifier's field (FieldSlots.h)
// use it where the source reads by slot, and the name otherwise.
template <class T>
struct ReadAt;
template <>
struct ReadAt<ZALRationalNumber> {
    template <class Source>
    static ZALRationalNumber read(const Source& source, const RtInternalIdentifier& id,
                                  FieldSlot field = kNoFieldSlot) {
        ZALRationalNumber out = ABSENT_NUMBER();
        if constexpr (requires { source.readNumberAt(out, id, field); }) {
            source.readNumberAt(out, id, field);
        } else {
            source.readNumberAt(out, id);
        }
        return out;
    }
};
template <>
struct ReadAt<ZALString> {
    template <class Source>
    static ZALString read(const Source& source, const RtInternalIdentifier& id, FieldSlot field = kNoFieldSlot) {
        ZALString out = ABSENT_STRING();
        if constexpr (requires { source.readStringAt(out, id, field); }) {
            source.readStringAt(out, id, field);
        } else {
            source.readStringAt(out, id);
        }
        return out;
    }
};
template <>
struct ReadAt<ZALDate> {
    template <class Source>
    static ZALDate read(const Source& source, const RtInternalIdentifier& id, FieldSlot = kNoFieldSlot) {
        ZALDate out = ABSENT_DATE();
        source.readDateAt(out, id);
        return out;
    }
};
template <>
struct ReadAt<ZALDateRange> {
    template <class Source>
    static ZALDateRange read(const Source& source, const RtInternalIdentifier& id, FieldSlot = kNoFieldSlot) {
        ZALDateRange out = ABSENT_DATE_RANGE();
        source.readDateRangeAt(out, id);
        return out;
    }
};

// The field's format: remembered by a controller that does, else asked of the metadata.
template <class Source>
const IFormatDefinition* formatOf(const Source& source, const std::string& name) {
    if constexpr (requires { source.formatOf(name); }) {
        return source.formatOf(name);
    } else {
        return source.getMetadata()->getFormatDefinition(name);
    }
}
// The same for the reference's field, by its slot where the source keeps formats by slot.
template <class Source>
const IFormatDefinition* formatOf(const Source& source, const FieldRef& ref) {
    if constexpr (requires { source.formatOf(ref.slot(), ref.name()); }) {
        return source.formatOf(ref.slot(), ref.name());
    } else {
        return formatOf(source, ref.name());
    }
}

// The identifier is admissible (its field's slot used where the source takes it).
template <class Source>
bool isAdmissible(const Source& source, const RtInternalIdentifier& id, FieldSlot field) {
    if constexpr (requires { source.isAdmissible(id, field, false); }) {
        return source.isAdmissible(id, field, false);
    } else {
        return source.isAdmissible(id, false);
    }
}

template <class Source>
inline constexpr bool narrowsReferenceWalks = requires(const Source& source, ReferenceWalk& walk) {
    source.capReferenceLevels(walk);
};

}  // namespace detail

// The aggregate of the combiner over every identifier the references denote
// at the state. strict: the walks get the existence test, and a walk that
// meets fewer repetitions than its ranges span marks values as missing.
template <class T, class R, class Source>
void combine(const Source& controller, R& out, const IterationState& state, const std::vector<FieldRef>& refs,
             Combiner<T, R>& combiner, bool strict) {
    bool filtered = false;
    DataAccessContext& context = *controller.getDataAccessContext();
    // One identifier, rewritten for every occurrence read.
    ScratchIdentifier scratch;
    RtInternalIdentifier& id = scratch.get();
    const bool heldRowsOnly = strict && combiner.setsAsideMissing() && walkMode() == WalkMode::DataDriven;
    for (const FieldRef& ref : refs) {
        if constexpr (detail::narrowsReferenceWalks<Source>) {
            // The usual shape of a walk over rows: its held rows straight
            // from the context, the rest counted as missing below.
            HeldRowWalk held;
            if (heldRowsOnly && held.prepare(ref, state, context)) {
                const IFormatDefinition* format = detail::formatOf(controller, ref);
                if (held.lowered()) combiner.markUndefined(format);
                std::int64_t count = 0;
                for (int row = held.rows().next(0); row != 0; row = held.rows().next(row)) {
                    held.assign(id, ref, row);
                    if (!detail::isAdmissible(controller, id, ref.slot())) {
                        out = combiner.getUndefinedResult();
                        return;
                    }
                    combiner.add(detail::ReadAt<T>::read(controller, id, ref.slot()), format, true);
                    ++count;
                }
                if (count < held.positions()) combiner.markUndefined(format);
                continue;
            }
        }
        // The controller narrows a walk that borrows the reference and the
        // state; a source that narrows only a ReferenceIteration gets that.
        std::conditional_t<detail::narrowsReferenceWalks<Source>, ReferenceWalk, ReferenceIteration> walk(ref, state);
        const std::int64_t positions = walk.count();
        const IFormatDefinition* format = detail::formatOf(controller, ref);
        if (walk.firstLevelIsRange() && walk.capFirstLevel(context)) combiner.markUndefined(format);
        if (controller.capReferenceLevels(walk)) combiner.markUndefined(format);
        filtered = filtered || ref.filter() != nullptr;
        if (strict) walk.installExistenceIndex(context);
        if constexpr (detail::narrowsReferenceWalks<Source>) {
            // The rows without a value are missing positions, counted below.
            if (heldRowsOnly) walk.restrictToHeldRows(context);
        }
        std::int64_t count = 0;
        for (auto cursor = walk.begin(); cursor.hasNext();) {
            cursor.nextInto(id);
            if (!detail::isAdmissible(controller, id, ref.slot())) {
                out = combiner.getUndefinedResult();
                return;
            }
            combiner.add(detail::ReadAt<T>::read(controller, id, ref.slot()), format, true);
            ++count;
        }
        if (strict && count < positions) combiner.markUndefined(format);
    }
    combiner.getResult(out, filtered);
}

// The maximum or minimum of values already computed.
template <class Values>
void combineValues(ZALRationalNumber& out, const Values& values, NumberCombiner& combiner) {
    for (const ZALRationalNumber& value : values) combiner.accumulate(value);
    combiner.getResult(out, false);
}
template <class Values>
void combineValues(ZALDate& out, const Values& values, DateCombiner& combiner) {
    for (const ZALDate& value : values) combiner.accumulate(value);
    combiner.getResult(out, false);
}

}  // namespace kavrelrules_54_0
