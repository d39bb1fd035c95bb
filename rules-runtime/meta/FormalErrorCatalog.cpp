// The JSON reader includes the deprecated global bind placeholders.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS

#include "rules-runtime/meta/FormalErrorCatalog.h"

#include "rules-runtime/meta/FormalErrorPlaceholders.h"
#include "rules-runtime/meta/FormalErrorTable.h"
#include "util/OnceGuard.h"

#include <boost/optional.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <atomic>
#include <new>
#include <sstream>
#include <stdexcept>

namespace kavrelrules_54_0 {

namespace {

// Heads the message of every load failure except std::bad_alloc, so a caller sees one uniform text
// followed by the actual cause.
const char* const kLoadErrorPrefix = "Fehler beim Initialisieren der Fehlertexte: ";
// Number of distinct runtime ids a complete catalogue must supply. An entry that also has a
// verifier id is filed under that id and does not count here.
constexpr int kRuntimeFormalErrorCount = 97;

// Raised for a consistency fault of the document; the loader adds the prefix.
class CatalogFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The process-wide state behind all lookups. The maps are filled only by loadCatalog, which runs
// under loadFlag, and are only read afterwards, so readers take no lock of their own.
struct LoadedCatalog {
    FormalErrorTextMap formalErrors;
    KeyedErrorTextMap keyedErrors;
    ravo::util::OnceGuard loadFlag;
    // Atomic because formalErrorCatalogLoaded reads it without going through loadFlag.
    std::atomic<bool> loaded{false};
    std::atomic<detail::CatalogDocumentSource> source{nullptr};
};

// Function-local so that lookups from other start-up code find it constructed.
LoadedCatalog& catalog() {
    static LoadedCatalog instance;
    return instance;
}

// Runs only through loadFlag. An exception from either builder leaves by this function with loaded
// still false and both maps empty, which is the state the next attempt starts from.
void loadCatalog() {
    LoadedCatalog& c = catalog();
    c.loaded = false;
    const detail::CatalogDocumentSource source = c.source.load();
    if (source != nullptr) {
        parseFormalErrorCatalog(source(), c.formalErrors, c.keyedErrors);
    } else {
        buildFormalErrorCatalog(c.formalErrors, c.keyedErrors);
    }
    // Set last, so true means that both maps are complete and passed the checks.
    c.loaded = true;
}

// Every lookup has to reach the maps through here, since catalog() alone may return them unfilled.
const LoadedCatalog& loadedCatalog() {
    LoadedCatalog& c = catalog();
    // A load that throws leaves the guard unset, so the next lookup loads again.
    c.loadFlag.run(&loadCatalog);
    return c;
}

// One catalogue entry into the maps: under its verifier id when it has one,
// else under its runtime id (counted); an entry with neither is ignored.
void addEntry(const std::string& errorKey, const std::string& errorText, const int* verifierId, const int* runtimeId,
              FormalErrorTextMap& formalErrors, KeyedErrorTextMap& keyedErrors, int& runtimeCount) {
    constexpr int kAllIds = IFeldtypVordefiniertFehlerIds::ERRORKEY_VERWENDET_KEINE_FEHLERIDS;
    if (verifierId != nullptr) {
        const int f = *verifierId;
        // Creates the inner map for a new key even if a check below throws; the callers clear both
        // maps on failure, so no empty key survives.
        std::map<int, std::string>& texts = keyedErrors[errorKey];
        if (texts.count(f) != 0) {
            throw CatalogFault("Mehrmals verwendete feldTypVordefiniertFehlerId " + std::to_string(f));
        }
        // Holds the rule in both orders of arrival: with id 3 stored, the all-ids entry fails on
        // the non-empty map; with the all-ids entry stored, id 3 fails on the count. getText
        // relies on this.
        if ((f == kAllIds && !texts.empty()) || (f != kAllIds && texts.count(kAllIds) != 0)) {
            throw CatalogFault(
                "feldTypVordefiniertFehlerId ERRORKEY_VERWENDET_KEINE_FEHLERIDS muß einziger Eintrag in "
                "der FehlerIdZuFehlertextMap sein");
        }
        // Translating while loading means that each lookup returns a text already in runtime form.
        texts.emplace(f, translateFormalErrorPlaceholders(errorText));
    } else if (runtimeId != nullptr) {
        // Runtime ids form one number space across the whole catalogue: the error key plays no
        // part, so two keys cannot share an id.
        const int r = *runtimeId;
        if (formalErrors.count(r) != 0) {
            throw CatalogFault("Mehrmals verwendeter runtimeFormalError " + std::to_string(r));
        }
        formalErrors.emplace(r, translateFormalErrorPlaceholders(errorText));
        ++runtimeCount;
    }
}

// Duplicates have already been refused, so the counter equals the number of distinct runtime ids;
// 96 entries fail just as 98 do. It compares only the number and does not name the id concerned.
void checkRuntimeCount(int runtimeCount) {
    if (runtimeCount != kRuntimeFormalErrorCount) {
        throw CatalogFault("Nicht für alle RuntimeFormalErrorEnum ist ein Eintrag vorhanden.");
    }
}

void parseEntries(const boost::property_tree::ptree& root, FormalErrorTextMap& formalErrors,
                  KeyedErrorTextMap& keyedErrors) {
    int runtimeCount = 0;
    for (const auto& child : root.get_child("formalErrors")) {
        const boost::property_tree::ptree& entry = child.second;
        // Key and text are mandatory: get throws when one is missing, which fails the whole load.
        // The two ids are optional, and get_optional yields an empty value for an absent one.
        const std::string errorKey = entry.get<std::string>("errorKey");
        const std::string errorText = entry.get<std::string>("errorText");
        const boost::optional<int> verifierId = entry.get_optional<int>("feldTypVordefiniertFehlerId");
        const boost::optional<int> runtimeId = entry.get_optional<int>("runtimeFormalError");
        // get_ptr gives null for an empty optional, the form in which addEntry expects an absent
        // id. The pointers refer to the locals above and are valid just for this call.
        addEntry(errorKey, errorText, verifierId.get_ptr(), runtimeId.get_ptr(), formalErrors, keyedErrors,
                 runtimeCount);
    }
    checkRuntimeCount(runtimeCount);
}

// The maps from the constant rows, with the checks of a document.
void addRows(FormalErrorTextMap& formalErrors, KeyedErrorTextMap& keyedErrors) {
    int runtimeCount = 0;
    for (const FormalErrorRow& row : formalErrorRows()) {
        addEntry(row.errorKey, row.errorText, row.hasVerifierId ? &row.verifierId : nullptr,
                 row.hasRuntimeId ? &row.runtimeId : nullptr, formalErrors, keyedErrors, runtimeCount);
    }
    checkRuntimeCount(runtimeCount);
}

}  // namespace

void parseFormalErrorCatalog(const std::string& document, FormalErrorTextMap& formalErrors,
                             KeyedErrorTextMap& keyedErrors) {
    formalErrors.clear();
    keyedErrors.clear();
    // std::bad_alloc derives from std::exception, so its handler must stay first; otherwise
    // running out of memory would be reported as a broken catalogue.
    try {
        boost::property_tree::ptree root;
        std::istringstream in(document);
        boost::property_tree::read_json(in, root);
        parseEntries(root, formalErrors, keyedErrors);
    } catch (const std::bad_alloc&) {
        // Not a catalogue that cannot be read: passes as it is.
        formalErrors.clear();
        keyedErrors.clear();
        throw;
    } catch (const std::exception& e) {
        formalErrors.clear();
        keyedErrors.clear();
        throw std::runtime_error(std::string(kLoadErrorPrefix) + e.what());
    }
}

void buildFormalErrorCatalog(FormalErrorTextMap& formalErrors, KeyedErrorTextMap& keyedErrors) {
    formalErrors.clear();
    keyedErrors.clear();
    try {
        addRows(formalErrors, keyedErrors);
    } catch (const std::bad_alloc&) {
        // Not a catalogue that cannot be read: passes as it is.
        formalErrors.clear();
        keyedErrors.clear();
        throw;
    } catch (const std::exception& e) {
        formalErrors.clear();
        keyedErrors.clear();
        throw std::runtime_error(std::string(kLoadErrorPrefix) + e.what());
    }
}

std::string DefaultFehlerLookup::getText(const std::string& errorKey, int fehlerId) const {
    // Answered before the key is looked at, so 0 yields the empty text even for an unknown key.
    if (fehlerId == 0) {
        return std::string();
    }
    const LoadedCatalog& c = loadedCatalog();
    const auto key = c.keyedErrors.find(errorKey);
    if (key != c.keyedErrors.end()) {
        const std::map<int, std::string>& texts = key->second;
        // The all-ids text wins over the id asked for, which is then not checked. It hides
        // nothing, because addEntry admits it only as the key's sole entry.
        const auto all = texts.find(ERRORKEY_VERWENDET_KEINE_FEHLERIDS);
        if (all != texts.end()) {
            return all->second;
        }
        const auto text = texts.find(fehlerId);
        if (text != texts.end()) {
            return text->second;
        }
    }
    // Reached both for an unknown key and for a known key without this id.
    throw std::runtime_error("Unbekannte Kombination aus errorKey '" + errorKey + "' und fehlerId '" +
                             std::to_string(fehlerId) + "'\n");
}

std::string DefaultFehlerLookup::getFormalErrorText(int id) const {
    if (id == 0) {
        return std::string();
    }
    const LoadedCatalog& c = loadedCatalog();
    const auto text = c.formalErrors.find(id);
    if (text == c.formalErrors.end()) {
        throw std::runtime_error("Unbekannte fehlerId '" + std::to_string(id) + "'\n");
    }
    return text->second;
}

std::string UtilFehlerLookup::getText(const std::string& errorKey, int fehlerId) const {
    // The qualified call bypasses virtual dispatch; an unqualified one would call this override
    // again without end.
    std::string text = DefaultFehlerLookup::getText(errorKey, fehlerId);
    if (text.empty() || text.compare(0, 4, "Feld") != 0) {
        return text;
    }
    // Only the first colon counts: "Feld A: Wert: 5" becomes "Wert: 5". The test above looks at
    // just four characters, so "Felder: x" is shortened as well, while "Das Feld: x" stays whole.
    const std::string::size_type colon = text.find(':');
    if (colon == std::string::npos) {
        return text;
    }
    // With nothing but white space after the colon, or the colon as last character, the search
    // finds nothing and the result is empty.
    const std::string::size_type rest = text.find_first_not_of(" \t\n\v\f\r", colon + 1);
    return rest == std::string::npos ? std::string() : text.substr(rest);
}

const DefaultFehlerLookup& defaultFehlerLookup() {
    static const DefaultFehlerLookup instance;
    return instance;
}

namespace detail {

// Only stores the pointer; maps already built stay as they are, so it has to be called before the
// first lookup that loads.
void setFormalErrorCatalogSource(CatalogDocumentSource source) { catalog().source = source; }

bool formalErrorCatalogLoaded() { return catalog().loaded; }

}  // namespace detail

}  // namespace kavrelrules_54_0
