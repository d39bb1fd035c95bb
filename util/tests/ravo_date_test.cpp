/*
 * Tests RavoDate and its two parts, SimpleDate and SimpleTime: formatting, parsing, calendar
 * arithmetic and reading the clock. Arithmetic and comparison go through numbers: a date becomes a
 * day number, with 1 January of year 1 as day 1, and a time becomes the milliseconds of its day.
 * Adding times can pass midnight, and the resulting carry is then applied to the day number. The
 * clock tests need both a fixed time zone, set by the fixture, and a clock override that lasts for
 * one scope.
 */
#include "util/RavoDate.h"

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <boost/numeric/conversion/cast.hpp>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "util/Clock.h"

namespace {

using namespace ravo::util;

// Starts from a parsed date because the default constructor reads the clock. Every field is then
// set, so nothing of the starting date remains.
RavoDate makeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    RavoDate d("01.01.2000");
    d.setYear(year);
    d.setMonth(month);
    d.setDay(day);
    d.setHour(hour);
    d.setMinute(minute);
    d.setSecond(second);
    d.setMillisecond(ms);
    return d;
}

struct Fields {
    int year, month, day, hour, minute, second, millisecond;
};

// Collects all fields so that one comparison also reveals a change in a field the case is not
// about.
Fields fields(const RavoDate& d) {
    return {d.getYear(), d.getMonth(), d.getDay(), d.getHour(), d.getMinute(), d.getSecond(), d.getMillisecond()};
}

bool operator==(const Fields& a, const Fields& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second && a.millisecond == b.millisecond;
}

// Lets the test framework print the fields in a failure message instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Fields& f) {
    return out << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute << ":" << f.second << "."
               << f.millisecond;
}

// Points in time given in UTC.
SystemTimePoint utc(int year, unsigned month, unsigned day, int hour, int minute, int second, int ms) {
    using namespace std::chrono;
    // The calendar date becomes a count of days since 1970, and the time parts are added as plain
    // durations. No time zone is involved, so the result does not depend on TZ.
    const sys_days date = year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    return SystemTimePoint(date + hours{hour} + minutes{minute} + seconds{second} + milliseconds{ms});
}

// Local time is Central European time with its daylight-saving rule.
class LocalTimeTest : public ::testing::Test {
protected:
    // In the POSIX notation set here the sign counts westwards, so CET-1 is one hour ahead of UTC.
    // Summer time runs from the last Sunday in March to the last Sunday in October. tzset() makes
    // the C library take over the new value.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // The value is copied because the pointer from getenv may become invalid when the variable
        // is set. An unset variable is kept apart from an empty one.
        saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
    }
    // Runs after a failed test too, so later tests find the time zone they had before.
    void TearDown() override {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> saved_;
};

// ---- Formatting ----

TEST(RavoDateFormatTest, Placeholders) {
    struct Case {
        Fields value;
        const char* pattern;
        const char* expected;
    };
    // %e is the month without a leading zero: 17 January gives "1" and 31 December gives "12". %F
    // and %D put the day first, with four and two digits for the year. %X is the millisecond in
    // three digits. "%%" is no escape: in "%%d" the first sign stays as text and %d is then
    // replaced, giving "%05". Unknown placeholders and a single % at the end also stay. Hour 0 is
    // written as 12 am and hour 12 as 12 pm.
    const std::vector<Case> cases = {
        {{2016, 1, 5, 7, 4, 9, 0}, "%d.%m.%Y", "05.01.2016"},
        {{2016, 1, 5, 7, 4, 9, 0}, "%H:%M:%S", "07:04:09"},
        {{2016, 12, 31, 23, 59, 58, 0}, "%c", "31.12.2016 23:59:58"},
        {{2016, 12, 31, 23, 59, 58, 0}, "%D", "31.12.16"},
        {{2016, 12, 31, 23, 59, 58, 0}, "%F %T", "31.12.2016 23:59:58"},
        {{2016, 12, 31, 23, 59, 58, 0}, "%R", "23:59"},
        {{2016, 12, 31, 23, 59, 58, 0}, "%C|%y|%e", "20|16|12"},
        {{2016, 1, 17, 0, 0, 0, 0}, "%e", "1"},
        {{2016, 1, 5, 7, 4, 9, 5}, "%X", "005"},
        {{2016, 1, 5, 7, 4, 9, 999}, "%S.%X", "09.999"},
        {{12345, 1, 5, 0, 0, 0, 0}, "%Y", "12345"},
        {{-5, 1, 5, 0, 0, 0, 0}, "%Y", "-0005"},
        {{2005, 1, 5, 0, 0, 0, 0}, "%y %C", "05 20"},
        {{2016, 1, 5, 0, 5, 0, 0}, "%I %p|%r", "12 am|12:05:00 am"},
        {{2016, 1, 5, 12, 0, 0, 0}, "%I %p", "12 pm"},
        {{2016, 1, 5, 13, 30, 0, 0}, "%I:%M %p", "01:30 pm"},
        {{2016, 1, 5, 11, 59, 0, 0}, "%I %p", "11 am"},
        {{2016, 1, 5, 7, 4, 9, 0}, "%%d %q %", "%05 %q %"},
        {{2016, 1, 5, 7, 4, 9, 0}, "%d%d", "0505"},
        {{2016, 1, 5, 7, 4, 9, 0}, "", ""},
    };
    for (const auto& c : cases) {
        const RavoDate d = makeDate(c.value.year, c.value.month, c.value.day, c.value.hour, c.value.minute,
                                    c.value.second, c.value.millisecond);
        EXPECT_EQ(d.format(c.pattern), c.expected) << c.pattern << " on " << c.value;
    }
}

