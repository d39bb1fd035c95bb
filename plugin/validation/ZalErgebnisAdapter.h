#pragma once

// The result interface of the rules runtime for one validation run: every
// error and hint becomes a host error record filled with the location data
// the host shows (ticket, field name, indices, form line, the values that
// name the repetition, sub-area index, private number) and goes to the host's
// error collector; errors and hints are counted. Info findings are dropped,
// and so are errors with the error id "testIDNummer" in a test case.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "rules-runtime/values/RuntimeInterfaces.h"

namespace kavrelrules_54_0 {
class IMetaDatenartVZApp;
}

namespace ravo::plugin2::iface {
class IErrorCollector;
class IErrorRecord;
class IProcessingObject;
}  // namespace ravo::plugin2::iface

namespace ravo::zal2 {

class ZALDaten;
class ZALErklDaten;

class ZalErgebnisAdapter : public kavrelrules_54_0::IErgebnis {
public:
    // The error id of a test identification number.
    static const std::string& testIdFehlerId();

    // Reads "Z81DV" of the metadata (bracketed field names; false when it
    // holds no bool) and asks the processing object once whether the case is
    // a test case (a null processing object counts as a real case). data is
    // the block under validation or its wrapper. data, metadata and
    // collector are not owned; a null one throws std::invalid_argument.
    ZalErgebnisAdapter(plugin2::iface::IProcessingObject* processing, const ZALDaten* data,
                       const kavrelrules_54_0::IMetaDatenartVZApp* metadata,
                       plugin2::iface::IErrorCollector* collector);
    ~ZalErgebnisAdapter() override;
    ZalErgebnisAdapter(const ZalErgebnisAdapter&) = delete;
    ZalErgebnisAdapter& operator=(const ZalErgebnisAdapter&) = delete;

    // Does nothing.
    void addInfo(const std::string& ruleName, const std::string& errorId, const kavrelrules_54_0::IIdentifier& field,
                 const std::string& text) override;
    // A new record, filled, handed to the collector as a hint; counted.
    void addHinweis(const std::string& ruleName, const std::string& errorId, const kavrelrules_54_0::IIdentifier& field,
                    const std::string& text) override;
    // As addHinweis, as an error, after the test-id filter.
    void addFehler(const std::string& ruleName, const std::string& errorId, const kavrelrules_54_0::IIdentifier& field,
                   const std::string& text) override;
    // The errors handed on so far.
    int getFehlerAnzahl() const override;

    // As the four-argument form, with replacementText as the record's text
    // (text is not used).
    virtual void addHinweis(const std::string& ruleName, const std::string& errorId,
                            const kavrelrules_54_0::IIdentifier& field, const std::string& text,
                            const std::string& replacementText);
    // Hands a record prepared by the caller to the collector as an error
    // (after the test-id filter on its error id); the record stays the caller's.
    virtual void addFehler(const plugin2::iface::IErrorRecord& record);
    // As the four-argument form, with replacementText as the record's text
    // (text is not used).
    virtual void addFehler(const std::string& ruleName, const std::string& errorId,
                           const kavrelrules_54_0::IIdentifier& field, const std::string& text,
                           const std::string& replacementText);

    // The hints handed on so far.
    std::uint32_t getHinweisAnzahl() const noexcept;

private:
    enum class Kind { Fehler, Hinweis };

    bool isFilteredTestId(const std::string& errorId) const;
    void report(Kind kind, const std::string& ruleName, const std::string& errorId,
                const kavrelrules_54_0::IIdentifier& field, const std::string& text);
    void fill(plugin2::iface::IErrorRecord& record, const std::string& ruleName, const std::string& errorId,
              const kavrelrules_54_0::IIdentifier& field, const std::string& text);

    // What the metadata says of a field name for its findings, looked up on
    // its first finding: the name's last part, the form line, and the index
    // fields of the container levels it lies in, whose values name the
    // repetition.
    struct IndexFieldPlan {
        std::string path;
        std::size_t depth;  // the number of '/' in the path
        std::string label;
        std::optional<std::string> sValue;  // the value when the block holds none
    };
    struct FieldPlan {
        std::string feldname;  // getFeldname of the name
        std::string formLine;  // empty: none
        std::vector<IndexFieldPlan> indexFields;
    };
    // The plan of the identifier's name (its indices are not read).
    const FieldPlan& planOf(const kavrelrules_54_0::IIdentifier& field) {
        if (lastPlan_ != nullptr && lastPlanName_ == field.getName()) return *lastPlan_;
        return findPlan(field);
    }
    const FieldPlan& findPlan(const kavrelrules_54_0::IIdentifier& field);
    FieldPlan makePlan(const kavrelrules_54_0::IIdentifier& field) const;

    bool bracketedNames_;
    bool testCase_;
    const ZALDaten* data_;
    const ZALErklDaten* erkl_ = nullptr;  // data_ when it is a declaration's block (private numbers)
    plugin2::iface::IErrorCollector* collector_;
    std::uint32_t hints_ = 0;
    std::uint32_t errors_ = 0;
    const kavrelrules_54_0::IMetaDatenartVZApp* metadata_;
    std::unordered_map<std::string, FieldPlan> plans_;
    // The plan asked for last, and its field name: a rule's findings come
    // one after the other for one field.
    const FieldPlan* lastPlan_ = nullptr;
    std::string lastPlanName_;
    std::string indexScratch_;  // an index's text outside the table, handed on at once
};

}  // namespace ravo::zal2
