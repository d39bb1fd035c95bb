#pragma once

// The formal-error catalogue: the German messages of every formal error,
// looked up by runtime formal error id or by error key and the error id of a
// predefined-type verifier. The lookups are built once, on the first lookup
// that needs them, from the catalogue's constant rows (FormalErrorTable.h,
// generated from the catalogue document, which is embedded as well).

#include <map>
#include <string>

#include "rules-runtime/verify/IFeldtypVordefiniertFehlerIds.h"

namespace kavrelrules_54_0 {

class IFormaleFehlerConstants {
public:
    virtual ~IFormaleFehlerConstants() = default;
};

// Runtime formal error id -> text.
using FormalErrorTextMap = std::map<int, std::string>;
// Error key -> (predefined-type error id -> text).
using KeyedErrorTextMap = std::map<std::string, std::map<int, std::string>>;

// Lookup of catalogue texts. The texts carry the runtime placeholders
// ("$<fieldName>$", "<minLength>", ...), which the caller fills.
class DefaultFehlerLookup : public IFeldtypVordefiniertFehlerIds, public IFormaleFehlerConstants {
public:
    DefaultFehlerLookup() = default;
    ~DefaultFehlerLookup() override = default;

    // Text of a predefined-type error: "" for fehlerId 0 (without loading);
    // the key's single text when it has one for every id, else the text under
    // fehlerId. std::runtime_error for an unknown key or id, or a failed load.
    virtual std::string getText(const std::string& errorKey, int fehlerId) const;

    // Text of a runtime formal error: "" for id 0 (without loading);
    // std::runtime_error for an unknown id or a failed load.
    virtual std::string getFormalErrorText(int id) const;
};

// As DefaultFehlerLookup, but a text of the form "Feld ...: rest" loses its
// leading field part up to the first ":" and the white space after it.
class UtilFehlerLookup : public DefaultFehlerLookup {
public:
    std::string getText(const std::string& errorKey, int fehlerId) const override;
};

// The runtime's one process-wide lookup.
const DefaultFehlerLookup& defaultFehlerLookup();

// The embedded catalogue document (JSON text).
std::string formalErrorCatalogDocument();

// Parses a catalogue document into the two maps (both cleared first), with the
// placeholders translated. std::runtime_error "Fehler beim Initialisieren der
// Fehlertexte: ..." when the document is malformed or inconsistent; a
// std::bad_alloc passes as it is (both maps cleared).
void parseFormalErrorCatalog(const std::string& document, FormalErrorTextMap& formalErrors,
                             KeyedErrorTextMap& keyedErrors);

// The two maps (both cleared first) from the constant rows, as
// parseFormalErrorCatalog makes them from the embedded document, with the
// same checks and the same failures.
void buildFormalErrorCatalog(FormalErrorTextMap& formalErrors, KeyedErrorTextMap& keyedErrors);

namespace detail {
// For tests: the source of the document that the next load parses (null: the
// constant rows), and whether the process-wide catalogue is loaded.
using CatalogDocumentSource = std::string (*)();
void setFormalErrorCatalogSource(CatalogDocumentSource source);
bool formalErrorCatalogLoaded();
}  // namespace detail

}  // namespace kavrelrules_54_0
