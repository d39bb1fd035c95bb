/*
 * Reads a value text against a format text into a boost date-time, and writes date-times back as
 * text. The format is broken into part letters and separators, both in text order, and the
 * pattern, the number extraction and the writer depend on that order. A parser turns value and
 * format into a map of numbers by letter and then into a calendar date. It keeps just the two
 * texts and splits them afresh on each call, so a year appended to both counts in the next parse.
 * isValidDateInFormat works by character positions instead, without a pattern.
 */
#include "rules-runtime/values/DateParser.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "rules-runtime/values/GermanTime.h"
#include "rules-runtime/values/TextHelpers.h"
#include "rules-runtime/values/ZALValue.h"

namespace kavrelrules_54_0 {

namespace {

using boost::posix_time::ptime;

// This list also defines the separators: a character outside it, the T included, counts as one.
constexpr const char* kTokenLetters = "ydMHms";

bool isTokenLetter(char c) { return std::string(kTokenLetters).find(c) != std::string::npos; }

bool contains(const std::string& text, char c) { return text.find(c) != std::string::npos; }

bool isLeapYear(long year) { return (year % 400 == 0) || (year % 4 == 0 && year % 100 != 0); }

// Days of the month; February has 29 only when leap is set.
int daysOfMonth(long month, bool leap) {
    // The month indexes the table unchecked and must be 1 to 12; both callers test that range
    // first.
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && leap) {
        return 29;
    }
    return kDays[static_cast<std::size_t>(month - 1)];
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A part that is present wins even when it is 0, so day "00" reaches the calendar as 0 and does
// not fall back to 1.
std::uint16_t partOr(const DatumPartsList& parts, char letter, std::uint16_t fallback) {
    const auto found = parts.find(letter);
    return found == parts.end() ? fallback : found->second;
}

// Absent parts are accepted. The month is tested first because daysOfMonth needs it in range.
bool partsAreValid(const DatumPartsList& parts) {
    const auto month = parts.find('M');
    if (month != parts.end() && (month->second < 1 || month->second > 12)) {
        return false;
    }
    const auto day = parts.find('d');
    if (day != parts.end()) {
        int maxDay = 31;
        // A day without a month may go up to 31. With a month but no year, February ends at 28, so
        // "29.02." passes only once a leap year has been appended.
        if (month != parts.end()) {
            const auto year = parts.find('y');
            maxDay = daysOfMonth(month->second, year != parts.end() && isLeapYear(year->second));
        }
        if (day->second < 1 || day->second > maxDay) {
            return false;
        }
    }
    const auto year = parts.find('y');
    // Boost's gregorian calendar begins with 1400; an earlier year would make the date constructor
    // throw.
    if (year != parts.end() && (year->second < 1400 || year->second > 9999)) {
        return false;
    }
    const auto hour = parts.find('H');
    const auto minute = parts.find('m');
    const auto second = parts.find('s');
    return (hour == parts.end() || hour->second < 24) && (minute == parts.end() || minute->second < 60) &&
           (second == parts.end() || second->second < 60);
}

// The default year 1970 is not a leap year, so 29 February without a year makes the date
// constructor throw.
ptime buildDateTime(const DatumPartsList& parts) {
    const boost::gregorian::date date(partOr(parts, 'y', 1970), partOr(parts, 'M', 1), partOr(parts, 'd', 1));
    const long seconds =
        (static_cast<long>(partOr(parts, 'H', 0)) * 60 + partOr(parts, 'm', 0)) * 60 + partOr(parts, 's', 0);
    return ptime(date, boost::posix_time::seconds(seconds));
}

std::string twoDigits(long n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

// Reads an optional sign followed by decimal digits; false for anything else.
bool readSignedNumber(const std::string& text, long& out) {
    // Callers pass at most four characters, so n cannot overflow. An empty text or a lone sign is
    // refused.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size()) {
        return false;
    }
    long n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        n = n * 10 + (text[i] - '0');
    }
    out = negative ? -n : n;
    return true;
}

}  // namespace

DatumParser::DatumParser(std::string value, std::string format)
    : value_(std::move(value)), format_(std::move(format)) {}

