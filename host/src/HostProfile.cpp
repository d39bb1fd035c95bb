/*
 * Builds host profiles from JSON and holds the active one for the process. The built-in document
 * is applied to an empty profile and completed by addDefaultTaxReference; a document given as text
 * or file is then applied on top of such defaults, so it needs to name just what differs. Reading
 * is strict: an unknown name, a wrong kind of value or a number out of range ends in a
 * std::runtime_error whose text starts with "host profile". The active profile is one static
 * object behind a mutex, which starts as the defaults and is replaced by setActiveProfile.
 */
#include "ravo/host/HostProfile.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ProfileDocument.h"
#include "ravo/host/DefaultTaxReference.h"

namespace ravo::host {
namespace {

// The default profile. Bundeslandnummern 91 and 92 share one layout (3/3/4
// digits, "181/815/08155") and the "11er-Verfahren"; the other Länder, and
// the tax offices known to exist, come from the generated reference data
// (DefaultTaxReference.h), 9198 of the examples besides. No tax office is
// admitted beyond a verifier's own set. The tax offices of the examples
// have names; a test case is marked "700000004" in its transfer record.
constexpr const char* kDefaultProfile = R"({
  "flags": {"allRules": true, "printWanted": false, "released": true, "ruleKindChoice": true,
            "releaseDateCheck": false, "noFileWrite": false, "testCase": false, "authenticated": false},
  "texts": {"procedureName": "EUER", "procedure": "send-NoSig", "producerId": "00000", "pdfTarget": "",
            "testMark": "700000004"},
  "settings": {},
  "yesNoSettings": {},
  "taxOffices": ["1116", "2241", "2613", "3046", "4151", "5117", "9181", "9198", "9201"],
  "laender": {"01": "SH", "02": "HH", "03": "NI", "04": "HB", "05": "NW", "06": "HE", "07": "RP",
              "08": "BW", "09": "BY", "10": "SL", "11": "BE", "12": "BB", "13": "MV", "14": "SN",
              "15": "ST", "16": "TH"},
  "landCodes": ["BB", "BE", "BW", "BY", "HB", "HE", "HH", "MV", "NI", "NW", "RP", "SH", "SL", "SN", "ST", "TH"],
  "admittedTaxOffices": [],
  "layouts": {
    "91": {"districtDigits": 3, "taxOfficeDigits": 3, "thirdNumber": 0, "distinguishingDigits": 4,
           "textBeforeTaxOffice": "", "textAfterTaxOffice": "/", "textAfterDistrict": "/",
           "textAfterDistinguishingNumber": ""},
    "92": {"districtDigits": 3, "taxOfficeDigits": 3, "thirdNumber": 0, "distinguishingDigits": 4,
           "textBeforeTaxOffice": "", "textAfterTaxOffice": "/", "textAfterDistrict": "/",
           "textAfterDistinguishingNumber": ""}
  },
  "checkDigitMethods": {
    "91": {"name": "11er-Verfahren", "factors": [0, 5, 4, 3, 0, 2, 7, 6, 5, 4, 3, 2], "summands": []},
    "92": {"name": "11er-Verfahren", "factors": [0, 5, 4, 3, 0, 2, 7, 6, 5, 4, 3, 2], "summands": []}
  },
  "negativePatterns": {},
  "taxOfficeNames": {"9181": ["Probstadt", "Außenstelle Süd"], "9198": ["Musterstadt-Nord"]},
  "wordsToAvoid": [],
  "keyCheckAnswer": 0,
  "producerPermissions": []
})";

// Local to the function, so that it is made on first use, also when that use comes from the static
// initialisation of another file.
std::mutex& profileMutex() {
    static std::mutex m;
    return m;
}

// The callers hold profileMutex. The first call builds the defaults, also when it comes from
// setActiveProfile, which then overwrites them.
HostProfile& profileStorage() {
    static HostProfile p = HostProfile::defaults();
    return p;
}

// Whether the active profile holds yes/no settings: -1 until first asked,
// then 0 or 1, set under the profile's lock.
std::atomic<int> g_hasYesNoSettings{-1};

// fromFile looks for this very prefix to put the file's name into it, so the two texts must stay
// the same.
[[noreturn]] void refuse(const std::string& what) { throw std::runtime_error("host profile: " + what); }

// The names an entry knows: the flags, texts and settings the host answers
// (the module asks for no others), and the entries of the document.
constexpr const char* kEntries[] = {"flags",
                                    "texts",
                                    "settings",
                                    "yesNoSettings",
                                    "taxOffices",
                                    "laender",
                                    "landCodes",
                                    "admittedTaxOffices",
                                    "layouts",
                                    "checkDigitMethods",
                                    "taxOfficeCheckDigitMethods",
                                    "negativePatterns",
                                    "taxOfficeNames",
                                    "wordsToAvoid",
                                    "keyCheckAnswer",
                                    "producerPermissions"};
