/*
 * Turns the name of a predefined field type into its verifier. The member function of the factory
 * passes the name to the free function of the same name, which looks it up in a fixed table of
 * function pointers and calls the one it finds. The table holds functions rather than verifiers,
 * so building it creates no verifier. Its keys are written out as literals, so a renamed or added
 * type must be changed here as well as among the header's constants.
 */
#include "rules-runtime/verify/VerifierFactory.h"

#include <functional>
#include <map>
#include <string>
#include <stdexcept>

#include "rules-runtime/verify/BankVerifiers.h"
#include "rules-runtime/verify/DateVerifiers.h"
#include "rules-runtime/verify/EMailVerifier.h"
#include "rules-runtime/verify/EWAzVerifier.h"
#include "rules-runtime/verify/FederalVerifiers.h"
#include "rules-runtime/verify/IdentifierVerifiers.h"
#include "rules-runtime/verify/SteuernummerVerifier.h"
#include "rules-runtime/verify/UStIdNrVerifier.h"

namespace kavrelrules_54_0 {

namespace {

using Accessor = const IFeldtypVordefiniert& (*)();

// Gives every verifier class a function of one common signature, so that their addresses fit in
// one table.
template <typename Verifier>
const IFeldtypVordefiniert& accessor() {
    return Verifier::instance();
}

const std::map<std::string, Accessor, std::less<>>& verifiersByType() {
    // Built on the first call and then kept. std::less<> lets find take a string_view without
    // building a std::string.
    static const std::map<std::string, Accessor, std::less<>> table = {
        {"BIC", &accessor<BICVerifier>},
        {"Bundesfinanzamtsnummer", &accessor<BundesfinanzamtsnummerVerifier>},
        {"Bundessteuernummer", &accessor<BundessteuernummerVerifier>},
        {"DATUM_MMJJ", &accessor<DatumMMJJVerifier>},
        {"DATUM_TTMMJJ", &accessor<DatumTTMMJJVerifier>},
        {"EMail", &accessor<EMailVerifier>},
        {"IBAN", &accessor<IBANVerifier>},
        {"IDNr", &accessor<IdNrVerifier>},
        {"Laenderkuerzel", &accessor<LaenderkuerzelVerifier>},
        {"UStIdNr", &accessor<UStIdNrVerifier>},
        {"Steuernummer", &accessor<SteuernummerVerifier>},
        {"deutscheUStIdNr", &accessor<DeutscheUStIdNrVerifier>},
        {"EinheitswertAktenzeichen", &accessor<EWAzVerifier>},
        {"WirtschaftsIdentifikationsnummer", &accessor<WIdNrVerifier>},
        {"StrafAktenzeichen", &accessor<StrafAzVerifier>},
        {"WirtschaftsIdentifikationsnummerU", &accessor<WIdNrUVerifier>},
        {"IBANinternational", &accessor<IBANinternationalVerifier>},
    };
    return table;
}

}  // namespace

const IFeldtypVordefiniert& verifierForType(std::string_view typeName) {
    const auto& table = verifiersByType();
    const auto it = table.find(typeName);
    if (it == table.end()) {
        throw std::runtime_error("Ungueltiger Vordefinierter Typ");
    }
    return it->second();
}

const IFeldtypVordefiniert& VerifierFactory::verifierForType(std::string_view typeName) const {
    // The qualification is needed: the bare name would find this member again and recurse without
    // end.
    return kavrelrules_54_0::verifierForType(typeName);
}

const VerifierFactory& verifierFactory() {
    static const VerifierFactory factory;
    return factory;
}

}  // namespace kavrelrules_54_0
