/*
 * Builds text values with their two flags, compares and joins them, and supplies the constants of
 * the value layer. The constructors store the flags exactly as passed, so the text alone never
 * sets them; only joining derives new flags from those of its operands. A joined text is assembled
 * in a local buffer that is moved into the result. The constants come from accessor functions that
 * return a const reference to one stored object.
 */
#include "rules-runtime/values/ZALValue.h"

#include <utility>

namespace kavrelrules_54_0 {

ZALValue::~ZALValue() = default;

ZALString::ZALString(std::string&& text, bool isMarkedEmpty, bool isAbsent)
    : text_(std::move(text)), isMarkedEmpty_(isMarkedEmpty), isAbsent_(isAbsent) {
    // A moved-from std::string is valid but has unspecified content, so this clear is what
    // guarantees the empty source promised in the header.
    text.clear();
}

ZALString::ZALString(const std::string& text, bool isMarkedEmpty, bool isAbsent)
    : text_(text), isMarkedEmpty_(isMarkedEmpty), isAbsent_(isAbsent) {}

// Null is replaced before std::string sees it, because constructing a std::string from a null
// pointer is undefined behaviour.
ZALString::ZALString(const char* text, bool isMarkedEmpty, bool isAbsent)
    : text_(text == nullptr ? "" : text), isMarkedEmpty_(isMarkedEmpty), isAbsent_(isAbsent) {}

bool ZALString::compare(const ZALString& a, const ZALString& b) {
    // std::string::compare uses char_traits<char>, which compares as unsigned char.
    return a.text_.compare(b.text_) < 0;
}

bool ZALString::equals(const ZALString& a, const ZALString& b) { return a.text_ == b.text_; }

ZALString ZALString::concat(const ZALString& a, const ZALString& b) {
    std::string text;
    text.reserve(a.text_.size() + b.text_.size());
    text.append(a.text_).append(b.text_);
    // Joining EMPTY_STRING with ABSENT_STRING gives marked empty true && false = false, and absent
    // false || true = true.
    return ZALString(std::move(text), a.isMarkedEmpty_ && b.isMarkedEmpty_, a.isAbsent_ || b.isAbsent_);
}

ZALString ZALString::concat(const ZALString& a, const std::string& s) {
    std::string text;
    text.reserve(a.text_.size() + s.size());
    text.append(a.text_).append(s);
    // A plain std::string carries no flags, so its own emptiness stands in for the second
    // marked-empty flag.
    return ZALString(std::move(text), a.isMarkedEmpty_ && s.empty(), a.isAbsent_);
}

const ZALString& EMPTY_STRING() {
    static const ZALString value(std::string(), true, false);
    return value;
}

const ZALString& ABSENT_STRING() {
    static const ZALString value(std::string(), false, true);
    return value;
}

const std::array<std::string, 2>& PERSON_LABELS() {
    static const std::array<std::string, 2> value{"steuerpflichtige Person/Ehemann/Person A", "Ehefrau/Person B"};
    return value;
}

#define KAVREL_TEXT_CONSTANT(name, text)      \
    const std::string& name() {               \
        static const std::string value(text); \
        return value;                         \
    }

KAVREL_TEXT_CONSTANT(INDEX_OFFSET_PATTERN, "#\\d+[+-]\\d+")
KAVREL_TEXT_CONSTANT(PLACEHOLDER_ARROW, "->")
KAVREL_TEXT_CONSTANT(VALUE_SUFFIX, ".Wert")
KAVREL_TEXT_CONSTANT(INDEX_PREFIX, "index(")
KAVREL_TEXT_CONSTANT(FIELD_VALUE_PLACEHOLDER, "$<fieldName>.Value$")
KAVREL_TEXT_CONSTANT(FORMAL_CHECK_MARK, "X")
KAVREL_TEXT_CONSTANT(EMPTY_TEXT, "")
KAVREL_TEXT_CONSTANT(ESCAPED_COLON, "__co")
KAVREL_TEXT_CONSTANT(ESCAPED_POINT, "__pt")
KAVREL_TEXT_CONSTANT(YEAR_TOKEN, "yyyy")
KAVREL_TEXT_CONSTANT(SIGNED_DECIMAL_COMMA, "[-]?[0-9]+(,[0-9]+)?")
KAVREL_TEXT_CONSTANT(SIGNED_DECIMAL_POINT, "[-]?[0-9]+(\\.[0-9]+)?")
KAVREL_TEXT_CONSTANT(PLUS_DECIMAL_COMMA, "[+][0-9]+(,[0-9]+)?")
KAVREL_TEXT_CONSTANT(PLUS_DECIMAL_POINT, "[+][0-9]+(\\.[0-9]+)?")

#undef KAVREL_TEXT_CONSTANT

const std::array<std::string, 3>& INDEX_CODE_TEXTS() {
    static const std::array<std::string, 3> value{std::to_string(-6), std::to_string(-4), std::to_string(-2)};
    return value;
}

}  // namespace kavrelrules_54_0
