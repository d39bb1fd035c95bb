/*
 * Orders, shifts and measures dates that may be missing, marked empty or absent. Picking, shifting
 * and measuring settle the absent flag first, then carry over the empty marks, and do calendar
 * work only on values that are present. Year and month arithmetic rests on one calendar month
 * step, while days and smaller units are plain microsecond counts. Differences and components
 * leave as numbers, where an empty mark has become both bound marks. Ranges reuse the same instant
 * and flag comparisons as single dates.
 */
#include "rules-runtime/values/ZALDate.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include <optional>

namespace kavrelrules_54_0 {

namespace {

using boost::gregorian::date;
using boost::posix_time::time_duration;

// The chain stays in 64 bits because a day is 86,400,000,000 microseconds, more than 32 bits can
// hold.
constexpr std::int64_t MICROS_PER_SECOND = 1000000;
constexpr std::int64_t MICROS_PER_MINUTE = 60 * MICROS_PER_SECOND;
constexpr std::int64_t MICROS_PER_HOUR = 60 * MICROS_PER_MINUTE;
constexpr std::int64_t MICROS_PER_DAY = 24 * MICROS_PER_HOUR;

// The date-time type counts microseconds from day 0 of its day numbers. It
// reads a calendar date back correctly (or refuses it with bad_year) only for
// counts from 0 up to the start of the year 65536, where its 16-bit year
// wraps round and a far-off instant would read as a supported year.
constexpr std::int64_t DAY_NUMBER_OF_YEAR_65536 = 25657592;
constexpr __int128 END_OF_READABLE_MICROS = static_cast<__int128>(DAY_NUMBER_OF_YEAR_65536) * MICROS_PER_DAY;

// Order of instants: minus infinity, the dates, not-a-date-time, plus infinity.
int rankOf(const DateTime& t) {
    if (t.is_neg_infinity()) {
        return 0;
    }
    if (t.is_not_a_date_time()) {
        return 2;
    }
    if (t.is_pos_infinity()) {
        return 3;
    }
    return 1;
}

// Special values are settled by rank alone, so two not-a-date-times count as equal and the
// operator < is reached only for two real dates. This gives sorting a consistent order even with
// missing values.
int compareInstants(const DateTime& a, const DateTime& b) {
    const int ra = rankOf(a);
    const int rb = rankOf(b);
    if (ra != rb) {
        return ra < rb ? -1 : 1;
    }
    if (ra != 1) {
        return 0;
    }
    if (a < b) {
        return -1;
    }
    return b < a ? 1 : 0;
}

int compareFlag(bool a, bool b) {
    if (a == b) {
        return 0;
    }
    return a ? 1 : -1;
}

// The calendar month step: d moved by k months, keeping the last day of a
// month at the end of the month; nullopt when the target year leaves 1400..9999.
std::optional<DateTime> monthStepOrNone(const DateTime& d, std::int64_t k) {
    // Infinities and not-a-date-time have no calendar fields to read, so they come back unchanged.
    if (d.is_special()) {
        return d;
    }
    const date day = d.date();
    const date::ymd_type ymd = day.year_month_day();
    const std::int64_t year = ymd.year;
    const std::int64_t month = ymd.month;
    const unsigned dayOfMonth = ymd.day;
    const bool lastOfMonth = dayOfMonth == boost::gregorian::gregorian_calendar::end_of_month_day(ymd.year, ymd.month);

    // Both % and / truncate toward zero, so the month lands between -10 and 23 and one correction
    // by a year is enough. March 2020 with k = -5 gives month -2, corrected to October 2019.
    std::int64_t targetMonth = month + k % 12;
    std::int64_t targetYear = year + k / 12;
    if (targetMonth > 12) {
        targetMonth -= 12;
        ++targetYear;
    } else if (targetMonth < 1) {
        targetMonth += 12;
        --targetYear;
    }
    // The range is tested on the 64-bit year, before the casts below; a narrowed year could wrap
    // round into the supported range.
    if (targetYear < 1400 || targetYear > 9999) {
        return std::nullopt;
    }
    const auto y = static_cast<unsigned short>(targetYear);
    const auto m = static_cast<unsigned short>(targetMonth);
    const unsigned short monthLength = boost::gregorian::gregorian_calendar::end_of_month_day(y, m);
    // A month end maps to a month end, so 30 April plus one month is 31 May. Other days are capped
    // at the length of the target month, so 30 January 2023 becomes 28 February.
    const unsigned short targetDay =
        lastOfMonth ? monthLength : static_cast<unsigned short>(std::min<unsigned>(dayOfMonth, monthLength));
    return DateTime(date(y, m, targetDay), d.time_of_day());
}

DateTime monthStep(const DateTime& d, std::int64_t k) {
    const std::optional<DateTime> result = monthStepOrNone(d, k);
    if (!result) {
        throw boost::gregorian::bad_year();
    }
    return *result;
}

// The month rule: the month step, then back to the day of month of d where
// the step moved past it.
std::optional<DateTime> addMonthsOrNone(const DateTime& d, std::int64_t k) {
    // From 28 February 2023, k = 1 first gives 31 March, and the loop takes it back to 28 March.
    // From 31 January the step gives 28 February, which is not past 31 and stays. Special values
    // skip the loop because they have no day of month.
    std::optional<DateTime> result = monthStepOrNone(d, k);
    if (result && !d.is_special()) {
        const unsigned dayOfMonth = d.date().day();
        while (result->date().day() > dayOfMonth) {
            *result -= boost::gregorian::days(1);
        }
    }
    return result;
}

// d plus k units. No check against the supported years; only a result that
// the date-time type could no longer read back as its true date (or whose
// tick count would overflow) raises bad_year.
DateTime addMicros(const DateTime& d, std::int64_t k, std::int64_t unitMicros) {
    // Widening before the multiplication keeps a large k from overflowing 64 bits.
    const __int128 step = static_cast<__int128>(k) * unitMicros;
    if (d.is_special()) {
        return d;
    }
    // The distance is measured from a fixed date and then raised by that date's day number, which
    // yields microseconds since day 0, the scale on which the limit is defined.
    const DateTime origin(date(1400, 1, 1));
    const __int128 ticks = static_cast<__int128>((d - origin).total_microseconds()) +
                           static_cast<__int128>(origin.date().day_number()) * MICROS_PER_DAY + step;
    if (ticks < 0 || ticks >= END_OF_READABLE_MICROS) {
        throw boost::gregorian::bad_year();
    }
    // The narrowing cast loses nothing: the check above bounds the result, and d itself lies on
    // the same 64-bit scale, so their difference fits too.
    return d + boost::posix_time::microseconds(static_cast<std::int64_t>(step));
}

// Swapping the operands and negating makes the count symmetric, so the code below may assume that
// a is not after b.
std::int64_t wholeYears(const DateTime& a, const DateTime& b) {
    if (b < a) {
        return -wholeYears(b, a);
    }
    // The difference of the year numbers is the highest possible count; one is taken off when that
    // anniversary lies after b. From 10 May 2020 to 9 May 2023 the start is 3, the anniversary 10
    // May 2023 is too late, and the result is 2.
    std::int64_t years = static_cast<std::int64_t>(b.date().year()) - static_cast<std::int64_t>(a.date().year());
    if (b < monthStep(a, 12 * years)) {
        --years;
    }
    return years;
}

std::int64_t wholeMonths(const DateTime& a, const DateTime& b) {
    if (b < a) {
        return -wholeMonths(b, a);
    }
    // The whole years give a starting count that is not too high, which keeps the loop short. Each
    // candidate is stepped from a rather than from the previous candidate, so a shortened day does
    // not carry on: 31 January leads to 28 February and then to 31 March.
    std::int64_t months = 12 * wholeYears(a, b);
    while (true) {
        // A step beyond the supported years lies after b.
        const std::optional<DateTime> next = addMonthsOrNone(a, months + 1);
        if (!next || b < *next) {
            return months;
        }
        ++months;
    }
}

std::int64_t wholeUnits(const DateTime& a, const DateTime& b, int unit) {
    if (unit == UNIT_YEAR) {
        return wholeYears(a, b);
    }
    if (unit == UNIT_MONTH) {
        return wholeMonths(a, b);
    }
    // Day and smaller units measure elapsed time, not changes of calendar day: 1 May 23:00 to 2
    // May 01:00 is 2 hours and 0 days. The divisions truncate toward zero, so an earlier b gives
    // the same count with a minus sign.
    const std::int64_t micros = (b - a).total_microseconds();
    if (unit == UNIT_DAY) {
        return (micros / MICROS_PER_HOUR) / 24;
    }
    const std::int64_t seconds = micros / MICROS_PER_SECOND;
    if (unit == UNIT_HOUR) {
        return seconds / 3600;
    }
    if (unit == UNIT_MINUTE) {
        return seconds / 60;
    }
    return seconds;
}

// A number derived from a date marked empty could be wrong in either direction, so the one mark
// sets both bound marks. Callers deal with absent dates before they get here.
ZALRationalNumber unmarkedOrBoth(std::int64_t value, bool marked) {
    return ZALRationalNumber::fromParts(RationalNumber(BigRational(value)), false, marked, marked, false);
}

}  // namespace

// ---------------------------------------------------------------------------

ZALDate::ZALDate(const DateTime& value, bool isMarkedEmpty, bool isAbsent)
    : value_(value), isMarkedEmpty_(isMarkedEmpty), isAbsent_(isAbsent) {}

ZALDate::~ZALDate() = default;

// The value and the absent flag are kept, so a date can be marked empty and still have a value.
ZALDate ZALDate::withEmptyMark(const ZALDate& d) { return ZALDate(d.value_, true, d.isAbsent_); }

bool operator==(const ZALDate& a, const ZALDate& b) {
    return compareInstants(a.value_, b.value_) == 0 && a.isMarkedEmpty_ == b.isMarkedEmpty_ &&
           a.isAbsent_ == b.isAbsent_;
}

// The flags decide only between equal instants, which keeps this order in step with ==: two dates
// are equal exactly when neither is less than the other.
bool ZALDate::lessThan(const ZALDate& a, const ZALDate& b) {
    int c = compareInstants(a.value_, b.value_);
    if (c == 0) {
        c = compareFlag(a.isMarkedEmpty_, b.isMarkedEmpty_);
    }
    if (c == 0) {
        c = compareFlag(a.isAbsent_, b.isAbsent_);
    }
    return c < 0;
}

// The later (sign 1) or earlier (sign -1) of two dates; a date without a value
// gives way to the other, and ties keep the first.
ZALDate ZALDate::pick(const ZALDate& a, const ZALDate& b, int sign) {
    // Absence is tested before the marks are combined, so the result carries no empty mark even if
    // an operand had one.
    if (a.isAbsent_ || b.isAbsent_) {
        return ABSENT_DATE();
    }
    // The mark is taken from both operands, even when the marked one is not the date picked.
    const bool marked = a.isMarkedEmpty_ || b.isMarkedEmpty_;
    // If neither date has a value, this branch passes on b's not-a-date-time, so the result has no
    // value either.
    if (!a.hasValue()) {
        return ZALDate(b.value_, marked, false);
    }
    if (!b.hasValue()) {
        return ZALDate(a.value_, marked, false);
    }
    // Multiplying by sign turns the comparison round for the minimum: with 1 May and 2 May it
    // gives -1, times -1 is 1, and the first date is taken.
    return ZALDate(sign * compareInstants(a.value_, b.value_) >= 0 ? a.value_ : b.value_, marked, false);
}

ZALDate ZALDate::max(const ZALDate& a, const ZALDate& b) { return pick(a, b, 1); }

ZALDate ZALDate::min(const ZALDate& a, const ZALDate& b) { return pick(a, b, -1); }

ZALDate ZALDate::addPeriod(const ZALDate& d, const ZALRationalNumber& n, int unit) {
    if (d.isAbsent_ || n.isAbsent()) {
        return ABSENT_DATE();
    }
    const bool marked = d.isMarkedEmpty_ || n.isMarkedEmpty();
    // A missing date or an undefined count gives a date without a value, but the empty mark
    // survives.
    if (!d.hasValue() || n.isUndefined()) {
        return ZALDate(DateTime(boost::posix_time::not_a_date_time), marked, false);
    }
    const std::int64_t k = n.toInt();
    DateTime value;
    switch (unit) {
        // Years use the plain month step, which keeps month ends: 28 February 2023 plus 1 year is
        // 29 February 2024. The month case goes through the rule that steps back to the original
        // day, so plus 12 months is 28 February 2024. k is 64 bits wide, so 12 * k cannot overflow
        // for a 32-bit count.
        case UNIT_YEAR: value = monthStep(d.value_, 12 * k); break;
        case UNIT_MONTH: {
            const std::optional<DateTime> moved = addMonthsOrNone(d.value_, k);
            if (!moved) {
                throw boost::gregorian::bad_year();
            }
            value = *moved;
            break;
        }
        case UNIT_DAY: value = addMicros(d.value_, k, MICROS_PER_DAY); break;
        case UNIT_HOUR: value = addMicros(d.value_, k, MICROS_PER_HOUR); break;
        case UNIT_MINUTE: value = addMicros(d.value_, k, MICROS_PER_MINUTE); break;
        default: value = addMicros(d.value_, k, MICROS_PER_SECOND); break;
    }
    return ZALDate(value, marked, false);
}

ZALRationalNumber ZALDate::difference(const ZALDate& a, const ZALDate& b, int unit) {
    if (a.isAbsent_ || b.isAbsent_) {
        return ABSENT_NUMBER();
    }
    const bool marked = a.isMarkedEmpty_ || b.isMarkedEmpty_;
    // A missing date on either side counts as a difference of 0, not as an undefined number; only
    // the marks can tell it from a real 0.
    const std::int64_t value = (a.hasValue() && b.hasValue()) ? wholeUnits(a.value_, b.value_, unit) : 0;
    return unmarkedOrBoth(value, marked);
}

ZALRationalNumber ZALDate::component(const ZALDate& d, int unit) {
    if (d.isAbsent_) {
        return ABSENT_NUMBER();
    }
    const bool marked = d.isMarkedEmpty_;
    std::int64_t value = 0;
    // An infinity passes hasValue but has no calendar fields, so it is excluded separately and
    // yields 0, as a missing value does.
    if (d.hasValue() && !d.value_.is_special()) {
        switch (unit) {
            case UNIT_YEAR: value = d.value_.date().year(); break;
            case UNIT_MONTH: value = d.value_.date().month(); break;
            case UNIT_DAY: value = d.value_.date().day(); break;
            case UNIT_HOUR: value = d.value_.time_of_day().hours(); break;
            case UNIT_MINUTE: value = d.value_.time_of_day().minutes(); break;
            default: value = d.value_.time_of_day().seconds(); break;
        }
    }
    return unmarkedOrBoth(value, marked);
}

// ---------------------------------------------------------------------------

ZALDateRange::ZALDateRange(const DateTime& start, const DateTime& end, bool isMarkedEmpty, bool isAbsent)
    : start_(start), end_(end), isMarkedEmpty_(isMarkedEmpty), isAbsent_(isAbsent) {}

ZALDateRange::~ZALDateRange() = default;

ZALDateRange ZALDateRange::withEmptyMark(const ZALDateRange& r) {
    return ZALDateRange(r.start_, r.end_, true, r.isAbsent_);
}

bool ZALDateRange::equals(const ZALDateRange& a, const ZALDateRange& b) {
    return compareInstants(a.start_, b.start_) == 0 && compareInstants(a.end_, b.end_) == 0 &&
           a.isMarkedEmpty_ == b.isMarkedEmpty_ && a.isAbsent_ == b.isAbsent_;
}

bool ZALDateRange::notEquals(const ZALDateRange& a, const ZALDateRange& b) { return !equals(a, b); }

// The first of start, end, empty mark and absent mark that differs decides, the same four fields
// that equals compares.
bool ZALDateRange::lessThan(const ZALDateRange& a, const ZALDateRange& b) {
    int c = compareInstants(a.start_, b.start_);
    if (c == 0) {
        c = compareInstants(a.end_, b.end_);
    }
    if (c == 0) {
        c = compareFlag(a.isMarkedEmpty_, b.isMarkedEmpty_);
    }
    if (c == 0) {
        c = compareFlag(a.isAbsent_, b.isAbsent_);
    }
    return c < 0;
}

// ---------------------------------------------------------------------------

const ZALDate& ABSENT_DATE() {
    // The shared constants are local statics, built on the first call, so other static
    // initialisers may use them without depending on the order of initialisation. The returned
    // references stay valid until static objects are destroyed.
    static const ZALDate value(DateTime(boost::posix_time::not_a_date_time), false, true);
    return value;
}

const ZALDate& EMPTY_DATE() {
    static const ZALDate value(DateTime(boost::posix_time::not_a_date_time), true, false);
    return value;
}

const ZALDate& NO_DATE() {
    static const ZALDate value(DateTime(boost::posix_time::not_a_date_time), false, false);
    return value;
}

const ZALDateRange& ABSENT_DATE_RANGE() {
    static const ZALDateRange value(DateTime(boost::posix_time::not_a_date_time),
                                    DateTime(boost::posix_time::not_a_date_time), false, true);
    return value;
}

const ZALDateRange& EMPTY_DATE_RANGE() {
    static const ZALDateRange value(DateTime(boost::posix_time::not_a_date_time),
                                    DateTime(boost::posix_time::not_a_date_time), true, false);
    return value;
}

const ZALDateRange& NO_DATE_RANGE() {
    static const ZALDateRange value(DateTime(boost::posix_time::not_a_date_time),
                                    DateTime(boost::posix_time::not_a_date_time), false, false);
    return value;
}

}  // namespace kavrelrules_54_0