// A name without a value in the built-in document, such as "preview" here or "footerText" and
// "hashCode" below, is accepted all the same; HostRequest.cpp reads a flag without a value as
// false and such a text as empty.
constexpr const char* kFlags[] = {"allRules",    "printWanted", "released",      "ruleKindChoice", "releaseDateCheck",
                                  "noFileWrite", "testCase",    "authenticated", "preview"};
constexpr const char* kTexts[] = {"procedureName", "procedure", "producerId",       "pdfTarget",  "footerText",
                                  "testMark",      "hashCode",  "transmissionTime", "pdfNameText"};
constexpr const char* kSettings[] = {"test.datum", "druck.vorlage"};
constexpr const char* kYesNoSettings[] = {"ZAL.Regeltrace"};
constexpr const char* kLayoutEntries[] = {
    "districtDigits",      "taxOfficeDigits",    "thirdNumber",       "distinguishingDigits",
    "textBeforeTaxOffice", "textAfterTaxOffice", "textAfterDistrict", "textAfterDistinguishingNumber"};
constexpr const char* kMethodEntries[] = {"name", "factors", "summands"};

// N is taken from the array itself, so a name added to one of the lists above shows up in the
// message without a count to adjust.
template <std::size_t N>
[[noreturn]] void refuseUnknown(const std::string& what, const std::string& name, const char* const (&known)[N]) {
    std::string list;
    for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    refuse("unknown " + what + " \"" + name + "\"; the known ones are " + list);
}

// Names are compared exactly, upper and lower case apart: "allrules" is refused, and the message
// then lists "allRules" among the known ones.
template <std::size_t N>
void requireKnown(const std::string& what, const std::string& name, const char* const (&known)[N]) {
    for (const char* k : known) {
        if (name == k) return;
    }
    refuseUnknown(what, name, known);
}

bool boolOf(const std::string& entry, const nlohmann::json& v) {
    if (!v.is_boolean()) refuse("\"" + entry + "\" must be true or false");
    return v.get<bool>();
}

std::string textOf(const std::string& entry, const nlohmann::json& v) {
    if (!v.is_string()) refuse("\"" + entry + "\" must be a text");
    return v.get<std::string>();
}

std::vector<std::string> textListOf(const std::string& entry, const nlohmann::json& v) {
    // all_of holds for an empty array, so [] passes and is a way to empty an entry such as
    // "wordsToAvoid".
    if (!v.is_array() || !std::all_of(v.begin(), v.end(), [](const auto& e) { return e.is_string(); })) {
        refuse("\"" + entry + "\" must be a list of texts");
    }
    return v.get<std::vector<std::string>>();
}

// A text given twice falls together in the set without a refusal.
std::set<std::string> textSetOf(const std::string& entry, const nlohmann::json& v) {
    const auto list = textListOf(entry, v);
    return {list.begin(), list.end()};
}