// Pairs the letters of the format with the numbers of the value by position; the other parse
// methods start from this map and treat an empty one as a value that does not fit.
DatumPartsList DatumParser::datumPartsList() const {
    const std::vector<char> letters = dateFormatLetters(format_);
    if (letters.empty()) {
        return {};
    }
    const std::vector<std::uint16_t> numbers = extractDateNumbers(value_, format_);
    // A separator group matches any character, so a digit in its place is returned as a number and
    // the counts differ: "011022" against "dd.MM." gives 1, 1, 2, 2 for two letters. A repeated
    // token such as "dd.dd" fails here too, with two numbers for one letter.
    if (numbers.empty() || numbers.size() != letters.size()) {
        return {};
    }
    DatumPartsList parts;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        parts[letters[i]] = numbers[i];
    }
    return parts;
}

bool DatumParser::isParseable() const { return !datumPartsList().empty(); }

ptime DatumParser::parse() const { return buildDateTime(datumPartsList()); }

// Validating before building turns a bad part into std::runtime_error. The calendar's own range
// errors derive from std::out_of_range, and a handler for runtime_error, as in rangeWrapsYear,
// would not catch them.
ptime DatumParser::parseChecked() const {
    const DatumPartsList parts = datumPartsList();
    if (parts.empty()) {
        throw std::runtime_error("ParserFehler - es konnte keine \"datumPartsList\" aufgebaut werden.");
    }
    if (!partsAreValid(parts)) {
        throw std::runtime_error(
            "ParserFehler - Die einzelnen Werte fuer Tag, Monat, Jahr, Stunde, Minute und Sekunde sind ungueltig.");
    }
    return buildDateTime(parts);
}

// Changes both texts so that they still match: "dd.MM" with "31.12" and year 2024 becomes
// "dd.MM.yyyy" with "31.12.2024". The format then contains 'y', so a second call does nothing.
void DatumParser::addYear(std::int32_t year) {
    if (contains(format_, 'y') || contains(format_, 'H')) {
        return;
    }
    const std::string separator = firstDateSeparator(format_);
    if (!endsWith(format_, separator)) {
        format_ += separator;
        value_ += separator;
    }
    format_ += YEAR_TOKEN();
    value_ += std::to_string(year);
}

// Extends whichever text lacks the trailing separator and never shortens one: "24.12" under
// "dd.MM." becomes "24.12.". If both or neither end with it, nothing changes.
void DatumParser::alignTrailingSeparator() {
    const std::string separator = firstDateSeparator(format_);
    if (separator.empty()) {
        return;
    }
    const bool valueEnds = endsWith(value_, separator);
    const bool formatEnds = endsWith(format_, separator);
    if (valueEnds && !formatEnds) {
        format_ += separator;
    } else if (!valueEnds && formatEnds) {
        value_ += separator;
    }
}

void DatumParser::prepare(const std::string& format, bool trailingSeparatorOptional, std::int32_t year) {
    // Must come before addYear, which looks only at the end of the format. Otherwise "24.12" under
    // "dd.MM." would become "24.122024" and no longer fit "dd.MM.yyyy".
    if (trailingSeparatorOptional) {
        alignTrailingSeparator();
    }
    if (needsYear(format)) {
        addYear(year);
    }
}

std::string firstDateSeparator(const std::string& format) {
    const std::size_t pos = format.find_first_not_of("Mdy");
    return pos == std::string::npos ? std::string() : std::string(1, format[pos]);
}

std::vector<char> dateFormatSeparators(const std::string& format) {
    // The quotes around T are markup of the format and do not occur in the value; left in, they
    // would count as two more separators. buildDatePattern does the same replacement to stay in
    // step.
    const std::string plain = replaceAllCopy(format, "'T'", "T");
    std::vector<char> separators;
    for (const char c : plain) {
        if (!isTokenLetter(c)) {
            separators.push_back(c);
        }
    }
    return separators;
}

std::vector<char> dateFormatLetters(const std::string& format) {
    std::vector<std::pair<std::size_t, char>> found;
    // Records only the first position of a token, so a letter appears at most once in the result.
    // The one-letter fallback exists for day and month alone.
    const auto locate = [&](const char* token, const char* fallback, char letter) {
        std::size_t pos = format.find(token);
        if (pos == std::string::npos && fallback != nullptr) {
            pos = format.find(fallback);
        }
        if (pos != std::string::npos) {
            found.emplace_back(pos, letter);
        }
    };
    locate("dd", "d", 'd');
    locate("MM", "M", 'M');
    locate("yyyy", nullptr, 'y');
    locate("HH", nullptr, 'H');
    locate("mm", nullptr, 'm');
    locate("ss", nullptr, 's');
    // The tokens were looked up in a fixed order; sorting by position restores that of the text,
    // so "yyyy-MM-dd" gives y, M, d.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<char> letters;
    letters.reserve(found.size());
    for (const auto& entry : found) {
        letters.push_back(entry.second);
    }
    return letters;
}

