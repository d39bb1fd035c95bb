/*
 * Tests VAT identification numbers in stages, form and length before the country rules, and
 * returns the code of the first stage that fails. Both verifiers take the country rules from the
 * shared validator registry: one looks them up by the two-letter prefix and passes on the rest,
 * the other asks for "DE" and passes the whole value.
 */
#include "rules-runtime/verify/UStIdNrVerifier.h"

#include "rules-runtime/verify/IFeldtypVordefiniertFehlerIds.h"
#include "rules-runtime/values/Pattern.h"
#include "rules-runtime/verify/UstIdNrValidators.h"

namespace kavrelrules_54_0 {

namespace {

using Ids = IFeldtypVordefiniertFehlerIds;

}  // namespace

// ---------------------------------------------------------------------------
int UStIdNrVerifier::check(const std::string& value, const IDefdatenSteuernummer*) const {
    static const Regex general("[A-Z]{2}[a-zA-Z0-9\\+\\*]*");
    static const Regex withoutSigns("[A-Z]{2}[a-zA-Z0-9]*");
    if (!matchesWhole(general, value)) {
        return Ids::USTIDNR_FORMAT;
    }
    // The form check has made sure of two leading letters, so neither substr can start past the
    // end.
    const std::string code = value.substr(0, 2);
    const std::string national = value.substr(2);
    // Length comes before the prefix lookup: an unknown prefix followed by three characters is
    // reported as too short, not as invalid.
    if (code == "DE") {
        if (national.size() != 9) {
            return Ids::USTIDNR_LAENGE_DE;
        }
    } else if (national.size() < 5) {
        return Ids::USTIDNR_ZU_KURZ;
    } else if (national.size() > 12) {
        return Ids::USTIDNR_ZU_LANG;
    }
    const IUstIdNrValidator* validator = UstIdNrValidatorRegistry::instance().find(code);
    if (code != "NL" && !matchesWhole(withoutSigns, value)) {
        return Ids::USTIDNR_UNGUELTIG;
    }
    return validator != nullptr && validator->isValid(national) ? Ids::KEIN_FEHLER : Ids::USTIDNR_UNGUELTIG;
}

// ---------------------------------------------------------------------------
int DeutscheUStIdNrVerifier::check(const std::string& value, const IDefdatenSteuernummer*) const {
    static const Regex pattern("[1-9]{1}[0-9]{8}");
    // The pattern would refuse a wrong length too; testing it first gives eight digits the length
    // error instead of the form error.
    if (value.size() != 9) {
        return Ids::DE_USTIDNR_LAENGE;
    }
    if (!matchesWhole(pattern, value)) {
        return Ids::DE_USTIDNR_FORMAT;
    }
    const IUstIdNrValidator* validator = UstIdNrValidatorRegistry::instance().find("DE");
    return validator != nullptr && validator->isValid(value) ? Ids::KEIN_FEHLER : Ids::DE_USTIDNR_UNGUELTIG;
}

}  // namespace kavrelrules_54_0
