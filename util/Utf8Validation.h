#pragma once

// Well-formedness of UTF-8 over the whole Unicode range, and the characters
// that an XML 1.0 document can carry. Unlike the module's own UTF-8 functions
// (util/Utf8.h), which stop at 16-bit code points, these judge text the way
// a conforming decoder does: one to four bytes, shortest form only, no
// surrogate halves, nothing beyond U+10FFFF.

#include <cstddef>
#include <string_view>

namespace ravo::util {

inline constexpr std::size_t kWellFormed = static_cast<std::size_t>(-1);

// Byte offset where the first ill-formed sequence starts; kWellFormed when
// the whole text is well-formed UTF-8.
std::size_t findIllFormedUtf8(std::string_view text);

// Byte offset of the first character that an XML 1.0 document cannot carry
// (a control character other than tab, line feed and carriage return,
// U+FFFE, U+FFFF) or of the first ill-formed sequence; kWellFormed when
// there is none.
std::size_t findNonXmlCharacter(std::string_view text);

}  // namespace ravo::util
