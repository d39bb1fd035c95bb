/*
 * Answers for three federal types by delegating: the Bundessteuernummer goes to the tax-number
 * verifier, the other two ask the reference data. Those two return before looking at the value
 * when the reference data is null, so even a malformed one passes then.
 */
#include "rules-runtime/verify/FederalVerifiers.h"

#include "rules-runtime/verify/IFeldtypVordefiniertFehlerIds.h"
#include "rules-runtime/values/Pattern.h"
#include "rules-runtime/verify/SteuernummerVerifier.h"

namespace kavrelrules_54_0 {

namespace {
using Ids = IFeldtypVordefiniertFehlerIds;
}  // namespace

int BundessteuernummerVerifier::check(const std::string& value, const IDefdatenSteuernummer* referenceData) const {
    // Fixes the first five of 13 digits; a mismatch and any other finding end in the same id.
    static const Regex pattern("91160[0-9]{8}");
    const int result = SteuernummerVerifier::instance().checkInternalForm(value, referenceData, pattern, true);
    return result != Ids::KEIN_FEHLER ? Ids::BUSTNR_UNGUELTIG : Ids::KEIN_FEHLER;
}

int BundesfinanzamtsnummerVerifier::check(const std::string& value, const IDefdatenSteuernummer* referenceData) const {
    static const Regex pattern("[0-9]{4}");
    if (referenceData == nullptr) {
        return Ids::KEIN_FEHLER;
    }
    RegexMatcher matcher(pattern, value);
    if (!matcher.matchesWhole()) {
        return Ids::BUFA_FORMAT;
    }
    // The pattern has left exactly four digits, so the number read lies between 0 and 9999.
    return referenceData->isFinanzamtsnummerGueltig(readStreamInteger(value, 0)) ? Ids::KEIN_FEHLER
                                                                                 : Ids::BUFA_UNBEKANNT;
}

int LaenderkuerzelVerifier::check(const std::string& value, const IDefdatenSteuernummer* referenceData) const {
    if (referenceData == nullptr) {
        return Ids::KEIN_FEHLER;
    }
    return referenceData->isLaenderkuerzelGueltig(value) ? Ids::KEIN_FEHLER : Ids::LAENDERKUERZEL_UNGUELTIG;
}

}  // namespace kavrelrules_54_0
