#pragma once

// Character-wise reading of UTF-8 text shared by the text utilities.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ravo::util::detail {

// One character of a text: a decoded code point of one to three bytes, or a
// byte sequence that cannot be decoded. A well-formed four-byte sequence is
// one undecodable character of four bytes; any other undecodable byte is one
// character of its own. Undecodable characters are kept byte for byte, never
// match a set of code points and are never blanks.
struct Utf8Char {
    std::uint16_t codePoint;  // valid only when `decoded`
    std::size_t length;       // bytes, at least 1
    bool decoded;
};

// Reads the character starting at `pos` (pos < text.size()).
Utf8Char readChar(const std::string& text, std::size_t pos);

// Appends the character at `pos` of `text` to `out`: re-encoded when decoded,
// its bytes as they stand otherwise.
void appendChar(std::string& out, const std::string& text, std::size_t pos, const Utf8Char& ch);

}  // namespace ravo::util::detail