TEST(RavoDateFormatTest, PartsFormatOnlyTheirOwnPlaceholders) {
    const SimpleTime time(7, 4, 9, 5);
    const SimpleDate date(2016, 1, 5);
    // Each part leaves the placeholders of the other untouched. %c needs both date and time, so
    // neither part replaces it.
    EXPECT_EQ(time.format("%d %H %X"), "%d 07 005");
    EXPECT_EQ(date.format("%d %H %c"), "05 %H %c");
}

// ---- Parsing ----

TEST(RavoDateParseTest, Compact) {
    struct Case {
        const char* text;
        bool ok;
        Fields expected;
    };
    const Fields unchanged{1999, 9, 9, 9, 9, 9, 123};
    // Fields have fixed widths of 4, 2, 2, 2, 2 and 2 characters, and white space between them is
    // skipped. "2016-1-31" is therefore split into 2016, -1, -3 and 1. Missing or unreadable
    // fields become 0 and still count as success; surplus digits are ignored. Only empty or blank
    // text returns false and leaves the object alone.
    const std::vector<Case> cases = {
        {"20160131235958", true, {2016, 1, 31, 23, 59, 58, 0}},
        {"", false, unchanged},
        {" \t\n", false, unchanged},
        {"2016", true, {2016, 0, 0, 0, 0, 0, 0}},
        {"201601", true, {2016, 1, 0, 0, 0, 0, 0}},
        {"abc", true, {0, 0, 0, 0, 0, 0, 0}},
        {"2016 01 31", true, {2016, 1, 31, 0, 0, 0, 0}},
        {"2016013123595899", true, {2016, 1, 31, 23, 59, 58, 0}},
        {"2016-1-31", true, {2016, -1, -3, 1, 0, 0, 0}},  // a sign counts towards the width
    };
    for (const auto& c : cases) {
        // Starts with values that no case produces, so a field left untouched can be told from one
        // set to 0.
        RavoDate d = makeDate(1999, 9, 9, 9, 9, 9, 123);
        EXPECT_EQ(d.parseCompact(c.text), c.ok) << c.text;
        EXPECT_EQ(fields(d), c.expected) << c.text;
    }
}

TEST(RavoDateParseTest, DateAndTimeText) {
    struct Case {
        const char* text;
        Fields expected;
    };
    // Here the separators decide and not the width, so "5.1.2016" works without leading zeros. A
    // missing time sets the time fields to 0.
    const std::vector<Case> cases = {
        {"05.01.2016 07:04:09", {2016, 1, 5, 7, 4, 9, 0}},
        {"05.01.2016", {2016, 1, 5, 0, 0, 0, 0}},
        {"5.1.2016 7:04:09", {2016, 1, 5, 7, 4, 9, 0}},
        {"31.12.2016 123:45:06", {2016, 12, 31, 23, 45, 6, 0}},  // hours are the last two characters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fields(RavoDate(c.text)), c.expected) << c.text;
    }
}

