#pragma once

// Simple date and time types: a time of day, a calendar date, and the date and
// time of the module's clock with their text forms.

#include <cstdint>
#include <ctime>
#include <string>

namespace ravo::util {

inline constexpr std::int64_t kMillisecondsPerDay = 86400000;

// A time of day with milliseconds, without time zone. The setters store any
// value unchecked.
class SimpleTime {
public:
    // The current local time.
    SimpleTime();
    SimpleTime(std::int32_t hour, std::int32_t minute, std::int32_t second, std::int32_t millisecond);
    SimpleTime(const SimpleTime&) = default;
    SimpleTime& operator=(const SimpleTime&) = default;
    virtual ~SimpleTime();

    std::int32_t getHour() const { return hour_; }
    std::int32_t getMinute() const { return minute_; }
    std::int32_t getSecond() const { return second_; }
    std::int32_t getMillisecond() const { return millisecond_; }
    void setHour(std::int32_t hour) { hour_ = hour; }
    void setMinute(std::int32_t minute) { minute_ = minute; }
    void setSecond(std::int32_t second) { second_ = second; }
    void setMillisecond(std::int32_t millisecond) { millisecond_ = millisecond; }

    void setToNow();

    // Seconds since midnight; a second or minute above 59 and an hour above 23
    // each count as 0.
    static std::int64_t secondsOfDay(std::int32_t hour, std::int32_t minute, std::int32_t second);
    std::int64_t millisecondsOfDay() const;

    // Adds the given time, keeps the sum within one day and returns the whole
    // days carried.
    std::int32_t addTime(std::int32_t hour, std::int32_t minute, std::int32_t second, std::int32_t millisecond);
    // Subtracts the given time, wrapping around midnight, and returns the days
    // carried: 0, or -1 when a day had to be borrowed.
    std::int32_t subtractTime(std::int32_t hour, std::int32_t minute, std::int32_t second, std::int32_t millisecond);

    // A count from 0 to one day minus one; any other count sets 00:00:00.000.
    void setFromMillisecondsOfDay(std::int64_t milliseconds);
    void setFromSecondsOfDay(std::int64_t seconds);

    // "hh:mm:ss": the seconds after the last ":", the minutes after the one
    // before, the hours the last two characters before that; millisecond 0.
    // Throws boost::bad_lexical_cast for a part that is not a whole number.
    void parse(const std::string& text);

    // %H %I %M %p %r %R %S %T %X, see the implementation.
    std::string format(const std::string& pattern) const;

    bool operator==(const SimpleTime& o) const { return millisecondsOfDay() == o.millisecondsOfDay(); }
    bool operator!=(const SimpleTime& o) const { return millisecondsOfDay() != o.millisecondsOfDay(); }
    bool operator<(const SimpleTime& o) const { return millisecondsOfDay() < o.millisecondsOfDay(); }
    bool operator<=(const SimpleTime& o) const { return millisecondsOfDay() <= o.millisecondsOfDay(); }
    bool operator>(const SimpleTime& o) const { return millisecondsOfDay() > o.millisecondsOfDay(); }
    bool operator>=(const SimpleTime& o) const { return millisecondsOfDay() >= o.millisecondsOfDay(); }

    // addTime / subtractTime with the other's fields; the carried days are dropped.
    SimpleTime operator+(const SimpleTime& other) const;
    SimpleTime operator-(const SimpleTime& other) const;
    SimpleTime& operator+=(const SimpleTime& other);
    SimpleTime& operator-=(const SimpleTime& other);

private:
    std::int32_t millisecond_;
    std::int32_t second_;
    std::int32_t minute_;
    std::int32_t hour_;
};

// A calendar date of the proleptic Gregorian calendar. The setters store any
// value unchecked.
class SimpleDate {
public:
    // Today's local date.
    SimpleDate();
    SimpleDate(std::int32_t year, std::int32_t month, std::int32_t day);
    SimpleDate(const SimpleDate&) = default;
    SimpleDate& operator=(const SimpleDate&) = default;
    virtual ~SimpleDate();

    std::int32_t getYear() const { return year_; }
    std::int32_t getMonth() const { return month_; }
    std::int32_t getDay() const { return day_; }
    void setYear(std::int32_t year) { year_ = year; }
    void setMonth(std::int32_t month) { month_ = month; }
    void setDay(std::int32_t day) { day_ = day; }

    void setToToday();

    // Days counted from 1 January of year 1 as day 1.
    static std::int64_t dayNumber(std::int32_t year, std::int32_t month, std::int32_t day);
    std::int64_t dayNumber() const;
    // dayNumber() x 86,400,000.
    std::int64_t toMilliseconds() const;
    // Day of the year counted from 1.
    std::int32_t dayOfYear() const;
    // The date of the day number milliseconds / 86,400,000.
    void setFromMilliseconds(std::int64_t milliseconds);

    void addDays(std::int64_t days);
    void subtractDays(std::int64_t days);
    // Adds or subtracts dayNumber(year, month, day) to the day number.
    void add(std::int32_t year, std::int32_t month, std::int32_t day);
    void subtract(std::int32_t year, std::int32_t month, std::int32_t day);

