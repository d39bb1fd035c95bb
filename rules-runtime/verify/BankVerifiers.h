#pragma once

// The verifiers of bank identifiers: "IBAN" (account numbers of the SEPA
// area, checked against the country formats of that area), "IBANinternational"
// (account numbers of any country, checked against a wider list of country
// formats where one is known) and "BIC". The IBAN check digits follow
// ISO 7064 MOD 97-10 as ISO 13616 uses it. None of them converts.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "rules-runtime/verify/FeldtypOhneKonvertierung.h"

namespace kavrelrules_54_0 {

class BICVerifier : public FeldtypOhneKonvertierung<BICVerifier> {
public:
    // 0; 101 when the structure is wrong; 102 when the country code (exact
    // case) is not in the BIC country table.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
};

class IBANVerifier : public FeldtypOhneKonvertierung<IBANVerifier> {
public:
    // 0; 601 structure, 602 country not in the SEPA table, 603 country format
    // (or a German account number of zeros), 604 check digits.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
};

class IBANinternationalVerifier : public FeldtypOhneKonvertierung<IBANinternationalVerifier> {
public:
    // 0; 2001 structure (country code in capitals), 2002 format of a known
    // country (or a German account number of zeros), 2003 check digits.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
};

// A country code with the pattern of its IBAN (the whole IBAN).
struct IbanLandesformat {
    std::string_view code;
    std::string_view pattern;
};

// The tables, each in ascending order of the code.
std::span<const std::string_view> bicLaenderTabelle();
std::span<const IbanLandesformat> sepaLaenderTabelle();
// The international tables: the SEPA countries the international check shares
// (the first), and the further countries (the second); no code is in both.
std::span<const IbanLandesformat> ibanInternationalLaenderTabelle1();
std::span<const IbanLandesformat> ibanInternationalLaenderTabelle2();

// ISO 7064 MOD 97-10 over the IBAN rearranged (from the fifth character on,
// then the first four), letters of either case counting 10 to 35. False for
// any other character and for a value shorter than five characters.
bool isIbanPruefsummeGueltig(const std::string& iban);

}  // namespace kavrelrules_54_0