TEST(RavoDateParseTest, PartThatIsNoWholeNumberThrowsAndChangesNothing) {
    for (const char* text : {"xx.01.2016", "05.01.", "05.01.2016 07:0x:09", "05.01.2016 0709", "", "05-01-2016"}) {
        // The second text lacks only the year, and the third has a valid date with a bad minute.
        // Since no field may change in either, all parts have to be converted before the first one
        // is stored.
        RavoDate d = makeDate(1999, 9, 9, 9, 9, 9, 123);
        EXPECT_THROW(d.parse(text), boost::bad_lexical_cast) << text;
        EXPECT_EQ(fields(d), (Fields{1999, 9, 9, 9, 9, 9, 123})) << text;
    }
    SimpleTime t(1, 2, 3, 4);
    EXPECT_THROW(t.parse("12:3a"), boost::bad_lexical_cast);
    SimpleDate date(1, 2, 3);
    EXPECT_THROW(date.parse("1.2.x"), boost::bad_lexical_cast);
}

// ---- Calendar ----

TEST(CalendarTest, LeapYearsMonthsAndDayNumbers) {
    // Year 4 is a leap year, but 0 and -4 are not, although both are divisible by 4: only positive
    // years count.
    for (const auto& [year, leap] : std::vector<std::pair<int, bool>>{
             {1900, false}, {2000, true}, {0, false}, {-4, false}, {2016, true}, {2015, false}, {4, true}}) {
        EXPECT_EQ(isLeapYear(year), leap) << year;
    }
    EXPECT_EQ(SimpleDate::dayNumber(1, 1, 1), 1);
    // 2015 full years give 2015 * 365 + 488 leap days = 735963 days, and 1 January is the next
    // one. Up to 1 March another 31 + 29 = 60 days pass.
    EXPECT_EQ(SimpleDate::dayNumber(2016, 1, 1), 735964);
    EXPECT_EQ(SimpleDate::dayNumber(2016, 3, 1), 736024);
    EXPECT_EQ(SimpleDate(2016, 3, 1).toMilliseconds(), 736024LL * 86400000LL);
    EXPECT_EQ(SimpleDate(2016, 12, 31).dayOfYear(), 366);
    EXPECT_EQ(SimpleDate(2015, 3, 1).dayOfYear(), 60);

    // The month comes first and the year second. Months below 1 give 0 and months above 12 the
    // length of the whole year, so the length of December can be computed from month 13 without a
    // special case.
    EXPECT_EQ(daysBeforeMonth(1, 2016), 0);
    EXPECT_EQ(daysBeforeMonth(-3, 2016), 0);
    EXPECT_EQ(daysBeforeMonth(3, 2016), 60);
    EXPECT_EQ(daysBeforeMonth(3, 2015), 59);
    EXPECT_EQ(daysBeforeMonth(12, 2015), 334);
    EXPECT_EQ(daysBeforeMonth(13, 2016), 366);
    EXPECT_EQ(daysBeforeMonth(40, 2015), 365);

    // The day of the year counts from 0 here, unlike the result of SimpleDate::dayOfYear(), which
    // counts from 1.
    struct MonthCase {
        int dayOfYear, year, month;
    };
    // Day 59 is 29 February in 2016 but 1 March in 2015. Values outside the year are held at its
    // ends: day 365 of 2015 still gives December, and -7 gives January.
    for (const auto& c : std::vector<MonthCase>{{0, 2016, 1},
                                                {30, 2016, 1},
                                                {31, 2016, 2},
                                                {59, 2016, 2},
                                                {59, 2015, 3},
                                                {364, 2015, 12},
                                                {365, 2016, 12},
                                                {365, 2015, 12},
                                                {-7, 2015, 1}}) {
        EXPECT_EQ(monthOfDayOfYear(c.dayOfYear, c.year), c.month) << c.dayOfYear << " " << c.year;
    }
}

TEST(CalendarTest, MillisecondsGiveBackEveryDate) {
    // Counts the days independently of the code under test, so that a gap or a repeated day number
    // shows at the date where it happens.
    std::int64_t expectedDay = 1;
    // Walks through one year and leaves expectedDay at the first day of the next, so years must be
    // passed without a gap. A failing ASSERT_EQ ends only this call; the loop over the years goes
    // on.
    const auto check = [&](int year) {
        for (int month = 1; month <= 12; ++month) {
            const int length = daysBeforeMonth(month + 1, year) - daysBeforeMonth(month, year);
            for (int day = 1; day <= length; ++day) {
                const std::int64_t number = SimpleDate::dayNumber(year, month, day);
                ASSERT_EQ(number, expectedDay) << year << "-" << month << "-" << day;
                SimpleDate d(0, 0, 0);
                d.setFromMilliseconds(number * 86400000LL);
                ASSERT_EQ(d.getYear(), year);
                ASSERT_EQ(d.getMonth(), month);
                ASSERT_EQ(d.getDay(), day);
                // The last millisecond before midnight must still belong to the same day, so the
                // time of day is dropped and not rounded.
                d.setFromMilliseconds(number * 86400000LL + 86399999LL);  // any time of that day
                ASSERT_EQ(d.dayNumber(), number);
                ++expectedDay;
            }
        }
    };
    // 410 years contain a full cycle of 400 years, with the common years 100, 200 and 300 and the
    // leap year 400.
    for (int year = 1; year <= 410; ++year) {
        check(year);
    }
    // The counter is set anew because the years between 410 and 1890 are skipped. From here the
    // loop checks that the numbers continue without a gap, not where they start.
    expectedDay = SimpleDate::dayNumber(1890, 1, 1);
    for (int year = 1890; year <= 2410; ++year) {
        check(year);
    }
}

