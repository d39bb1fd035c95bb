#pragma once

// The interfaces through which the rules runtime reads a declaration, reports
// findings, writes log lines, asks application conditions and runs the
// generated rules, and the small value types every rule shares.
//
// The order of the virtual operations of each interface is fixed: an
// implementation overrides them in the order they are declared here.

#include "rules-runtime/values/DarstellungsInformation.h"
#include "rules-runtime/values/TruthValue.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {

class IDefdatenSteuernummer;  // the host's tax-number reference data (predefined-type verifiers)
class RuntimeController;      // the controller the generated rules run against

// ---------------------------------------------------------------------------
// Rule kind (Regelart): which rules run, and the kind of a rule's findings.
inline constexpr std::int32_t REGELART_FEHLER = 0;   // error rules; findings are errors
inline constexpr std::int32_t REGELART_HINWEIS = 1;  // hint rules; findings are hints
inline constexpr std::int32_t REGELART_KEINE = 2;    // no rules
inline constexpr std::int32_t REGELART_ALLE = 3;     // all rules (run selection only)

// ---------------------------------------------------------------------------
// The parameters of one check, built by the caller of the validator and
// copied by value into the validation command.
struct ValidierungsParameter {
    // The host's tax-number definitions (not owned; may be null), handed
    // unchanged to the predefined-type checks.
    IDefdatenSteuernummer* defdatenSteuernummer = nullptr;
    // The presentation options of this check.
    DarstellungsInformation darstellungsInformation;
    // Check mode: 0 formal check only; 1 rules only when the errors after the
    // formal check do not outnumber the "testIDNummer" errors; otherwise the
    // rules always run after the formal check.
    std::int32_t Pruefmodus = 0;
    // Which rules run (REGELART_*); formal errors are reported only for 0 and 3.
    std::int32_t Regelart = 0;
    // Reference date-time of the check (German local time).
    boost::posix_time::ptime pruefzeitpunkt;
};

// ---------------------------------------------------------------------------
class IIdentifier {
public:
    virtual ~IIdentifier();
    // The field name (the field's key, e.g. its number).
    virtual const std::string& getName() const = 0;
    // The occurrence indices, outermost first; never empty.
    virtual const std::vector<int>& getIndices() const = 0;
    // The sub-area instance index; -2 when not set.
    virtual int getUsb() const = 0;
    // A new copy, owned by the caller.
    virtual IIdentifier* clone() const = 0;

protected:
    IIdentifier() = default;
    IIdentifier(const IIdentifier&) = default;
    IIdentifier& operator=(const IIdentifier&) = default;
};

// A cursor over the fields of an IDaten. Protocol: create; while hasNext,
// read getIdentifier (and getWert), then next.
class IDatenIterator {
public:
    virtual ~IDatenIterator();
    // True while the cursor stands on a field (it stands on the first right after creation).
    virtual bool hasNext() const = 0;
    // Moves to the following field.
    virtual void next() = 0;
    // The identifier of the current field, valid until the cursor moves.
    virtual const IIdentifier& getIdentifier() const = 0;
    // The value text of the current field.
    virtual std::string getWert() const = 0;

protected:
    IDatenIterator() = default;
    IDatenIterator(const IDatenIterator&) = default;
    IDatenIterator& operator=(const IDatenIterator&) = default;
};

// The declaration data block as the runtime sees it.
class IDaten {
public:
    virtual ~IDaten();
    // The value text of the field; empty when the identifier is null or the field has no value.
    virtual std::string getWert(const IIdentifier* field) const = 0;
    // The display text of the field's position; empty for a null identifier.
    virtual std::string formatPfad(const IIdentifier* field) const = 0;
    // A new iterator over all fields, positioned on the first; owned by the caller.
    virtual IDatenIterator* createIterator() const = 0;
    // Stores the value under the field, replacing an earlier one. This body
    // stores nothing; an implementation that cannot store rejects it with an exception.
    virtual void addWert(const IIdentifier* field, std::string value);

protected:
    IDaten() = default;
    IDaten(const IDaten&) = default;
    IDaten& operator=(const IDaten&) = default;
};

// The collector of findings. The field reference is valid only during the
// call; an implementation that keeps it clones it.
class IErgebnis {
public:
    virtual ~IErgebnis();
    virtual void addInfo(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                         const std::string& message) = 0;
    virtual void addHinweis(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                            const std::string& message) = 0;
    virtual void addFehler(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                           const std::string& message) = 0;
    // The number of errors recorded so far in this check.
    virtual int getFehlerAnzahl() const = 0;

protected:
    IErgebnis() = default;
    IErgebnis(const IErgebnis&) = default;
    IErgebnis& operator=(const IErgebnis&) = default;
};

// The log sink of the runtime. Costly texts are built only after asking.
class ILogger {
public:
    virtual ~ILogger();
    virtual void trace(const std::string& text) = 0;
    virtual void debug(const std::string& text) = 0;
    virtual void info(const std::string& text) = 0;
    virtual void warn(const std::string& text) = 0;
    virtual void error(const std::string& text) = 0;
    virtual void fatal(const std::string& text) = 0;
    virtual bool isTraceEnabled() const = 0;
    virtual bool isDebugEnabled() const = 0;
    virtual bool isInfoEnabled() const = 0;
    virtual bool isWarnEnabled() const = 0;
    virtual bool isErrorEnabled() const = 0;
    virtual bool isFatalEnabled() const = 0;

protected:
    ILogger() = default;
    ILogger(const ILogger&) = default;
    ILogger& operator=(const ILogger&) = default;
};

// A set of borrowed identifiers, as handed to an application condition.
using IdentifierPointerSet = std::set<const IIdentifier*>;

// A named application condition supplied by the caller of the check. Its
// destructor stands in the second place, after evaluate.
class IApplikationsBed {
public:
    // Whether the condition holds for the field. identifiers is empty on
    // entry; rejectedFields holds every field occurrence whose value the
    // formal check rejected.
    virtual bool evaluate(IDaten* daten, const IIdentifier& field, IdentifierPointerSet& identifiers,
                          IdentifierPointerSet& rejectedFields, ILogger* logger) = 0;
    virtual ~IApplikationsBed();

protected:
    IApplikationsBed() = default;
    IApplikationsBed(const IApplikationsBed&) = default;
    IApplikationsBed& operator=(const IApplikationsBed&) = default;
};

// The generated rule set. The validation command calls runAll and then
// runRules, each once, with the same controller.
class IValidatorIntern {
public:
    virtual ~IValidatorIntern();
    // Runs the rules that do not depend on the rule kind.
    virtual void runAll(RuntimeController& controller) = 0;
    // Runs the rules selected by the Regelart of the parameters.
    virtual void runRules(RuntimeController& controller, const ValidierungsParameter& parameters) = 0;

protected:
    IValidatorIntern() = default;
    IValidatorIntern(const IValidatorIntern&) = default;
    IValidatorIntern& operator=(const IValidatorIntern&) = default;
};

}  // namespace kavrelrules_54_0
