#pragma once

// German legal time, computed from UTC by a fixed rule rather than by the
// machine's time zone: CET (UTC+1), and CEST (UTC+2) from the last Sunday of
// March, 02:00 local standard time, to the last Sunday of October, 03:00 local
// daylight time.

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace kavrelrules_54_0 {

// The wall-clock date-time in Germany at the UTC instant utc.
boost::posix_time::ptime germanLocalTime(const boost::posix_time::ptime& utc);

// germanLocalTime of the current UTC time (the module's clock), in whole
// seconds. Raises std::runtime_error "could not convert calendar time to UTC
// time" when the clock's time cannot be broken down as UTC.
boost::posix_time::ptime nowGermanLocalTime();

// The date part of nowGermanLocalTime.
boost::gregorian::date todayGermanLocal();

// The date part of germanLocalTime(utc).
boost::gregorian::date germanLocalDate(const boost::posix_time::ptime& utc);

}  // namespace kavrelrules_54_0
