#pragma once

// The verifiers of the two predefined date types with a two-digit year:
// "DATUM_MMJJ" (month.year, 12.16) and "DATUM_TTMMJJ" (day.month.year,
// 31.12.16). Both check form and calendar plausibility, answer 0 or 401, and
// convert nothing.

#include <string>

#include "rules-runtime/verify/FeldtypOhneKonvertierung.h"

namespace kavrelrules_54_0 {

class DatumMMJJVerifier : public FeldtypOhneKonvertierung<DatumMMJJVerifier> {
public:
    // 0, or 401 for anything but two digits of a month 01 to 12, a point and
    // two digits. Every year is accepted.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
};

class DatumTTMMJJVerifier : public FeldtypOhneKonvertierung<DatumTTMMJJVerifier> {
public:
    // 0, or 401 for a value that is not dd.mm.yy of a real day. A year
    // divisible by 4 (00 included) is a leap year.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
};

}  // namespace kavrelrules_54_0
