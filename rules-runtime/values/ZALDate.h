#pragma once

// Date-time and date-range values of the rules.

#include "rules-runtime/values/ZALRationalNumber.h"
#include "rules-runtime/values/ZALValue.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstdint>

namespace kavrelrules_54_0 {

// A date-time (microsecond resolution, years 1400 to 9999); not-a-date-time
// is the only form of a missing value.
using DateTime = boost::posix_time::ptime;

// Calendar unit codes.
inline constexpr int UNIT_YEAR = 1;
inline constexpr int UNIT_MONTH = 2;
inline constexpr int UNIT_DAY = 5;
inline constexpr int UNIT_HOUR = 11;
inline constexpr int UNIT_MINUTE = 12;
inline constexpr int UNIT_SECOND = 13;  // and every other code

class ZALDate final : public ZALValue {
public:
    ZALDate(const DateTime& value, bool isMarkedEmpty, bool isAbsent);
    ZALDate(const ZALDate&) = default;
    ZALDate(ZALDate&&) = default;
    ZALDate& operator=(const ZALDate&) = default;
    ZALDate& operator=(ZALDate&&) = default;
    ~ZALDate() override;

    const DateTime& value() const { return value_; }
    bool isAbsent() const override { return isAbsent_; }
    bool isMarkedEmpty() const override { return isMarkedEmpty_; }
    // The value is not not-a-date-time.
    bool hasValue() const override { return !value_.is_not_a_date_time(); }

    // A copy of d with the empty mark set.
    static ZALDate withEmptyMark(const ZALDate& d);

    // Value, empty mark and absent mark all equal.
    friend bool operator==(const ZALDate& a, const ZALDate& b);
    // By value (not-a-date-time after every date), then empty mark, then absent mark (false first).
    static bool lessThan(const ZALDate& a, const ZALDate& b);
    friend bool operator<(const ZALDate& a, const ZALDate& b) { return lessThan(a, b); }

    // The later (earlier) of two dates: ABSENT_DATE when either is absent;
    // marked empty when either is; a single value wins over none.
    static ZALDate max(const ZALDate& a, const ZALDate& b);
    static ZALDate min(const ZALDate& a, const ZALDate& b);

    // d plus n units (n truncated toward zero). Year and month steps that
    // leave the years 1400 to 9999 raise boost::gregorian::bad_year; smaller
    // units are not range-checked, except that a result whose calendar date
    // could not be read back truly (past the year 65535) raises it too.
    static ZALDate addPeriod(const ZALDate& d, const ZALRationalNumber& n, int unit);
    // The whole units from a to b (negative when b is earlier).
    static ZALRationalNumber difference(const ZALDate& a, const ZALDate& b, int unit);
    // One component of d: year, month, day of month, hour, minute or second.
    static ZALRationalNumber component(const ZALDate& d, int unit);

private:
    static ZALDate pick(const ZALDate& a, const ZALDate& b, int sign);
    DateTime value_;
    bool isMarkedEmpty_;
    bool isAbsent_;
};

class ZALDateRange final : public ZALValue {
public:
    ZALDateRange(const DateTime& start, const DateTime& end, bool isMarkedEmpty, bool isAbsent);
    ZALDateRange(const ZALDateRange&) = default;
    ZALDateRange(ZALDateRange&&) = default;
    ZALDateRange& operator=(const ZALDateRange&) = default;
    ZALDateRange& operator=(ZALDateRange&&) = default;
    ~ZALDateRange() override;

    // First and last day of the range.
    const DateTime& start() const { return start_; }
    const DateTime& end() const { return end_; }
    bool isAbsent() const override { return isAbsent_; }
    bool isMarkedEmpty() const override { return isMarkedEmpty_; }
    // Both bounds have values.
    bool hasValue() const override { return !start_.is_not_a_date_time() && !end_.is_not_a_date_time(); }

    static ZALDateRange withEmptyMark(const ZALDateRange& r);

    // Start, end and both flags all equal (or not).
    static bool equals(const ZALDateRange& a, const ZALDateRange& b);
    static bool notEquals(const ZALDateRange& a, const ZALDateRange& b);
    // By start, then end, then empty mark, then absent mark.
    static bool lessThan(const ZALDateRange& a, const ZALDateRange& b);
    friend bool operator==(const ZALDateRange& a, const ZALDateRange& b) { return equals(a, b); }
    friend bool operator<(const ZALDateRange& a, const ZALDateRange& b) { return lessThan(a, b); }

private:
    DateTime start_;
    DateTime end_;
    bool isMarkedEmpty_;
    bool isAbsent_;
};

// Not a date-time; absent.
const ZALDate& ABSENT_DATE();
// Not a date-time; marked empty.
const ZALDate& EMPTY_DATE();
// Not a date-time; no flag.
const ZALDate& NO_DATE();
const ZALDateRange& ABSENT_DATE_RANGE();
const ZALDateRange& EMPTY_DATE_RANGE();
const ZALDateRange& NO_DATE_RANGE();

}  // namespace kavrelrules_54_0
