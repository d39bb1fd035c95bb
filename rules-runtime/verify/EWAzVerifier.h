#pragma once

// The verifier of the predefined type "EinheitswertAktenzeichen", the file
// reference of a unit-value assessment. Its internal form is a digit text: the
// four-digit tax-office number, the Land's Kennziffer (0, 4 or 5), the rest and
// a check digit; its display form is the digits as written in the Land, with
// optional separators, followed by "@" and the Land code (123/456/7890/123/
// 456/2@BY). The form, the length, the Kennziffer and the check-digit method
// differ per Land; four Länder check the file reference as a tax number.

#include <cstdint>
#include <string>

#include "rules-runtime/verify/IFeldtypVordefiniert.h"

namespace kavrelrules_54_0 {

class EWAzVerifier : public IFeldtypVordefiniert {
public:
    // "Sie haben ein ungültiges Aktenzeichen angegeben."
    static const char* const kUngueltigesAktenzeichen;
    // "Konvertiere nur gültige Aktenzeichen. "
    static const char* const kNurGueltigeKonvertieren;

    static const EWAzVerifier& instance();

    // 0; 1601 form (no Land for the leading digits, length, a rule of SH or
    // NW), 1602 tax office neither built in nor admitted, 1603 check digit,
    // 1606 Kennziffer. Without reference data std::invalid_argument
    // "Der Parameter IDefdatenSteuernummer ist nullptr.".
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
    // Display form to internal form; every failure is kUngueltigesAktenzeichen
    // with the value unchanged. Without reference data std::invalid_argument.
    VordefiniertConvertResult convert(const std::string& value,
                                      const IDefdatenSteuernummer* referenceData) const override;
    // Internal form to display form (without separators); for a value that
    // check refuses, kNurGueltigeKonvertieren followed by the error text.
    VordefiniertConvertResult convertForOutput(const std::string& value,
                                               const IDefdatenSteuernummer* referenceData) const override;

    // The Landesnummer of a file reference: its first digit when that is 5 or
    // 9, else its first two characters read as std::stoi reads them (which
    // throws std::invalid_argument or std::out_of_range).
    static std::int32_t landesnummerAus(const std::string& value);
    // The check of an internal form of the Land with Landesnummer n.
    int checkInternalForm(const std::string& value, std::int32_t landesnummer,
                          const IDefdatenSteuernummer* referenceData) const;
    // Whether the last digit of Z (the internal form without its Kennziffer,
    // length laenge) is the check digit of method 0, 1, 2 or 4; any other
    // method throws std::runtime_error.
    static bool checkPruefziffer(const std::string& z, std::int32_t laenge, std::int32_t verfahren);

    EWAzVerifier(const EWAzVerifier&) = delete;
    EWAzVerifier& operator=(const EWAzVerifier&) = delete;

private:
    EWAzVerifier() = default;
};

// The first Land code of the Länder table with the Landesnummer; "" when none has it.
std::string laenderkuerzelFuer(std::int32_t landesnummer);

}  // namespace kavrelrules_54_0
