/*
 * Reads and completes dates whose day, month or year may be unknown, written as zeros or left out
 * of the format. A parser holds a format and a value side by side, and a component is located in
 * the value by the place of its letter in the format: by part index when there is a separator, by
 * character position otherwise. On that lookup rest the replacing of placeholders, the filling
 * towards the start or end of a period, the sortable default date and the error numbers. Filling
 * changes the parser itself, with the month settled before the day because the last day depends on
 * it.
 */
#include "rules-runtime/values/PartialDate.h"

#include <new>
#include <stdexcept>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "rules-runtime/values/TextHelpers.h"

namespace kavrelrules_54_0 {

namespace {

using boost::posix_time::ptime;

bool contains(const std::string& text, char c) { return text.find(c) != std::string::npos; }

std::vector<std::string> splitParts(const std::string& text, char separator) {
    std::vector<std::string> parts;
    splitAtChar(text, separator, parts);
    return parts;
}

unsigned short lastDayOf(unsigned short year, unsigned short month) {
    return boost::gregorian::gregorian_calendar::end_of_month_day(year, month);
}

}  // namespace

DateComponent::DateComponent(char letter, std::string placeholder)
    : letter_(letter), placeholder_(std::move(placeholder)) {}

bool DateComponent::occursIn(const std::string& text) const { return contains(text, letter_); }

const DateComponent& yearComponent() {
    static const DateComponent component('y', "0000");
    return component;
}

const DateComponent& monthComponent() {
    static const DateComponent component('M', "00");
    return component;
}

const DateComponent& dayComponent() {
    static const DateComponent component('d', "00");
    return component;
}

const DateComponent& hourComponent() {
    static const DateComponent component('H', "00");
    return component;
}

// Maps the German letters J, M and T to the components whose format letters are y, M and d. The
// hour cannot be reached this way: 'H' raises the error like any other letter.
const DateComponent& dateComponentByLetter(char letter) {
    switch (letter) {
        case 'J': return yearComponent();
        case 'M': return monthComponent();
        case 'T': return dayComponent();
        default: throw std::runtime_error(std::string("Unerlaubte Eingabe ") + letter);
    }
}

const DateBound& dateBound(bool start) {
    static const DateBound startBound(0);
    static const DateBound endBound(1);
    return start ? startBound : endBound;
}

std::string boundMonthText(const DateBound& bound) { return bound.isStart() ? "01" : "12"; }

std::size_t partIndexOf(const std::string& format, const std::string& separator, const DateComponent& component) {
    const char separatorChar = separator.empty() ? '\0' : separator.front();
    const std::vector<std::string> parts = splitParts(format, separatorChar);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (component.occursIn(parts[i])) {
            return i;
        }
    }
    throw std::runtime_error("Illegales TeilbekanntesDatum " + format + ", " + std::string(1, separatorChar));
}

// The parser must already hold a complete, real date, so callers put "01" in the day before they
// ask for the month's length.
std::string lastDayOfMonthText(const DatumParser& parser) {
    const boost::gregorian::date date = parser.parse().date();
    return std::to_string(lastDayOf(date.year(), date.month()));
}

// Changes the parser it is given. The year goes in before the missing parts are filled, because
// finding the last day of a month parses the text. Any failure other than lack of memory comes
// back as not_a_date_time instead of an exception.
ptime parseDateAsBound(DatumParser& parser, const DateBound& bound, std::int32_t year) {
    try {
        parser.addYear(year);
        parser.fillMissingParts(bound);
        return parser.parse();
    } catch (const std::bad_alloc&) {
        throw;  // no memory is no fault of the value
    } catch (...) {
        return ptime(boost::posix_time::not_a_date_time);
    }
}