TEST(CalendarTest, DayArithmetic) {
    SimpleDate d(2016, 1, 31);
    d.setFromMilliseconds(SimpleDate(2016, 12, 31).toMilliseconds());
    EXPECT_EQ(d.format("%F"), "31.12.2016");
    EXPECT_EQ((SimpleDate(2016, 2, 28) + 1).format("%F"), "29.02.2016");
    EXPECT_EQ((SimpleDate(2015, 2, 28) + 1).format("%F"), "01.03.2015");
    EXPECT_EQ((SimpleDate(2016, 1, 1) - 1).format("%F"), "31.12.2015");
    SimpleDate e(2016, 1, 31);
    // The 366 days include 29 February 2016, so the date lands on the same day of the next year.
    e += 366;
    EXPECT_EQ(e.format("%F"), "31.01.2017");
    e -= 366;
    EXPECT_EQ(e.format("%F"), "31.01.2016");
    // A date as operand adds its day number: 1 January of year 1 is day 1.
    EXPECT_EQ((SimpleDate(2016, 1, 31) + SimpleDate(1, 1, 5)).format("%F"), "05.02.2016");
    // 1 January to 31 January of year 1 has the day number 31, so this goes back 31 days from 31
    // January 2016.
    EXPECT_EQ((SimpleDate(2016, 1, 31) - SimpleDate(1, 1, 31)).format("%F"), "31.12.2015");
    // A day outside its month is carried through the day number.
    EXPECT_EQ((SimpleDate(2016, 2, 30) + 0).format("%F"), "01.03.2016");
    // Comparison uses the day number and not the fields, so 30 February and 1 March of a leap year
    // are equal.
    EXPECT_LT(SimpleDate(2016, 2, 29), SimpleDate(2016, 3, 1));
    EXPECT_EQ(SimpleDate(2016, 2, 30), SimpleDate(2016, 3, 1));
}

// ---- Time of day ----

TEST(SimpleTimeTest, SecondsAndMillisecondsOfDay) {
    // A part outside its range counts as 0 and is not carried: 1:60:30 gives 3600 + 0 + 30 = 3630
    // and not 7230.
    EXPECT_EQ(SimpleTime::secondsOfDay(24, 0, 0), 0);
    EXPECT_EQ(SimpleTime::secondsOfDay(1, 60, 30), 3630);
    EXPECT_EQ(SimpleTime::secondsOfDay(23, 59, 59), 86399);
    EXPECT_EQ(SimpleTime::secondsOfDay(0, 0, 60), 0);
    EXPECT_EQ(SimpleTime(1, 2, 3, 4).millisecondsOfDay(), 3723004);

    struct Case {
        std::int64_t milliseconds;
        int hour, minute, second, millisecond;
    };
    // A value outside the day, negative or from 86400000 upwards, gives midnight; it is not
    // wrapped. 3723004 is 3600000 + 120000 + 3000 + 4.
    for (const auto& c : std::vector<Case>{
             {86400000, 0, 0, 0, 0}, {-1, 0, 0, 0, 0}, {86399999, 23, 59, 59, 999}, {3723004, 1, 2, 3, 4}}) {
        SimpleTime t(9, 9, 9, 9);
        t.setFromMillisecondsOfDay(c.milliseconds);
        EXPECT_EQ(t.getHour(), c.hour) << c.milliseconds;
        EXPECT_EQ(t.getMinute(), c.minute) << c.milliseconds;
        EXPECT_EQ(t.getSecond(), c.second) << c.milliseconds;
        EXPECT_EQ(t.getMillisecond(), c.millisecond) << c.milliseconds;
    }
    SimpleTime s(9, 9, 9, 9);
    // Setting whole seconds also clears the millisecond, which was 9 before.
    s.setFromSecondsOfDay(3723);
    EXPECT_EQ(s.format("%T.%X"), "01:02:03.000");
    s.setFromSecondsOfDay(86400);
    EXPECT_EQ(s.format("%T.%X"), "00:00:00.000");
}