// Where a parse error is, in lines and columns counted from 1; the parser
// counts the bytes read up to and including the offending one.
std::string positionOf(const std::string& text, std::size_t byte) {
    // The count includes the offending byte, so its index is one less. A count of 0 stays 0, and
    // min keeps an error reported behind the end within the text.
    const std::size_t at = std::min(byte == 0 ? 0 : byte - 1, text.size());
    const std::size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n'));
    const std::size_t column = lineStart == std::string::npos || at == 0 ? at + 1 : at - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A transmission time as the transfer record carries it: fourteen digits,
// YYYYMMDDhhmmss, of a day of the calendar.
bool isTransmissionTime(const std::string& text) {
    // This test comes first so that the stoi calls below meet digits alone and cannot throw.
    if (text.size() != 14 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const auto number = [&text](std::size_t at, std::size_t length) { return std::stoi(text.substr(at, length)); };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    // February stands here with 29 days, and the leap-year test takes that day back in common
    // years: 20240229 and 20000229 pass, 20230229 and 19000229 do not.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) return false;
    // The latest time of a day is 235959; a leap second written as 60 is refused.
    return number(8, 2) < 24 && number(10, 2) < 60 && number(12, 2) < 60;
}

bool isTwoDigits(const std::string& key) {
    return key.size() == 2 && key.find_first_not_of("0123456789") == std::string::npos;
}

// A Bundeslandnummer written as a key: two decimal digits ("91", "09").
std::int32_t bundeslandKey(const std::string& entry, const std::string& key) {
    if (!isTwoDigits(key)) {
        refuse("\"" + entry + "\" has the key \"" + key + "\", which is not a two-digit Bundeslandnummer");
    }
    // Read as decimal, so "09" gives 9 in spite of its leading zero; two digits cannot overflow.
    return std::stoi(key);
}

// Returns the reference it was given, not a copy: the loops take begin() from the result and end()
// from v, and the two must belong to one object.
const nlohmann::json& objectOf(const std::string& entry, const nlohmann::json& v) {
    if (!v.is_object()) refuse("\"" + entry + "\" must be a JSON object");
    return v;
}

std::uint32_t unsignedOf(const std::string& entry, const nlohmann::json& v) {
    // A negative number or a fraction fails at the first test. The second compares at 64 bits,
    // before the narrowing below could turn 4294967296 into 0.
    if (!v.is_number_unsigned() || v.get<std::uint64_t>() > 0xFFFFFFFFu) {
        refuse("\"" + entry + "\" must be a whole number from 0 to 4294967295");
    }
    return v.get<std::uint32_t>();
}

std::vector<std::int32_t> int32ListOf(const std::string& entry, const nlohmann::json& v) {
    if (!v.is_array()) refuse("\"" + entry + "\" must be a list of whole numbers");
    std::vector<std::int32_t> out;
    for (const auto& e : v) {
        // is_number_integer holds for unsigned numbers too, so these are tested apart and as
        // uint64_t: read as int64_t, 18446744073709551615 would become -1 and seem to fit.
        const bool fits = (e.is_number_unsigned() && e.get<std::uint64_t>() <= 0x7FFFFFFFu) ||
                          (e.is_number_integer() && !e.is_number_unsigned() &&
                           e.get<std::int64_t>() >= -2147483647LL - 1 && e.get<std::int64_t>() <= 2147483647LL);
        if (!fits) refuse("\"" + entry + "\" must be a list of 32-bit whole numbers");
        out.push_back(static_cast<std::int32_t>(e.get<std::int64_t>()));
    }
    return out;
}

TaxNumberLayout layoutOf(const std::string& entry, const nlohmann::json& v) {
    // What the document leaves out keeps the value of a new TaxNumberLayout, not that of the
    // layout it replaces, since byBundesland starts from an empty map.
    TaxNumberLayout l;
    for (auto f = objectOf(entry, v).begin(); f != v.end(); ++f) {
        const std::string name = entry + "." + f.key();
        if (f.key() == "districtDigits") {
            l.districtDigits = unsignedOf(name, f.value());
        } else if (f.key() == "taxOfficeDigits") {
            l.taxOfficeDigits = unsignedOf(name, f.value());
        } else if (f.key() == "thirdNumber") {
            l.thirdNumber = unsignedOf(name, f.value());
        } else if (f.key() == "distinguishingDigits") {
            l.distinguishingDigits = unsignedOf(name, f.value());
        } else if (f.key() == "textBeforeTaxOffice") {
            l.textBeforeTaxOffice = textOf(name, f.value());
        } else if (f.key() == "textAfterTaxOffice") {
            l.textAfterTaxOffice = textOf(name, f.value());
        } else if (f.key() == "textAfterDistrict") {
            l.textAfterDistrict = textOf(name, f.value());
        } else if (f.key() == "textAfterDistinguishingNumber") {
            l.textAfterDistinguishingNumber = textOf(name, f.value());
        } else {
            // kLayoutEntries serves the message alone: a new entry needs a branch above as well as
            // its name in that list. The same goes for kMethodEntries in methodOf and kEntries in
            // applyJson.
            refuseUnknown("entry", name, kLayoutEntries);
        }
    }
    return l;
}

CheckDigitMethod methodOf(const std::string& entry, const nlohmann::json& v) {
    CheckDigitMethod m;
    for (auto f = objectOf(entry, v).begin(); f != v.end(); ++f) {
        const std::string name = entry + "." + f.key();
        if (f.key() == "name") {
            m.name = textOf(name, f.value());
        } else if (f.key() == "factors") {
            m.factors = int32ListOf(name, f.value());
        } else if (f.key() == "summands") {
            m.summands = int32ListOf(name, f.value());
        } else {
            refuseUnknown("entry", name, kMethodEntries);
        }
    }
    return m;
}

// An object keyed by Bundeslandnummer; replaces the whole map. Two keys are
// two numbers: the document gives no key twice.
template <typename T, typename Read>
std::map<std::int32_t, T> byBundesland(const std::string& entry, const nlohmann::json& v, Read read) {
    std::map<std::int32_t, T> out;
    for (auto f = objectOf(entry, v).begin(); f != v.end(); ++f) {
        // read is given the dotted path, such as "layouts.91", so that a refusal deep inside names
        // its place in the document.
        out.emplace(bundeslandKey(entry, f.key()), read(entry + "." + f.key(), f.value()));
    }
    return out;
}

// Flags, texts, settings and yes/no settings are merged into p name by name; the other entries
// replace what p holds. {"flags": {"preview": true}} thus keeps the other flags, while
// {"taxOffices": ["9198"]} leaves a single tax office. A refusal can leave p changed in part; both
// callers pass a local profile, which the exception discards.
void applyJson(HostProfile& p, const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("host profile: the document must be a JSON object");
    // The JSON object is sorted by name, so of two faulty entries the one first in that order is
    // reported, wherever they stand in the document.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "flags") {
            for (auto f = objectOf(key, v).begin(); f != v.end(); ++f) {
                requireKnown("flag", f.key(), kFlags);
                p.flags[f.key()] = boolOf(key + "." + f.key(), f.value());
            }
        } else if (key == "texts") {
            for (auto f = objectOf(key, v).begin(); f != v.end(); ++f) {
                requireKnown("text", f.key(), kTexts);
                std::string text = textOf(key + "." + f.key(), f.value());
                // The other texts are taken as they come; this one has a form to keep unless it is
                // empty, and 20230229120000 is refused because 2023 has no 29 February.
                if (f.key() == "transmissionTime" && !text.empty() && !isTransmissionTime(text)) {
                    refuse("\"texts.transmissionTime\" must be empty or a time of the form YYYYMMDDhhmmss");
                }
                p.texts[f.key()] = std::move(text);
            }
        } else if (key == "settings") {
            for (auto f = objectOf(key, v).begin(); f != v.end(); ++f) {
                requireKnown("setting", f.key(), kSettings);
                p.settings[f.key()] = textOf(key + "." + f.key(), f.value());
            }
        } else if (key == "yesNoSettings") {
            for (auto f = objectOf(key, v).begin(); f != v.end(); ++f) {
                requireKnown("yes/no setting", f.key(), kYesNoSettings);
                p.yesNoSettings[f.key()] = boolOf(key + "." + f.key(), f.value());
            }
        } else if (key == "taxOffices") {
            p.taxOffices = textSetOf(key, v);
        } else if (key == "laender") {
            // The loop adds one Land after another, so without clearing first the old ones would
            // remain beside the new.
            p.laender.clear();
            for (auto f = objectOf(key, v).begin(); f != v.end(); ++f) {
                if (!isTwoDigits(f.key())) {
                    refuse("\"" + key + "\" has the key \"" + f.key() + "\", which is not a two-digit Land number");
                }
                // The key stays a text with its leading zero, because
                // TaxNumberService::getLandCode looks up "09", not 9.
                p.laender[f.key()] = textOf(key + "." + f.key(), f.value());
            }
        } else if (key == "landCodes") {
            p.landCodes = textSetOf(key, v);
        } else if (key == "admittedTaxOffices") {
            p.admittedTaxOffices = textSetOf(key, v);
        } else if (key == "layouts") {
            p.layouts = byBundesland<TaxNumberLayout>(key, v, layoutOf);
        } else if (key == "checkDigitMethods") {
            p.checkDigitMethods = byBundesland<CheckDigitMethod>(key, v, methodOf);
        } else if (key == "taxOfficeCheckDigitMethods") {
            p.taxOfficeCheckDigitMethods.clear();
            for (auto f = objectOf(key, v).begin(); f != v.end(); ++f) {
                if (f.key().size() != 4 || f.key().find_first_not_of("0123456789") != std::string::npos) {
                    refuse("\"" + key + "\" has the key \"" + f.key() +
                           "\", which is not a four-digit tax-office number");
                }
                // TaxNumberService::getCheckDigitMethod looks here before it asks
                // checkDigitMethods, so a method given for a tax office takes the place of its
                // Land's.
                p.taxOfficeCheckDigitMethods[f.key()] = methodOf(key + "." + f.key(), f.value());
            }
        } else if (key == "negativePatterns") {
            p.negativePatterns = byBundesland<std::vector<std::string>>(
                key, v, [](const std::string& entry, const nlohmann::json& list) { return textListOf(entry, list); });
        } else if (key == "taxOfficeNames") {
            p.taxOfficeNames.clear();
            for (auto f = objectOf(key, v).begin(); f != v.end(); ++f) {
                const std::string entry = key + "." + f.key();
                if (f.key().size() != 4 || f.key().find_first_not_of("0123456789") != std::string::npos) {
                    refuse("\"" + key + "\" has the key \"" + f.key() +
                           "\", which is not a four-digit tax-office number");
                }
                auto names = textListOf(entry, f.value());
                // Five is the number of names getTaxOfficeNames can hand out. An empty list would
                // make a tax office known yet nameless.
                if (names.empty() || names.size() > 5) refuse("\"" + entry + "\" must hold one to five texts");
                p.taxOfficeNames[f.key()] = std::move(names);
            }
        } else if (key == "wordsToAvoid") {
            p.wordsToAvoid = textListOf(key, v);
        } else if (key == "keyCheckAnswer") {
            p.keyCheckAnswer = unsignedOf(key, v);
        } else if (key == "producerPermissions") {
            p.producerPermissions = textSetOf(key, v);
        } else {
            refuseUnknown("entry", key, kEntries);
        }
    }
}

}  // namespace

