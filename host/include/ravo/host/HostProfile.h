#pragma once

// The answers the stand-in host gives the module: processing-object flags,
// settings, reference data of the tax-number service (tax offices, Länder,
// layouts of the display form, check-digit methods, negative patterns), the
// names of tax offices for the print, key-check answer and producer
// permissions. Read from a JSON document; a
// built-in default serves when none is given.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ravo/plugin2/iface/HostExport.h"

namespace ravo::host {

// The layout of a tax number's display form for one Bundeslandnummer.
struct TaxNumberLayout {
    std::uint32_t districtDigits = 0;
    std::uint32_t taxOfficeDigits = 0;  // tax-office digits shown
    std::uint32_t thirdNumber = 0;
    std::uint32_t distinguishingDigits = 0;
    std::string textBeforeTaxOffice;
    std::string textAfterTaxOffice;
    std::string textAfterDistrict;
    std::string textAfterDistinguishingNumber;
};

// A check-digit method: its name and its factors and summands.
struct CheckDigitMethod {
    std::string name;
    std::vector<std::int32_t> factors;
    std::vector<std::int32_t> summands;
};

struct RAVO_HOST_API HostProfile {
    // Flags of the processing object and its transfer data: "allRules",
    // "printWanted", "released", "ruleKindChoice", "releaseDateCheck",
    // "noFileWrite", "testCase", "authenticated", and of the print settings
    // "preview". Texts: "procedureName", "procedure", "producerId",
    // "pdfTarget", and of the print settings and their transfer record
    // "footerText", "testMark", "hashCode", "transmissionTime", "pdfNameText".
    std::map<std::string, bool> flags;
    std::map<std::string, std::string> texts;
    // Settings object: text and yes/no settings by key.
    std::map<std::string, std::string> settings;
    std::map<std::string, bool> yesNoSettings;
    // Tax-number service reference data.
    std::set<std::string> taxOffices;            // known tax-office numbers (four digits)
    std::map<std::string, std::string> laender;  // Land number -> Land code
    std::set<std::string> landCodes;             // Land codes the host accepts
    std::set<std::string> admittedTaxOffices;    // admitted beyond a verifier's own set
    // By Bundeslandnummer (the two leading digits of a tax-office number).
    std::map<std::int32_t, TaxNumberLayout> layouts;
    std::map<std::int32_t, CheckDigitMethod> checkDigitMethods;
    // A tax office's own method, answered before its Land's (Berlin's
    // second factor set, for instance); by four-digit tax-office number.
    std::map<std::string, CheckDigitMethod> taxOfficeCheckDigitMethods;
    std::map<std::int32_t, std::vector<std::string>> negativePatterns;
    // Names of tax offices by their four-digit number, as the print shows
    // them: up to five texts, two name lines and up to three address lines.
    std::map<std::string, std::vector<std::string>> taxOfficeNames;
    std::vector<std::string> wordsToAvoid;
    // Key check answer (0: valid).
    std::uint32_t keyCheckAnswer = 0;
    // Producer information.
    std::set<std::string> producerPermissions;

    // The built-in default.
    static HostProfile defaults();
    // Reads a JSON document; entries it does not name keep their default.
    // Throws std::runtime_error with a readable message on bad input.
    static HostProfile fromJson(const std::string& jsonText);
    static HostProfile fromFile(const std::string& path);
};

// The profile the host's objects answer from (process-wide).
RAVO_HOST_API const HostProfile& activeProfile();
RAVO_HOST_API void setActiveProfile(const HostProfile& profile);
// Whether the active profile holds any yes/no setting: a setting asked for
// many times (the rule trace) is answered without the profile's lock when
// there is none.
RAVO_HOST_API bool activeProfileHasYesNoSettings();

}  // namespace ravo::host