std::string DatumParser::componentText(const DateComponent& component) const {
    if (!component.occursIn(format_)) {
        return std::string();
    }
    const std::string separator = firstDateSeparator(format_);
    if (!separator.empty()) {
        const std::size_t index = partIndexOf(format_, separator, component);
        const std::vector<std::string> parts = splitParts(value_, separator.front());
        // a value with fewer parts than its format does not fit it
        return index < parts.size() ? parts[index] : std::string();
    }
    // Without a separator the token's span in the format is cut out of the value: for ddMMyyyy and
    // 00032020 the month is at positions 2 to 3, giving "03". A value that ends before the token
    // starts makes substr throw std::out_of_range.
    const std::size_t first = format_.find(component.letter());
    const std::size_t last = format_.rfind(component.letter());
    return value_.substr(first, last - first + 1);
}

bool DatumParser::isPlaceholder(const DateComponent& component) const {
    // The comparison is exact, so a single "0" is no placeholder for day or month;
    // partialDateErrorId reports that form separately.
    return componentText(component) == component.placeholder();
}

bool DatumParser::isYearPlaceholder() const { return isPlaceholder(yearComponent()); }

bool DatumParser::replaceComponent(const DateComponent& component, const std::string& text) {
    const std::string before = value_;
    const std::string separator = firstDateSeparator(format_);
    if (!separator.empty()) {
        const std::size_t index = partIndexOf(format_, separator, component);
        std::vector<std::string> parts = splitParts(value_, separator.front());
        if (index < parts.size()) {
            parts[index] = text;
            value_ = join(parts, separator.front());
        }
    } else {
        const std::size_t first = format_.find(component.letter());
        if (first != std::string::npos) {
            // the new text has the width of the token; what would reach past
            // the end of the value is cut
            for (std::size_t i = 0; i < text.size() && first + i < value_.size(); ++i) {
                value_[first + i] = text[i];
            }
        }
    }
    // The result tells whether the text changed, not whether the component was found; writing "01"
    // over "01" gives false.
    return value_ != before;
}

bool DatumParser::replaceIfPlaceholder(const DateComponent& component, const std::string& text) {
    if (component.occursIn(format_) && isPlaceholder(component)) {
        return replaceComponent(component, text);
    }
    return false;
}

// Makes a parseable date and records what was filled, so that restorePlaceholders can undo it with
// the same list: 00.00.2020 becomes 01.01.2020 and back. The year 2000 is a leap year, so
// 29.02.0000 turns into a real date as well.
void DatumParser::completeParts(std::vector<DateComponent>& replaced) {
    if (replaceIfPlaceholder(dayComponent(), "01")) {
        replaced.push_back(dayComponent());
    }
    if (replaceIfPlaceholder(monthComponent(), "01")) {
        replaced.push_back(monthComponent());
    }
    if (replaceIfPlaceholder(yearComponent(), "2000")) {
        replaced.push_back(yearComponent());
    }
}

void DatumParser::restorePlaceholders(const std::vector<DateComponent>& replaced) {
    for (const DateComponent& component : replaced) {
        replaceComponent(component, component.placeholder());
    }
}

void DatumParser::fillForBound(const DateBound& bound) {
    replaceIfPlaceholder(monthComponent(), boundMonthText(bound));
    if (isPlaceholder(dayComponent())) {
        // The day is set to "01" first so that the text can be parsed for the month's length. For
        // the end bound 00.02.2023 becomes 01.02.2023 and then 28.02.2023.
        replaceComponent(dayComponent(), "01");
        if (!bound.isStart()) {
            replaceComponent(dayComponent(), lastDayOfMonthText(*this));
        }
    }
}

