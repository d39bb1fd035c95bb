/*
 * Keeps presentation settings in a map whose key is the pair of key and qualifier. The unqualified
 * methods share one fixed qualifier, so they read and write the same entries as a qualified call
 * with it.
 */
#include "rules-runtime/values/DarstellungsInformation.h"

namespace kavrelrules_54_0 {

namespace {

// Lookups return references, so the text for a missing entry needs static storage. A stored "null"
// looks the same to the caller as no entry.
const std::string& nullText() {
    static const std::string text = "null";
    return text;
}

}  // namespace

void DarstellungsInformation::setWert(const std::string& key, const std::string& qualifier, const std::string& value) {
    if (key.empty()) {
        throw std::runtime_error("Ungueltiger (leerer) Schluessel fuer Darstellungsinformation (Schluessel = '" + key +
                                 "', Wert = '" + value + "')");
    }
    entries_[std::make_pair(key, qualifier)] = value;
}

void DarstellungsInformation::setWertUnqualifiziert(const std::string& key, const std::string& value) {
    setWert(key, "", value);
}

const std::string& DarstellungsInformation::getWertQualifiziert(const std::string& key,
                                                                const std::string& qualifier) const {
    const auto found = entries_.find(std::make_pair(key, qualifier));
    return found == entries_.end() ? nullText() : found->second;
}

const std::string& DarstellungsInformation::getWert(const std::string& key) const {
    return getWertQualifiziert(key, "");
}

}  // namespace kavrelrules_54_0
