#pragma once

// Three predefined types that lean on the host's tax-office reference data:
// "Bundessteuernummer" (a 13-digit tax number of the tax office 9116, checked
// as a tax number of Bundeslandnummer 91), "Bundesfinanzamtsnummer" (a
// four-digit tax office the reference data knows) and "Laenderkuerzel" (a
// Land code the reference data accepts). Without reference data each accepts
// every value. None of them converts.

#include <string>

#include "rules-runtime/verify/FeldtypOhneKonvertierung.h"

namespace kavrelrules_54_0 {

class BundessteuernummerVerifier : public FeldtypOhneKonvertierung<BundessteuernummerVerifier> {
public:
    // 0, or 301 for any finding of the tax-number check of "91160" and eight
    // digits (the tax office is not looked up).
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
};

class BundesfinanzamtsnummerVerifier : public FeldtypOhneKonvertierung<BundesfinanzamtsnummerVerifier> {
public:
    // 0; 201 when not exactly four digits, 202 when the tax office is unknown.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
};

class LaenderkuerzelVerifier : public FeldtypOhneKonvertierung<LaenderkuerzelVerifier> {
public:
    // 0, or 801 when the reference data does not accept the code as given.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
};

}  // namespace kavrelrules_54_0
