/*
 * Checks calendar arithmetic on dates that may hold a value and may carry an empty or an absent
 * mark. Adding a period and measuring a difference are tested as counterparts: the cases at month
 * ends and leap days show that a difference follows the same day rules as the addition. Further
 * tests cover how marks travel through each operation, and the ordering that sorting and sets rely
 * on. Inputs go through at() and date(), and results come back through text() or describe(), so
 * one string comparison covers value and marks together.
 */
#include "rules-runtime/values/ZALDate.h"

#include "NumberTestSupport.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using number_test::describe;
using number_test::num;

// Text without a blank is taken as a bare date and gets midnight appended, so the cases can leave
// out the time.
DateTime at(const std::string& text) {
    return boost::posix_time::time_from_string(text.find(' ') == std::string::npos ? text + " 00:00:00" : text);
}

// Both marks are off; the first flag is the empty mark and the second the absent mark.
ZALDate date(const std::string& text) { return ZALDate(at(text), false, false); }

// Writes the value, or "none", followed by " E" for the empty mark and " A" for the absent mark. A
// mark that is wrongly set or lost therefore fails a test even when the date is right.
std::string text(const ZALDate& d) {
    std::string result = d.hasValue() ? boost::posix_time::to_iso_extended_string(d.value()) : "none";
    if (d.isMarkedEmpty()) {
        result += " E";
    }
    if (d.isAbsent()) {
        result += " A";
    }
    return result;
}

// The amount is text for num(), with a decimal comma. The expected text has the form produced by
// text(); the test for refused steps leaves it empty.
struct AddCase {
    std::string start;
    const char* amount;
    int unit;
    std::string expected;
};

TEST(ZALDateTest, AddsCalendarUnits) {
    // Month steps keep the day number and shorten it when the target month is too short: January
    // 31 plus one month is February 29 in 2016, but April 30 goes to May 30. Year steps keep the
    // end of February instead, so 2015-02-28 plus one year is 2016-02-29, while plus 12 months is
    // 2016-02-28. The two units are not interchangeable. Fractions are cut towards zero, so -1,9
    // days is one day back, and unit 99 counts as seconds.
    const std::vector<AddCase> cases = {
        {"2016-01-31", "1", UNIT_MONTH, "2016-02-29T00:00:00"},
        {"2016-04-30", "1", UNIT_MONTH, "2016-05-30T00:00:00"},
        {"2016-03-31", "-1", UNIT_MONTH, "2016-02-29T00:00:00"},
        {"2015-03-31", "-1", UNIT_MONTH, "2015-02-28T00:00:00"},
        {"2016-01-30", "1", UNIT_MONTH, "2016-02-29T00:00:00"},
        {"2016-02-29", "1", UNIT_MONTH, "2016-03-29T00:00:00"},
        {"2016-12-31", "2", UNIT_MONTH, "2017-02-28T00:00:00"},
        {"2016-11-15", "3", UNIT_MONTH, "2017-02-15T00:00:00"},
        {"2016-01-15", "-13", UNIT_MONTH, "2014-12-15T00:00:00"},
        {"2016-01-31", "-1", UNIT_MONTH, "2015-12-31T00:00:00"},
        {"2016-01-31 10:30:15", "1", UNIT_MONTH, "2016-02-29T10:30:15"},
        {"2015-02-28", "1", UNIT_YEAR, "2016-02-29T00:00:00"},
        {"2015-02-28", "12", UNIT_MONTH, "2016-02-28T00:00:00"},
        {"2016-02-29", "1", UNIT_YEAR, "2017-02-28T00:00:00"},
        {"2016-02-29", "12", UNIT_MONTH, "2017-02-28T00:00:00"},
        {"2016-02-29", "4", UNIT_YEAR, "2020-02-29T00:00:00"},
        {"2016-02-29", "-1", UNIT_YEAR, "2015-02-28T00:00:00"},
        {"2016-06-15", "1,9", UNIT_YEAR, "2017-06-15T00:00:00"},
        {"2016-03-01", "1,9", UNIT_DAY, "2016-03-02T00:00:00"},
        {"2016-03-01", "-1,9", UNIT_DAY, "2016-02-29T00:00:00"},
        {"2016-12-31 23:00:00", "25", UNIT_HOUR, "2017-01-02T00:00:00"},
        {"2016-03-01 10:00:00", "90", UNIT_MINUTE, "2016-03-01T11:30:00"},
        {"2016-03-01 10:00:00", "61", UNIT_SECOND, "2016-03-01T10:01:01"},
        {"2016-03-01 10:00:00", "61", 99, "2016-03-01T10:01:01"},
        {"2016-03-01", "1000000", UNIT_DAY, "4754-01-27T00:00:00"},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.start + " + " + c.amount + " unit " + std::to_string(c.unit));
        EXPECT_EQ(text(ZALDate::addPeriod(date(c.start), num(c.amount), c.unit)), c.expected);
    }
}