TEST(SimpleTimeTest, AddAndSubtractWrapAroundMidnight) {
    SimpleTime t(23, 30, 0, 0);
    // The return value is the number of days to carry: 1 when midnight is passed going forward, -1
    // going back, 0 otherwise. The object itself keeps only the time of day.
    EXPECT_EQ(t.addTime(1, 0, 0, 0), 1);
    EXPECT_EQ(t.format("%T.%X"), "00:30:00.000");
    EXPECT_EQ(t.addTime(0, 0, 0, 0), 0);
    EXPECT_EQ(t.subtractTime(1, 0, 0, 0), -1);
    EXPECT_EQ(t.format("%T.%X"), "23:30:00.000");
    // 23:30 less 23 hours and one millisecond stays within the same day, so nothing is borrowed.
    EXPECT_EQ(t.subtractTime(23, 0, 0, 1), 0);
    EXPECT_EQ(t.format("%T.%X"), "00:29:59.999");

    // The operators return only a time, so the carry is lost: 22:00 + 3:15 is 25:15 and becomes
    // 01:15.
    EXPECT_EQ((SimpleTime(22, 0, 0, 0) + SimpleTime(3, 15, 0, 0)).format("%R"), "01:15");
    EXPECT_EQ((SimpleTime(1, 0, 0, 0) - SimpleTime(3, 15, 0, 0)).format("%R"), "21:45");
    EXPECT_LT(SimpleTime(1, 0, 0, 0), SimpleTime(1, 0, 0, 1));
    EXPECT_EQ(SimpleTime(24, 0, 0, 0), SimpleTime(0, 0, 0, 0));  // an hour above 23 counts as 0
}

TEST(RavoDateTest, AddAndSubtractCarryDays) {
    RavoDate d = makeDate(2016, 1, 31, 23, 45, 0, 0);
    d.add(1, 1, 5, 0, 30, 0, 0);  // 30 minutes pass midnight: one day more than the 5 of (1, 1, 5)
    EXPECT_EQ(d.format("%c"), "06.02.2016 00:15:00");

    RavoDate e = makeDate(2016, 3, 1, 0, 30, 0, 0);
    // Day 0 of January of year 1 has the day number 0, so no whole days are subtracted and only
    // the borrowed day counts.
    e.subtract(1, 1, 0, 1, 0, 0, 0);  // one hour back borrows one day
    EXPECT_EQ(e.format("%c"), "29.02.2016 23:30:00");

    EXPECT_EQ((makeDate(2016, 12, 31, 8) + 1).format("%c"), "01.01.2017 08:00:00");
    EXPECT_EQ((makeDate(2016, 1, 1, 8) - 1).format("%c"), "31.12.2015 08:00:00");
    EXPECT_LT(makeDate(2016, 1, 1, 23, 59, 59, 999), makeDate(2016, 1, 2));
    EXPECT_EQ(makeDate(2016, 1, 1, 24), makeDate(2016, 1, 1));
    // The day number times 86400000 plus the milliseconds of the day is the value that orders two
    // dates.
    EXPECT_EQ(makeDate(2016, 1, 1, 1, 2, 3, 4).toMilliseconds(), 735964LL * 86400000LL + 3723004LL);
}

TEST(RavoDateTest, Difference) {
    const RavoDate a = makeDate(2016, 3, 1, 12, 0, 0, 250);
    const RavoDate b = makeDate(2016, 2, 28, 10, 30, 15, 0);
    // The sign is kept only in positive; the other fields hold the size of the difference and are
    // the same in both directions. From 28 February 10:30:15.000 to 1 March 12:00:00.250 there are
    // two days, because 2016 has a 29 February.
    for (const auto& [d, positive] : std::vector<std::pair<RavoDate::Difference, int>>{{a - b, 1}, {b - a, 0}}) {
        EXPECT_EQ(d.positive, positive);
        EXPECT_EQ(d.days, 2);
        EXPECT_EQ(d.hours, 1);
        EXPECT_EQ(d.minutes, 29);
        EXPECT_EQ(d.seconds, 45);
        EXPECT_EQ(d.milliseconds, 250);
    }
    const auto same = a - a;
    // A difference of zero counts as positive.
    EXPECT_EQ(same.positive, 1);
    EXPECT_EQ(same.days, 0);

    // Ten million years are about 3.65 thousand million days, too many for a 32-bit number. The
    // size is taken before the conversion, so both directions report a positive overflow.
    const RavoDate far = makeDate(10000000, 1, 1);
    const RavoDate near = makeDate(1, 1, 1);
    EXPECT_THROW(far - near, boost::numeric::positive_overflow);
    EXPECT_THROW(near - far, boost::numeric::positive_overflow);
}