// Parses the built-in document anew at each call, so the result is the caller's to change. It must
// not ask for the active profile: profileStorage calls it while profileMutex is held, and that
// mutex cannot be locked twice by one thread.
HostProfile HostProfile::defaults() {
    HostProfile p;
    applyJson(p, nlohmann::json::parse(kDefaultProfile));
    addDefaultTaxReference(p);
    return p;
}

HostProfile HostProfile::fromJson(const std::string& jsonText) {
    HostProfile p = defaults();
    nlohmann::json document;
    // parse_error is derived from the library's exception class, so its handler has to stand
    // first; behind the general one the position would be lost.
    try {
        document = parseProfileDocument(jsonText);
    } catch (const nlohmann::json::parse_error& e) {
        refuse("the document is not well-formed JSON at " + positionOf(jsonText, e.byte));
    } catch (const nlohmann::json::exception&) {
        // The document reads every number it can hold; a safety net that keeps the parser's words out.
        refuse("the document holds a value that cannot be read");
    }
    // Refusals from applyJson are std::runtime_error, not an exception of the JSON library, so
    // they pass this handler with their own wording.
    try {
        applyJson(p, document);
    } catch (const nlohmann::json::exception&) {
        // Every value is checked before it is read; this is a safety net that keeps the parser's words out.
        refuse("an entry holds a value of the wrong kind");
    }
    return p;
}

