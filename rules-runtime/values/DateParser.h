#pragma once

// Dates in text: the date format language ("dd.MM.yyyy", "dd.MM.",
// "yyyy-MM-dd'T'HH:mm:ss"), the parser of a value text against a format, the
// writer of a date-time in a format and a few builders of date-times from
// numbers.
//
// Tokens: "dd" / "d" day, "MM" / "M" month, "yyyy" year, "HH" hour, "mm"
// minute, "ss" second, "'T'" the letter T as separator; every other character
// that is not one of the letters y d M H m s is a separator. The letters in
// any other combination stay literal letters, so such formats never parse.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "rules-runtime/values/Pattern.h"

namespace kavrelrules_54_0 {

class DateComponent;
class DateBound;

// The numbers of a value by part letter ('d', 'M', 'y', 'H', 'm', 's'). Empty
// when the value does not fit its format.
using DatumPartsList = std::map<char, std::uint16_t>;

// A date value text together with the format text that describes it. Some
// operations change both texts in step (a year appended, a part filled in).
class DatumParser {
public:
    DatumParser(std::string value, std::string format);

    const std::string& value() const noexcept { return value_; }
    const std::string& format() const noexcept { return format_; }

    // Splits the value by the format; empty when it does not fit.
    DatumPartsList datumPartsList() const;
    bool isParseable() const;

    // The date-time of the parts, absent parts taking day 1, month 1, year
    // 1970 and time 00:00:00; the parts are not checked. A value that does not
    // fit gives 1 January 1970. The calendar's range errors (bad_day_of_month,
    // bad_month, bad_year) pass to the caller.
    boost::posix_time::ptime parse() const;

    // As parse, but raises std::runtime_error when the value does not fit the
    // format or when its parts are not a valid date and time.
    boost::posix_time::ptime parseChecked() const;

    // For a format with neither 'y' nor 'H': appends the first separator (when
    // the format does not end with it) and "yyyy" to the format, and the same
    // separator and the year to the value.
    void addYear(std::int32_t year);

    // Makes value and format agree on a trailing first separator.
    void alignTrailingSeparator();

    // alignTrailingSeparator when trailingSeparatorOptional is set; then
    // addYear(year) when needsYear(format) holds for the given format text.
    void prepare(const std::string& format, bool trailingSeparatorOptional, std::int32_t year);

    // Partially known values (placeholders "00" for day and month, "0000" for
    // the year) and their bounds.

    // The text of the component in the value; empty when the format lacks the
    // component's letter or the value lacks the part.
    std::string componentText(const DateComponent& component) const;
    bool isPlaceholder(const DateComponent& component) const;
    bool isYearPlaceholder() const;
    // Writes text in place of the component; true when the value changed.
    bool replaceComponent(const DateComponent& component, const std::string& text);
    bool replaceIfPlaceholder(const DateComponent& component, const std::string& text);
    // Replaces the placeholders of day, month and year by "01", "01" and
    // "2000" and appends each replaced component to replaced.
    void completeParts(std::vector<DateComponent>& replaced);
    // Writes the placeholders of the listed components back.
    void restorePlaceholders(const std::vector<DateComponent>& replaced);
    // Replaces the placeholders of month and day by the values of the bound.
    void fillForBound(const DateBound& bound);
    // Completes a format that lacks month or day (and its value) for the bound.
    void fillMissingParts(const DateBound& bound);
    // The date-time by which partially known values are compared: the latest
    // moment they can mean, less one millisecond per known part.
    boost::posix_time::ptime parseWithDefaults() const;
    // The formal-error id of the value under the kind of partial knowledge
    // (0 Bekannt, 1 TagOptional, 2 MonatOptional, 3 JahrOptional); 0 when
    // acceptable. Raises std::runtime_error for any other kind.
    std::int32_t partialDateErrorId(std::int32_t kind) const;

private:
    std::string value_;
    std::string format_;
};

// The first character of the format that is not 'M', 'd' or 'y'; empty when
// there is none.
std::string firstDateSeparator(const std::string& format);

// The separator characters of the format, in order.
std::vector<char> dateFormatSeparators(const std::string& format);

// The part letters of the format in order of position.
std::vector<char> dateFormatLetters(const std::string& format);

// The anchored pattern of the format: one group per token and per separator.
Regex buildDatePattern(const std::string& format);

// The numbers of the value in order; empty when the value does not fit.
std::vector<std::uint16_t> extractDateNumbers(const std::string& value, const std::string& format);

// The format has 'd' and 'M' but no 'y'.
bool needsYear(const std::string& format);

// addYear(year) on the caller's parser, then parse. Any error gives
// not_a_date_time; a value that does not fit gives 1 January 1970.
boost::posix_time::ptime parseDateNoThrow(DatumParser& parser, std::int32_t year);

// Midnight of the date; not_a_date_time when the calendar refuses it.
boost::posix_time::ptime dateFromParts(std::uint16_t day, std::uint16_t month, std::uint16_t year);

// The time on 1 January 1970; not_a_date_time unless hour < 24, minute < 60
// and second < 60.
boost::posix_time::ptime timeFromParts(std::uint32_t hour, std::uint32_t minute, std::uint32_t second);

// The date of the first with the time of day of the second; not_a_date_time
// when either is not_a_date_time.
boost::posix_time::ptime combineDateAndTime(const boost::posix_time::ptime& date, const boost::posix_time::ptime& time);

// The value text of the date-time in the format. Day, month, minute and second
// get two digits, the year is not padded.
std::string formatDateTime(const boost::posix_time::ptime& dateTime, const std::string& format);

// Whether the value is a valid date in the format, comparing positions one to
// one ("dd", "MM", "yyyy" or "yy"). A two-digit year is completed against the
// current year in German local time. Never raises.
bool isValidDateInFormat(const std::string& value, const std::string& format);

}  // namespace kavrelrules_54_0
