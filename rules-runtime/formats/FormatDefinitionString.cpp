/*
 * Checks, converts and orders text values from one set of members that four constructors fill in
 * different ways. Which members stay empty steers the later methods: a pattern takes precedence
 * over the code set, filled display maps switch conversion on, and a table pointer redirects
 * column lookups to the cached table. The constructors do all the preparation, such as compiling
 * the pattern and indexing codes and categories; the methods are const and only read. validate
 * works on the value held by the context and hands back what the error report returned, or 0 when
 * no check objects.
 */
#include "rules-runtime/formats/FormatDefinitionString.h"

#include <algorithm>
#include <locale>
#include <stdexcept>

#include "rules-runtime/meta/CodePoints.h"
#include "rules-runtime/meta/DarstellungsOptionen.h"
#include "rules-runtime/meta/FormalCheckContext.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "rules-runtime/values/TextHelpers.h"

namespace kavrelrules_54_0 {

namespace {

// These numbers select the message text through formalErrorText. The string key passed beside each
// in the reports is separate, so a change to one has to be matched in the other.
constexpr std::int32_t kStringZuKurz = 46;
constexpr std::int32_t kStringZuLang = 47;
constexpr std::int32_t kStringMitNewline = 48;
constexpr std::int32_t kStringFalschesMuster = 97;

// getColumnValue returns by reference, so its "nothing found" answer needs an object that outlives
// the call; a temporary would dangle.
const std::string& emptyText() {
    static const std::string text;
    return text;
}

// The array carries no count and ends at a null pointer, so the terminator is a precondition. A
// null array gives an empty list.
std::vector<std::string> textList(const char* const* list) {
    std::vector<std::string> out;
    if (list == nullptr) return out;
    for (const char* const* p = list; *p != nullptr; ++p) out.emplace_back(*p);
    return out;
}

// Building a std::string from a null pointer is undefined; null becomes the empty text, which the
// constructors read as "not given".
std::string textOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

// The signed comparison puts bytes from 0x80 up before ASCII: 0xC3 counts as -61 and so sorts
// before "A" at 65. Changing to unsigned would reorder such texts.
std::int32_t compareIgnoringCase(const std::string& a, const std::string& b) {
    const auto& ctype = std::use_facet<std::ctype<char>>(std::locale());
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<signed char>(ctype.toupper(a[i]));
        const auto y = static_cast<signed char>(ctype.toupper(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // Reached only when the shorter text matches the start of the longer: "AB" against "abc" gives
    // -1.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// A minimum of -1 means no check, yet minValue_ then reports 1. For such a record getWert answers
// 1 while validate skips the minimum and lets an empty value through that step.
FormatDefinitionString::FormatDefinitionString(const StringFormatBeschreibung& record)
    : typeName_(std::string("String")),
      checkMin_(record.checkedMinLength),
      minValue_(record.checkedMinLength == -1 ? 1 : record.checkedMinLength),
      checkMax_(record.checkedMaxLength),
      maxValue_(record.checkedMaxLength),
      reportedMin_(record.reportedMinLength),
      reportedMax_(record.reportedMaxLength),
      pattern_(textOf(record.pattern)),
      fehlertext_(textOf(record.fehlertext)),
      lineBreaksAllowed_(record.lineBreaksAllowed != 0),
      valueIgnored_(record.valueIgnored != 0) {
    // Without an own message the metadata value stays an empty boost::any, unlike the enumeration
    // constructors, which store an empty text.
    if (!fehlertext_.empty()) fehlertextValue_ = fehlertext_;
    if (!pattern_.empty()) {
        // Compiled once; a pattern that does not compile makes every check fail alike.
        try {
            compiledPattern_.emplace(pattern_);
        } catch (const std::runtime_error& e) {
            // Kept for validate, which throws it as std::runtime_error. Construction still
            // succeeds, so methods that do not need the pattern remain usable.
            patternError_ = e.what();
        }
    }
}

// checkMin_ and checkMax_ keep their default of -1, so the code list alone decides validity; the 1
// and -1 set here are only what getWert reports.
FormatDefinitionString::FormatDefinitionString(const EnumerationFormatBeschreibung& record)
    : typeName_(std::string("Enumeration")),
      minValue_(1),
      maxValue_(-1),
      fehlertext_(textOf(record.fehlertext)),
      fehlertextValue_(fehlertext_),
      sValue_(textOf(record.sValue)) {
    const std::vector<std::string> codes = textList(record.codes);
    const std::vector<std::string> displays = textList(record.displayTexts);
    codesValue_ = codes;
    displaysValue_ = displays;
    fillCodesAndDisplays(codes, displays);
    codeSet_.insert(codes.begin(), codes.end());
    if (record.columnNames != nullptr) {
        columnNames_ = textList(record.columnNames);
        const std::vector<std::string> texts = textList(record.columnTexts);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            auto& row = columns_[codes[i]];
            for (std::size_t j = 0; j < columnNames_.size(); ++j) {
                // The texts lie row by row: with 3 columns, column 1 of code 2 is at 2 * 3 + 1 =
                // 7, counting from 0. A code listed twice shares one row, and its later texts
                // overwrite the earlier ones.
                row[columnNames_[j]] = texts.at(i * columnNames_.size() + j);
            }
        }
        columnsValue_ = columns_;
    }
    if (!sValue_.empty()) sValueValue_ = sValue_;
}

// codeSet_ stays empty, so validate has only the line-break rule and the maximum length to apply.
// The type name also keeps compare from using the listed order.
FormatDefinitionString::FormatDefinitionString(const OffeneEnumerationFormatBeschreibung& record)
    : typeName_(std::string("NichtAbgeschlosseneEnumeration")),
      minValue_(1),
      checkMax_(record.maxLength),
      maxValue_(record.maxLength),
      reportedMax_(record.maxLength) {
    codes_ = textList(record.codes);
    codesValue_ = codes_;
}

FormatDefinitionString::FormatDefinitionString(const TabellenEnumerationFormatBeschreibung& record,
                                               const ITableCache& cache)
    : typeName_(std::string("Enumeration")),
      checkMin_(1),
      minValue_(1),
      maxValue_(-1),
      fehlertext_(textOf(record.fehlertext)),
      fehlertextValue_(fehlertext_) {
    const CodeTable& table = cache.getTable(textOf(record.tableName));
    table_ = &table;
    codeColumn_ = textOf(record.codeColumn);
    // Falling back to the code column itself marks a table without display texts; the comparison
    // of the two names further down then skips the display maps.
    displayColumn_ = table.count(codeColumn_ + "_Display") != 0 ? codeColumn_ + "_Display" : codeColumn_;
    columnNames_ = textList(record.categoryColumns);

    const std::vector<std::string>& codeEntries = table.at(codeColumn_);
    for (std::size_t r = 0; r < codeEntries.size(); ++r) {
        Row row;
        for (const auto& [name, entries] : table) {
            // The prefix test keeps the code column itself, which getCategoryValues reads back,
            // along with its display and dotted companions. Each column kept must reach row r, or
            // at() throws.
            if (startsWith(name, codeColumn_)) row[name] = entries.at(r);
        }
        std::vector<std::string> key;
        key.reserve(columnNames_.size());
        for (const std::string& category : columnNames_) key.push_back(table.at(category).at(r));
        // Rows with equal category texts gather under one key, whose parts follow the order of the
        // record's category columns. With no category columns, all rows share the empty key.
        categories_[key].push_back(std::move(row));
    }

    std::vector<std::string> distinctCodes;
    for (const std::string& code : codeEntries) {
        // insert reports true only for a first occurrence, so a column A, B, A yields A, B. This
        // order is what compare ranks by.
        if (codeSet_.insert(code).second) distinctCodes.push_back(code);
    }
    codes_ = distinctCodes;
    codesValue_ = distinctCodes;

    if (displayColumn_ != codeColumn_) {
        const std::vector<std::string>& displayEntries = table.at(displayColumn_);
        // A shorter display column has already failed in the row loop above, because its name
        // begins with the code column's; this test catches a longer one.
        if (displayEntries.size() != codeEntries.size()) {
            throw std::invalid_argument("Inconsistent table for columns " + codeColumn_ + " and " + displayColumn_);
        }
        std::vector<std::string> displays;
        std::unordered_set<std::string> seen;
        for (std::size_t r = 0; r < codeEntries.size(); ++r) {
            // emplace keeps the first entry for a key: if A appears with "x" and later "y", A
            // converts to "x", while both texts convert back to A.
            codeToDisplay_.emplace(codeEntries[r], displayEntries[r]);
            displayToCode_.emplace(displayEntries[r], codeEntries[r]);
            // Taking the display only at a code's first row keeps displays parallel to the
            // distinct codes.
            if (seen.insert(codeEntries[r]).second) displays.push_back(displayEntries[r]);
        }
        displays_ = displays;
        displaysValue_ = displays;
    }
}

FormatDefinitionString::~FormatDefinitionString() = default;

// Only the common length is paired: with 3 codes and 2 displays the third code has no mapping, and
// convertForOutput leaves it unchanged. For duplicates the first pair stays.
void FormatDefinitionString::fillCodesAndDisplays(const std::vector<std::string>& codes,
                                                  const std::vector<std::string>& displays) {
    codes_ = codes;
    displays_ = displays;
    const std::size_t pairs = std::min(codes.size(), displays.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        codeToDisplay_.emplace(codes[i], displays[i]);
        displayToCode_.emplace(displays[i], codes[i]);
    }
}

std::string FormatDefinitionString::getFehlertext() const {
    return fehlertext_.empty() ? formalErrorText(kStringFalschesMuster) : fehlertext_;
}

// Pattern and code-list failures share this key and message, so the report does not tell which of
// the two rejected the value.
std::int32_t FormatDefinitionString::reportWrongValue(const FormalCheckContext& context) const {
    return reportFormalError("stringFalschesMuster", expandFeldWertPlaceholder(getFehlertext(), context), context);
}

std::int32_t FormatDefinitionString::validate(FormalCheckContext& context, IMetaDataValidierung* /*metadata*/) const {
    const std::string& value = context.getWert();
    // Tested on the raw value, so a lone carriage return is rejected too.
    if (!lineBreaksAllowed_ && value.find_first_of("\n\r") != std::string::npos) {
        return reportFormalError("stringMitNewline", formalErrorText(kStringMitNewline), context);
    }
    // A Windows line break counts as one character for the pattern and the lengths: "a\r\nb" has
    // length 3, not 4. The context's own value is untouched.
    const std::string s = value.find("\r\n") == std::string::npos ? value : replaceAllCopy(value, "\r\n", "\n");

    if (!pattern_.empty()) {
        // A pattern text without a compiled pattern means the constructor failed to compile it;
        // this is thrown as an exception, not reported as a finding on the field.
        if (!compiledPattern_) throw std::runtime_error(patternError_);
        RegexMatcher matcher(*compiledPattern_, s);
        if (!matcher.matchesWhole()) return reportWrongValue(context);
    } else if (!codeSet_.empty() &&
               boost::any_cast<const std::string&>(typeName_) != "NichtAbgeschlosseneEnumeration") {
        const DarstellungsOptionen* options = context.getDarstellungsOptionen();
        // While enumerations are being converted, the value is expected as a display text, and a
        // code that is not also a display text is rejected. Without display mappings the codes are
        // checked instead.
        const bool displayForm = options != nullptr && options->isKonvertiereEnumerationen() && !codeToDisplay_.empty();
        const bool known = displayForm ? contains(displays_, s) : codeSet_.count(s) != 0;
        if (!known) return reportWrongValue(context);
    }

    const std::size_t n = codePointLength(s);
    // Limits are inclusive, and zero or less turns them off. The sign test must come before the
    // cast, since -1 as std::size_t would make every value too short.
    if (checkMin_ > 0 && n < static_cast<std::size_t>(checkMin_)) {
        return reportFormalError(
            "stringZuKurz", replaceAllCopy(formalErrorText(kStringZuKurz), "<minLength>", std::to_string(checkMin_)),
            context);
    }
    if (checkMax_ > 0 && n > static_cast<std::size_t>(checkMax_)) {
        return reportFormalError(
            "stringZuLang", replaceAllCopy(formalErrorText(kStringZuLang), "<maxLength>", std::to_string(checkMax_)),
            context);
    }
    return 0;
}

// The references point to members and live as long as this object. A known key whose member was
// not filled for this kind gives an empty boost::any; other keys go to the base class.
const boost::any& FormatDefinitionString::getWert(const std::string& key) const {
    if (key == MetaFeldKeys::KEY_MinLaenge()) return minValue_;
    if (key == MetaFeldKeys::KEY_MaxLaenge()) return maxValue_;
    if (key == MetaFeldKeys::KEY_Feldtyp()) return typeName_;
    if (key == MetaFeldKeys::KEY_Fehlertext()) return fehlertextValue_;
    if (key == MetaFeldKeys::KEY_EnumerationWerte()) return codesValue_;
    if (key == MetaFeldKeys::KEY_EnumerationOberflaechenwerte()) return displaysValue_;
    if (key == MetaFeldKeys::KEY_EnumerationCategoryValues()) return columnsValue_;
    if (key == MetaFeldKeys::KEY_SValue()) return sValueValue_;
    return IFormatDefinition::getWert(key);
}

std::string FormatDefinitionString::getMuster(const IMetaDataValidierung& /*metadata*/,
                                              const DarstellungsInformation& /*info*/) const {
    return {};
}

std::int32_t FormatDefinitionString::getTypCode() const { return FORMAT_TYP_STRING; }

std::string FormatDefinitionString::convertForOutput(const std::string& value, const DarstellungsOptionen* options,
                                                     bool forOutput,
                                                     const IDefdatenSteuernummer* /*referenceData*/) const {
    if (codeToDisplay_.empty() || options == nullptr || !options->isKonvertiereEnumerationen()) return value;
    const auto& map = forOutput ? codeToDisplay_ : displayToCode_;
    const auto it = map.find(value);
    return it == map.end() ? value : it->second;
}

std::int32_t FormatDefinitionString::compare(const std::string& a, const std::string& b) const {
    if (!codes_.empty() && boost::any_cast<const std::string&>(typeName_) != "NichtAbgeschlosseneEnumeration") {
        const auto position = [this](const std::string& text) {
            // A text not in the list gets the position codes_.size(), so it sorts after all codes
            // and two unknown texts compare equal. With codes B, A, "B" comes before "A".
            return static_cast<std::ptrdiff_t>(std::find(codes_.begin(), codes_.end(), text) - codes_.begin());
        };
        const std::ptrdiff_t diff = position(a) - position(b);
        return diff < 0 ? -1 : (diff > 0 ? 1 : 0);
    }
    return compareIgnoringCase(a, b);
}

const std::string& FormatDefinitionString::getColumnValue(const std::string& code, const std::string& column) const {
    if (table_ != nullptr) {
        const std::vector<std::string>& codes = table_->at(codeColumn_);
        const auto found = std::find(codes.begin(), codes.end(), code);
        if (found == codes.end()) return emptyText();
        // Companion columns are named by the code column, a dot and the requested name. The text
        // comes from the first row that holds the code.
        const auto column_ = table_->find(codeColumn_ + "." + column);
        if (column_ == table_->end()) return emptyText();
        return column_->second.at(static_cast<std::size_t>(found - codes.begin()));
    }
    const auto row = columns_.find(code);
    if (row == columns_.end()) return emptyText();
    const auto cell = row->second.find(column);
    return cell == row->second.end() ? emptyText() : cell->second;
}

std::set<std::string> FormatDefinitionString::getCategoryValues(const std::vector<std::string>& categoryTexts) const {
    std::set<std::string> out;
    // The texts must be complete and in the order of the record's category columns, since the
    // whole list is the key. The returned set drops repeated codes and sorts them.
    const auto it = categories_.find(categoryTexts);
    if (it == categories_.end()) return out;
    for (const Row& row : it->second) {
        const auto code = row.find(codeColumn_);
        if (code != row.end()) out.insert(code->second);
    }
    return out;
}

}  // namespace kavrelrules_54_0
