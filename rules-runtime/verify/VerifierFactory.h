#pragma once

// The names of the seventeen predefined field types and the factory that
// hands out the verifier of each. Names compare exactly, byte by byte and
// case-sensitively ("deutscheUStIdNr", "IDNr").

#include <string>

#include "rules-runtime/verify/IFeldtypVordefiniert.h"

namespace kavrelrules_54_0 {

namespace VordefinierterTyp {
extern const std::string BIC;
extern const std::string BUNDESFINANZAMTSNUMMER;
extern const std::string BUNDESSTEUERNUMMER;
extern const std::string DATUM_MMJJ;
extern const std::string DATUM_TTMMJJ;
extern const std::string EMAIL;
extern const std::string IBAN;
extern const std::string IDNR;
extern const std::string LAENDERKUERZEL;
extern const std::string USTIDNR;
extern const std::string STEUERNUMMER;
extern const std::string DEUTSCHE_USTIDNR;
extern const std::string EINHEITSWERT_AKTENZEICHEN;
extern const std::string WIRTSCHAFTS_IDNR;
extern const std::string STRAF_AKTENZEICHEN;
extern const std::string WIRTSCHAFTS_IDNR_U;
extern const std::string IBAN_INTERNATIONAL;
}  // namespace VordefinierterTyp

// The verifier singleton of a predefined type, created on first use.
// std::runtime_error "Ungueltiger Vordefinierter Typ" for any other name.
const IFeldtypVordefiniert& verifierForType(const std::string& typeName);

// The stateless factory callers pass along.
class VerifierFactory {
public:
    const IFeldtypVordefiniert& verifierForType(const std::string& typeName) const;
};

const VerifierFactory& verifierFactory();

}  // namespace kavrelrules_54_0
