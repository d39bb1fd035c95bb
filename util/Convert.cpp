/*
 * Turns numbers into text and text into numbers, writing fractions with a decimal comma. Writers
 * use to_chars or a stream pinned to the classic locale. The strict readers throw on a mismatch,
 * and the forms with a default run those same readers through orDefault, which swaps the exception
 * for the caller's value. The German readers take another path: they test the shape of the text
 * first and give 0 when it does not fit.
 */
#include "util/Convert.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iterator>
#include <limits>
#include <locale>
#include <sstream>

#include <boost/lexical_cast.hpp>

#include "util/NumberText.h"
#include "util/TextUtil.h"
#include "util/Utf8.h"

namespace ravo::util {

namespace {

const std::string& commaText() {
    static const std::string text = ",";
    return text;
}

const std::string& pointText() {
    static const std::string text = ".";
    return text;
}

// A new stream takes the process-wide locale, which could add digit grouping or another decimal
// point. The classic locale rules that out, and toText relies on it when it replaces "." by ",".
// With badbit throwing, a broken write raises an exception instead of giving a cut-off text.
std::ostringstream classicOut() {
    std::ostringstream out;
    out.exceptions(std::ios::badbit);
    out.imbue(std::locale::classic());
    return out;
}

// Raises the type that boost::lexical_cast throws, so callers and orDefault treat the checks made
// here and Boost's own failures alike.
[[noreturn]] void conversionError(const std::type_info& target) {
    throw boost::bad_lexical_cast(typeid(std::string), target);
}

template <typename T>
T lexicalCast(const std::string& text) {
    return boost::lexical_cast<T>(text);
}

bool globalLocaleIsClassic() { return std::locale() == std::locale::classic(); }

// Normalises the sign, turns "," into "." and reads the result, so "1,5" is read as "1.5".
// lexical_cast depends on the process-wide locale, where "." need not be the decimal point; under
// another locale fromText reads with a classic stream instead.
template <typename T>
T parseFloating(const std::string& text) {
    const std::string t = replaceAll(normalizeNumberSign(text), commaText(), pointText());
    if (globalLocaleIsClassic()) {
        return boost::lexical_cast<T>(t);
    }
    return fromText<T>(t, T(0));
}

// bad_lexical_cast derives from std::bad_cast, so a failed read ends here, while other exceptions
// such as bad_alloc go on to the caller.
template <typename F>
auto orDefault(F parse, decltype(parse()) defaultValue) -> decltype(parse()) {
    try {
        return parse();
    } catch (const std::bad_cast&) {
        return defaultValue;
    }
}

// The IEEE conversion of a double to float, rounding to nearest: values from
// the midpoint between the largest float and the next power of two up become
// infinity of their sign.
float toFloat(double d) {
    // NaN compares false with everything, so the range tests below would not catch it.
    if (std::isnan(d)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    // The largest float is 2^128 - 2^104 and half its spacing is 2^103, so the limit is 2^128 -
    // 2^103, which a double holds exactly.
    const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    if (std::fabs(d) >= limit) {
        return std::signbit(d) ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    // Values in this gap round down to the largest float. They are handled by hand because casting
    // a double outside the float range is undefined.
    if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
        return std::signbit(d) ? -FLT_MAX : FLT_MAX;
    }
    return static_cast<float>(d);
}

}  // namespace

// ---- Writing ----

template <DecimalWritable T>
std::string toText(const T& value) {
    if constexpr (std::is_integral_v<T> && !std::same_as<T, bool>) {
        // The classic rules write integers as std::to_chars does: digits
        // only, a leading "-", no grouping.
        char digits[24];
        // The longest 64-bit value, "-9223372036854775808", has 20 characters, so the buffer of 24
        // cannot run out and the error code needs no test.
        const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
        return std::string(digits, result.ptr);
    }
    std::ostringstream out = classicOut();
    if constexpr (std::same_as<T, bool>) {
        out << std::boolalpha << value;
    } else if constexpr (std::same_as<T, float>) {
        // Four significant digits, not four decimals: 1234.56 gives "1235" and 123456 gives
        // "1,235e+05".
        out << std::setprecision(4) << value;
        return replaceAll(out.str(), pointText(), commaText());
    } else if constexpr (std::same_as<T, double>) {
        // Thirteen digits hide binary rounding noise: 0.1 + 0.2 gives "0,3".
        out << std::setprecision(13) << value;
        return replaceAll(out.str(), pointText(), commaText());
    } else {
        out << value;
    }
    return out.str();
}

// The template body is visible only in this file, so other files link against these
// instantiations. A type added to DecimalWritable needs a line here too.
template std::string toText<short>(const short&);
template std::string toText<unsigned short>(const unsigned short&);
template std::string toText<int>(const int&);
template std::string toText<unsigned int>(const unsigned int&);
template std::string toText<long>(const long&);
template std::string toText<unsigned long>(const unsigned long&);
template std::string toText<long long>(const long long&);
template std::string toText<unsigned long long>(const unsigned long long&);
template std::string toText<bool>(const bool&);
template std::string toText<float>(const float&);
template std::string toText<double>(const double&);

// The explicit <int> selects the template. A plain toText(value) would prefer this overload and
// call itself without end.
std::string toText(int value) { return toText<int>(value); }

std::string toText(const void* address) {
    std::ostringstream out = classicOut();
    out << address;
    return out.str();
}

template <HexWritable T>
std::string toHexText(const T& value, bool upperCase) {
    std::ostringstream out = classicOut();
    // The width comes from the type, not the value: an unsigned short 31 gives "001f", or "001F"
    // in upper case.
    out << std::setw(static_cast<int>(2 * sizeof(T))) << std::setfill('0') << std::hex
        << (upperCase ? std::uppercase : std::nouppercase);
    // A stream writes an unsigned char as a character, so it is widened to print as a number. The
    // width still follows the one-byte type: 10 gives "0a".
    if constexpr (std::same_as<T, unsigned char>) {
        out << static_cast<unsigned int>(value);
    } else {
        out << value;
    }
    return out.str();
}

template std::string toHexText<unsigned char>(const unsigned char&, bool);
template std::string toHexText<unsigned short>(const unsigned short&, bool);
template std::string toHexText<unsigned int>(const unsigned int&, bool);
template std::string toHexText<unsigned long>(const unsigned long&, bool);
template std::string toHexText<unsigned long long>(const unsigned long long&, bool);

// ---- Reading ----

bool parseBool(const std::string& text) {
    const std::string t = toLowerCase(text);
    if (t == "true" || t == "yes" || t == "ja" || t == "ok" || t == "1") {
        return true;
    }
    if (t == "false" || t == "no" || t == "nein" || t == "0") {
        return false;
    }
    conversionError(typeid(bool));
}

std::int32_t parseInt(const std::string& text) { return lexicalCast<std::int32_t>(text); }

bool tryParseInt32(std::string_view text, std::int32_t& value) {
    std::size_t pos = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        pos = 1;
    }
    // Catches both the empty text and a sign standing alone.
    if (pos == text.size()) {
        return false;
    }
    // The magnitude, bounded by that of the smallest value.
    constexpr std::uint64_t kLimit = 2147483648ULL;
    std::uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9') {
            return false;
        }
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing after each digit keeps the magnitude at or below 2^31 before the next
        // multiplication, so the 64-bit value cannot overflow however long the text is.
        if (magnitude > kLimit) {
            return false;
        }
    }
    // The limit itself is valid only with a minus: "-2147483648" passes, "2147483648" does not.
    if (!negative && magnitude == kLimit) {
        return false;
    }
    // The negation runs in 64 bits because 2147483648 has no positive 32-bit counterpart.
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                     : static_cast<std::int32_t>(magnitude);
    return true;
}

