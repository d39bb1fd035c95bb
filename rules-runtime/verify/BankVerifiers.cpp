/*
 * Checks bank codes and account numbers and returns one error id for the first rule that fails, or
 * the id for no error. Each check first matches a general structure, which also yields the country
 * code, and then looks that code up in a sorted table. Account numbers go on to the country's own
 * pattern and finally to the modulo 97 checksum. The country patterns are compiled on first use
 * and kept in table order, so a row position found in a table also selects its compiled pattern.
 * The tables must therefore stay sorted by code.
 */
#include "rules-runtime/verify/BankVerifiers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "rules-runtime/verify/IFeldtypVordefiniertFehlerIds.h"
#include "rules-runtime/values/Pattern.h"

namespace kavrelrules_54_0 {

namespace {

using Ids = IFeldtypVordefiniertFehlerIds;

// Searched by binary search, so the codes must stay in ascending order and in upper case. The size
// has to match the list: a larger one would leave empty entries at the end and break the order.
// Compared with the SEPA table it adds BL, GF, GP, MF, MQ, PM, RE and YT.
constexpr std::array<std::string_view, 49> kBicLaender = {
    "AD", "AL", "AT", "BE", "BG", "BL", "CH", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GB", "GF",
    "GI", "GP", "GR", "HR", "HU", "IE", "IS", "IT", "LI", "LT", "LU", "LV", "MC", "MD", "ME", "MF", "MK",
    "MQ", "MT", "NL", "NO", "PL", "PM", "PT", "RE", "RO", "SE", "SI", "SK", "SM", "VA", "YT"};

// Each pattern repeats its country code and two check digits, followed by the national parts. For
// DE that is 2 + 2 + 8 + 10 = 22 characters. A new row has to go in at its sorted place, because
// findCountry searches by halves.
constexpr std::array<IbanLandesformat, 41> kSepaLaender = {{
    {"AD", "AD[0-9]{2}[0-9]{4}[0-9]{4}[a-zA-Z0-9]{12}"},
    {"AL", "AL[0-9]{2}[0-9]{8}[a-zA-Z0-9]{16}"},
    {"AT", "AT[0-9]{2}[0-9]{5}[0-9]{11}"},
    {"BE", "BE[0-9]{2}[0-9]{3}[0-9]{7}[0-9]{2}"},
    {"BG", "BG[0-9]{2}[A-Z]{4}[0-9]{4}[0-9]{2}[a-zA-Z0-9]{8}"},
    {"CH", "CH[0-9]{2}[0-9]{5}[a-zA-Z0-9]{12}"},
    {"CY", "CY[0-9]{2}[0-9]{3}[0-9]{5}[a-zA-Z0-9]{16}"},
    {"CZ", "CZ[0-9]{2}[0-9]{4}[0-9]{6}[0-9]{10}"},
    {"DE", "DE[0-9]{2}[0-9]{8}[0-9]{10}"},
    {"DK", "DK[0-9]{2}[0-9]{4}[0-9]{9}[0-9]{1}"},
    {"EE", "EE[0-9]{2}[0-9]{2}[0-9]{2}[0-9]{11}[0-9]{1}"},
    {"ES", "ES[0-9]{2}[0-9]{4}[0-9]{4}[0-9]{1}[0-9]{1}[0-9]{10}"},
    {"FI", "FI[0-9]{2}[0-9]{6}[0-9]{7}[0-9]{1}"},
    {"FR", "FR[0-9]{2}[0-9]{5}[0-9]{5}[a-zA-Z0-9]{11}[0-9]{2}"},
    {"GB", "GB[0-9]{2}[A-Z]{4}[0-9]{6}[0-9]{8}"},
    {"GI", "GI[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{15}"},
    {"GR", "GR[0-9]{2}[0-9]{3}[0-9]{4}[a-zA-Z0-9]{16}"},
    {"HR", "HR[0-9]{2}[0-9]{7}[0-9]{10}"},
    {"HU", "HU[0-9]{2}[0-9]{3}[0-9]{4}[0-9]{1}[0-9]{15}[0-9]{1}"},
    {"IE", "IE[0-9]{2}[A-Z]{4}[0-9]{6}[0-9]{8}"},
    {"IS", "IS[0-9]{2}[0-9]{4}[0-9]{2}[0-9]{6}[0-9]{10}"},
    {"IT", "IT[0-9]{2}[A-Z]{1}[0-9]{5}[0-9]{5}[a-zA-Z0-9]{12}"},
    {"LI", "LI[0-9]{2}[0-9]{5}[a-zA-Z0-9]{12}"},
    {"LT", "LT[0-9]{2}[0-9]{5}[0-9]{11}"},
    {"LU", "LU[0-9]{2}[0-9]{3}[a-zA-Z0-9]{13}"},
    {"LV", "LV[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{13}"},
    {"MC", "MC[0-9]{2}[0-9]{5}[0-9]{5}[a-zA-Z0-9]{11}[0-9]{2}"},
    {"MD", "MD[0-9]{2}[a-zA-Z0-9]{2}[a-zA-Z0-9]{18}"},
    {"ME", "ME[0-9]{2}[0-9]{3}[0-9]{13}[0-9]{2}"},
    {"MK", "MK[0-9]{2}[0-9]{3}[a-zA-Z0-9]{10}[0-9]{2}"},
    {"MT", "MT[0-9]{2}[A-Z]{4}[0-9]{5}[a-zA-Z0-9]{18}"},
    {"NL", "NL[0-9]{2}[A-Z]{4}[0-9]{10}"},
    {"NO", "NO[0-9]{2}[0-9]{4}[0-9]{6}[0-9]{1}"},
    {"PL", "PL[0-9]{2}[0-9]{8}[0-9]{16}"},
    {"PT", "PT[0-9]{2}[0-9]{4}[0-9]{4}[0-9]{11}[0-9]{2}"},
    {"RO", "RO[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{16}"},
    {"SE", "SE[0-9]{2}[0-9]{3}[0-9]{16}[0-9]{1}"},
    {"SI", "SI[0-9]{2}[0-9]{5}[0-9]{8}[0-9]{2}"},
    {"SK", "SK[0-9]{2}[0-9]{4}[0-9]{6}[0-9]{10}"},
    {"SM", "SM[0-9]{2}[A-Z]{1}[0-9]{5}[0-9]{5}[a-zA-Z0-9]{12}"},
    {"VA", "VA[0-9]{2}[0-9]{3}[0-9]{15}"},
}};

// The SEPA rows without AD, AL, MD, ME, MK and VA; FI is grouped otherwise.
constexpr std::array<IbanLandesformat, 35> kInternationalLaender1 = {{
    {"AT", "AT[0-9]{2}[0-9]{5}[0-9]{11}"},
    {"BE", "BE[0-9]{2}[0-9]{3}[0-9]{7}[0-9]{2}"},
    {"BG", "BG[0-9]{2}[A-Z]{4}[0-9]{4}[0-9]{2}[a-zA-Z0-9]{8}"},
    {"CH", "CH[0-9]{2}[0-9]{5}[a-zA-Z0-9]{12}"},
    {"CY", "CY[0-9]{2}[0-9]{3}[0-9]{5}[a-zA-Z0-9]{16}"},
    {"CZ", "CZ[0-9]{2}[0-9]{4}[0-9]{6}[0-9]{10}"},
    {"DE", "DE[0-9]{2}[0-9]{8}[0-9]{10}"},
    {"DK", "DK[0-9]{2}[0-9]{4}[0-9]{9}[0-9]{1}"},
    {"EE", "EE[0-9]{2}[0-9]{2}[0-9]{2}[0-9]{11}[0-9]{1}"},
    {"ES", "ES[0-9]{2}[0-9]{4}[0-9]{4}[0-9]{1}[0-9]{1}[0-9]{10}"},
    {"FI", "FI[0-9]{2}[0-9]{3}[0-9]{11}"},
    {"FR", "FR[0-9]{2}[0-9]{5}[0-9]{5}[a-zA-Z0-9]{11}[0-9]{2}"},
    {"GB", "GB[0-9]{2}[A-Z]{4}[0-9]{6}[0-9]{8}"},
    {"GI", "GI[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{15}"},
    {"GR", "GR[0-9]{2}[0-9]{3}[0-9]{4}[a-zA-Z0-9]{16}"},
    {"HR", "HR[0-9]{2}[0-9]{7}[0-9]{10}"},
    {"HU", "HU[0-9]{2}[0-9]{3}[0-9]{4}[0-9]{1}[0-9]{15}[0-9]{1}"},
    {"IE", "IE[0-9]{2}[A-Z]{4}[0-9]{6}[0-9]{8}"},
    {"IS", "IS[0-9]{2}[0-9]{4}[0-9]{2}[0-9]{6}[0-9]{10}"},
    {"IT", "IT[0-9]{2}[A-Z]{1}[0-9]{5}[0-9]{5}[a-zA-Z0-9]{12}"},
    {"LI", "LI[0-9]{2}[0-9]{5}[a-zA-Z0-9]{12}"},
    {"LT", "LT[0-9]{2}[0-9]{5}[0-9]{11}"},
    {"LU", "LU[0-9]{2}[0-9]{3}[a-zA-Z0-9]{13}"},
    {"LV", "LV[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{13}"},
    {"MC", "MC[0-9]{2}[0-9]{5}[0-9]{5}[a-zA-Z0-9]{11}[0-9]{2}"},
    {"MT", "MT[0-9]{2}[A-Z]{4}[0-9]{5}[a-zA-Z0-9]{18}"},
    {"NL", "NL[0-9]{2}[A-Z]{4}[0-9]{10}"},
    {"NO", "NO[0-9]{2}[0-9]{4}[0-9]{6}[0-9]{1}"},
    {"PL", "PL[0-9]{2}[0-9]{8}[0-9]{16}"},
    {"PT", "PT[0-9]{2}[0-9]{4}[0-9]{4}[0-9]{11}[0-9]{2}"},
    {"RO", "RO[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{16}"},
    {"SE", "SE[0-9]{2}[0-9]{3}[0-9]{16}[0-9]{1}"},
    {"SI", "SI[0-9]{2}[0-9]{5}[0-9]{8}[0-9]{2}"},
    {"SK", "SK[0-9]{2}[0-9]{4}[0-9]{6}[0-9]{10}"},
    {"SM", "SM[0-9]{2}[A-Z]{1}[0-9]{5}[0-9]{5}[a-zA-Z0-9]{12}"},
}};

// Consulted for codes that the first international table lacks; the two share no code, so each
// country has one pattern there. AD, AL, MD, ME and MK have the same patterns as in the SEPA
// table.
constexpr std::array<IbanLandesformat, 40> kInternationalLaender2 = {{
    {"AD", "AD[0-9]{2}[0-9]{4}[0-9]{4}[a-zA-Z0-9]{12}"},
    {"AE", "AE[0-9]{2}[0-9]{3}[0-9]{16}"},
    {"AL", "AL[0-9]{2}[0-9]{8}[a-zA-Z0-9]{16}"},
    {"AZ", "AZ[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{20}"},
    {"BA", "BA[0-9]{2}[0-9]{3}[0-9]{3}[0-9]{8}[0-9]{2}"},
    {"BH", "BH[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{14}"},
    {"BR", "BR[0-9]{2}[0-9]{8}[0-9]{5}[0-9]{10}[A-Z]{1}[a-zA-Z0-9]{1}"},
    {"BY", "BY[0-9]{2}[a-zA-Z0-9]{4}[0-9]{4}[a-zA-Z0-9]{16}"},
    {"CR", "CR[0-9]{2}[0-9]{4}[0-9]{14}"},
    {"DO", "DO[0-9]{2}[a-zA-Z0-9]{4}[0-9]{20}"},
    {"FO", "FO[0-9]{2}[0-9]{4}[0-9]{9}[0-9]{1}"},
    {"GE", "GE[0-9]{2}[A-Z]{2}[0-9]{16}"},
    {"GL", "GL[0-9]{2}[0-9]{4}[0-9]{9}[0-9]{1}"},
    {"GT", "GT[0-9]{2}[a-zA-Z0-9]{4}[a-zA-Z0-9]{20}"},
    {"IL", "IL[0-9]{2}[0-9]{3}[0-9]{3}[0-9]{13}"},
    {"IQ", "IQ[0-9]{2}[A-Z]{4}[0-9]{3}[0-9]{12}"},
    {"JO", "JO[0-9]{2}[A-Z]{4}[0-9]{4}[a-zA-Z0-9]{18}"},
    {"KW", "KW[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{22}"},
    {"KZ", "KZ[0-9]{2}[0-9]{3}[a-zA-Z0-9]{13}"},
    {"LB", "LB[0-9]{2}[0-9]{4}[a-zA-Z0-9]{20}"},
    {"LC", "LC[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{24}"},
    {"MD", "MD[0-9]{2}[a-zA-Z0-9]{2}[a-zA-Z0-9]{18}"},
    {"ME", "ME[0-9]{2}[0-9]{3}[0-9]{13}[0-9]{2}"},
    {"MK", "MK[0-9]{2}[0-9]{3}[a-zA-Z0-9]{10}[0-9]{2}"},
    {"MR", "MR[0-9]{2}[0-9]{5}[0-9]{5}[0-9]{11}[0-9]{2}"},
    {"MU", "MU[0-9]{2}[A-Z]{4}[0-9]{2}[0-9]{2}[0-9]{12}[0-9]{3}[A-Z]{3}"},
    {"PK", "PK[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{16}"},
    {"PS", "PS[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{21}"},
    {"QA", "QA[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{21}"},
    {"RS", "RS[0-9]{2}[0-9]{3}[0-9]{13}[0-9]{2}"},
    {"SA", "SA[0-9]{2}[0-9]{2}[a-zA-Z0-9]{18}"},
    {"SC", "SC[0-9]{2}[A-Z]{4}[0-9]{2}[0-9]{2}[0-9]{16}[A-Z]{3}"},
    {"ST", "ST[0-9]{2}[0-9]{4}[0-9]{4}[0-9]{11}[0-9]{2}"},
    {"SV", "SV[0-9]{2}[A-Z]{4}[0-9]{20}"},
    {"TL", "TL[0-9]{2}[0-9]{3}[0-9]{14}[0-9]{2}"},
    {"TN", "TN[0-9]{2}[0-9]{2}[0-9]{3}[0-9]{13}[0-9]{2}"},
    {"TR", "TR[0-9]{2}[0-9]{5}[0-9]{1}[a-zA-Z0-9]{16}"},
    {"UA", "UA[0-9]{2}[0-9]{6}[a-zA-Z0-9]{19}"},
    {"VG", "VG[0-9]{2}[A-Z]{4}[0-9]{16}"},
    {"XK", "XK[0-9]{2}[0-9]{4}[0-9]{10}[0-9]{2}"},
}};

// The compiled patterns of a table, in its order, built once on first use.
template <std::size_t N>
std::vector<Regex> compileAll(const std::array<IbanLandesformat, N>& table) {
    // Row i must end up at index i, because callers index this vector with the position returned
    // by findCountry. Skipping or reordering a row would test values against another country's
    // pattern.
    std::vector<Regex> compiled;
    compiled.reserve(N);
    for (const IbanLandesformat& row : table) {
        compiled.emplace_back(std::string(row.pattern));
    }
    return compiled;
}

// The local static is initialised once, even when several threads call at the same time, and lives
// until the program ends. References and pointers into the vector therefore stay valid.
const std::vector<Regex>& sepaPatterns() {
    static const std::vector<Regex> patterns = compileAll(kSepaLaender);
    return patterns;
}
const std::vector<Regex>& internationalPatterns1() {
    static const std::vector<Regex> patterns = compileAll(kInternationalLaender1);
    return patterns;
}
const std::vector<Regex>& internationalPatterns2() {
    static const std::vector<Regex> patterns = compileAll(kInternationalLaender2);
    return patterns;
}

// The position of the code in the sorted table (exact comparison), or -1.
template <std::size_t N>
std::ptrdiff_t findCountry(const std::array<IbanLandesformat, N>& table, const std::string& code) {
    // The search yields the first row whose code is not less than the one wanted, which may be a
    // neighbour: "DD" lands on DE in the SEPA table. Hence the comparison for equality afterwards,
    // and the test for the end before it, since "ZZ" lies behind the last row.
    const auto it = std::lower_bound(table.begin(), table.end(), std::string_view(code),
                                     [](const IbanLandesformat& row, std::string_view c) { return row.code < c; });
    return it != table.end() && it->code == code ? it - table.begin() : -1;
}

// A German IBAN whose account number (characters 13 to 22) is all zeros.
bool isDeutschesNullkonto(const std::string& code, const std::string& iban) {
    // Country code, check digits and the eight-digit bank code take 2 + 2 + 8 = 12 characters, so
    // the account number starts at offset 12. The length test makes sure that all ten characters
    // exist; compare would throw if the offset lay past the end.
    return code == "DE" && iban.size() >= 22 && iban.compare(12, 10, "0000000000") == 0;
}

// The country code of a value that matches the structure pattern.
bool matchStructure(const Regex& pattern, const std::string& value, std::string& code) {
    RegexMatcher matcher(pattern, value);
    if (!matcher.matchesWhole()) {
        return false;
    }
    // The first capture group has to be the country code in each pattern passed in. On a failed
    // match the caller's string stays unchanged.
    code = matcher.group(1);
    return true;
}

}  // namespace

// These views refer to constants that exist for the whole run, so callers may keep them. They
// expose the rows in the sorted order the searches use.
std::span<const std::string_view> bicLaenderTabelle() { return kBicLaender; }
std::span<const IbanLandesformat> sepaLaenderTabelle() { return kSepaLaender; }
std::span<const IbanLandesformat> ibanInternationalLaenderTabelle1() { return kInternationalLaender1; }
std::span<const IbanLandesformat> ibanInternationalLaenderTabelle2() { return kInternationalLaender2; }

// Moves the first four characters to the end, writes letters as numbers from 10 for A to 35 for Z,
// and accepts the value if the resulting decimal number leaves remainder 1 modulo 97. Country and
// length are not considered here; a character other than an ASCII letter or digit gives false.
bool isIbanPruefsummeGueltig(const std::string& iban) {
    constexpr std::size_t kStart = 4;
    // With four characters or fewer nothing would follow the country code and check digits.
    if (iban.size() <= kStart) {
        return false;
    }
    // Example: "AB12C3" becomes "C3AB12" and then the digits 123101112.
    const std::string rearranged = iban.substr(kStart) + iban.substr(0, kStart);
    // The digit text, then the remainder in pieces of up to seven digits:
    // remainder = (remainder followed by the piece) mod 97.
    std::string digits;
    // A character adds at most two digits, so this avoids reallocation.
    digits.reserve(rearranged.size() * 2);
    for (const char c : rearranged) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        } else if (c >= 'A' && c <= 'Z') {
            digits += std::to_string(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'z') {
            // Lower-case letters get the same numbers as upper-case ones, so case does not affect
            // the checksum.
            digits += std::to_string(c - 'a' + 10);
        } else {
            return false;
        }
    }
    std::uint64_t remainder = 0;
    // The full number can be far too long for an integer type, so it is reduced piece by piece.
    // For 123101112 the first piece 1231011 leaves 81; then 8112, which is 81 followed by 12,
    // leaves 61, and the value is refused.
    for (std::size_t pos = 0; pos < digits.size(); pos += 7) {
        const std::size_t end = std::min(digits.size(), pos + 7);
        for (std::size_t i = pos; i < end; ++i) {
            // A remainder is at most 96, so with seven more digits the value stays at or below
            // 969999999.
            remainder = remainder * 10 + static_cast<std::uint64_t>(digits[i] - '0');
        }
        remainder %= 97;
    }
    return remainder == 1;
}