void DatumParser::fillMissingParts(const DateBound& bound) {
    if (contains(format_, 'H')) {
        return;
    }
    const std::string separator = firstDateSeparator(format_);
    if (!contains(format_, 'M')) {
        // The month is prepended before the day, which gives the order dd, MM, rest and lets the
        // last day be computed from a known month.
        format_ = "MM" + separator + format_;
        value_ = boundMonthText(bound) + separator + value_;
    }
    if (!contains(format_, 'd')) {
        // The format grows before the value because the temporary parser below needs the full
        // format. At the end bound, MM.yyyy with 02.2024 is tried as 01.02.2024 and ends as
        // 29.02.2024.
        format_ = "dd" + separator + format_;
        const std::string dayText =
            bound.isStart() ? std::string("01") : lastDayOfMonthText(DatumParser("01" + separator + value_, format_));
        value_ = dayText + separator + value_;
    }
}

ptime DatumParser::parseWithDefaults() const {
    if (contains(format_, 'H')) {
        return parse();
    }
    const DatumPartsList parts = datumPartsList();
    const auto partOr = [&](char letter, unsigned short fallback) {
        const auto found = parts.find(letter);
        return found == parts.end() ? fallback : static_cast<unsigned short>(found->second);
    };
    unsigned short day = partOr('d', 1);
    unsigned short month = partOr('M', 1);
    unsigned short year = partOr('y', 1970);
    // Counts down by one for each unknown part. A date with unknown parts is placed at the end of
    // its last day, less known milliseconds, so the less is known, the later it sorts: 00.03.2020
    // gives 31 March 23:59:59.997, 00.00.2020 gives 31 December 23:59:59.998. A fully known date
    // stays at midnight.
    int known = 4;
    if (!contains(format_, 'y') || componentText(yearComponent()) == "0000") {
        year = 4000;
        known = 3;
    }
    if (!contains(format_, 'M') || componentText(monthComponent()) == "00") {
        month = 12;
        --known;
    }
    if (!contains(format_, 'd') || componentText(dayComponent()) == "00") {
        // Year and month must be final here. An unknown year has become 4000, a leap year, so
        // February then ends on the 29th.
        day = lastDayOf(year, month);
        --known;
    }
    const ptime date(boost::gregorian::date(year, month, day));
    if (known < 4) {
        return date + boost::gregorian::days(1) - boost::posix_time::milliseconds(known);
    }
    return date;
}

// Returns 0 when the unknown parts are allowed for the kind, otherwise an error number. The first
// matching test wins, so combined cases stand before the single ones they include: with
// MonatOptional, 0.00.2020 gives 65 and not 64.
std::int32_t DatumParser::partialDateErrorId(std::int32_t kind) const {
    const std::string day = componentText(dayComponent());
    const std::string month = componentText(monthComponent());
    const std::string year = componentText(yearComponent());
    const bool y0 = year == "0000";
    const bool m00 = month == "00";
    const bool m0 = month == "0";
    const bool d00 = day == "00";
    const bool d0 = day == "0";
    switch (kind) {
        case Bekannt: return 0;
        case TagOptional:
            if (d0) return 64;
            if (m0) return 58;
            if (m00) return 57;
            if (y0) return 59;
            return 0;
        case MonatOptional:
            if (d0 && m00) return 65;
            if (d0) return 64;
            if (m0 && d00) return 63;
            if (m0) return 61;
            // An unknown month is accepted only together with an unknown day: 05.00.2020 gives 60,
            // 00.00.2020 gives 0.
            if (m00 && !d00) return 60;
            if (y0) return 59;
            return 0;
        case JahrOptional:
            // An unknown year requires month and day to be zero too: 00.05.0000 gives 62, while
            // 00.00.0000 passes every test and gives 0.
            if (y0 && !((m00 || m0) && (d00 || d0))) return 62;
            if (d0 && (m00 || m0)) return 65;
            if (d0) return 64;
            if (m0 && !d00) return 61;
            if (m0 && d00 && y0) return 66;
            if (m0 && d00) return 63;
            if (m00 && !d00) return 60;
            return 0;
        default: throw std::runtime_error("Unbekannte Art der Teilbekanntheit: '" + std::to_string(kind));
    }
}

}  // namespace kavrelrules_54_0