TEST(ZALDateTest, StepsOutsideTheSupportedYearsAreRefused) {
    // The extreme amounts sit at the limits of a 32-bit int: 2016 + 2147483647 no longer fits one,
    // yet it has to end in the same error as a step of one year past 9999.
    const std::vector<AddCase> cases = {
        {"9999-06-01", "1", UNIT_YEAR, ""},
        {"9999-12-31", "1", UNIT_MONTH, ""},
        {"1400-01-15", "-1", UNIT_MONTH, ""},
        {"2016-01-01", "2147483647", UNIT_YEAR, ""},
        {"2016-01-01", "-2147483648", UNIT_MONTH, ""},
        // Beyond the tick range of the date-time type.
        {"2016-01-01", "2147483647", UNIT_DAY, ""},
        {"2016-01-01", "-2147483648", UNIT_HOUR, ""},
        // Past the year 65535 the calendar year of the date-time type wraps
        // round (this one would read as 2014); before its day 0 likewise.
        {"2016-01-01", "23936000", UNIT_DAY, ""},
        {"1400-01-01", "-2232401", UNIT_DAY, ""},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.start + " + " + c.amount + " unit " + std::to_string(c.unit));
        // The explicit try block allows the message to be compared as well; an exception of
        // another type escapes and fails the test.
        try {
            (void)ZALDate::addPeriod(date(c.start), num(c.amount), c.unit);
            ADD_FAILURE() << "no error";
        } catch (const boost::gregorian::bad_year& e) {
            EXPECT_STREQ(e.what(), "Year is out of valid range: 1400..9999");
        }
    }
    // Day steps are not held to the supported years: the instant exists and
    // compares; only reading its calendar date raises.
    const ZALDate beyond = ZALDate::addPeriod(date("9999-12-31"), num("1"), UNIT_DAY);
    EXPECT_TRUE(beyond.value() > at("9999-12-31"));
    EXPECT_THROW((void)ZALDate::component(beyond, UNIT_YEAR), boost::gregorian::bad_year);
}

TEST(ZALDateTest, AddPeriodMarks) {
    const ZALDate day = date("2016-03-01");
    // An absent mark on either operand wins: the result is absent and the date on the other side
    // is dropped.
    EXPECT_EQ(text(ZALDate::addPeriod(ABSENT_DATE(), num("1"), UNIT_DAY)), "none A");
    EXPECT_EQ(text(ZALDate::addPeriod(day, ABSENT_NUMBER(), UNIT_DAY)), "none A");
    EXPECT_EQ(text(ZALDate::addPeriod(EMPTY_DATE(), num("1"), UNIT_DAY)), "none E");
    // An empty number adds nothing but hands its mark to the result. A marked number that has a
    // value is still added, as the two days in the next check show.
    EXPECT_EQ(text(ZALDate::addPeriod(day, EMPTY_NUMBER(), UNIT_DAY)), "2016-03-01T00:00:00 E");
    EXPECT_EQ(text(ZALDate::addPeriod(day, num("2", "L"), UNIT_DAY)), "2016-03-03T00:00:00 E");
    // An undefined number removes the date without setting a mark, so the result differs from both
    // absent and empty.
    EXPECT_EQ(text(ZALDate::addPeriod(day, UNDEFINED_NUMBER(), UNIT_YEAR)), "none");
    EXPECT_EQ(text(ZALDate::addPeriod(ZALDate(at("2016-03-01"), true, false), num("1"), UNIT_MONTH)),
              "2016-04-01T00:00:00 E");
}

