#pragma once

// The answers the stand-in host gives the module: processing-object flags,
// settings, reference data of the tax-number service, key-check answer and
// producer permissions. Read from a JSON document; a built-in default serves
// when none is given.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ravo/plugin2/iface/HostExport.h"

namespace ravo::host {

struct RAVO_HOST_API HostProfile {
    // Flags of the processing object and its transfer data: "allRules",
    // "printWanted", "released", "ruleKindChoice", "releaseDateCheck",
    // "noFileWrite", "testCase", "authenticated". Texts: "procedureName",
    // "procedure", "producerId", "pdfTarget".
    std::map<std::string, bool> flags;
    std::map<std::string, std::string> texts;
    // Settings object: text and yes/no settings by key.
    std::map<std::string, std::string> settings;
    std::map<std::string, bool> yesNoSettings;
    // Tax-number service reference data.
    std::set<std::string> taxOffices;          // known tax-office numbers (four digits)
    std::map<std::string, std::string> laender;  // Land number -> Land code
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

}  // namespace ravo::host