Regex buildDatePattern(const std::string& format) {
    const std::string plain = replaceAllCopy(format, "'T'", "T");
    const std::vector<char> separators = dateFormatSeparators(format);
    std::string pattern;
    for (const char c : plain) {
        // Matching any character avoids escaping separators such as "." for the regular
        // expression. extractDateNumbers later compares the captured character with the expected
        // one.
        if (std::find(separators.begin(), separators.end(), c) != separators.end()) {
            pattern += "(.)";
        } else {
            pattern += c;
        }
    }
    // The order matters: "MM" and "dd" must be replaced before "M" and "d", or each would become
    // two one-letter groups. The inserted groups contain no letters, so later replacements leave
    // them intact.
    static const std::array<std::pair<const char*, const char*>, 8> kTokens = {{
        {"MM", "([0-1][0-9])"},
        {"M", "([0-1]?[0-9])"},
        {"dd", "([0-3][0-9])"},
        {"d", "([0-3]?[0-9])"},
        {"yyyy", "([0-9]{4})"},
        {"HH", "([0-2][0-9])"},
        {"mm", "([0-5][0-9])"},
        {"ss", "([0-5][0-9])"},
    }};
    for (const auto& [token, group] : kTokens) {
        pattern = replaceAllCopy(pattern, token, group);
    }
    return Regex(pattern, 0);
}

std::vector<std::uint16_t> extractDateNumbers(const std::string& value, const std::string& format) {
    const Regex pattern = buildDatePattern(format);
    const std::vector<char> separators = dateFormatSeparators(format);
    RegexMatcher matcher(pattern, value);
    if (!matcher.matchesWhole()) {
        return {};
    }
    std::vector<std::uint16_t> numbers;
    std::size_t nextSeparator = 0;
    // Group 0 is the whole match, so the parts begin at 1.
    for (std::size_t i = 1; i < matcher.groupCount(); ++i) {
        const std::string text = matcher.group(i);
        if (allDigits(text)) {
            // groups of digits hold at most four of them
            numbers.push_back(static_cast<std::uint16_t>(std::stoul(text)));
        } else {
            // The pattern let any character through here, so "24-12-2024" is refused against
            // "dd.MM.yyyy" at this point.
            if (nextSeparator >= separators.size() || text != std::string(1, separators[nextSeparator])) {
                return {};
            }
            ++nextSeparator;
        }
    }
    return numbers;
}

bool needsYear(const std::string& format) {
    return contains(format, 'd') && contains(format, 'M') && !contains(format, 'y');
}

// The appended year stays in the caller's parser. A result other than not_a_date_time does not
// prove that the value fitted, because parse falls back to its defaults.
ptime parseDateNoThrow(DatumParser& parser, std::int32_t year) {
    try {
        parser.addYear(year);
        return parser.parse();
    } catch (const std::bad_alloc&) {
        throw;  // no memory is no fault of the value
    } catch (...) {
        return ptime(boost::posix_time::not_a_date_time);
    }
}

ptime dateFromParts(std::uint16_t day, std::uint16_t month, std::uint16_t year) {
    try {
        // The calendar takes year, month, day, the reverse of this function's parameters.
        return ptime(boost::gregorian::date(year, month, day));
    } catch (...) {
        return ptime(boost::posix_time::not_a_date_time);
    }
}

ptime timeFromParts(std::uint32_t hour, std::uint32_t minute, std::uint32_t second) {
    if (hour >= 24 || minute >= 60 || second >= 60) {
        return ptime(boost::posix_time::not_a_date_time);
    }
    return ptime(
        boost::gregorian::date(1970, 1, 1),
        boost::posix_time::hours(hour) + boost::posix_time::minutes(minute) + boost::posix_time::seconds(second));
}

