#pragma once

// The record handed to a field format's validate for one value, and the
// operations with which a format reports a formal error: the field path put
// into the message, the finding handed to the run's result collector under
// the pseudo-rule "formalePruefung", and the catalogue texts of formal errors.

#include <cstdint>
#include <string>

namespace kavrelrules_54_0 {

class DarstellungsOptionen;
class IDaten;
class IDefdatenSteuernummer;
class IErgebnis;
class IIdentifier;
class ValidationLogger;

// One value under check with everything its format needs. Nothing but the
// value is owned; every pointer may be null where the caller has nothing to
// give (no reference data, no collector for a suppressed check).
class FormalCheckContext {
public:
    FormalCheckContext(std::string wert, const IIdentifier& identifier, IErgebnis* ergebnis, bool suppressed,
                       const DarstellungsOptionen* options, const IDefdatenSteuernummer* referenceData,
                       ValidationLogger* logger, IDaten* daten);

    FormalCheckContext(const FormalCheckContext&) = default;
    FormalCheckContext& operator=(const FormalCheckContext&) = default;
    FormalCheckContext(FormalCheckContext&&) = default;
    FormalCheckContext& operator=(FormalCheckContext&&) = default;

    // The value under check.
    const std::string& getWert() const noexcept { return wert_; }
    // The field and its indices, as handed to the result collector.
    const IIdentifier& getIdentifier() const noexcept { return *identifier_; }
    // The collector that receives findings.
    IErgebnis* getErgebnis() const noexcept { return ergebnis_; }
    // When true, findings are not handed to the collector; every result value
    // stays as it would be otherwise.
    bool isReportSuppressed() const noexcept { return suppressed_; }
    const DarstellungsOptionen* getDarstellungsOptionen() const noexcept { return options_; }
    const IDefdatenSteuernummer* getDefdatenSteuernummer() const noexcept { return referenceData_; }
    ValidationLogger* getLogger() const noexcept { return logger_; }
    // The data, used to format a field path.
    IDaten* getDaten() const noexcept { return daten_; }

    // A copy of this context that checks another value.
    FormalCheckContext withWert(std::string wert) const;

private:
    std::string wert_;
    const IIdentifier* identifier_;
    IErgebnis* ergebnis_;
    bool suppressed_;
    const DarstellungsOptionen* options_;
    const IDefdatenSteuernummer* referenceData_;
    ValidationLogger* logger_;
    IDaten* daten_;
};

// The error key whose findings keep the value (result 2).
inline constexpr const char* FORMAL_ERROR_KEY_TEST_ID = "testIDNummer";
// The rule path of every formal error.
inline constexpr const char* FORMAL_CHECK_RULE_PATH = "formalePruefung";

// Replaces every "<fieldName>" of the message by the field path and hands the
// finding on as submitFormalError does with the context's collector,
// identifier and suppressed flag. 1, or 2 for the key "testIDNummer".
[[nodiscard]] std::int32_t reportFormalError(const std::string& errorKey, const std::string& message,
                                             const FormalCheckContext& context);

// Unless suppressed (or ergebnis is null), ergebnis->addFehler("formalePruefung",
// errorKey, identifier, message). 2 when errorKey is "testIDNummer", else 1;
// suppression does not change the result.
[[nodiscard]] std::int32_t submitFormalError(IErgebnis* ergebnis, const std::string& errorKey,
                                             const IIdentifier& identifier, const std::string& message,
                                             bool suppressed);

// Every "<fieldName>" of the message replaced by formatFieldPath.
std::string replaceFieldNamePlaceholder(const std::string& message, IDaten* daten, const IIdentifier& identifier);

// The field path as the data format it (IDaten::formatPfad); empty without data.
std::string formatFieldPath(IDaten* daten, const IIdentifier& identifier);

// The catalogue text of a runtime formal error id, with the runtime
// placeholders ("$<fieldName>$", "<minLength>", ...); "" for id 0. An id the
// catalogue lacks raises std::runtime_error "Unbekannte fehlerId '<id>'\n".
std::string formalErrorText(std::int32_t id);

// The catalogue text for an error key and a verifier error id.
std::string formalErrorTextFor(const std::string& errorKey, std::int32_t id);

// The placeholders of a format's own error text filled in: every
// "$Feld.Wert$" by the value, then every "$Feld$" by "$" + field path + "$"
// (the second step scans the whole result of the first).
std::string expandFeldWertPlaceholder(const std::string& text, IDaten* daten, const IIdentifier& identifier,
                                      const std::string& value);
// The same with data, identifier and value taken from the context.
std::string expandFeldWertPlaceholder(const std::string& text, const FormalCheckContext& context);

}  // namespace kavrelrules_54_0
