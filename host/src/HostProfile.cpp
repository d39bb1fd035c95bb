#include "ravo/host/HostProfile.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace ravo::host {
namespace {

// Tax-office numbers and Land numbers of the default profile: a small, valid
// sample, enough for the example declarations.
constexpr const char* kDefaultProfile = R"({
  "flags": {"allRules": true, "printWanted": false, "released": true, "ruleKindChoice": true,
            "releaseDateCheck": false, "noFileWrite": false, "testCase": false, "authenticated": false},
  "texts": {"procedureName": "EUER", "procedure": "send-NoSig", "producerId": "00000", "pdfTarget": ""},
  "settings": {},
  "yesNoSettings": {},
  "taxOffices": ["1116", "2166", "2241", "2613", "3046", "4151", "5117", "9198", "9201"],
  "laender": {"01": "SH", "02": "HH", "03": "NI", "04": "HB", "05": "NW", "06": "HE", "07": "RP",
              "08": "BW", "09": "BY", "10": "SL", "11": "BE", "12": "BB", "13": "MV", "14": "SN",
              "15": "ST", "16": "TH"},
  "wordsToAvoid": [],
  "keyCheckAnswer": 0,
  "producerPermissions": []
})";

std::mutex& profileMutex() {
    static std::mutex m;
    return m;
}

HostProfile& profileStorage() {
    static HostProfile p = HostProfile::defaults();
    return p;
}

void applyJson(HostProfile& p, const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("host profile: the document must be a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "flags") {
            for (auto f = v.begin(); f != v.end(); ++f) p.flags[f.key()] = f.value().get<bool>();
        } else if (key == "texts") {
            for (auto f = v.begin(); f != v.end(); ++f) p.texts[f.key()] = f.value().get<std::string>();
        } else if (key == "settings") {
            for (auto f = v.begin(); f != v.end(); ++f) p.settings[f.key()] = f.value().get<std::string>();
        } else if (key == "yesNoSettings") {
            for (auto f = v.begin(); f != v.end(); ++f) p.yesNoSettings[f.key()] = f.value().get<bool>();
        } else if (key == "taxOffices") {
            p.taxOffices = v.get<std::set<std::string>>();
        } else if (key == "laender") {
            p.laender = v.get<std::map<std::string, std::string>>();
        } else if (key == "wordsToAvoid") {
            p.wordsToAvoid = v.get<std::vector<std::string>>();
        } else if (key == "keyCheckAnswer") {
            p.keyCheckAnswer = v.get<std::uint32_t>();
        } else if (key == "producerPermissions") {
            p.producerPermissions = v.get<std::set<std::string>>();
        } else {
            throw std::runtime_error("host profile: unknown entry \"" + key + "\"");
        }
    }
}

}  // namespace

HostProfile HostProfile::defaults() {
    HostProfile p;
    applyJson(p, nlohmann::json::parse(kDefaultProfile));
    return p;
}

HostProfile HostProfile::fromJson(const std::string& jsonText) {
    HostProfile p = defaults();
    try {
        applyJson(p, nlohmann::json::parse(jsonText));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("host profile: ") + e.what());
    }
    return p;
}

HostProfile HostProfile::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("host profile: cannot read \"" + path + "\"");
    std::ostringstream content;
    content << in.rdbuf();
    return fromJson(content.str());
}

const HostProfile& activeProfile() {
    std::lock_guard<std::mutex> lock(profileMutex());
    return profileStorage();
}

void setActiveProfile(const HostProfile& profile) {
    std::lock_guard<std::mutex> lock(profileMutex());
    profileStorage() = profile;
}

}  // namespace ravo::host