ptime combineDateAndTime(const ptime& date, const ptime& time) {
    if (date.is_not_a_date_time() || time.is_not_a_date_time()) {
        return ptime(boost::posix_time::not_a_date_time);
    }
    // Subtracting midnight of the second argument's own day leaves just its time of day, so its
    // date has no influence.
    return ptime(date.date(), time - ptime(time.date()));
}

std::string formatDateTime(const ptime& dateTime, const std::string& format) {
    const std::vector<char> letters = dateFormatLetters(format);
    const std::vector<char> separators = dateFormatSeparators(format);
    const boost::gregorian::date date = dateTime.date();
    // Without a known token the output is day, month and year, unpadded and joined by the first
    // separator if there is one.
    if (letters.empty()) {
        const std::string separator = separators.empty() ? std::string() : std::string(1, separators.front());
        return std::to_string(date.day()) + separator + std::to_string(date.month()) + separator +
               std::to_string(date.year());
    }
    const boost::posix_time::time_duration timeOfDay = dateTime.time_of_day();
    std::string out;
    std::size_t nextSeparator = 0;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        switch (letters[i]) {
            case 'd': out += twoDigits(date.day()); break;
            case 'M': out += twoDigits(date.month()); break;
            case 'y': out += std::to_string(date.year()); break;
            case 'H': out += twoDigits(timeOfDay.hours()); break;
            case 'm': out += twoDigits(timeOfDay.minutes()); break;
            // dateFormatLetters yields six letters, so only 's' is left for the default.
            default: out += twoDigits(timeOfDay.seconds()); break;
        }
        // Separators go between parts only; a closing one is added after the loop. For "dd.MM."
        // the loop writes "24.12" and the last step the final ".".
        if (i + 1 < letters.size() && nextSeparator < separators.size()) {
            out += separators[nextSeparator++];
        }
    }
    if (!format.empty() && !separators.empty() && format.back() == separators.back()) {
        out += separators.back();
    }
    return out;
}

bool isValidDateInFormat(const std::string& value, const std::string& format) {
    try {
        // Token positions are applied directly to the value, which needs equal lengths: "1.2.2024"
        // fails against "dd.MM.yyyy".
        if (value.size() != format.size()) {
            return false;
        }
        const std::size_t dayPos = format.find("dd");
        const std::size_t monthPos = format.find("MM");
        const std::size_t yearPos = format.find("yyyy");
        // "yyyy" also contains "yy", so the short year is looked up only when the long one is
        // absent.
        const std::size_t shortYearPos = yearPos == std::string::npos ? format.find("yy") : std::string::npos;
        if (dayPos == std::string::npos && monthPos == std::string::npos && yearPos == std::string::npos &&
            shortYearPos == std::string::npos) {
            return false;
        }
        // A token missing from the format is no failure: it reads as -1, and the checks below use
        // the positions to tell whether the part exists.
        const auto read = [&](std::size_t pos, std::size_t width, long& out) {
            if (pos == std::string::npos) {
                out = -1;
                return true;
            }
            return readSignedNumber(value.substr(pos, width), out);
        };
        long day = -1;
        long month = -1;
        long year = -1;
        long shortYear = -1;
        if (!read(dayPos, 2, day) || !read(monthPos, 2, month) || !read(yearPos, 4, year) ||
            !read(shortYearPos, 2, shortYear)) {
            return false;
        }
        if (shortYearPos != std::string::npos) {
            if (shortYear == -1) {
                return false;
            }
            const long currentYear = static_cast<long>(nowGermanLocalTime().date().year());
            // Takes the current century and steps back a hundred years if the result lies in the
            // future: in 2024, "24" gives 2024 and "25" gives 1925.
            year = currentYear / 100 * 100 + shortYear;
            if (year > currentYear) {
                year -= 100;
            }
        }
        const bool hasYear = yearPos != std::string::npos || shortYearPos != std::string::npos;
        if (monthPos != std::string::npos && (month < 1 || month > 12)) {
            return false;
        }
        // Month and year may stand without a day, but a day needs a month to be judged.
        if (dayPos == std::string::npos) {
            return true;
        }
        if (monthPos == std::string::npos) {
            return false;
        }
        // The month is known to be 1 to 12 here. Without a year, 29 February is refused.
        return day >= 1 && day <= daysOfMonth(month, hasYear && isLeapYear(year));
    } catch (const std::bad_alloc&) {
        throw;  // no memory is no fault of the value
    } catch (...) {
        return false;
    }
}

}  // namespace kavrelrules_54_0