// ---- The clock ----

TEST_F(LocalTimeTest, CurrentLocalDateAndTimeComeFromTheModuleClock) {
    {
        // The override ends with the enclosing block, so each block has its own fixed time. In
        // January local time is one hour ahead of UTC, which turns 22:59:58 into 23:59:58.
        const ScopedClockOverride fixed(utc(2016, 1, 31, 22, 59, 58, 123));
        EXPECT_EQ(fields(RavoDate()), (Fields{2016, 1, 31, 23, 59, 58, 123}));
        EXPECT_EQ(SimpleDate().format("%F"), "31.01.2016");
        EXPECT_EQ(SimpleTime().format("%T.%X"), "23:59:58.123");
        EXPECT_EQ(currentMillisecond(), 123);
        std::tm local{};
        // The return value is in seconds since 1970 and independent of the time zone; only the
        // broken-down fields are local.
        EXPECT_EQ(localNow(local), 1454281198);
        EXPECT_EQ(local.tm_hour, 23);
        EXPECT_EQ(local.tm_mday, 31);
    }
    {
        // Midnight of the new year: date and time come from one reading.
        const ScopedClockOverride fixed(utc(2016, 12, 31, 23, 0, 0, 0));
        EXPECT_EQ(RavoDate().format("%c"), "01.01.2017 00:00:00");
    }
    {
        // In July the offset is two hours, so 10:00 UTC is read as 12:00.
        const ScopedClockOverride fixed(utc(2016, 7, 1, 10, 0, 0, 0));  // summer time
        EXPECT_EQ(RavoDate().format("%c"), "01.07.2016 12:00:00");
        SimpleTime t(0, 0, 0, 0);
        t.setToNow();
        EXPECT_EQ(t.format("%R"), "12:00");
        SimpleDate d(0, 0, 0);
        d.setToToday();
        EXPECT_EQ(d.format("%F"), "01.07.2016");
    }
}

TEST_F(LocalTimeTest, TimeOfDayAndTimeZone) {
    // The extra 456 microseconds show that the result is not cut to milliseconds: 123 ms and 456
    // us give 123456.
    const ScopedClockOverride fixed(utc(2016, 1, 31, 22, 59, 58, 123) + std::chrono::microseconds(456));
    TimeValue value{};
    TimeZoneInfo zone{};
    EXPECT_EQ(getTimeOfDay(&value, &zone), 0);
    EXPECT_EQ(value.seconds, 1454281198);
    EXPECT_EQ(value.microseconds, 123456);
    // The offset counts minutes west of Greenwich, so one hour east is -60.
    EXPECT_EQ(zone.minutesWest, -60);
    // The flag is 1 although the date is in January: it tells that the zone has summer time, not
    // that it applies at the moment.
    EXPECT_EQ(zone.dstFlag, 1);
    EXPECT_EQ(getTimeOfDay(nullptr, nullptr), 0);

    TimeValue converted{7, 7};
    // The count is in units of 100 nanoseconds, and this value corresponds to the start of 1970,
    // which gives zero seconds.
    const std::uint64_t epoch = 116444736000000000ULL;
    EXPECT_EQ(fileTimeToTimeValue(&converted, &epoch), 0);
    EXPECT_EQ(converted.seconds, 0);
    EXPECT_EQ(converted.microseconds, 0);
    // 10000015 units are one second and 15 units of 100 nanoseconds, that is 1.5 microseconds; the
    // fraction is dropped.
    const std::uint64_t later = epoch + 10000015ULL;
    fileTimeToTimeValue(&converted, &later);
    EXPECT_EQ(converted.seconds, 1);
    EXPECT_EQ(converted.microseconds, 1);
    EXPECT_EQ(fileTimeToTimeValue(nullptr, &later), 0);
    // With no source the function still returns 0 and leaves the target as it was, so the earlier
    // second is still there.
    EXPECT_EQ(fileTimeToTimeValue(&converted, nullptr), 0);
    EXPECT_EQ(converted.seconds, 1);
}

}  // namespace
