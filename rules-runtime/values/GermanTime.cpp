/*
 * Turns UTC instants into German wall-clock times through two Boost time zones, one for UTC and
 * one holding the German summer-time rule. The current time comes from the module's clock, is
 * broken down into calendar fields and takes the same conversion; the date functions keep only the
 * day of the result.
 */
#include "rules-runtime/values/GermanTime.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include <boost/date_time/local_time/local_time.hpp>

#include "util/Clock.h"

namespace kavrelrules_54_0 {

namespace {

// Boost reads POSIX zone texts with the offset east of UTC (the reverse of
// the C library's TZ convention): "+01" is one hour ahead of UTC.
const boost::local_time::time_zone_ptr& utcZone() {
    static const boost::local_time::time_zone_ptr zone(new boost::local_time::posix_time_zone("UTC"));
    return zone;
}

const boost::local_time::time_zone_ptr& germanZone() {
    // The second +01 is the summer shift added to the first, so CEST lies two hours ahead of UTC.
    static const boost::local_time::time_zone_ptr zone(
        new boost::local_time::posix_time_zone("CET+01CEST+01,M3.5.0/02:00,M10.5.0/03:00"));
    return zone;
}

}  // namespace

boost::posix_time::ptime germanLocalTime(const boost::posix_time::ptime& utc) {
    const boost::local_time::local_date_time inUtc(utc, utcZone());
    return inUtc.local_time_in(germanZone()).local_time();
}

boost::posix_time::ptime nowGermanLocalTime() {
    const auto now = std::chrono::floor<std::chrono::seconds>(ravo::util::clockNow());
    const std::time_t seconds = static_cast<std::time_t>(now.time_since_epoch().count());
    std::tm broken{};
    if (gmtime_r(&seconds, &broken) == nullptr) {
        throw std::runtime_error("could not convert calendar time to UTC time");
    }
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    const boost::posix_time::ptime utc(boost::gregorian::date(static_cast<unsigned short>(broken.tm_year + 1900),
                                                              static_cast<unsigned short>(broken.tm_mon + 1),
                                                              static_cast<unsigned short>(broken.tm_mday)),
                                       boost::posix_time::hours(broken.tm_hour) +
                                           boost::posix_time::minutes(broken.tm_min) +
                                           boost::posix_time::seconds(broken.tm_sec));
    return germanLocalTime(utc);
}

boost::gregorian::date todayGermanLocal() { return nowGermanLocalTime().date(); }

// 23:30 UTC on 1 July is 01:30 on 2 July in Germany, so this date can differ from the UTC one.
boost::gregorian::date germanLocalDate(const boost::posix_time::ptime& utc) { return germanLocalTime(utc).date(); }

}  // namespace kavrelrules_54_0
