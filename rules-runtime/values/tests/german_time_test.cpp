/*
 * Converts UTC moments to German local time and date and checks the hours around both clock
 * changes, which happen at 01:00 UTC on the last Sundays of March and October. The first tests
 * pass the moment in directly. The later ones fix the module clock with a ScopedClockOverride and
 * then call the functions that read the current time.
 */
#include "rules-runtime/values/GermanTime.h"

#include <chrono>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "util/Clock.h"
#include "testing/TestNames.h"

namespace kavrelrules_54_0 {
namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

// The UTC text also becomes the name of the test case, so it must not occur twice in the table.
struct ZoneCase {
    const char* utc;
    const char* local;
};

class GermanLocalTime : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(GermanLocalTime, ConvertsByTheFixedRule) {
    EXPECT_EQ(germanLocalTime(time_from_string(GetParam().utc)), time_from_string(GetParam().local));
}

// The pairs one second apart pin the exact moment of a change. In October 00:59:59 UTC shows
// 02:59:59 and 01:00:00 UTC shows 02:00:00, so that local hour occurs twice and only the UTC input
// tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    ZoneChanges, GermanLocalTime,
    ::testing::Values(
        // winter time
        ZoneCase{"2016-01-15 12:00:00", "2016-01-15 13:00:00"},
        // March: from 02:00 standard time the clock shows 03:00
        ZoneCase{"2016-03-27 00:59:59", "2016-03-27 01:59:59"}, ZoneCase{"2016-03-27 01:00:00", "2016-03-27 03:00:00"},
        // the Sunday before the last one in March is still winter time
        ZoneCase{"2016-03-20 01:00:00", "2016-03-20 02:00:00"},
        // summer time
        ZoneCase{"2016-07-01 12:00:00", "2016-07-01 14:00:00"},
        // October: at 03:00 daylight time the clock goes back to 02:00
        ZoneCase{"2016-10-30 00:59:59", "2016-10-30 02:59:59"}, ZoneCase{"2016-10-30 01:00:00", "2016-10-30 02:00:00"},
        ZoneCase{"2016-10-23 01:00:00", "2016-10-23 03:00:00"},
        // another year: last Sundays 2017-03-26 and 2017-10-29
        ZoneCase{"2017-03-26 01:00:00", "2017-03-26 03:00:00"}, ZoneCase{"2017-10-29 01:00:00", "2017-10-29 02:00:00"},
        // the turn of the year
        ZoneCase{"2016-12-31 23:30:00", "2017-01-01 00:30:00"},
        // fractions are kept
        ZoneCase{"2016-05-01 10:00:00.250000", "2016-05-01 12:00:00.250000"}),
    [](const auto& info) { return testnames::from(info.param.utc); });

TEST(GermanLocalDate, TurnOfTheYear) {
    // 23:30 UTC in winter is 00:30 on the next day, while 22:59:59 UTC is the last second of the
    // old year.
    EXPECT_EQ(germanLocalDate(time_from_string("2016-12-31 23:30:00")), boost::gregorian::date(2017, 1, 1));
    EXPECT_EQ(germanLocalDate(time_from_string("2016-12-31 22:59:59")), boost::gregorian::date(2016, 12, 31));
}

// Counts the microseconds since 1970-01-01, the start of the system clock, and adds the extra part
// on top.
std::chrono::system_clock::time_point clockAt(const char* utc, std::chrono::microseconds extra = {}) {
    const ptime epoch(boost::gregorian::date(1970, 1, 1));
    const auto micros = (time_from_string(utc) - epoch).total_microseconds();
    return std::chrono::system_clock::time_point(std::chrono::microseconds(micros) + extra);
}

TEST(NowGermanLocalTime, ReadsTheModuleClockInWholeSeconds) {
    // One microsecond is missing to the next second, so rounding instead of cutting would show
    // 03:00:01. The override has to stay alive until the last read below.
    ravo::util::ScopedClockOverride fixed(clockAt("2016-03-27 01:00:00", std::chrono::microseconds(999999)));
    const ptime now = nowGermanLocalTime();
    EXPECT_EQ(now, time_from_string("2016-03-27 03:00:00"));
    EXPECT_EQ(now.time_of_day().fractional_seconds(), 0);
    EXPECT_EQ(todayGermanLocal(), boost::gregorian::date(2016, 3, 27));
}

TEST(NowGermanLocalTime, TodayAcrossMidnight) {
    ravo::util::ScopedClockOverride fixed(clockAt("2016-12-31 23:30:00"));
    EXPECT_EQ(todayGermanLocal(), boost::gregorian::date(2017, 1, 1));
}

}  // namespace
}  // namespace kavrelrules_54_0