// Counting runs from the first date to the second, so the result is negative when the second is
// earlier.
struct DifferenceCase {
    std::string from;
    std::string to;
    int unit;
    std::string expected;
};

TEST(ZALDateTest, WholeUnitsBetweenDates) {
    // A unit counts once adding it to the earlier date no longer passes the later one. One year
    // after 2015-02-28 is 2016-02-29, so 2016-02-28 gives 0 years but 12 months. Backward spans
    // mirror the forward count: 2016-02-29 to 2016-01-31 is -1, although one month before February
    // 29 is January 29. Days are full 24 hours and not calendar days. The cases in 9999 must not
    // raise, although a twelfth month would leave the supported years, and the last case needs far
    // more than 32 bits.
    const std::vector<DifferenceCase> cases = {
        {"2015-02-28", "2016-02-28", UNIT_YEAR, "0"},
        {"2015-02-28", "2016-02-28", UNIT_MONTH, "12"},
        {"2015-02-28", "2016-02-29", UNIT_YEAR, "1"},
        {"2016-05-15", "2017-05-14", UNIT_YEAR, "0"},
        {"2016-05-15", "2017-05-15", UNIT_YEAR, "1"},
        {"2017-05-15", "2016-05-15", UNIT_YEAR, "-1"},
        {"2016-05-15 12:00:00", "2017-05-15 11:59:59", UNIT_YEAR, "0"},
        {"2016-01-31", "2016-02-29", UNIT_MONTH, "1"},
        {"2016-01-31", "2016-02-28", UNIT_MONTH, "0"},
        {"2016-03-31", "2016-04-30", UNIT_MONTH, "1"},
        {"2016-02-29", "2016-01-31", UNIT_MONTH, "-1"},
        {"2016-01-15", "2018-03-14", UNIT_MONTH, "25"},
        {"9999-01-01", "9999-12-31", UNIT_MONTH, "11"},
        {"9999-12-31", "9999-01-01", UNIT_MONTH, "-11"},
        {"2016-01-01 12:00:00", "2016-01-02 11:59:00", UNIT_DAY, "0"},
        {"2016-01-01 12:00:00", "2016-01-02 12:00:00", UNIT_DAY, "1"},
        {"2016-01-02 11:59:00", "2016-01-01 12:00:00", UNIT_DAY, "0"},
        {"2016-01-03", "2016-01-01", UNIT_DAY, "-2"},
        {"2016-01-01 00:00:00", "2016-01-01 05:59:59.999999", UNIT_HOUR, "5"},
        {"2016-01-01 00:00:00", "2016-01-01 01:30:59", UNIT_MINUTE, "90"},
        {"2016-01-01 00:00:00", "2016-01-01 00:00:01.999999", UNIT_SECOND, "1"},
        {"2016-01-01 00:00:01.5", "2016-01-01 00:00:00", 99, "-1"},
        {"1400-01-01", "9999-12-31 23:59:59", UNIT_SECOND, "271389743999"},
    };
    for (const DifferenceCase& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.to + " unit " + std::to_string(c.unit));
        EXPECT_EQ(describe(ZALDate::difference(date(c.from), date(c.to), c.unit)), c.expected);
    }
}