// ---------------------------------------------------------------------------
int BICVerifier::check(const std::string& value, const IDefdatenSteuernummer*) const {
    // Accepts 8 or 11 characters, with the country code in the fifth and sixth. Compiled on the
    // first call and reused afterwards.
    static const Regex pattern("[a-zA-Z]{4}([a-zA-Z]{2})[0-9a-zA-Z]{2}([0-9a-zA-Z]{3})?");
    std::string code;
    if (!matchStructure(pattern, value, code)) {
        return Ids::BIC_FORMAT;
    }
    // Letters of either case pass the structure, but the table is upper case and compared exactly,
    // so "de" ends as a country error and not as a format error.
    if (!std::binary_search(kBicLaender.begin(), kBicLaender.end(), std::string_view(code))) {
        return Ids::BIC_LAND;
    }
    return Ids::KEIN_FEHLER;
}

// ---------------------------------------------------------------------------
int IBANVerifier::check(const std::string& value, const IDefdatenSteuernummer*) const {
    // Allows 5 to 34 characters. A lower-case country code passes here and then fails the exact
    // table search, giving IBAN_LAND.
    static const Regex pattern("([a-zA-Z]{2})[0-9]{2}[0-9a-zA-Z]{1,30}");
    std::string code;
    if (!matchStructure(pattern, value, code)) {
        return Ids::IBAN_FORMAT;
    }
    const std::ptrdiff_t row = findCountry(kSepaLaender, code);
    if (row < 0) {
        return Ids::IBAN_LAND;
    }
    // The row is known to be non-negative at this point, so the cast gives a valid index. The
    // pattern is tested first, so the zero account test sees a German value only at its full
    // length of 22. Both failures share one id.
    if (!matchesWhole(sepaPatterns()[static_cast<std::size_t>(row)], value) || isDeutschesNullkonto(code, value)) {
        return Ids::IBAN_LANDESFORMAT;
    }
    // The structure already guarantees letters and digits and more than four characters, so a
    // failure here means that the remainder is not 1.
    if (!isIbanPruefsummeGueltig(value)) {
        return Ids::IBAN_PRUEFZIFFER;
    }
    return Ids::KEIN_FEHLER;
}

