/*
 * Converts dates and date ranges between an internal format and the way the caller writes them,
 * and computes the text lengths that result. The constructor reads the settings and rejects
 * inconsistent ones, so the other methods can rely on the order and both separators being given
 * together or not at all. displayFormat derives the caller's format from an internal one, and the
 * conversions parse with one of the two formats and write with the other. Range conversions split
 * the text, determine a year for each end and convert the ends separately.
 */
#include "rules-runtime/values/DateDisplay.h"

#include "rules-runtime/values/DarstellungsInformation.h"
#include "rules-runtime/values/DateRangeText.h"
#include "rules-runtime/values/TextHelpers.h"
#include "rules-runtime/values/ZALValue.h"

namespace kavrelrules_54_0 {

namespace {

// constant-initialised, so it is usable from other files' static initialisers
constexpr char kNull[] = "null";

// Accepts just the six permutations of J, M and T, so an order that was given has three different
// components.
bool isKnownOrder(const std::string& order) {
    return order == "JMT" || order == "JTM" || order == "MTJ" || order == "MJT" || order == "TMJ" || order == "TJM";
}

std::int32_t lengthOf(const std::string& text) { return static_cast<std::int32_t>(text.size()); }

}  // namespace

// The separators keep the text "null" when their setting is missing, and later methods test for
// that text. An order that is not given leaves reihenfolge_ empty instead.
DatumDarstellung::DatumDarstellung(std::int32_t referenceYear, const DarstellungsInformation& information)
    : datumTrenner_(information.getWert("DatumTrenner")),
      datumBereichTrenner_(information.getWert("DatumBereichTrenner")) {
    const std::string& order = information.getWert("DatumReihenfolge");
    if (order != kNull) {
        if (!isKnownOrder(order)) {
            throw UngueltigeDarstellungsInformationException("Ungueltige Reihenfolge '" + order +
                                                             "' fuer Datumsbestandteile.");
        }
        for (const char letter : order) {
            reihenfolge_.push_back(dateComponentByLetter(letter));
        }
    }
    const std::string& nullen = information.getWert("DatumNullenOptional");
    nullenOptional_ = nullen == "j";
    referenceYear_ = referenceYear;

    if (nullen != kNull && nullen != "j" && nullen != "n") {
        throw UngueltigeDarstellungsInformationException("Schluessel 'DatumNullenOptional' hat unzulaessigen Wert '" +
                                                         nullen + "'");
    }
    if (datumTrenner_ == " ") {
        throw UngueltigeDarstellungsInformationException("Datumstrenner darf nicht das Leerzeichen sein");
    }
    // An empty date separator passes, so components may be written without anything between them;
    // the range separator below must have a length of exactly one.
    if (datumTrenner_ != kNull && datumTrenner_.size() >= 2) {
        throw UngueltigeDarstellungsInformationException("Datumstrenner darf nur ein Zeichen umfassen ('" +
                                                         datumTrenner_ + "')");
    }
    if (datumBereichTrenner_ != kNull && datumBereichTrenner_.size() != 1) {
        throw UngueltigeDarstellungsInformationException("DatumsBereichtrenner darf nur ein Zeichen umfassen");
    }
    const int given =
        (datumTrenner_ != kNull ? 1 : 0) + (datumBereichTrenner_ != kNull ? 1 : 0) + (reihenfolge_.empty() ? 0 : 1);
    // After this check a non-empty reihenfolge_ implies that both separators are real settings,
    // which displayFormat needs when it joins with datumTrenner_.
    if (given != 0 && given != 3) {
        throw UngueltigeDarstellungsInformationException(
            "Wenn fuer einen der Schluessel 'DatumTrenner', 'DatumBereichTrenner' oder 'DatumReihenfolge' ein "
            "Wert spezifiziert wird, muss fuer die anderen Schluessel auch ein Wert spezifiziert werden.");
    }
    // Without leading zeros the components vary in length, and only a separator shows where one
    // ends: "111" could be 1 and 11 or 11 and 1.
    if (nullenOptional_ && (datumTrenner_ == kNull || datumTrenner_.empty())) {
        throw UngueltigeDarstellungsInformationException(
            "DatumNullenOptional gewaehlt, aber keinen DatumTrenner spezifiziert.");
    }
    // Equal separators would leave no way to tell the break between two dates from a break inside
    // one.
    if (datumTrenner_ != kNull && datumTrenner_ == datumBereichTrenner_) {
        throw UngueltigeDarstellungsInformationException(
            "DatumTrenner und DatumBereichTrenner muessen verschieden sein.");
    }
}

std::string DatumDarstellung::displayFormat(const std::string& format) const {
    // Formats with a time of day, and any format when no order was given, stay as they are.
    // Otherwise the caller's order and separator replace those of the format: day, month and year
    // in that order with "." and optional zeros give "d.M." followed by the year token.
    if (format.find("HH") != std::string::npos || reihenfolge_.empty()) {
        return format;
    }
    std::vector<std::string> tokens;
    for (const DateComponent& component : reihenfolge_) {
        if (!component.occursIn(format)) {
            continue;
        }
        if (component.isSameAs(yearComponent())) {
            tokens.push_back(YEAR_TOKEN());
        } else if (component.isSameAs(monthComponent())) {
            tokens.push_back(nullenOptional_ ? "M" : "MM");
        } else {
            tokens.push_back(nullenOptional_ ? "d" : "dd");
        }
    }
    return join(tokens, datumTrenner_);
}

// Returns a reference to either the argument or a member, so the argument must outlive the use of
// the result.
const std::string& DatumDarstellung::rangeSeparatorOr(const std::string& rangeSeparator) const {
    return datumBereichTrenner_ == kNull ? rangeSeparator : datumBereichTrenner_;
}

bool DatumDarstellung::isTrailingSeparatorOptional(const std::string& format) const {
    if (datumTrenner_ != "." || !needsYear(format) || reihenfolge_.empty()) {
        return false;
    }
    // For three different components, having the day first or the month last covers exactly the
    // orders in which the day comes before the month.
    return reihenfolge_.front().isSameAs(dayComponent()) || reihenfolge_.back().isSameAs(monthComponent());
}

// Changes the parser passed in. The year is added before parsing because a day and month alone do
// not settle every date: 29 February exists only in leap years.
std::string DatumDarstellung::reformatDate(DatumParser& source, const std::string& targetFormat,
                                           std::int32_t year) const {
    source.alignTrailingSeparator();
    if (needsYear(source.format())) {
        source.addYear(year);
    }
    return formatDateTime(source.parse(), targetFormat);
}

std::string DatumDarstellung::dateFromDisplay(const std::string& value, const std::string& format, bool complete,
                                              std::int32_t year) const {
    DatumParser display(value, displayFormat(format));
    std::vector<DateComponent> replaced;
    if (complete) {
        // Must run before reformatDate, which parses the text. The components noted in replaced
        // are handed to restorePlaceholders on the result, and they still fit there although order
        // and separators have changed.
        display.completeParts(replaced);
    }
    DatumParser internal(reformatDate(display, format, year), format);
    internal.restorePlaceholders(replaced);
    return internal.value();
}

std::string DatumDarstellung::dateFromDisplay(const std::string& value, const std::string& format,
                                              bool complete) const {
    return dateFromDisplay(value, format, complete, referenceYear_);
}

std::string DatumDarstellung::dateToDisplay(const std::string& value, const std::string& format, bool complete,
                                            std::int32_t year) const {
    DatumParser internal(value, format);
    std::vector<DateComponent> replaced;
    if (complete) {
        internal.completeParts(replaced);
    }
    const std::string target = displayFormat(format);
    DatumParser display(reformatDate(internal, target, year), target);
    display.restorePlaceholders(replaced);
    return display.value();
}

std::string DatumDarstellung::dateToDisplay(const std::string& value, const std::string& format, bool complete) const {
    return dateToDisplay(value, format, complete, referenceYear_);
}

std::string DatumDarstellung::rangeFromDisplay(const std::string& value, const std::string& format,
                                               const std::string& rangeSeparator, std::int32_t yearChange) const {
    std::vector<std::string> texts;
    splitDateRange(value, rangeSeparatorOr(rangeSeparator), texts);
    const std::string display = displayFormat(format);
    std::vector<std::int32_t> years;
    // Each end gets its own year, so a range written without years, such as 28 December to 3
    // January, need not be completed with the same year twice.
    rangeYears(display, texts[0], texts[1], yearChange, referenceYear_, isTrailingSeparatorOptional(display), years);
    return dateFromDisplay(texts[0], format, false, years[0]) + rangeSeparator +
           dateFromDisplay(texts[1], format, false, years[1]);
}

std::string DatumDarstellung::rangeToDisplay(const std::string& value, const std::string& format,
                                             const std::string& rangeSeparator, std::int32_t yearChange) const {
    std::vector<std::string> texts;
    splitDateRange(value, rangeSeparator, texts);
    std::vector<std::int32_t> years;
    rangeYears(format, texts[0], texts[1], yearChange, referenceYear_, isTrailingSeparatorOptional(format), years);
    // The years come from the internal format here, since the texts have not been converted yet;
    // only the joined result uses the caller's range separator.
    return dateToDisplay(texts[0], format, false, years[0]) + rangeSeparatorOr(rangeSeparator) +
           dateToDisplay(texts[1], format, false, years[1]);
}

std::int32_t DatumDarstellung::displayLength(const std::string& format) const {
    // Quotes in a format are not part of the written text, so "dd'T'HH" counts as 5.
    return lengthOf(replaceAllCopy(displayFormat(format), "'", ""));
}

std::int32_t DatumDarstellung::maxDisplayLength(const std::string& format) const {
    std::string display = displayFormat(format);
    if (isTrailingSeparatorOptional(display)) {
        display += ".";
    }
    // Single letters are widened because a day or month without leading zeros can still take two
    // digits. "d.M" with an optional trailing separator becomes "dd.MM.", so the maximum is 6
    // where displayLength gives 3. A format that already has "dd" or "MM" must be skipped, or it
    // would double again.
    if (display.find("dd") == std::string::npos) {
        display = replaceAllCopy(display, "d", "dd");
    }
    if (display.find("MM") == std::string::npos) {
        display = replaceAllCopy(display, "M", "MM");
    }
    return lengthOf(replaceAllCopy(display, "'", ""));
}

std::int32_t DatumDarstellung::displayRangeLength(const std::string& format, const std::string& rangeSeparator) const {
    return 2 * displayLength(format) + lengthOf(rangeSeparatorOr(rangeSeparator));
}

std::int32_t DatumDarstellung::maxDisplayRangeLength(const std::string& format,
                                                     const std::string& rangeSeparator) const {
    // Both ends can reach their maximum at once: 6 characters each and a separator of one give 13.
    return 2 * maxDisplayLength(format) + lengthOf(rangeSeparatorOr(rangeSeparator));
}

}  // namespace kavrelrules_54_0