TEST(ZALDateTest, DifferenceMarks) {
    const ZALDate day = date("2016-03-01");
    // A missing date makes the difference 0, and that 0 counts as a value. Only the mark tells it
    // from a measured zero.
    const ZALRationalNumber withEmpty = ZALDate::difference(day, EMPTY_DATE(), UNIT_DAY);
    EXPECT_EQ(describe(withEmpty), "0 LH");
    EXPECT_TRUE(withEmpty.hasValue());
    EXPECT_EQ(describe(ZALDate::difference(ABSENT_DATE(), day, UNIT_DAY)), "0 A");
    // Without a mark on the missing date, the result is a plain 0.
    EXPECT_EQ(describe(ZALDate::difference(day, NO_DATE(), UNIT_YEAR)), "0");
    // When both dates have values, the days are counted as usual and the empty mark is carried
    // along.
    EXPECT_EQ(describe(ZALDate::difference(ZALDate(at("2016-03-01"), true, false), date("2016-03-04"), UNIT_DAY)),
              "3 LH");
}

TEST(ZALDateTest, Components) {
    const ZALDate d = date("2016-12-31 13:45:59");
    EXPECT_EQ(describe(ZALDate::component(d, UNIT_YEAR)), "2016");
    EXPECT_EQ(describe(ZALDate::component(d, UNIT_MONTH)), "12");
    EXPECT_EQ(describe(ZALDate::component(d, UNIT_DAY)), "31");
    EXPECT_EQ(describe(ZALDate::component(d, UNIT_HOUR)), "13");
    EXPECT_EQ(describe(ZALDate::component(d, UNIT_MINUTE)), "45");
    EXPECT_EQ(describe(ZALDate::component(d, UNIT_SECOND)), "59");
    // The bare unit 3 reads the seconds, just as 99 does in the addition and difference cases.
    EXPECT_EQ(describe(ZALDate::component(d, 3)), "59");
    // A date without a value yields 0 for a component, and its marks pass to the number.
    EXPECT_EQ(describe(ZALDate::component(NO_DATE(), UNIT_MONTH)), "0");
    EXPECT_EQ(describe(ZALDate::component(EMPTY_DATE(), UNIT_MONTH)), "0 LH");
    EXPECT_EQ(describe(ZALDate::component(ABSENT_DATE(), UNIT_MONTH)), "0 A");
    EXPECT_EQ(describe(ZALDate::component(ZALDate::withEmptyMark(d), UNIT_DAY)), "31 LH");
}

TEST(ZALDateTest, LaterAndEarlier) {
    const ZALDate early = date("2016-01-01");
    const ZALDate late = date("2016-06-30");
    EXPECT_EQ(text(ZALDate::max(early, late)), "2016-06-30T00:00:00");
    EXPECT_EQ(text(ZALDate::max(late, early)), "2016-06-30T00:00:00");
    EXPECT_EQ(text(ZALDate::min(late, early)), "2016-01-01T00:00:00");
    // A date without a value loses in max as well as in min, so it acts neither as the earliest
    // nor as the latest date.
    EXPECT_EQ(text(ZALDate::max(early, NO_DATE())), "2016-01-01T00:00:00");
    EXPECT_EQ(text(ZALDate::min(NO_DATE(), late)), "2016-06-30T00:00:00");
    // The empty mark reaches the result even though the date comes from the other operand.
    EXPECT_EQ(text(ZALDate::max(EMPTY_DATE(), early)), "2016-01-01T00:00:00 E");
    EXPECT_EQ(text(ZALDate::min(early, EMPTY_DATE())), "2016-01-01T00:00:00 E");
    EXPECT_EQ(text(ZALDate::max(NO_DATE(), NO_DATE())), "none");
    EXPECT_EQ(text(ZALDate::max(early, ABSENT_DATE())), "none A");
    // Absent outranks everything here, even when the absent operand holds a real date: the result
    // has no value.
    EXPECT_EQ(text(ZALDate::min(ZALDate(at("2016-01-01"), false, true), late)), "none A");
}

