#pragma once

// Free functions on byte strings (UTF-8 content, every operation bytewise).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {

// --- tests
// t is "null" or the empty text.
bool isNullText(const std::string& t);
// t begins with prefix; an empty prefix always matches.
bool startsWith(const std::string& t, const std::string& prefix);
// t ends with suffix; false when suffix is longer than t.
bool endsWith(const std::string& t, const std::string& suffix);
// The first byte is a blank or a tab; false for the empty text.
bool startsWithBlank(const std::string& t);
// The last byte is a blank or a tab; false for the empty text.
bool endsWithBlank(const std::string& t);
// The number of bytes of t equal to c.
std::size_t countChar(const std::string& t, char c);
// t is empty after trimming the blank, then the tab, then the line feed, then the carriage return.
bool isBlankText(const std::string& t);

// --- conversions
// Decimal conversion: leading white space skipped, an optional sign, digits
// up to the first other byte; 0 without digits; clamped to the 32-bit range.
std::int32_t toLong(const std::string& t);
// A copy with the ASCII letters A to Z lowered.
std::string toLowerClassic(const std::string& t);
// A copy whose first byte is lowered as by toLowerClassic.
std::string lowerFirst(const std::string& t);
// The parts of t between commas, each converted to int (an optional sign and
// digits, nothing else); boost::bad_lexical_cast for a part that does not convert.
std::vector<int> parseIntList(const std::string& t);

// --- editing
// Every occurrence of search replaced, left to right, without rescanning;
// an empty search text leaves t unchanged.
std::string replaceAllCopy(std::string t, const std::string& search, const std::string& replacement);
// A copy with every byte from changed to to.
std::string replaceChar(const std::string& t, char from, char to);
// A copy in which every byte of the set is replaced by the whole replacement text.
std::string replaceCharsOf(const std::string& t, const std::string& set, const std::string& replacement);
// t without its first and its last byte; empty when t is shorter than 2 bytes.
std::string stripFirstAndLast(const std::string& t);
// t without its leading (trailing) bytes that belong to set.
std::string trimLeft(const std::string& t, const std::string& set);
std::string trimRight(const std::string& t, const std::string& set);
// trimLeft(trimRight(t, set), set).
std::string trimText(const std::string& t, const std::string& set);
// trimText with blank, tab, line feed, vertical tab, form feed and carriage return.
std::string trimBlanks(const std::string& t);
// t escaped for an error message: control bytes as \a \b \t \n \v \f \r or
// \u00XX, the backslash and the given quote byte preceded by a backslash,
// bytes from 127 up as \u00XX.
std::string escapeText(const std::string& t, char quote);

// --- joining and splitting
std::string join(const std::vector<std::string>& parts, const std::string& separator);
std::string join(const std::vector<std::string>& parts, char separator);
// Appends the parts of t between separators to out (not cleared); empty parts
// are kept, so n separators give n + 1 parts.
void splitAtChar(const std::string& t, char separator, std::vector<std::string>& out);

}  // namespace kavrelrules_54_0
