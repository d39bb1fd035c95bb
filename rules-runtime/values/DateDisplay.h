#pragma once

// The display form of dates chosen by the caller of a check: another
// separator, another order of day, month and year, day and month without
// leading zeros, another separator between the dates of a range.

#include <cstdint>
#include <string>
#include <vector>

#include "rules-runtime/values/PartialDate.h"

namespace kavrelrules_54_0 {

class DarstellungsInformation;

// Reads and checks the date keys of the presentation store once
// ("DatumTrenner", "DatumBereichTrenner", "DatumReihenfolge",
// "DatumNullenOptional") and converts dates and date ranges between their
// internal form, described by the field's date format, and the display form.
class DatumDarstellung {
public:
    // Raises UngueltigeDarstellungsInformationException on an invalid key value.
    DatumDarstellung(std::int32_t referenceYear, const DarstellungsInformation& information);

    // The display format of an internal date format: the order's tokens joined
    // by the date separator; unchanged for formats with "HH" and when no order
    // is given.
    std::string displayFormat(const std::string& format) const;

    // The display range separator, or the given one when none is configured.
    const std::string& rangeSeparatorOr(const std::string& rangeSeparator) const;

    // The separator is ".", the format has day and month but no year, and the
    // day comes before the month in the order.
    bool isTrailingSeparatorOptional(const std::string& format) const;

    // Conversions of one date; with complete set, placeholders survive the
    // conversion. The calendar's range errors pass to the caller.
    std::string dateFromDisplay(const std::string& value, const std::string& format, bool complete,
                                std::int32_t year) const;
    std::string dateFromDisplay(const std::string& value, const std::string& format, bool complete) const;
    std::string dateToDisplay(const std::string& value, const std::string& format, bool complete,
                              std::int32_t year) const;
    std::string dateToDisplay(const std::string& value, const std::string& format, bool complete) const;

    // Conversions of a date range.
    std::string rangeFromDisplay(const std::string& value, const std::string& format, const std::string& rangeSeparator,
                                 std::int32_t yearChange) const;
    std::string rangeToDisplay(const std::string& value, const std::string& format, const std::string& rangeSeparator,
                               std::int32_t yearChange) const;

    // Lengths in display form.
    std::int32_t maxDisplayLength(const std::string& format) const;
    std::int32_t maxDisplayRangeLength(const std::string& format, const std::string& rangeSeparator) const;
    std::int32_t displayLength(const std::string& format) const;
    std::int32_t displayRangeLength(const std::string& format, const std::string& rangeSeparator) const;

private:
    std::string reformatDate(DatumParser& source, const std::string& targetFormat, std::int32_t year) const;

    std::string datumTrenner_;
    std::string datumBereichTrenner_;
    std::vector<DateComponent> reihenfolge_;
    bool nullenOptional_ = false;
    std::int32_t referenceYear_ = 0;
};

}  // namespace kavrelrules_54_0