HostProfile HostProfile::fromFile(const std::string& path) {
    std::error_code ec;
    // On Linux a directory can be opened as a stream and fails at reading, so it is refused
    // beforehand. With ec the test does not throw; a missing path gives false and is reported by
    // the open below.
    if (std::filesystem::is_directory(path, ec)) {
        throw std::runtime_error("host profile: cannot read \"" + path + "\": a directory");
    }
    // Binary mode hands over the bytes unchanged, so the position in a parse error fits the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("host profile: cannot read \"" + path + "\"");
    std::ostringstream content;
    content << in.rdbuf();
    try {
        return fromJson(content.str());
    } catch (const std::runtime_error& e) {
        // The file's name in front of the reason: host profile "x.json": …
        const std::string what = e.what();
        const std::string prefix = "host profile: ";
        // "host profile: unknown flag ..." becomes "host profile "x.json": unknown flag ...". A
        // reason without the prefix is kept whole behind the file's name.
        throw std::runtime_error("host profile \"" + path +
                                 "\": " + (what.rfind(prefix, 0) == 0 ? what.substr(prefix.size()) : what));
    }
}

const HostProfile& activeProfile() {
    std::lock_guard<std::mutex> lock(profileMutex());
    return profileStorage();
}

void setActiveProfile(const HostProfile& profile) {
    std::lock_guard<std::mutex> lock(profileMutex());
    profileStorage() = profile;
    // Stored while the lock is held, so that a thread asking for the first time in
    // activeProfileHasYesNoSettings cannot put an older answer over this one.
    g_hasYesNoSettings.store(profile.yesNoSettings.empty() ? 0 : 1, std::memory_order_release);
}

bool activeProfileHasYesNoSettings() {
    // Once an answer is stored, it is given without the lock. Several threads may find -1 at the
    // same time; they then take the lock in turn and store what the profile holds at that moment.
    const int known = g_hasYesNoSettings.load(std::memory_order_acquire);
    if (known >= 0) return known != 0;
    std::lock_guard<std::mutex> lock(profileMutex());
    const bool has = !profileStorage().yesNoSettings.empty();
    g_hasYesNoSettings.store(has ? 1 : 0, std::memory_order_release);
    return has;
}

}  // namespace ravo::host