// ---------------------------------------------------------------------------
int IBANinternationalVerifier::check(const std::string& value, const IDefdatenSteuernummer*) const {
    // In contrast to IBANVerifier the country code must be upper case, so "de" fails as a format
    // error.
    static const Regex pattern("([A-Z]{2})[0-9]{2}[0-9a-zA-Z]{1,30}");
    std::string code;
    if (!matchStructure(pattern, value, code)) {
        return Ids::IBANINT_FORMAT;
    }
    // Stays null for a country in neither table. Such a value gets no country error and is judged
    // by structure and checksum alone.
    const Regex* countryPattern = nullptr;
    if (const std::ptrdiff_t row = findCountry(kInternationalLaender1, code); row >= 0) {
        // The pointer may outlive this block because the vector behind it is static.
        countryPattern = &internationalPatterns1()[static_cast<std::size_t>(row)];
    } else if (const std::ptrdiff_t row2 = findCountry(kInternationalLaender2, code); row2 >= 0) {
        countryPattern = &internationalPatterns2()[static_cast<std::size_t>(row2)];
    }
    // The null test has to come first, since the pattern is dereferenced right after it. A German
    // value with a zero account number is refused here even if its checksum is right.
    if (countryPattern != nullptr && (!matchesWhole(*countryPattern, value) || isDeutschesNullkonto(code, value))) {
        return Ids::IBANINT_LANDESFORMAT;
    }
    if (!isIbanPruefsummeGueltig(value)) {
        return Ids::IBANINT_PRUEFZIFFER;
    }
    return Ids::KEIN_FEHLER;
}

}  // namespace kavrelrules_54_0
