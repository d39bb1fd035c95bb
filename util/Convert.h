#pragma once

// Text and number conversion. Numbers are written with the rules of the
// classic locale whatever the process-wide locale is; texts are read strictly.
// Failed reads throw boost::bad_lexical_cast; the ...OrDefault forms catch
// exactly std::bad_cast (and derived types) and return the given default.
//
// Widths: the 32-bit "long" of the module's interfaces is std::int32_t /
// std::uint32_t here (parseLong, and toHexText<std::uint32_t> for an
// eight-digit hexadecimal text).

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include <boost/lexical_cast/bad_lexical_cast.hpp>

namespace ravo::util {

template <typename T>
concept DecimalWritable = std::same_as<T, short> || std::same_as<T, unsigned short> || std::same_as<T, int> ||
    std::same_as<T, unsigned int> || std::same_as<T, long> || std::same_as<T, unsigned long> ||
    std::same_as<T, long long> || std::same_as<T, unsigned long long> || std::same_as<T, bool> ||
    std::same_as<T, float> || std::same_as<T, double>;

template <typename T>
concept HexWritable = std::same_as<T, unsigned char> || std::same_as<T, unsigned short> ||
    std::same_as<T, unsigned int> || std::same_as<T, unsigned long> || std::same_as<T, unsigned long long>;

// ---- Writing ----

// Integers: decimal digits with a leading "-" for negative values, no grouping.
// bool: "true" / "false". float: 4 significant digits, double: 13, general
// notation, "." replaced by ",".
template <DecimalWritable T>
std::string toText(const T& value);

std::string toText(int value);
// The address as the standard stream writes a pointer.
std::string toText(const void* address);
std::string toText(const char*) = delete;  // a text is not an address

// Hexadecimal digits left-padded with "0" to 2 x sizeof(T) characters.
template <HexWritable T>
std::string toHexText(const T& value, bool upperCase);

// ---- Reading, throwing boost::bad_lexical_cast on failure ----

bool parseBool(const std::string& text);
std::int32_t parseInt(const std::string& text);
// The read of parseInt without the exception: an optional sign and at least
// one decimal digit, nothing else, within the 32-bit range. False (value
// unchanged) for any other text.
bool tryParseInt32(std::string_view text, std::int32_t& value);
std::int32_t parseLong(const std::string& text);
std::int64_t parseInt64(const std::string& text);
std::uint32_t parseUnsigned(const std::string& text);
std::uint64_t parseUnsigned64(const std::string& text);
// Blanks and sign normalised, "," read as the decimal point: " 1,5 " -> 1.5.
double parseDouble(const std::string& text);
float parseFloat(const std::string& text);

// Reads a float or double with the classic stream rules: the text must begin
// with a digit or a sign and be used up completely. `value` is the initial value.
template <typename T>
requires std::same_as<T, float> || std::same_as<T, double> T fromText(const std::string& text, T value);

// The sign pre-check of the unsigned reads: after leading spaces a "-" is a
// conversion error.
void rejectLeadingMinus(const std::string& text, const std::type_info& target);

// ---- Reading with a default ----

bool parseBoolOrDefault(const std::string& text, bool defaultValue);
std::int32_t parseIntOrDefault(const std::string& text, std::int32_t defaultValue);
std::int32_t parseLongOrDefault(const std::string& text, std::int32_t defaultValue);
std::int64_t parseInt64OrDefault(const std::string& text, std::int64_t defaultValue);
std::uint32_t parseUnsignedOrDefault(const std::string& text, std::uint32_t defaultValue);
std::uint64_t parseUnsigned64OrDefault(const std::string& text, std::uint64_t defaultValue);
double parseDoubleOrDefault(const std::string& text, double defaultValue);
float parseFloatOrDefault(const std::string& text, float defaultValue);

// ---- German decimal texts (never throw on bad input) ----

// The value of an integer or German decimal text ("-0,25"); 0 for any other text.
double parseGermanDecimal(const std::string& text);
// parseGermanDecimal converted to float (far beyond the float range: infinity).
float parseGermanDecimalAsFloat(const std::string& text);
// The integer part (towards zero) of an integer or German decimal text; 0 otherwise.
std::int64_t parseGermanInteger(const std::string& text);
// printf "%.*f", then "." replaced by ",": (2.5, 2) -> "2,50".
std::string formatFixed(double value, int decimals);
// "true", "yes", "ja", "ok" (any case) or "1".
bool isTrueText(const std::string& text);
// The decimal point of the process-wide locale, one character.
std::string globalDecimalPoint();

}  // namespace ravo::util
