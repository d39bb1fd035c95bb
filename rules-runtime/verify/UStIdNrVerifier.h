#pragma once

// The verifiers of VAT identification numbers: "UStIdNr" (a number of any
// country of the registry, with its two-letter prefix) and "deutscheUStIdNr"
// (a German number of nine digits without prefix). The country rules are
// those of the validator registry (UstIdNrValidators.h). Neither converts.

#include <string>

#include "rules-runtime/verify/FeldtypOhneKonvertierung.h"

namespace kavrelrules_54_0 {

class UStIdNrVerifier : public FeldtypOhneKonvertierung<UStIdNrVerifier> {
public:
    // 0; 901 form, 902 a German national part of other than 9 characters, 903
    // and 904 a foreign one shorter than 5 or longer than 12, 905 "+" or "*"
    // outside a Dutch number, an unknown prefix, or the country rules refuse.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
};

class DeutscheUStIdNrVerifier : public FeldtypOhneKonvertierung<DeutscheUStIdNrVerifier> {
public:
    // 0; 1101 not 9 characters, 1102 not 9 digits without a leading zero,
    // 1103 wrong check digit.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
};

}  // namespace kavrelrules_54_0