    // "dd.mm.yyyy". Throws boost::bad_lexical_cast for a part that is not a
    // whole number.
    void parse(const std::string& text);
    // %C %d %D %e %F %m %y %Y, see the implementation.
    std::string format(const std::string& pattern) const;

    bool operator==(const SimpleDate& o) const { return toMilliseconds() == o.toMilliseconds(); }
    bool operator!=(const SimpleDate& o) const { return toMilliseconds() != o.toMilliseconds(); }
    bool operator<(const SimpleDate& o) const { return toMilliseconds() < o.toMilliseconds(); }
    bool operator<=(const SimpleDate& o) const { return toMilliseconds() <= o.toMilliseconds(); }
    bool operator>(const SimpleDate& o) const { return toMilliseconds() > o.toMilliseconds(); }
    bool operator>=(const SimpleDate& o) const { return toMilliseconds() >= o.toMilliseconds(); }

    SimpleDate operator+(std::int64_t days) const;
    SimpleDate operator-(std::int64_t days) const;
    SimpleDate& operator+=(std::int64_t days);
    SimpleDate& operator-=(std::int64_t days);
    // add / subtract with the other's three fields.
    SimpleDate operator+(const SimpleDate& other) const;
    SimpleDate operator-(const SimpleDate& other) const;
    SimpleDate& operator+=(const SimpleDate& other);
    SimpleDate& operator-=(const SimpleDate& other);

protected:
    void setFromDayNumber(std::int64_t dayNumber);

private:
    std::int32_t year_;
    std::int32_t month_;
    std::int32_t day_;
};

// A local date and time of day.
class RavoDate : public SimpleDate, public SimpleTime {
public:
    // The distance between two values.
    struct Difference {
        std::int32_t positive;  // 1 when the first operand is not earlier than the second
        std::int32_t days;
        std::int32_t hours;
        std::int32_t seconds;
        std::int32_t minutes;
        std::int32_t milliseconds;
    };

    // The current local date and time.
    RavoDate();
    RavoDate(const RavoDate& other) = default;
    RavoDate& operator=(const RavoDate& other) = default;
    explicit RavoDate(const std::string& text);
    ~RavoDate() override;

    // "dd.mm.yyyy hh:mm:ss" (the time may be left out).
    void parse(const std::string& text);
    // "yyyymmddhhmmss" read like the standard scan "%4d%2d%2d%2d%2d%2d": false,
    // and nothing changed, when the text holds nothing to convert; otherwise
    // the fields read are set, the others 0, and the result is true.
    bool parseCompact(const std::string& text);
    // "%c" (as "%F %T"), then the time placeholders, then the date ones.
    std::string format(const std::string& pattern) const;

    std::int64_t toMilliseconds() const;

    void add(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
             std::int32_t second, std::int32_t millisecond);
    void subtract(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
                  std::int32_t second, std::int32_t millisecond);

    // Throws boost::numeric::positive_overflow when the days do not fit 32 bits.
    Difference operator-(const RavoDate& other) const;

    RavoDate operator+(std::int64_t days) const;
    RavoDate operator-(std::int64_t days) const;
    RavoDate& operator+=(std::int64_t days);
    RavoDate& operator-=(std::int64_t days);

    bool operator==(const RavoDate& o) const { return toMilliseconds() == o.toMilliseconds(); }
    bool operator!=(const RavoDate& o) const { return toMilliseconds() != o.toMilliseconds(); }
    bool operator<(const RavoDate& o) const { return toMilliseconds() < o.toMilliseconds(); }
    bool operator<=(const RavoDate& o) const { return toMilliseconds() <= o.toMilliseconds(); }
    bool operator>(const RavoDate& o) const { return toMilliseconds() > o.toMilliseconds(); }
    bool operator>=(const RavoDate& o) const { return toMilliseconds() >= o.toMilliseconds(); }
};

// ---- Calendar and clock ----

// False for a year below 1.
bool isLeapYear(std::int32_t year);
// Days of the months before the given one; 0 for a month below 2; a month
// above 12 counts the whole year.
std::int32_t daysBeforeMonth(std::int32_t month, std::int32_t year);
// The month (1 to 12) of a day of the year counted from 0.
std::int32_t monthOfDayOfYear(std::int32_t dayOfYear, std::int32_t year);

// The millisecond part (0 to 999) of the module clock's current time.
std::int32_t currentMillisecond();
// The current time as local broken-down time; returns it as seconds since 1970.
std::int64_t localNow(std::tm& out);

struct TimeValue {
    std::int64_t seconds;
    std::int64_t microseconds;
};

struct TimeZoneInfo {
    std::int32_t minutesWest;  // of UTC
    std::int32_t dstFlag;
};

// Either argument may be null. The current time since 1970, and the local
// time zone (initialised once per process). Returns 0.
int getTimeOfDay(TimeValue* timeValue, TimeZoneInfo* timeZone);
// A count of 100-ns ticks since 1601 as time since 1970; nothing when either
// pointer is null. Returns 0.
int fileTimeToTimeValue(TimeValue* timeValue, const std::uint64_t* fileTime);

}  // namespace ravo::util
