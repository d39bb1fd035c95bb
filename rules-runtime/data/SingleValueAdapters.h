#pragma once

// Small in-process implementations of the runtime's data, result and logger
// interfaces, built for one call when the field metadata checks a single
// value that belongs to no declaration: DatenImpl (a map of identifiers to
// value texts) with its iterator DatenIteratorImpl, ErgebnisFacade (a
// collector of findings as ErgebnisEintrag records) and LoggerImpl (a logger
// that writes nothing).
//
// The order of the virtual operations is the one of the interfaces, with
// ErgebnisFacade's getEntryCount behind them.

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/values/RuntimeInterfaces.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {

class DatenImpl;

// A cursor over the entries of a DatenImpl in key order. Valid while its
// DatenImpl lives and is not changed.
class DatenIteratorImpl : public IDatenIterator {
public:
    using Entries = std::map<RtExternalIdentifier, std::string>;

    DatenIteratorImpl(Entries::const_iterator current, Entries::const_iterator end, const DatenImpl& owner) noexcept
        : current_(current), end_(end), owner_(&owner) {}
    ~DatenIteratorImpl() override;

    bool hasNext() const override { return current_ != end_; }
    // Moves to the next entry; std::runtime_error past the end.
    void next() override;
    // The key of the current entry; std::runtime_error past the end.
    const IIdentifier& getIdentifier() const override;
    // The owner's value of the current key; std::runtime_error past the end.
    std::string getWert() const override;

private:
    void requireEntry(const char* operation) const;

    Entries::const_iterator current_;
    Entries::const_iterator end_;
    const DatenImpl* owner_;
};

// The data of a single-value check: value texts by external identifier,
// ordered by name bytes, then instance index, then indices.
class DatenImpl : public IDaten {
public:
    DatenImpl() = default;
    ~DatenImpl() override;

    // The stored text of the identifier; empty when it is null or was never added.
    std::string getWert(const IIdentifier* field) const override;
    // The position text "/[<usb>]/<part>[<index>]/...": the name split at '/'
    // (empty parts kept); the instance index left out when it is -2; every
    // inner part carries the index at its position only when there are as many
    // indices as parts; the first part the first, the last part the last index.
    // So "6000017" with index 1 gives "/[]/6000017[1]". Empty for a null
    // identifier; an identifier without indices raises std::runtime_error.
    std::string formatPfad(const IIdentifier* field) const override;
    // A new iterator on the first entry in key order, owned by the caller.
    IDatenIterator* createIterator() const override;
    // Inserts the pair; when the key is present already the stored text stays.
    // A null identifier stores nothing.
    void addWert(const IIdentifier* field, std::string value) override;

private:
    DatenIteratorImpl::Entries entries_;
};

// One collected finding.
struct ErgebnisEintrag {
    static constexpr std::int32_t KIND_FEHLER = 0;
    static constexpr std::int32_t KIND_HINWEIS = 1;
    static constexpr std::int32_t KIND_INFO = 2;

    // The rule number, or the key of a formal error.
    std::string ruleNumber;
    // KIND_FEHLER, KIND_HINWEIS or KIND_INFO.
    std::int32_t kind;
    // The rule's path name, or "formalePruefung" for the formal check.
    std::string rulePath;
    std::string message;
    // The field: its name as path, its indices, its instance index, no spec, empty text.
    RtInternalIdentifier field;
};

// A collector of findings in the order of the calls.
class ErgebnisFacade : public IErgebnis {
public:
    ErgebnisFacade() = default;
    ~ErgebnisFacade() override;

    void addInfo(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                 const std::string& message) override;
    void addHinweis(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                    const std::string& message) override;
    void addFehler(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                   const std::string& message) override;
    // getEntryCount(""): the number of entries of all kinds.
    int getFehlerAnzahl() const override;
    // The number of entries; the text is not used.
    virtual std::int32_t getEntryCount(const std::string& unused) const;

    // A copy of the entries.
    std::vector<ErgebnisEintrag> getResults() const { return entries_; }

private:
    void append(std::int32_t kind, const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                const std::string& message);

    std::vector<ErgebnisEintrag> entries_;
};

// A logger that writes nothing and reports every level as disabled.
class LoggerImpl : public ILogger {
public:
    LoggerImpl() = default;
    ~LoggerImpl() override;

    void trace(const std::string&) override {}
    void debug(const std::string&) override {}
    void info(const std::string&) override {}
    void warn(const std::string&) override {}
    void error(const std::string&) override {}
    void fatal(const std::string&) override {}
    bool isTraceEnabled() const override { return false; }
    bool isDebugEnabled() const override { return false; }
    bool isInfoEnabled() const override { return false; }
    bool isWarnEnabled() const override { return false; }
    bool isErrorEnabled() const override { return false; }
    bool isFatalEnabled() const override { return false; }
};

}  // namespace kavrelrules_54_0
