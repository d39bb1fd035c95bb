#pragma once

// The verifiers of identifiers: "IDNr" (the eleven-digit tax identification
// number of a person, ISO/IEC 7064 MOD 11,10), "WirtschaftsIdentifikationsnummer"
// ("DE" and nine digits), "WirtschaftsIdentifikationsnummerU" (the same with
// "-" and a five-digit distinguishing number) and "StrafAktenzeichen" (a
// criminal file reference: tax office, "D", four digits, seven digits, check
// digit). The business identification numbers follow the German VAT rules.
// None of them converts.

#include <cstdint>
#include <string>

#include "rules-runtime/verify/FeldtypOhneKonvertierung.h"

namespace kavrelrules_54_0 {

class IdNrVerifier : public FeldtypOhneKonvertierung<IdNrVerifier> {
public:
    // 0; 703 length not 11, 701 not all digits, 702 digit distribution, 704
    // check digit, 705 a valid number beginning with 0 (a test number).
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;

    // Of the first ten digits exactly one occurs more than once, two or three
    // times, and never three times in a row.
    static bool isZiffernverteilungGueltig(const std::string& value);
    // The eleventh digit is the ISO/IEC 7064 MOD 11,10 check digit of the first ten.
    static bool isPruefzifferGueltig(const std::string& value);
};

class WIdNrVerifier : public FeldtypOhneKonvertierung<WIdNrVerifier> {
public:
    // 0; 1701 not "DE" and nine digits, 1702 the nine digits are not a valid
    // German number.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
};

class WIdNrUVerifier : public FeldtypOhneKonvertierung<WIdNrUVerifier> {
public:
    // 0; 1901 wrong form (distinguishing number 00001 to 99999), 1902 the nine
    // digits are not a valid German number.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
};

class StrafAzVerifier : public FeldtypOhneKonvertierung<StrafAzVerifier> {
public:
    // 0; 1801 wrong form, 1803 tax office unknown to the reference data, 1802
    // check digit. Without reference data the tax office is not looked up:
    // form and check digit decide.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;

    static bool isPruefzifferGueltig(const std::string& value);
    // The check digit of the tax office a, the four digits b and the seven
    // digits c. The product with 298765432 is taken modulo 2 to the 64 and
    // read as a signed number, in unsigned arithmetic so that it is defined
    // for every input.
    static int berechnePruefziffer(std::int32_t a, std::int32_t b, std::int32_t c);
};

}  // namespace kavrelrules_54_0
