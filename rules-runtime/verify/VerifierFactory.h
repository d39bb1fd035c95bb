#pragma once

// The names of the seventeen predefined field types and the factory that
// hands out the verifier of each. Names compare exactly, byte by byte and
// case-sensitively ("deutscheUStIdNr", "IDNr").

#include <string>

#include "rules-runtime/verify/IFeldtypVordefiniert.h"

namespace kavrelrules_54_0 {

// Inline, so that they are initialised before any variable of a file that
// includes this header.
namespace VordefinierterTyp {
inline const std::string BIC = "BIC";
inline const std::string BUNDESFINANZAMTSNUMMER = "Bundesfinanzamtsnummer";
inline const std::string BUNDESSTEUERNUMMER = "Bundessteuernummer";
inline const std::string DATUM_MMJJ = "DATUM_MMJJ";
inline const std::string DATUM_TTMMJJ = "DATUM_TTMMJJ";
inline const std::string EMAIL = "EMail";
inline const std::string IBAN = "IBAN";
inline const std::string IDNR = "IDNr";
inline const std::string LAENDERKUERZEL = "Laenderkuerzel";
inline const std::string USTIDNR = "UStIdNr";
inline const std::string STEUERNUMMER = "Steuernummer";
inline const std::string DEUTSCHE_USTIDNR = "deutscheUStIdNr";
inline const std::string EINHEITSWERT_AKTENZEICHEN = "EinheitswertAktenzeichen";
inline const std::string WIRTSCHAFTS_IDNR = "WirtschaftsIdentifikationsnummer";
inline const std::string STRAF_AKTENZEICHEN = "StrafAktenzeichen";
inline const std::string WIRTSCHAFTS_IDNR_U = "WirtschaftsIdentifikationsnummerU";
inline const std::string IBAN_INTERNATIONAL = "IBANinternational";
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
