#pragma once

// The format of every text field, in four kinds: a plain string (format type
// code 1, with an optional pattern, lengths and line-break rule), a closed
// enumeration (7: the value must be one of listed codes), an open enumeration
// (8: codes are listed, any value passes) and an enumeration whose codes,
// display texts and category columns come from a table of the code-table
// cache (9).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <boost/any.hpp>

#include "rules-runtime/meta/CodeTableCache.h"
#include "rules-runtime/meta/GeneratedTables.h"
#include "rules-runtime/meta/IFormatDefinition.h"
#include "rules-runtime/values/Pattern.h"

namespace kavrelrules_54_0 {

class FormatDefinitionString : public IFormatDefinition {
public:
    // Code -> (column name -> text).
    using ColumnMap = std::map<std::string, std::map<std::string, std::string>>;
    // A row of a code table: column name -> text.
    using Row = std::map<std::string, std::string>;

    // Kind 1, a plain string.
    explicit FormatDefinitionString(const StringFormatBeschreibung& record);
    // Kind 7, a closed enumeration. std::out_of_range when the column texts
    // are fewer than codes × columns.
    explicit FormatDefinitionString(const EnumerationFormatBeschreibung& record);
    // Kind 8, an open enumeration.
    explicit FormatDefinitionString(const OffeneEnumerationFormatBeschreibung& record);
    // Kind 9, an enumeration with a display table from the cache (not kept
    // beyond the table, which must outlive the format). std::out_of_range for
    // a missing table or column or a column shorter than the code column;
    // std::invalid_argument "Inconsistent table for columns <code> and
    // <display>" when code and display columns differ in length.
    FormatDefinitionString(const TabellenEnumerationFormatBeschreibung& record, const ITableCache& cache);
    ~FormatDefinitionString() override;

    // Line breaks, then the pattern or the list of codes, then the length in
    // characters; the first fault is reported and ends the check.
    std::int32_t validate(FormalCheckContext& context, IMetaDataValidierung* metadata) const override;
    // "MinLaenge", "MaxLaenge", "Feldtyp", "Fehlertext", "EnumerationWerte",
    // "EnumerationOberflaechenwerte", "EnumerationCategoryValues", and
    // "SValue" for an "Enumeration" with a non-empty SValue.
    const boost::any& getWert(const std::string& key) const override;
    // The empty text: the pattern is not given out.
    std::string getMuster(const IMetaDataValidierung& metadata, const DarstellungsInformation& info) const override;
    // 1 for every kind.
    std::int32_t getTypCode() const override;
    // With "KonvertiereEnumerationen" set and display texts known: code to
    // display text (forOutput) or back; anything not found stays unchanged.
    std::string convertForOutput(const std::string& value, const DarstellungsOptionen* options, bool forOutput,
                                 const IDefdatenSteuernummer* referenceData) const override;
    // An enumeration orders by the listed order of its codes (unknown texts
    // last); otherwise case-insensitively byte by byte.
    std::int32_t compare(const std::string& a, const std::string& b) const override;

    // The field's own message for a wrong value, or the catalogue's general one.
    std::string getFehlertext() const;
    // The formal check records "X" for the field instead of checking its value.
    bool isValueIgnored() const noexcept { return valueIgnored_; }
    // The lengths the field metadata reports for a plain string.
    std::int32_t getMetaMinLaenge() const noexcept { return reportedMin_; }
    std::int32_t getMetaMaxLaenge() const noexcept { return reportedMax_; }
    // The text of a code in a column; a reference to one shared empty text
    // when there is none. With a display table, std::out_of_range when the
    // table lacks the code column or the column is shorter than the code's row.
    const std::string& getColumnValue(const std::string& code, const std::string& column) const;
    // The codes whose category columns hold exactly these texts (display
    // table only; empty otherwise).
    std::set<std::string> getCategoryValues(const std::vector<std::string>& categoryTexts) const;

private:
    void fillCodesAndDisplays(const std::vector<std::string>& codes, const std::vector<std::string>& displays);
    std::int32_t reportWrongValue(const FormalCheckContext& context) const;

    boost::any typeName_;
    std::int32_t checkMin_ = -1;
    boost::any minValue_;
    std::int32_t checkMax_ = -1;
    boost::any maxValue_;
    std::int32_t reportedMin_ = -1;
    std::int32_t reportedMax_ = -1;
    std::string pattern_;
    std::optional<Regex> compiledPattern_;
    std::string patternError_;
    std::string fehlertext_;
    boost::any fehlertextValue_;
    bool lineBreaksAllowed_ = false;
    bool valueIgnored_ = false;
    boost::any codesValue_;
    boost::any displaysValue_;
    std::map<std::string, std::string> codeToDisplay_;
    std::map<std::string, std::string> displayToCode_;
    ColumnMap columns_;
    boost::any columnsValue_;
    std::string sValue_;
    boost::any sValueValue_;
    const CodeTable* table_ = nullptr;
    std::map<std::vector<std::string>, std::vector<Row>> categories_;
    std::vector<std::string> columnNames_;
    std::string codeColumn_;
    std::string displayColumn_;
    std::unordered_set<std::string> codeSet_;
    // The display texts in code order, for the check under "KonvertiereEnumerationen".
    std::vector<std::string> displays_;
    std::vector<std::string> codes_;
};

// -1, 0 or 1 by the texts compared byte by byte, each upper-cased with the
// global locale's ctype and compared as a signed char; a proper prefix first.
std::int32_t compareIgnoringCase(const std::string& a, const std::string& b);

}  // namespace kavrelrules_54_0
