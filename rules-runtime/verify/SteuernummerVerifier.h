#pragma once

// The verifier of the predefined type "Steuernummer". A tax number is stored
// in its 13-digit internal form: the four-digit tax-office number (its first
// two digits the Bundeslandnummer), "0", the district number, the
// distinguishing number and the check digit. Its display form is the number as
// written in its Land, followed by "@" and the Bundeslandnummer
// (181/815/08155@91); the host's reference data gives the layout of the
// display form, the known tax offices, the negative patterns and the
// check-digit method of each Bundeslandnummer.
//
// The verifier keeps the compiled layout and negative patterns of the
// reference data in caches of its own, each guarded by its mutex.

#include <cstdint>
#include <string>

#include "rules-runtime/values/Pattern.h"
#include "rules-runtime/verify/IFeldtypVordefiniert.h"

namespace kavrelrules_54_0 {

class SteuernummerVerifier : public IFeldtypVordefiniert {
public:
    // "Feld '$<fieldName>$': Sie haben eine ungültige Steuernummer angegeben."
    static const char* const kUngueltigeSteuernummer;
    // "Konvertiere nur gültige Steuernummmern."
    static const char* const kNurGueltigeKonvertieren;

    static const SteuernummerVerifier& instance();

    // 0 when valid (without reference data: when the form is right); 1001
    // form, 1002 unknown tax office, 1003 district 0, 1004 a negative pattern
    // matches, 1005 check digit (or an unknown method). Malformed reference
    // data (a negative pattern that does not compile, a factor list of other
    // than 12 entries, a missing record) throws std::runtime_error.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;

    // The check of an internal form that must match pattern as a whole; the
    // tax-office number is read from the pattern's groups 1 and 2 (-1 without
    // them) and is only checked for being known through finanzamtBekannt.
    // Without reference data 0.
    int checkInternalForm(const std::string& value, const IDefdatenSteuernummer* referenceData, const Regex& pattern,
                          bool finanzamtBekannt) const;

    // Display form to internal form. Every failure is the message
    // kUngueltigeSteuernummer with the value unchanged; only missing reference
    // data throws std::runtime_error.
    VordefiniertConvertResult convert(const std::string& value,
                                      const IDefdatenSteuernummer* referenceData) const override;
    // Internal form to display form; the message kNurGueltigeKonvertieren for
    // a value that check does not accept. Missing reference data throws
    // std::runtime_error.
    VordefiniertConvertResult convertForOutput(const std::string& value,
                                               const IDefdatenSteuernummer* referenceData) const override;

    // The compiled layout pattern of the display form (layoutPatternText),
    // compiled once per distinct text. std::runtime_error when it does not compile.
    const Regex& getLayoutPattern(const IFormatierung& layout) const;

    // The district number: up to getStellenBezirk digits from index 5 (-1 when
    // there are none).
    static std::int32_t readBezirksnummer(const std::string& value, const IFormatierung& layout);
    // The tax-office text of a display form: the first (4 - stellenFinanzamt)
    // characters of the decimal Bundeslandnummer (all of them when that is
    // negative), then the shown digits.
    static std::string buildFinanzamtsnummer(std::int32_t bundeslandnummer, std::int32_t stellenFinanzamt,
                                             const std::string& shownDigits);
    // kUngueltigeSteuernummer when check gives 1001 to 1005, else "".
    std::string errorTextFor(const std::string& value, const IDefdatenSteuernummer* referenceData) const;

    SteuernummerVerifier(const SteuernummerVerifier&) = delete;
    SteuernummerVerifier& operator=(const SteuernummerVerifier&) = delete;

private:
    SteuernummerVerifier() = default;

    const Regex& negativmuster(const std::string& pattern) const;

    mutable PatternCache patternCache_;
    mutable PatternCache negativmusterCache_;
};

// Reads an integer as a classic-locale input stream does: leading white space
// skipped, an optional sign, then digits; initial when the text is empty or
// only white space, 0 when no digits follow, clamped to the 32-bit range.
std::int32_t readStreamInteger(const std::string& text, std::int32_t initial);

}  // namespace kavrelrules_54_0