std::int32_t parseLong(const std::string& text) { return lexicalCast<std::int32_t>(text); }

std::int64_t parseInt64(const std::string& text) { return lexicalCast<std::int64_t>(text); }

// lexical_cast accepts a minus for unsigned types and wraps the value, so "-1" would read as
// 4294967295 in 32 bits. This check has to run before the cast; the target type serves only to
// fill the exception.
void rejectLeadingMinus(const std::string& text, const std::type_info& target) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos && text[first] == '-') {
        conversionError(target);
    }
}

std::uint32_t parseUnsigned(const std::string& text) {
    rejectLeadingMinus(text, typeid(std::uint32_t));
    return lexicalCast<std::uint32_t>(text);
}

std::uint64_t parseUnsigned64(const std::string& text) {
    rejectLeadingMinus(text, typeid(std::uint64_t));
    return lexicalCast<std::uint64_t>(text);
}

double parseDouble(const std::string& text) { return parseFloating<double>(text); }

float parseFloat(const std::string& text) { return parseFloating<float>(text); }

template <typename T>
requires std::same_as<T, float> || std::same_as<T, double> T fromText(const std::string& text, T value) {
    if (text.empty()) {
        conversionError(typeid(T));
    }
    const char first = text[0];
    // The stream would skip leading blanks and accept ".5"; this test refuses both.
    if (!((first >= '0' && first <= '9') || first == '+' || first == '-')) {
        conversionError(typeid(T));
    }
    std::istringstream in(text);
    // Only badbit throws by itself. A failed read sets failbit, which the test after the
    // extraction turns into the conversion error: "1.5x" leaves a character over, and "1e999" is
    // out of range.
    in.exceptions(std::ios::badbit);
    in.imbue(std::locale::classic());
    in >> value;
    // A failed extraction or characters left over are conversion errors.
    if (in.fail() || !in.eof()) {
        conversionError(typeid(T));
    }
    return value;
}

