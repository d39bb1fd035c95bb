#pragma once

// Text operations on '/'-separated field paths, shared by the controller, the
// data-access context, the iteration and the formal check, and substrings of
// UTF-8 texts counted in code points.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kavrelrules_54_0 {

// The number of '/' in the path minus one: "/EUER/AnlEÜR801" has depth 1.
std::int32_t pathDepth(const std::string& path);
// The number of '/' in the text.
std::size_t countSlashes(const std::string& text);

// The path up to, not including, the '/' reached after depth further steps
// from the first '/' after the leading character; the whole path when a step
// finds none or the path is shorter than two characters. For
// "/EUER/AnlEÜR801/Feld": depth 0 "/EUER", 1 "/EUER/AnlEÜR801", 2 the whole path.
std::string pathPrefix(const std::string& path, std::uint64_t depth);

// The path without its first character, up to (not including) the next '/':
// "/EUER/AnlEÜR801" gives "EUER". An empty path raises std::out_of_range.
std::string firstPathComponent(const std::string& path);

// "/" followed by the text.
std::string prependSlash(std::string text);
// The path lies under the prefix: it begins with the prefix when that ends
// with '/', else with the prefix followed by '/'.
bool isUnderPath(const std::string& prefix, const std::string& path);

// The code points at positions start to start + count - 1 (from 0; the end
// saturates) of a UTF-8 text, encoded again. At the first sequence that is not
// well-formed UTF-8 the replacement character U+FFFD is appended and the
// decoding stops, so the result is always well-formed.
std::string substringByCodePoints(const std::string& text, std::uint64_t start, std::uint64_t count);

// Appends the UTF-8 form of a code point (1 to 4 bytes); a surrogate or a
// value above U+10FFFF, which have none, is written as U+FFFD.
void appendCodePoint(std::string& out, std::uint32_t codePoint);

}  // namespace kavrelrules_54_0
