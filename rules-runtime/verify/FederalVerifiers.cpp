#include "rules-runtime/verify/FederalVerifiers.h"

#include "rules-runtime/verify/IFeldtypVordefiniertFehlerIds.h"
#include "rules-runtime/values/Pattern.h"
#include "rules-runtime/verify/SteuernummerVerifier.h"

namespace kavrelrules_54_0 {

namespace {
using Ids = IFeldtypVordefiniertFehlerIds;
}  // namespace

const BundessteuernummerVerifier& BundessteuernummerVerifier::instance() {
    static const BundessteuernummerVerifier verifier;
    return verifier;
}

int BundessteuernummerVerifier::check(const std::string& value, const IDefdatenSteuernummer* referenceData) const {
    static const Regex pattern("91160[0-9]{8}");
    const int result = SteuernummerVerifier::instance().checkInternalForm(value, referenceData, pattern, true);
    return result != Ids::KEIN_FEHLER ? Ids::BUSTNR_UNGUELTIG : Ids::KEIN_FEHLER;
}

VordefiniertConvertResult BundessteuernummerVerifier::convert(const std::string& value,
                                                              const IDefdatenSteuernummer*) const {
    return VordefiniertConvertResult::unchanged(value);
}

VordefiniertConvertResult BundessteuernummerVerifier::convertForOutput(const std::string& value,
                                                                       const IDefdatenSteuernummer*) const {
    return VordefiniertConvertResult::unchanged(value);
}

const BundesfinanzamtsnummerVerifier& BundesfinanzamtsnummerVerifier::instance() {
    static const BundesfinanzamtsnummerVerifier verifier;
    return verifier;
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
    return referenceData->isFinanzamtsnummerGueltig(readStreamInteger(value, 0)) ? Ids::KEIN_FEHLER
                                                                                 : Ids::BUFA_UNBEKANNT;
}

VordefiniertConvertResult BundesfinanzamtsnummerVerifier::convert(const std::string& value,
                                                                  const IDefdatenSteuernummer*) const {
    return VordefiniertConvertResult::unchanged(value);
}

VordefiniertConvertResult BundesfinanzamtsnummerVerifier::convertForOutput(const std::string& value,
                                                                           const IDefdatenSteuernummer*) const {
    return VordefiniertConvertResult::unchanged(value);
}

const LaenderkuerzelVerifier& LaenderkuerzelVerifier::instance() {
    static const LaenderkuerzelVerifier verifier;
    return verifier;
}

int LaenderkuerzelVerifier::check(const std::string& value, const IDefdatenSteuernummer* referenceData) const {
    if (referenceData == nullptr) {
        return Ids::KEIN_FEHLER;
    }
    return referenceData->isLaenderkuerzelGueltig(value) ? Ids::KEIN_FEHLER : Ids::LAENDERKUERZEL_UNGUELTIG;
}

VordefiniertConvertResult LaenderkuerzelVerifier::convert(const std::string& value,
                                                          const IDefdatenSteuernummer*) const {
    return VordefiniertConvertResult::unchanged(value);
}

VordefiniertConvertResult LaenderkuerzelVerifier::convertForOutput(const std::string& value,
                                                                   const IDefdatenSteuernummer*) const {
    return VordefiniertConvertResult::unchanged(value);
}

}  // namespace kavrelrules_54_0
