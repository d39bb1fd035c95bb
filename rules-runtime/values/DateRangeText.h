#pragma once

// Date ranges written as one text: start date, range separator, end date.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "rules-runtime/values/DateParser.h"

namespace kavrelrules_54_0 {

// The year-change setting of a range (yearChange below) places a range whose
// dates have no year and whose end day lies before its start day: 0 both
// dates take the reference year, 1 the end takes the following year, 2 the
// start takes the previous year; any other value changes nothing.

// Appends the start and the end text of the range text. A non-empty separator
// is cut at its first occurrence (the whole text twice when it does not
// occur); the empty separator cuts the text in the middle.
void splitDateRange(const std::string& rangeText, const std::string& separator, std::vector<std::string>& out);

// True when the setting is not 0 and the end day lies strictly before the
// start day, both read in the leap year 2000 where they have no year. Texts
// that do not parse give false.
bool rangeWrapsYear(const std::string& startText, const std::string& endText, const std::string& format,
                    bool trailingSeparatorOptional, std::int32_t yearChange);

// Replaces out by the reference years of the start and the end date.
void rangeYears(const std::string& format, const std::string& startText, const std::string& endText,
                std::int32_t yearChange, std::int32_t referenceYear, bool trailingSeparatorOptional,
                std::vector<std::int32_t>& out);

// Replaces out by two prepared parsers, start first, ready to parse.
void parseDateRangeText(const std::string& rangeText, const std::string& separator, const std::string& format,
                        bool trailingSeparatorOptional, std::int32_t referenceYear, std::int32_t yearChange,
                        std::vector<DatumParser>& out);

// A range of two date-times, neither not_a_date_time.
class DatumBereich {
public:
    // Raises std::runtime_error when start or end is not_a_date_time.
    DatumBereich(const boost::posix_time::ptime& start, const boost::posix_time::ptime& end);

    const boost::posix_time::ptime& start() const noexcept { return start_; }
    const boost::posix_time::ptime& end() const noexcept { return end_; }

    // start <= end.
    bool isValid() const;
    // Both valid and sharing at least one moment (a shared day counts).
    bool overlaps(const DatumBereich& other) const;
    // Overlaps at least one of the ranges; false for none.
    bool overlapsAny(const std::vector<DatumBereich>& others) const;

private:
    boost::posix_time::ptime start_;
    boost::posix_time::ptime end_;
};

}  // namespace kavrelrules_54_0
