#pragma once

// The common base of the rule values and the text value, with the
// process-wide constants of the value layer.
//
// Every constant is a function-local static built on first use (thread-safe,
// independent of the order of static initialisation); callers copy them.

#include <array>
#include <string>

namespace kavrelrules_54_0 {

// The three questions the rule logic asks of every operand.
class ZALValue {
public:
    virtual ~ZALValue();
    // The value stands for a field that the rules must not evaluate (not admissible).
    virtual bool isAbsent() const = 0;
    // The value stands, wholly or in part, for a field without content.
    virtual bool isMarkedEmpty() const = 0;
    // The value carries usable content.
    virtual bool hasValue() const = 0;

protected:
    ZALValue() = default;
    ZALValue(const ZALValue&) = default;
    ZALValue(ZALValue&&) = default;
    ZALValue& operator=(const ZALValue&) = default;
    ZALValue& operator=(ZALValue&&) = default;
};

// A text value: the bytes as delivered (UTF-8) and two flags.
class ZALString final : public ZALValue {
public:
    // Takes the text over; the source text is left empty.
    ZALString(std::string&& text, bool isMarkedEmpty, bool isAbsent);
    // Copies the text.
    ZALString(const std::string& text, bool isMarkedEmpty, bool isAbsent);
    ZALString(const char* text, bool isMarkedEmpty, bool isAbsent);

    const std::string& text() const { return text_; }

    bool isAbsent() const override { return isAbsent_; }
    bool isMarkedEmpty() const override { return isMarkedEmpty_; }
    // True exactly when the text is not empty; the flags take no part.
    bool hasValue() const override { return !text_.empty(); }

    // Strict bytewise order of the texts (unsigned bytes, a prefix first); the flags take no part.
    static bool compare(const ZALString& a, const ZALString& b);
    // The texts are equal; the flags take no part.
    static bool equals(const ZALString& a, const ZALString& b);
    // a.text followed by b.text; marked empty when both are, absent when either is.
    static ZALString concat(const ZALString& a, const ZALString& b);
    // a.text followed by s; marked empty when a is and s is empty; absent as a.
    static ZALString concat(const ZALString& a, const std::string& s);

private:
    std::string text_;
    bool isMarkedEmpty_;
    bool isAbsent_;
};

// Value of a field without content: text "", marked empty, not absent.
const ZALString& EMPTY_STRING();
// Value of a field that is not admissible: text "", not marked empty, absent.
const ZALString& ABSENT_STRING();

// Texts of the value layer's neighbours.
const std::array<std::string, 2>& PERSON_LABELS();     // "steuerpflichtige Person/Ehemann/Person A", "Ehefrau/Person B"
const std::string& INDEX_OFFSET_PATTERN();             // "#\d+[+-]\d+"
const std::string& PLACEHOLDER_ARROW();                // "->"
const std::string& VALUE_SUFFIX();                     // ".Wert"
const std::string& INDEX_PREFIX();                     // "index("
const std::string& FIELD_VALUE_PLACEHOLDER();          // "$<fieldName>.Value$"
const std::string& FORMAL_CHECK_MARK();                // "X"
const std::string& EMPTY_TEXT();                       // ""
const std::string& ESCAPED_COLON();                    // "__co"
const std::string& ESCAPED_POINT();                    // "__pt"
const std::string& YEAR_TOKEN();                       // "yyyy"
const std::array<std::string, 3>& INDEX_CODE_TEXTS();  // "-6", "-4", "-2"
const std::string& SIGNED_DECIMAL_COMMA();             // "[-]?[0-9]+(,[0-9]+)?"
const std::string& SIGNED_DECIMAL_POINT();             // "[-]?[0-9]+(\.[0-9]+)?"
const std::string& PLUS_DECIMAL_COMMA();               // "[+][0-9]+(,[0-9]+)?"
const std::string& PLUS_DECIMAL_POINT();               // "[+][0-9]+(\.[0-9]+)?"

}  // namespace kavrelrules_54_0
