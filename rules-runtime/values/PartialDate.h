#pragma once

// Components of dates, their placeholders and the bounds at which a partially
// known date (such as 00.10.2016, some day in October 2016) is read. The
// operations on a value are members of DatumParser (DateParser.h).

#include <cstdint>
#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "rules-runtime/values/DateParser.h"

namespace kavrelrules_54_0 {

// Kinds of partial knowledge of a date field.
constexpr std::int32_t Bekannt = 0;
constexpr std::int32_t TagOptional = 1;
constexpr std::int32_t MonatOptional = 2;
constexpr std::int32_t JahrOptional = 3;

// One component of a date: its letter in date formats and the text that marks
// it as unknown. Components are compared by their letter.
class DateComponent {
public:
    DateComponent(char letter, std::string placeholder);

    char letter() const noexcept { return letter_; }
    std::string placeholder() const { return placeholder_; }
    bool occursIn(const std::string& text) const;
    bool isSameAs(const DateComponent& other) const noexcept { return letter_ == other.letter_; }

private:
    char letter_;
    std::string placeholder_;
};

// The shared components: year 'y' "0000", month 'M' "00", day 'd' "00",
// hour 'H' "00".
const DateComponent& yearComponent();
const DateComponent& monthComponent();
const DateComponent& dayComponent();
const DateComponent& hourComponent();

// The component of a display letter: 'J' year, 'M' month, 'T' day; any other
// letter raises std::runtime_error "Unerlaubte Eingabe <letter>".
const DateComponent& dateComponentByLetter(char letter);

// Which end of its possible range a partially known date is read at: 0 the
// start (earliest date), 1 the end (latest date).
class DateBound {
public:
    explicit DateBound(std::int64_t value) noexcept : value_(value) {}
    std::int64_t value() const noexcept { return value_; }
    bool isStart() const noexcept { return value_ == 0; }

private:
    std::int64_t value_;
};

// The shared start bound for true, the shared end bound for false.
const DateBound& dateBound(bool start);

// "01" at the start, "12" at the end.
std::string boundMonthText(const DateBound& bound);

// The index of the separator-delimited part of the format that holds the
// component's letter. Raises std::runtime_error "Illegales
// TeilbekanntesDatum <format>, <separator>" when no part holds it.
std::size_t partIndexOf(const std::string& format, const std::string& separator, const DateComponent& component);

// The last day of the month of the parsed value ("28" to "31"). The
// calendar's errors of the parse pass to the caller.
std::string lastDayOfMonthText(const DatumParser& parser);

// addYear, fillMissingParts and parse on the caller's parser; any error gives
// not_a_date_time.
boost::posix_time::ptime parseDateAsBound(DatumParser& parser, const DateBound& bound, std::int32_t year);

}  // namespace kavrelrules_54_0
