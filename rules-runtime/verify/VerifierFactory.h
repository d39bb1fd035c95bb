#pragma once

// The names of the seventeen predefined field types and the factory that
// hands out the verifier of each. Names compare exactly, byte by byte and
// case-sensitively ("deutscheUStIdNr", "IDNr").

#include <string_view>

#include "rules-runtime/verify/IFeldtypVordefiniert.h"

namespace kavrelrules_54_0 {

// Constants, so that no initialisation of theirs runs when the module is
// loaded (before its first call).
namespace VordefinierterTyp {
inline constexpr std::string_view BIC = "BIC";
inline constexpr std::string_view BUNDESFINANZAMTSNUMMER = "Bundesfinanzamtsnummer";
inline constexpr std::string_view BUNDESSTEUERNUMMER = "Bundessteuernummer";
inline constexpr std::string_view DATUM_MMJJ = "DATUM_MMJJ";
inline constexpr std::string_view DATUM_TTMMJJ = "DATUM_TTMMJJ";
inline constexpr std::string_view EMAIL = "EMail";
inline constexpr std::string_view IBAN = "IBAN";
inline constexpr std::string_view IDNR = "IDNr";
inline constexpr std::string_view LAENDERKUERZEL = "Laenderkuerzel";
inline constexpr std::string_view USTIDNR = "UStIdNr";
inline constexpr std::string_view STEUERNUMMER = "Steuernummer";
inline constexpr std::string_view DEUTSCHE_USTIDNR = "deutscheUStIdNr";
inline constexpr std::string_view EINHEITSWERT_AKTENZEICHEN = "EinheitswertAktenzeichen";
inline constexpr std::string_view WIRTSCHAFTS_IDNR = "WirtschaftsIdentifikationsnummer";
inline constexpr std::string_view STRAF_AKTENZEICHEN = "StrafAktenzeichen";
inline constexpr std::string_view WIRTSCHAFTS_IDNR_U = "WirtschaftsIdentifikationsnummerU";
inline constexpr std::string_view IBAN_INTERNATIONAL = "IBANinternational";
}  // namespace VordefinierterTyp

// The verifier singleton of a predefined type, created on first use.
// std::runtime_error "Ungueltiger Vordefinierter Typ" for any other name.
const IFeldtypVordefiniert& verifierForType(std::string_view typeName);

// The stateless factory callers pass along.
class VerifierFactory {
public:
    const IFeldtypVordefiniert& verifierForType(std::string_view typeName) const;
};

const VerifierFactory& verifierFactory();

}  // namespace kavrelrules_54_0
