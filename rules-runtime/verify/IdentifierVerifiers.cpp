/*
 * Checks four kinds of identifier and answers with an error id, or KEIN_FEHLER when no test
 * objects. Each check matches the whole value against a pattern before it cuts the text at fixed
 * positions and calculates with its digits. The tests run in a fixed order, and the first one that
 * fails decides the id. Both business numbers end in isDeutscheNummer, while the file reference
 * has a check-digit calculation of its own and is the one kind that looks at the reference data.
 */
#include "rules-runtime/verify/IdentifierVerifiers.h"

#include <array>

#include "rules-runtime/verify/IFeldtypVordefiniertFehlerIds.h"
#include "rules-runtime/values/Pattern.h"
#include "rules-runtime/values/TextHelpers.h"
#include "rules-runtime/verify/SteuernummerVerifier.h"
#include "rules-runtime/verify/UstIdNrValidators.h"

namespace kavrelrules_54_0 {

namespace {

using Ids = IFeldtypVordefiniertFehlerIds;

// The German VAT rules with a leading zero allowed.
bool isDeutscheNummer(const std::string& nineDigits) {
    // Without a German validator in the registry the answer is false, so a well-formed number is
    // then reported as invalid.
    const DeutschlandValidator* validator = UstIdNrValidatorRegistry::instance().germanValidator();
    return validator != nullptr && validator->isValid(nineDigits);
}

}  // namespace

// ---------------------------------------------------------------------------
int IdNrVerifier::check(const std::string& value, const IDefdatenSteuernummer*) const {
    static const Regex pattern("[0-9]{11}");
    if (value.size() != 11) {
        return Ids::IDNR_LAENGE;
    }
    if (!matchesWhole(pattern, value)) {
        return Ids::IDNR_FORMAT;
    }
    if (!isZiffernverteilungGueltig(value)) {
        return Ids::IDNR_ZIFFERNVERTEILUNG;
    }
    if (!isPruefzifferGueltig(value)) {
        return Ids::IDNR_PRUEFZIFFER;
    }
    if (value[0] == '0') {
        return Ids::IDNR_TESTNUMMER;
    }
    return Ids::KEIN_FEHLER;
}

bool IdNrVerifier::isZiffernverteilungGueltig(const std::string& value) {
    if (value.size() < 10) {
        return false;
    }
    std::array<int, 10> count{};
    for (std::size_t i = 0; i < 10; ++i) {
        if (value[i] < '0' || value[i] > '9') {
            return false;
        }
        ++count[static_cast<std::size_t>(value[i] - '0')];
    }
    // Holds the one digit seen at least twice. A second such digit, a fourth occurrence or ten
    // different digits fail: 1121345678 passes, 1112345678 fails for its three adjacent ones.
    int repeated = -1;
    for (int digit = 0; digit < 10; ++digit) {
        if (count[static_cast<std::size_t>(digit)] >= 2) {
            if (count[static_cast<std::size_t>(digit)] > 3 || repeated >= 0) {
                return false;
            }
            repeated = digit;
        }
    }
    if (repeated < 0) {
        return false;
    }
    const std::string threeInARow(3, static_cast<char>('0' + repeated));
    return value.substr(0, value.size() - 1).find(threeInARow) == std::string::npos;
}

bool IdNrVerifier::isPruefzifferGueltig(const std::string& value) {
    if (value.size() < 11) {
        return false;
    }
    int p = 10;
    for (std::size_t i = 0; i < 10; ++i) {
        // p stays between 1 and 10, because twice a number from 1 to 10 is never a multiple of 11.
        // A leading digit 0 gives s = 0, which becomes 10, and then p = 20 % 11 = 9.
        int s = (value[i] - '0' + p) % 10;
        if (s == 0) {
            s = 10;
        }
        p = (2 * s) % 11;
    }
    // For p = 1 the difference would be 10, which is not a digit; 0 takes its place.
    const int pruefziffer = p == 1 ? 0 : 11 - p;
    return pruefziffer == value[10] - '0';
}

// ---------------------------------------------------------------------------
int WIdNrVerifier::check(const std::string& value, const IDefdatenSteuernummer*) const {
    static const Regex pattern("DE[0-9]{9}");
    if (!matchesWhole(pattern, value)) {
        return Ids::WIDNR_FORMAT;
    }
    return isDeutscheNummer(value.substr(2)) ? Ids::KEIN_FEHLER : Ids::WIDNR_UNGUELTIG;
}

// ---------------------------------------------------------------------------
int WIdNrUVerifier::check(const std::string& value, const IDefdatenSteuernummer*) const {
    // Each branch fixes the position of the first nonzero digit: 00042 matches the second one,
    // 00000 matches none.
    static const Regex pattern("(DE[0-9]{9})-(0000[1-9]|000[1-9][0-9]|00[1-9][0-9]{2}|0[1-9][0-9]{3}|[1-9][0-9]{4})");
    RegexMatcher matcher(pattern, value);
    if (!matcher.matchesWhole()) {
        return Ids::WIDNRU_FORMAT;
    }
    return isDeutscheNummer(matcher.group(1).substr(2)) ? Ids::KEIN_FEHLER : Ids::WIDNRU_UNGUELTIG;
}

// ---------------------------------------------------------------------------
int StrafAzVerifier::check(const std::string& value, const IDefdatenSteuernummer* referenceData) const {
    static const Regex pattern("([0-9]{4})D[0-9]{4}[0-9]{7}[0-9]{1}");
    RegexMatcher matcher(pattern, value);
    if (!matcher.matchesWhole()) {
        return Ids::STRAFAZ_FORMAT;
    }
    if (referenceData != nullptr && !referenceData->isFinanzamtsnummerGueltig(readStreamInteger(matcher.group(1), 0))) {
        return Ids::STRAFAZ_FINANZAMT;
    }
    return isPruefzifferGueltig(value) ? Ids::KEIN_FEHLER : Ids::STRAFAZ_PRUEFZIFFER;
}

bool StrafAzVerifier::isPruefzifferGueltig(const std::string& value) {
    if (value.size() < 17) {
        return false;
    }
    // Index 4 is the "D" and belongs to no part; the four parts and the "D" make up the 17
    // characters required above.
    const std::int32_t a = toLong(value.substr(0, 4));
    const std::int32_t b = toLong(value.substr(5, 4));
    const std::int32_t c = toLong(value.substr(9, 7));
    const std::int32_t d = toLong(value.substr(16, 1));
    return berechnePruefziffer(a, b, c) == d;
}

int StrafAzVerifier::berechnePruefziffer(std::int32_t a, std::int32_t b, std::int32_t c) {
    // k = a·10000 + b as a 32-bit number; N = k·10000000 + c.
    const auto k = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * 10000U + static_cast<std::uint32_t>(b));
    const std::uint64_t n = static_cast<std::uint64_t>(static_cast<std::int64_t>(k)) * 10000000U +
                            static_cast<std::uint64_t>(static_cast<std::int64_t>(c));
    // P = N·298765432 modulo 2 to the 64, read as signed.
    const auto p = static_cast<std::int64_t>(n * 298765432U);
    // The division cuts toward zero, so r is 11 minus the remainder of P. For a = b = 0 and c = 1,
    // P is 298765432, the remainder 9, r = 2 and the check digit 2. A negative P gives an r from
    // 11 to 21.
    const std::int64_t q = p / 11;
    // r = (q + 1)·11 - P is small (1 to 21); modulo 2 to the 64 it is exact.
    const auto r = static_cast<std::int64_t>(static_cast<std::uint64_t>(q + 1) * 11U - static_cast<std::uint64_t>(p));
    return static_cast<int>(r % 10);
}

}  // namespace kavrelrules_54_0
