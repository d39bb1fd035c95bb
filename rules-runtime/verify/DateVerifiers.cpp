/*
 * Checks dates with a two-digit year in two stages: a regular expression fixes length, separators
 * and coarse digit ranges, and comparisons on single characters then rule out impossible months
 * and days. Because the pattern runs first, the reads at fixed positions after it meet digits
 * only. Neither check keeps state besides its pattern, which is built on first use.
 */
#include "rules-runtime/verify/DateVerifiers.h"

#include "rules-runtime/verify/IFeldtypVordefiniertFehlerIds.h"
#include "rules-runtime/values/Pattern.h"

namespace kavrelrules_54_0 {

namespace {

using Ids = IFeldtypVordefiniertFehlerIds;

// The months with 30 days; a month belongs to them when its two-digit text
// occurs here.
constexpr const char* kMonateMit30Tagen = "04,06,09,11";

}  // namespace

int DatumMMJJVerifier::check(const std::string& value, const IDefdatenSteuernummer*) const {
    static const Regex pattern("^[0-1][0-9]\\.[0-9]{2}$");
    if (!matchesWhole(pattern, value)) {
        return Ids::DATUM_UNGUELTIG;
    }
    if (value[0] == '0' && value[1] == '0') {
        return Ids::DATUM_UNGUELTIG;
    }
    if (value[0] == '1' && value[1] > '2') {
        return Ids::DATUM_UNGUELTIG;
    }
    return Ids::KEIN_FEHLER;
}

int DatumTTMMJJVerifier::check(const std::string& value, const IDefdatenSteuernummer*) const {
    static const Regex pattern("^[0-3][0-9]\\.[0-1][0-9]\\.[0-9]{2}$");
    if (!matchesWhole(pattern, value)) {
        return Ids::DATUM_UNGUELTIG;
    }
    const char day1 = value[0];
    const char day2 = value[1];
    const std::string month = value.substr(3, 2);
    const int year = (value[6] - '0') * 10 + (value[7] - '0');
    if (day1 == '0' && day2 == '0') {
        return Ids::DATUM_UNGUELTIG;
    }
    if (month == "02") {
        if (day1 > '2') {
            return Ids::DATUM_UNGUELTIG;
        }
        // For 29.02.16 the year 16 leaves no remainder and passes; 29.02.15 leaves 3 and fails.
        if (day1 == '2' && day2 == '9' && year % 4 != 0) {
            return Ids::DATUM_UNGUELTIG;
        }
    } else if (std::string(kMonateMit30Tagen).find(month) != std::string::npos) {
        if (day1 == '3' && day2 > '0') {
            return Ids::DATUM_UNGUELTIG;
        }
    } else if (day1 == '3' && day2 > '1') {
        return Ids::DATUM_UNGUELTIG;
    }
    // Months 00 and 13 to 19 fall into the last day branch above, so a value such as 15.13.16 is
    // refused only here.
    if (month == "00" || (month[0] == '1' && month[1] > '2')) {
        return Ids::DATUM_UNGUELTIG;
    }
    return Ids::KEIN_FEHLER;
}

}  // namespace kavrelrules_54_0
