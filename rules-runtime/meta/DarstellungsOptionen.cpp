/*
 * Reads the presentation settings once, checks the decimal separator and keeps the results for the
 * getters. Date questions go to the date member, which is built from the same information. The
 * conversions and the display format first ask whether any information was given and otherwise
 * return their input, while the length queries and the range separator go to the date member in
 * either case.
 */
#include "rules-runtime/meta/DarstellungsOptionen.h"

namespace kavrelrules_54_0 {

namespace {

// The text that a lookup yields for a separator that is not set; it is compared as ordinary text,
// not as a null pointer.
const std::string& nullText() {
    static const std::string text = "null";
    return text;
}

const std::string& dezimalTrennerKey() {
    static const std::string key = "DezimalTrenner";
    return key;
}

}  // namespace

// Members are initialised in the order of their declaration, so information_ has to stay declared
// before date_, which is built from that copy and not from the parameter. An exception from date_
// comes before the separator is looked at.
DarstellungsOptionen::DarstellungsOptionen(char defaultSeparator, const DarstellungsInformation& information, int year)
    : information_(information),
      date_(year, information_),
      defaultDezimalTrenner_(defaultSeparator),
      dezimalTrenner_(defaultSeparator) {
    const std::string& separator = information_.getWert(dezimalTrennerKey());
    if (separator != nullText()) {
        // The whole text is compared, so an empty text or ",," is refused, and front() below has
        // exactly one character to take.
        if (separator != "." && separator != ",") {
            throw UngueltigeDarstellungsInformationException("Ungueltiger Dezimaltrenner '" + separator +
                                                             "' in Darstellungsinformation.");
        }
        dezimalTrenner_ = separator.front();
        // Set even when the given separator equals the default, so callers can tell an explicit
        // choice from the fallback.
        dezimalTrennerGesetzt_ = true;
    }
    // Both words are stored as read; unlike the separator, they are neither checked nor compared
    // with "null" here.
    wertWahr_ = information_.getWert("WertWahr");
    wertFalsch_ = information_.getWert("WertFalsch");
    // Only the exact text "j" switches a conversion on; "J" or "ja" leaves it off.
    konvertiereSteuernummer_ = information_.getWert("KonvertiereSteuernummer") == "j";
    konvertiereEnumerationen_ = information_.getWert("KonvertiereEnumerationen") == "j";
}

std::string DarstellungsOptionen::trennerMuster(int index) {
    switch (index) {
        // The backslash keeps the point literal in a regular expression, where a bare point would
        // match nearly any character. The comma needs no such escape.
        case 0: return "\\.";
        case 1: return ",";
        default: throw std::out_of_range("Ungueltiger Index fuer Dezimaltrenner: " + std::to_string(index));
    }
}

std::string DarstellungsOptionen::dateFromDisplay(const std::string& value, const std::string& format,
                                                  bool complete) const {
    return information_.isEmpty() ? value : date_.dateFromDisplay(value, format, complete);
}

std::string DarstellungsOptionen::dateToDisplay(const std::string& value, const std::string& format,
                                                bool complete) const {
    return information_.isEmpty() ? value : date_.dateToDisplay(value, format, complete);
}

std::string DarstellungsOptionen::rangeFromDisplay(const std::string& value, const std::string& format,
                                                   const std::string& rangeSeparator, std::int32_t yearChange) const {
    return information_.isEmpty() ? value : date_.rangeFromDisplay(value, format, rangeSeparator, yearChange);
}

std::string DarstellungsOptionen::rangeToDisplay(const std::string& value, const std::string& format,
                                                 const std::string& rangeSeparator, std::int32_t yearChange) const {
    return information_.isEmpty() ? value : date_.rangeToDisplay(value, format, rangeSeparator, yearChange);
}

std::string DarstellungsOptionen::displayFormat(const std::string& format) const {
    return information_.isEmpty() ? format : date_.displayFormat(format);
}

const std::string& DarstellungsOptionen::rangeSeparatorOr(const std::string& rangeSeparator) const {
    return date_.rangeSeparatorOr(rangeSeparator);
}

bool DarstellungsOptionen::isTrailingSeparatorOptional(const std::string& format) const {
    // Without any information the answer is false, and the date member is not asked.
    return !information_.isEmpty() && date_.isTrailingSeparatorOptional(format);
}

std::int32_t DarstellungsOptionen::displayLength(const std::string& format) const {
    // No test for empty information here: the date member has to answer for that case too.
    return date_.displayLength(format);
}

std::int32_t DarstellungsOptionen::maxDisplayLength(const std::string& format) const {
    return date_.maxDisplayLength(format);
}

std::int32_t DarstellungsOptionen::displayRangeLength(const std::string& format,
                                                      const std::string& rangeSeparator) const {
    return date_.displayRangeLength(format, rangeSeparator);
}

std::int32_t DarstellungsOptionen::maxDisplayRangeLength(const std::string& format,
                                                         const std::string& rangeSeparator) const {
    return date_.maxDisplayRangeLength(format, rangeSeparator);
}

}  // namespace kavrelrules_54_0