template float fromText<float>(const std::string&, float);
template double fromText<double>(const std::string&, double);

// ---- Reading with a default ----

bool parseBoolOrDefault(const std::string& text, bool defaultValue) {
    return orDefault([&] { return parseBool(text); }, defaultValue);
}

std::int32_t parseIntOrDefault(const std::string& text, std::int32_t defaultValue) {
    return orDefault([&] { return parseInt(text); }, defaultValue);
}

std::int32_t parseLongOrDefault(const std::string& text, std::int32_t defaultValue) {
    return orDefault([&] { return parseLong(text); }, defaultValue);
}

std::int64_t parseInt64OrDefault(const std::string& text, std::int64_t defaultValue) {
    return orDefault([&] { return parseInt64(text); }, defaultValue);
}

std::uint32_t parseUnsignedOrDefault(const std::string& text, std::uint32_t defaultValue) {
    // "-1" yields the default, since the sign check throws the same exception type as a failed
    // cast.
    return orDefault([&] { return parseUnsigned(text); }, defaultValue);
}

std::uint64_t parseUnsigned64OrDefault(const std::string& text, std::uint64_t defaultValue) {
    return orDefault([&] { return parseUnsigned64(text); }, defaultValue);
}

double parseDoubleOrDefault(const std::string& text, double defaultValue) {
    return orDefault([&] { return parseDouble(text); }, defaultValue);
}

float parseFloatOrDefault(const std::string& text, float defaultValue) {
    return orDefault([&] { return parseFloat(text); }, defaultValue);
}

// ---- German decimal texts ----

double parseGermanDecimal(const std::string& text) {
    if (!isDecimalText(text) && !isIntegerText(text)) {
        return 0.0;
    }
    // The stream below is not given a locale and so follows the process-wide one; the comma must
    // become that locale's decimal point. In the classic locale "-0,25" turns into "-0.25".
    const std::string t = replaceAll(normalizeNumberSign(text), commaText(), globalDecimalPoint());
    double result = 0.0;
    if (!t.empty()) {
        std::istringstream in(t);
        // A failed extraction does not throw, as only badbit is enabled. The result is then what
        // the stream stored: 0 for unreadable text, the largest double of that sign on overflow.
        in.exceptions(std::ios::badbit);
        in >> result;
    }
    return result;
}

// toFloat maps values beyond the float range to infinity or the largest float, where a plain cast
// would be undefined.
float parseGermanDecimalAsFloat(const std::string& text) { return toFloat(parseGermanDecimal(text)); }

std::int64_t parseGermanInteger(const std::string& text) {
    std::string digits;
    if (isIntegerText(text)) {
        digits = integerText(text);
    } else if (isDecimalText(text)) {
        // Cutting at the comma drops the fraction without rounding: "12,75" gives 12.
        digits = integerText(textBefore(text, commaText()));
    } else {
        return 0;
    }
    // Optional sign, then digits; saturates at the 64-bit limits.
    return static_cast<std::int64_t>(std::strtoll(digits.c_str(), nullptr, 10));
}

std::string formatFixed(double value, int decimals) {
    // The first call only measures, and a negative result signals an error. For (2.5, 2) it
    // returns 4; the buffer gets 5 characters because snprintf also writes a terminator, which the
    // resize removes.
    const int needed = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    if (needed <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    text.resize(static_cast<std::size_t>(needed));
    // snprintf follows the C locale. If that already writes a comma, the replacement finds nothing
    // to change.
    return replaceAll(text, pointText(), commaText());
}

// Accepts the true words of parseBool but answers false for other text instead of throwing.
bool isTrueText(const std::string& text) {
    const std::string t = toLowerCase(text);
    return t == "true" || t == "yes" || t == "ja" || t == "ok" || text == "1";
}

// parseGermanDecimal depends on this being the locale that a newly made stream picks up.
std::string globalDecimalPoint() {
    return std::string(1, std::use_facet<std::numpunct<char>>(std::locale()).decimal_point());
}

}  // namespace ravo::util
