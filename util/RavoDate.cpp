/*
 * Implements calendar dates, times of day and their combination on top of one module clock,
 * clockNow. SimpleDate calculates by turning its fields into a day number and back, SimpleTime by
 * turning its fields into milliseconds of the day and back; RavoDate inherits both and passes the
 * day carry from the time part to the date part. Setters, constructors and parsers store fields
 * without a range check here, and out-of-range values are resolved only when a calculation runs.
 * Floor division is used for clock readings and carries, so that values below zero land in the
 * preceding second or day.
 */
#include "util/RavoDate.h"

#include <chrono>
#include <cstdio>
#include <limits>

#include <boost/numeric/conversion/cast.hpp>

#include "util/Clock.h"
#include "util/Convert.h"
#include "util/NumberText.h"
#include "util/TextUtil.h"
#include "util/Utf8.h"

namespace ravo::util {

namespace {

constexpr std::int32_t kCommonYear[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::int32_t kLeapYear[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const char* const kTimeSeparator = ":";
const char* const kDateSeparator = ".";

// 100-ns ticks between 1 January 1601 and 1 January 1970.
constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;

const std::int32_t* monthTable(std::int32_t year) { return isLeapYear(year) ? kLeapYear : kCommonYear; }

// Rounds towards minus infinity, where the built-in division rounds towards zero: floorDiv(-1,
// 1000) is -1, not 0. b must not be 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// For a positive b the result lies in 0 to b - 1, so floorMod(-1, 1000) is 999.
std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

// Products and sums of day numbers may leave the 64-bit range for absurd
// years; they wrap instead of overflowing.
std::int64_t wrappingMultiply(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

std::int64_t wrappingAdd(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

std::string digits(std::int64_t value, std::size_t width) {
    return zeroPad(toText(static_cast<long long>(value)), width);
}

// The module clock read once, as local time and milliseconds.
struct LocalClock {
    std::tm local{};
    std::int32_t millisecond = 0;
};

LocalClock readLocalClock() {
    const auto now = clockNow();
    const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    LocalClock result;
    // Seconds and milliseconds come from the same reading and both round down, so one millisecond
    // before 1970 is second -1 with millisecond 999.
    const std::time_t seconds = static_cast<std::time_t>(floorDiv(ms, 1000));
    localtime_r(&seconds, &result.local);
    result.millisecond = static_cast<std::int32_t>(floorMod(ms, 1000));
    return result;
}

void setTime(SimpleTime& time, const LocalClock& clock) {
    time.setHour(clock.local.tm_hour);
    time.setMinute(clock.local.tm_min);
    time.setSecond(clock.local.tm_sec);
    time.setMillisecond(clock.millisecond);
}

void setDate(SimpleDate& date, const LocalClock& clock) {
    // std::tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 1 is February
    // 2024.
    date.setYear(clock.local.tm_year + 1900);
    date.setMonth(clock.local.tm_mon + 1);
    date.setDay(clock.local.tm_mday);
}

}  // namespace

// ---- Calendar ----

bool isLeapYear(std::int32_t year) {
    if (year < 1) {
        return false;
    }
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Months below 2 give 0 and months above 12 give the whole year's length, so an unset month of 0
// acts like January. Month 3 gives 59 in 2023 and 60 in 2024.
std::int32_t daysBeforeMonth(std::int32_t month, std::int32_t year) {
    if (month < 2) {
        return 0;
    }
    const std::int32_t* table = monthTable(year);
    const std::int32_t months = month - 1 < 12 ? month - 1 : 12;
    std::int32_t days = 0;
    for (std::int32_t m = 0; m < months; ++m) {
        days += table[m];
    }
    return days;
}

// dayOfYear counts from 0 here, whereas SimpleDate::dayOfYear() counts from 1. Day 59 is 1 March
// in 2023 but 29 February in 2024, because the running total must exceed the day.
std::int32_t monthOfDayOfYear(std::int32_t dayOfYear, std::int32_t year) {
    if (dayOfYear < 31) {
        return 1;
    }
    const std::int32_t* table = monthTable(year);
    std::int32_t total = 0;
    for (std::int32_t m = 0; m < 12; ++m) {
        total += table[m];
        if (total > dayOfYear) {
            return m + 1;
        }
    }
    return 12;
}

std::int32_t currentMillisecond() {
    const std::int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(clockNow().time_since_epoch()).count();
    return static_cast<std::int32_t>(floorMod(ms, 1000));
}

// The return value is the second count of the clock's epoch, independent of the time zone, while
// out receives the local fields of the same reading.
std::int64_t localNow(std::tm& out) {
    const std::int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(clockNow().time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(floorDiv(ms, 1000));
    localtime_r(&seconds, &out);
    return seconds;
}

int fileTimeToTimeValue(TimeValue* timeValue, const std::uint64_t* fileTime) {
    if (timeValue == nullptr || fileTime == nullptr) {
        return 0;
    }
    // Ten ticks make a microsecond. A value 15000000 ticks after the 1970 offset gives 1500000
    // microseconds, stored as 1 second and 500000 microseconds. Division rounds towards zero, so
    // for times before 1970 neither part is positive.
    const std::int64_t microseconds = (static_cast<std::int64_t>(*fileTime) - kTicksFrom1601To1970) / 10;
    timeValue->seconds = microseconds / 1000000;
    timeValue->microseconds = microseconds % 1000000;
    return 0;
}

int getTimeOfDay(TimeValue* timeValue, TimeZoneInfo* timeZone) {
    if (timeValue != nullptr) {
        const std::int64_t micro =
            std::chrono::duration_cast<std::chrono::microseconds>(clockNow().time_since_epoch()).count();
        // The detour through ticks loses nothing: each microsecond becomes exactly ten ticks and
        // is divided back by fileTimeToTimeValue.
        const auto ticks = static_cast<std::uint64_t>(micro * 10 + kTicksFrom1601To1970);
        fileTimeToTimeValue(timeValue, &ticks);
    }
    if (timeZone != nullptr) {
        // The static initialiser runs tzset once per process, also with concurrent callers, and
        // has to come before the globals timezone and daylight are read. timezone holds seconds
        // west of UTC; daylight tells whether the zone has summer time rules, not whether summer
        // time is in force.
        static const bool initialised = (tzset(), true);
        static_cast<void>(initialised);
        timeZone->minutesWest = static_cast<std::int32_t>(timezone / 60);
        timeZone->dstFlag = daylight;
    }
    return 0;
}

// ---- SimpleTime ----

SimpleTime::SimpleTime() : millisecond_(0), second_(0), minute_(0), hour_(0) { setToNow(); }

SimpleTime::SimpleTime(std::int32_t hour, std::int32_t minute, std::int32_t second, std::int32_t millisecond)
    : millisecond_(millisecond), second_(second), minute_(minute), hour_(hour) {}

SimpleTime::~SimpleTime() = default;

void SimpleTime::setToNow() { setTime(*this, readLocalClock()); }

// A field above its range counts as 0, so 10:75:00 is 36000 seconds and 24:00:00 is 0. Negative
// fields are not replaced and reduce the sum.
std::int64_t SimpleTime::secondsOfDay(std::int32_t hour, std::int32_t minute, std::int32_t second) {
    const std::int64_t s = second > 59 ? 0 : second;
    const std::int64_t m = minute > 59 ? 0 : minute;
    const std::int64_t h = hour > 23 ? 0 : hour;
    return h * 3600 + m * 60 + s;
}

std::int64_t SimpleTime::millisecondsOfDay() const {
    return secondsOfDay(hour_, minute_, second_) * 1000 + millisecond_;
}

// Returns the number of days to carry: 23:30 plus 1:00 leaves 00:30 and returns 1. The operands
// may be negative, in which case the carry can be negative too.
std::int32_t SimpleTime::addTime(std::int32_t hour, std::int32_t minute, std::int32_t second,
                                 std::int32_t millisecond) {
    const std::int64_t sum = millisecondsOfDay() + secondsOfDay(hour, minute, second) * 1000 + millisecond;
    setFromMillisecondsOfDay(floorMod(sum, kMillisecondsPerDay));
    return static_cast<std::int32_t>(floorDiv(sum, kMillisecondsPerDay));
}

// Here a borrowed day is returned as a negative number: 00:30 minus 1:00 leaves 23:30 and returns
// -1.
std::int32_t SimpleTime::subtractTime(std::int32_t hour, std::int32_t minute, std::int32_t second,
                                      std::int32_t millisecond) {
    const std::int64_t difference = millisecondsOfDay() - (secondsOfDay(hour, minute, second) * 1000 + millisecond);
    setFromMillisecondsOfDay(floorMod(difference, kMillisecondsPerDay));
    return static_cast<std::int32_t>(floorDiv(difference, kMillisecondsPerDay));
}

// Values outside one day become midnight; addTime and subtractTime reduce theirs with floorMod
// first and do not reach that case. 3661001 splits into 1 hour, 1 minute, 1 second and 1
// millisecond.
void SimpleTime::setFromMillisecondsOfDay(std::int64_t milliseconds) {
    if (milliseconds < 0 || milliseconds >= kMillisecondsPerDay) {
        milliseconds = 0;
    }
    millisecond_ = static_cast<std::int32_t>(milliseconds % 1000);
    const std::int64_t seconds = milliseconds / 1000;
    second_ = static_cast<std::int32_t>(seconds % 60);
    minute_ = static_cast<std::int32_t>((seconds / 60) % 60);
    hour_ = static_cast<std::int32_t>(seconds / 3600);
}

void SimpleTime::setFromSecondsOfDay(std::int64_t seconds) {
    // The range is tested before the multiplication by 1000, which therefore cannot overflow.
    if (seconds < 0 || seconds >= kMillisecondsPerDay / 1000) {
        seconds = 0;
    }
    setFromMillisecondsOfDay(seconds * 1000);
}

void SimpleTime::parse(const std::string& text) {
    std::string rest = text;
    // The text is taken apart from the right, so these calls must stay in this order: seconds,
    // minutes, then the hour from what remains. The fields are assigned only after the last
    // conversion, so an exception on the way leaves the time unchanged.
    const std::int32_t second = parseInt(takeAfterLast(rest, kTimeSeparator));
    const std::int32_t minute = parseInt(takeAfterLast(rest, kTimeSeparator));
    const std::int32_t hour = parseInt(takeLastCodePoints(rest, 2));
    hour_ = hour;
    minute_ = minute;
    second_ = second;
    millisecond_ = 0;
}

std::string SimpleTime::format(const std::string& pattern) const {
    // The twelve-hour dial has no 0: hour 0 shows as 12 am, hour 12 as 12 pm and hour 13 as 1 pm.
    const std::int32_t dialHour = hour_ == 0 ? 12 : (hour_ > 12 ? hour_ - 12 : hour_);
    const std::string hour = digits(hour_, 2);
    const std::string hour12 = digits(dialHour, 2);
    const std::string minute = digits(minute_, 2);
    const std::string second = digits(second_, 2);
    const std::string meridiem = hour_ >= 0 && hour_ < 12 ? "am" : "pm";

    std::string text = pattern;
    // The inserted values contain no percent sign, so later replacements find no placeholder
    // inside them. Unknown placeholders stay in the text, which RavoDate::format relies on.
    text = replaceAll(text, "%H", hour);
    text = replaceAll(text, "%I", hour12);
    text = replaceAll(text, "%M", minute);
    text = replaceAll(text, "%p", meridiem);
    text = replaceAll(text, "%r", hour12 + kTimeSeparator + minute + kTimeSeparator + second + " " + meridiem);
    text = replaceAll(text, "%R", hour + kTimeSeparator + minute);
    text = replaceAll(text, "%S", second);
    text = replaceAll(text, "%T", hour + kTimeSeparator + minute + kTimeSeparator + second);
    text = replaceAll(text, "%X", digits(millisecond_, 3));
    return text;
}

SimpleTime SimpleTime::operator+(const SimpleTime& other) const { return SimpleTime(*this) += other; }

SimpleTime SimpleTime::operator-(const SimpleTime& other) const { return SimpleTime(*this) -= other; }

// The day carry returned by addTime is dropped, so the sum wraps within one day; RavoDate::add is
// the function that uses it.
SimpleTime& SimpleTime::operator+=(const SimpleTime& other) {
    addTime(other.hour_, other.minute_, other.second_, other.millisecond_);
    return *this;
}

SimpleTime& SimpleTime::operator-=(const SimpleTime& other) {
    subtractTime(other.hour_, other.minute_, other.second_, other.millisecond_);
    return *this;
}

// ---- SimpleDate ----

SimpleDate::SimpleDate() : year_(0), month_(0), day_(0) { setToToday(); }

SimpleDate::SimpleDate(std::int32_t year, std::int32_t month, std::int32_t day)
    : year_(year), month_(month), day_(day) {}

SimpleDate::~SimpleDate() = default;

void SimpleDate::setToToday() { setDate(*this, readLocalClock()); }

// Counts days so that 1 January of year 1 is 1. For 1 January 1970, y is 1969 and the sum 718685 +
// 492 - 19 + 4 + 0 + 1 gives 719163. The y terms cover the complete years before, leap days
// included.
std::int64_t SimpleDate::dayNumber(std::int32_t year, std::int32_t month, std::int32_t day) {
    const std::int64_t y = static_cast<std::int64_t>(year) - 1;
    return 365 * y + y / 4 - y / 100 + y / 400 + daysBeforeMonth(month, year) + day;
}

std::int64_t SimpleDate::dayNumber() const { return dayNumber(year_, month_, day_); }

std::int64_t SimpleDate::toMilliseconds() const { return wrappingMultiply(dayNumber(), kMillisecondsPerDay); }

std::int32_t SimpleDate::dayOfYear() const { return daysBeforeMonth(month_, year_) + day_; }

void SimpleDate::setFromMilliseconds(std::int64_t milliseconds) {
    // The part of the day is dropped by the division; only the date fields are set.
    setFromDayNumber(milliseconds / kMillisecondsPerDay);
}

void SimpleDate::setFromDayNumber(std::int64_t day) {
    // Day numbers beyond the years that the fields can hold are held at the
    // nearest such year.
    static const std::int64_t first = dayNumber(std::numeric_limits<std::int32_t>::min() + 1, 1, 1);
    static const std::int64_t last = dayNumber(std::numeric_limits<std::int32_t>::max() - 1, 12, 31);
    // The limits stop one year short of the int32 range, which leaves room for year + 1 in the
    // loop below. Clamping also keeps day * 400 within 64 bits.
    day = day < first ? first : (day > last ? last : day);
    // Estimate the year from the mean year length, then correct it so that
    // day lies within it.
    auto year = static_cast<std::int32_t>(floorDiv(day * 400, 146097) + 1);
    // The estimate can be a year off near a year's end: day 1461, 31 December of year 4, is first
    // taken for year 5 and then stepped back.
    while (dayNumber(year, 1, 1) > day) {
        --year;
    }
    while (dayNumber(year + 1, 1, 1) <= day) {
        ++year;
    }
    // The offset counts from 0, as monthOfDayOfYear expects, so the day of the month needs 1 added
    // at the end. Day 719222 has offset 59 in 1970, which gives month 3 and day 59 - 59 + 1 = 1.
    const auto dayOfYear = static_cast<std::int32_t>(day - dayNumber(year, 1, 1));
    const std::int32_t month = monthOfDayOfYear(dayOfYear, year);
    year_ = year;
    month_ = month;
    day_ = dayOfYear - daysBeforeMonth(month, year) + 1;
}

// Going through the day number also normalises the fields: 30 February 2023 with 0 days added
// becomes 2 March 2023.
void SimpleDate::addDays(std::int64_t days) { setFromDayNumber(wrappingAdd(dayNumber(), days)); }

void SimpleDate::subtractDays(std::int64_t days) {
    // Negating in unsigned arithmetic keeps the smallest 64-bit value defined, since it has no
    // positive counterpart.
    setFromDayNumber(wrappingAdd(dayNumber(), static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(days))));
}

// The arguments are read as a date, not as a span of years, months and days, and its day number is
// added: (1, 1, 3) adds 3 days and (2, 1, 1) adds 366.
void SimpleDate::add(std::int32_t year, std::int32_t month, std::int32_t day) {
    setFromDayNumber(dayNumber() + dayNumber(year, month, day));
}

void SimpleDate::subtract(std::int32_t year, std::int32_t month, std::int32_t day) {
    setFromDayNumber(dayNumber() - dayNumber(year, month, day));
}

void SimpleDate::parse(const std::string& text) {
    std::string rest = text;
    // Day and month are taken from the left and the rest is the year, used as written: "24" means
    // year 24, not 2024. As with the time, nothing is stored until all three are converted.
    const std::int32_t day = parseInt(takeToken(rest, kDateSeparator));
    const std::int32_t month = parseInt(takeToken(rest, kDateSeparator));
    const std::int32_t year = parseInt(rest);
    year_ = year;
    month_ = month;
    day_ = day;
}

std::string SimpleDate::format(const std::string& pattern) const {
    const std::string day = digits(day_, 2);
    const std::string month = digits(month_, 2);
    const std::string year = digits(year_, 4);

    std::string text = pattern;
    // Some placeholders differ from strftime: for 5 March 2024, %F gives 05.03.2024, %D gives
    // 05.03.24 and %e gives the month without padding, 3. %C and %y split the year into 20 and 24.
    text = replaceAll(text, "%C", digits(year_ / 100, 2));
    text = replaceAll(text, "%d", day);
    text = replaceAll(text, "%D", day + kDateSeparator + month + kDateSeparator + digits(year_ % 100, 2));
    text = replaceAll(text, "%e", toText(month_));
    text = replaceAll(text, "%F", day + kDateSeparator + month + kDateSeparator + year);
    text = replaceAll(text, "%m", month);
    text = replaceAll(text, "%y", digits(year_ - 100 * (year_ / 100), 2));
    text = replaceAll(text, "%Y", year);
    return text;
}

SimpleDate SimpleDate::operator+(std::int64_t days) const { return SimpleDate(*this) += days; }

SimpleDate SimpleDate::operator-(std::int64_t days) const { return SimpleDate(*this) -= days; }

SimpleDate& SimpleDate::operator+=(std::int64_t days) {
    addDays(days);
    return *this;
}

SimpleDate& SimpleDate::operator-=(std::int64_t days) {
    subtractDays(days);
    return *this;
}

SimpleDate SimpleDate::operator+(const SimpleDate& other) const { return SimpleDate(*this) += other; }

SimpleDate SimpleDate::operator-(const SimpleDate& other) const { return SimpleDate(*this) -= other; }

SimpleDate& SimpleDate::operator+=(const SimpleDate& other) {
    add(other.year_, other.month_, other.day_);
    return *this;
}

// The result is again a date whose day number is the difference: 2 January 1970 minus 1 January
// 1970 gives day number 1, which is 1 January of year 1.
SimpleDate& SimpleDate::operator-=(const SimpleDate& other) {
    subtract(other.year_, other.month_, other.day_);
    return *this;
}

// ---- RavoDate ----

RavoDate::RavoDate() : SimpleDate(0, 0, 0), SimpleTime(0, 0, 0, 0) {
    // One reading of the clock for both parts, so that a value taken at
    // midnight never pairs the old day's time with the new day's date.
    const LocalClock clock = readLocalClock();
    setTime(*this, clock);
    setDate(*this, clock);
}

// The base parts start from explicit zeros because their default constructors would each read the
// clock.
RavoDate::RavoDate(const std::string& text) : SimpleDate(0, 0, 0), SimpleTime(0, 0, 0, 0) { parse(text); }

RavoDate::~RavoDate() = default;

void RavoDate::parse(const std::string& text) {
    std::string datePart;
    std::string timePart;
    splitAtFirst(" ", text, datePart, timePart);
    // Both parts are parsed into temporaries, so an exception in the time part does not leave a
    // new date beside the old time. A text without a time means midnight.
    SimpleDate date(0, 0, 0);
    SimpleTime time(0, 0, 0, 0);
    date.parse(datePart);
    time.parse(timePart.empty() ? std::string("00:00:00") : timePart);
    static_cast<SimpleDate&>(*this) = date;
    static_cast<SimpleTime&>(*this) = time;
}

bool RavoDate::parseCompact(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const int read = std::sscanf(text.c_str(), "%4d%2d%2d%2d%2d%2d", &year, &month, &day, &hour, &minute, &second);
    // EOF is reported when the text ends before the first number. Fields that are not reached keep
    // their 0, so "20240305" is accepted as 5 March 2024, 00:00:00.
    if (read == EOF) {
        return false;
    }
    setYear(year);
    setMonth(month);
    setDay(day);
    setHour(hour);
    setMinute(minute);
    setSecond(second);
    setMillisecond(0);
    return true;
}

std::string RavoDate::format(const std::string& pattern) const {
    const std::string dateTime = SimpleDate::format("%F") + " " + SimpleTime::format("%T");
    // %c is expanded first, into finished text. The time pass then leaves the date placeholders
    // alone, and the date pass fills them last.
    std::string text = replaceAll(pattern, "%c", dateTime);
    text = SimpleTime::format(text);
    return SimpleDate::format(text);
}

std::int64_t RavoDate::toMilliseconds() const { return wrappingAdd(SimpleDate::toMilliseconds(), millisecondsOfDay()); }

void RavoDate::add(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
                   std::int32_t second, std::int32_t millisecond) {
    // The time must be added first, since its carry belongs to the new day. 31 December 2023 23:30
    // with the arguments (1, 1, 0, 1, 0, 0, 0) carries 1 day and becomes 1 January 2024 00:30.
    const std::int32_t carried = addTime(hour, minute, second, millisecond);
    // SimpleDate::add(year, month, day + carried), without overflowing the day.
    setFromDayNumber(SimpleDate::dayNumber() + dayNumber(year, month, 0) + day + carried);
}

void RavoDate::subtract(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
                        std::int32_t second, std::int32_t millisecond) {
    // The carry is subtracted from the amount because a borrow is negative: taking (1, 1, 0, 1, 0,
    // 0, 0) from 1 January 2024 00:30 borrows -1, so one day is removed and 31 December 2023 23:30
    // results.
    const std::int32_t carried = subtractTime(hour, minute, second, millisecond);
    // SimpleDate::subtract(year, month, day - carried), without overflowing the day.
    setFromDayNumber(SimpleDate::dayNumber() - (dayNumber(year, month, 0) + day - carried));
}

RavoDate::Difference RavoDate::operator-(const RavoDate& other) const {
    std::int64_t t = 0;
    // Overflow in either direction raises the same exception type.
    if (__builtin_sub_overflow(toMilliseconds(), other.toMilliseconds(), &t)) {
        throw boost::numeric::positive_overflow();
    }
    Difference result{};
    // The sign is kept apart from the parts, which are those of the absolute difference. Swapping
    // two different operands changes only this flag; equal operands give 1 and all parts 0.
    result.positive = 1;
    if (t < 0) {
        result.positive = 0;
        // The smallest 64-bit value cannot be negated, so it must be refused before t = -t.
        if (t == std::numeric_limits<std::int64_t>::min()) {
            throw boost::numeric::positive_overflow();
        }
        t = -t;
    }
    // numeric_cast throws when the day count does not fit 32 bits, instead of cutting it.
    result.days = boost::numeric_cast<std::int32_t>(t / kMillisecondsPerDay);
    SimpleTime rest(0, 0, 0, 0);
    rest.setFromMillisecondsOfDay(t % kMillisecondsPerDay);
    result.hours = rest.getHour();
    result.minutes = rest.getMinute();
    result.seconds = rest.getSecond();
    result.milliseconds = rest.getMillisecond();
    return result;
}

RavoDate RavoDate::operator+(std::int64_t days) const { return RavoDate(*this) += days; }

RavoDate RavoDate::operator-(std::int64_t days) const { return RavoDate(*this) -= days; }

// Whole days move only the date part; the time of day stays as it is.
RavoDate& RavoDate::operator+=(std::int64_t days) {
    addDays(days);
    return *this;
}

RavoDate& RavoDate::operator-=(std::int64_t days) {
    subtractDays(days);
    return *this;
}

}  // namespace ravo::util
