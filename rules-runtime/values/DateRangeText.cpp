/*
 * Cuts a range text into two date texts, chooses a year for each and hands back two parsers ready
 * to parse. The choice needs a trial run: both dates are first read in the same leap year, and
 * only if the end then precedes the start does the year-change setting move one of them.
 * DatumBereich is the separate second stage, comparing ranges whose date-times are already built.
 */
#include "rules-runtime/values/DateRangeText.h"

#include <stdexcept>

#include "rules-runtime/values/Compare.h"

namespace kavrelrules_54_0 {

namespace {

// The operator codes of the date comparisons.
constexpr int kGreaterOrEqual = 4;
constexpr int kLessOrEqual = 5;

}  // namespace

// Adds exactly two entries and does not clear out, so a caller reading entries 0 and 1 must pass
// an empty vector.
void splitDateRange(const std::string& rangeText, const std::string& separator, std::vector<std::string>& out) {
    if (separator.empty()) {
        // Works when both dates are equally long: "01.01.31.12." has 12 characters and is cut into
        // "01.01." and "31.12.".
        const std::size_t half = rangeText.size() / 2;
        out.push_back(rangeText.substr(0, half));
        out.push_back(rangeText.substr(half));
        return;
    }
    const std::size_t pos = rangeText.find(separator);
    // A single date thus becomes a range that starts and ends on the same day.
    if (pos == std::string::npos) {
        out.push_back(rangeText);
        out.push_back(rangeText);
        return;
    }
    out.push_back(rangeText.substr(0, pos));
    out.push_back(rangeText.substr(pos + 1));
}

bool rangeWrapsYear(const std::string& startText, const std::string& endText, const std::string& format,
                    bool trailingSeparatorOptional, std::int32_t yearChange) {
    if (yearChange == 0) {
        return false;
    }
    // 2000 is a leap year, so 29.02. is accepted
    constexpr std::int32_t kTrialYear = 2000;
    // The trial uses its own parsers, so the trial year never gets into the caller's texts.
    // "28.12." to "03.01." becomes 28 December 2000 and 3 January 2000, which wraps; equal days do
    // not.
    DatumParser start(startText, format);
    DatumParser end(endText, format);
    start.prepare(format, trailingSeparatorOptional, kTrialYear);
    end.prepare(format, trailingSeparatorOptional, kTrialYear);
    try {
        const boost::posix_time::ptime startTime = start.parseChecked();
        const boost::posix_time::ptime endTime = end.parseChecked();
        return endTime < startTime;
    } catch (const std::runtime_error&) {
        return false;
    }
}

void rangeYears(const std::string& format, const std::string& startText, const std::string& endText,
                std::int32_t yearChange, std::int32_t referenceYear, bool trailingSeparatorOptional,
                std::vector<std::int32_t>& out) {
    std::int32_t startYear = referenceYear;
    std::int32_t endYear = referenceYear;
    // With reference year 2024, a wrapping range runs from 2023 to 2024 for setting 2 and from
    // 2024 to 2025 for setting 1.
    if (rangeWrapsYear(startText, endText, format, trailingSeparatorOptional, yearChange)) {
        if (yearChange == 2) {
            startYear = referenceYear - 1;
        } else if (yearChange == 1) {
            endYear = referenceYear + 1;
        }
    }
    out.clear();
    out.push_back(startYear);
    out.push_back(endYear);
}

void parseDateRangeText(const std::string& rangeText, const std::string& separator, const std::string& format,
                        bool trailingSeparatorOptional, std::int32_t referenceYear, std::int32_t yearChange,
                        std::vector<DatumParser>& out) {
    std::vector<std::string> texts;
    splitDateRange(rangeText, separator, texts);
    std::vector<std::int32_t> years;
    // The years must be settled from the raw texts before the final parsers are prepared, since
    // each may get a different year.
    rangeYears(format, texts[0], texts[1], yearChange, referenceYear, trailingSeparatorOptional, years);
    out.clear();
    out.emplace_back(texts[0], format);
    out.emplace_back(texts[1], format);
    out[0].prepare(format, trailingSeparatorOptional, years[0]);
    out[1].prepare(format, trailingSeparatorOptional, years[1]);
}

// Only not_a_date_time is refused. A start after the end is accepted here and reported by isValid.
DatumBereich::DatumBereich(const boost::posix_time::ptime& start, const boost::posix_time::ptime& end)
    : start_(start), end_(end) {
    if (start.is_not_a_date_time() || end.is_not_a_date_time()) {
        throw std::runtime_error(
            "Der Konstruktor DatumBereich darf nicht mit einem invaliden Datum aufgerufen werden.");
    }
}

bool DatumBereich::isValid() const { return compareDateTimes(kLessOrEqual, start_, end_); }

// Two ranges meet when each ends no earlier than the other starts: 1 to 10 January and 10 to 20
// January overlap on the 10th. A reversed range overlaps nothing, not even itself.
bool DatumBereich::overlaps(const DatumBereich& other) const {
    return isValid() && other.isValid() && compareDateTimes(kGreaterOrEqual, end_, other.start_) &&
           compareDateTimes(kGreaterOrEqual, other.end_, start_);
}

bool DatumBereich::overlapsAny(const std::vector<DatumBereich>& others) const {
    for (const DatumBereich& other : others) {
        if (overlaps(other)) {
            return true;
        }
    }
    return false;
}

}  // namespace kavrelrules_54_0