TEST(ZALDateTest, EqualityAndOrder) {
    const ZALDate day = date("2016-01-01");
    EXPECT_TRUE(day == date("2016-01-01"));
    // Equality covers the marks too, so the same day with and without the empty mark is different.
    EXPECT_FALSE(day == ZALDate::withEmptyMark(day));
    EXPECT_TRUE(NO_DATE() == NO_DATE());
    EXPECT_FALSE(NO_DATE() == EMPTY_DATE());
    // Dates first by value (not-a-date-time last), then unmarked before marked.
    const std::vector<ZALDate> expectedOrder = {date("2015-12-31"),
                                                day,
                                                ZALDate::withEmptyMark(day),
                                                ZALDate(at("2016-01-01"), true, true),
                                                date("2016-01-02"),
                                                NO_DATE(),
                                                ABSENT_DATE(),
                                                EMPTY_DATE()};
    // The input starts fully reversed, so the sort has to move the elements and cannot pass by
    // leaving them alone.
    std::vector<ZALDate> sorted(expectedOrder.rbegin(), expectedOrder.rend());
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), expectedOrder.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text(sorted[i]), text(expectedOrder[i]));
    }
    // Two dates without a value must be equivalent under the ordering, or the set would keep both
    // and hold three elements.
    const std::set<ZALDate> unique = {NO_DATE(), NO_DATE(), day, date("2016-01-01")};
    EXPECT_EQ(unique.size(), 2U);
}

TEST(ZALDateTest, DateRanges) {
    const DateTime jan1 = at("2016-01-01");
    const DateTime dec31 = at("2016-12-31");
    const DateTime none(boost::posix_time::not_a_date_time);
    const ZALDateRange year(jan1, dec31, false, false);
    EXPECT_TRUE(year.hasValue());
    // A range needs both ends to have a value.
    EXPECT_FALSE(ZALDateRange(jan1, none, false, false).hasValue());
    EXPECT_FALSE(NO_DATE_RANGE().hasValue());
    EXPECT_TRUE(ZALDateRange::equals(year, ZALDateRange(jan1, dec31, false, false)));
    EXPECT_TRUE(ZALDateRange::notEquals(year, ZALDateRange::withEmptyMark(year)));
    EXPECT_TRUE(ZALDateRange::withEmptyMark(year).isMarkedEmpty());
    EXPECT_TRUE(ZALDateRange::equals(NO_DATE_RANGE(), ZALDateRange(none, none, false, false)));
    EXPECT_TRUE(ABSENT_DATE_RANGE().isAbsent());
    EXPECT_TRUE(EMPTY_DATE_RANGE().isMarkedEmpty());
    // The starts are equal, so the ends decide, and a missing end sorts after a real one.
    EXPECT_TRUE(ZALDateRange::lessThan(year, ZALDateRange(jan1, none, false, false)));
    // Dates are compared before marks: the earlier end wins although this range carries both
    // marks.
    EXPECT_TRUE(ZALDateRange::lessThan(ZALDateRange(jan1, jan1, true, true), year));
    EXPECT_TRUE(ZALDateRange::lessThan(year, ZALDateRange::withEmptyMark(year)));
    EXPECT_FALSE(ZALDateRange::lessThan(year, year));
    EXPECT_TRUE(ZALDateRange::lessThan(NO_DATE_RANGE(), ABSENT_DATE_RANGE()));
}

TEST(ZALDateTest, ConstantsAndCopies) {
    EXPECT_EQ(text(ABSENT_DATE()), "none A");
    EXPECT_EQ(text(EMPTY_DATE()), "none E");
    EXPECT_EQ(text(NO_DATE()), "none");
    EXPECT_FALSE(EMPTY_DATE().hasValue());
    // Assigning to a copy must leave the constant unchanged for later callers.
    ZALDate copy = EMPTY_DATE();
    copy = date("2016-01-01");
    EXPECT_EQ(text(EMPTY_DATE()), "none E");
}

}  // namespace
}  // namespace kavrelrules_54_0
