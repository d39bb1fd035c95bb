#pragma once

// Reading UTF-8 texts code point by code point, as the field formats, the
// permitted-character test and the rule controller count characters.
//
// The decoding is lenient in the way lengths of field values have always been
// counted: continuation bytes are not tested for their leading bits 10, and a
// four-byte sequence above U+10FFFF is accepted. So "ok" alone does not mean
// the bytes are well-formed UTF-8. A caller that must accept only well-formed
// text, above all the permitted-character test, checks wellFormed as well:
// it is false for a continuation byte that is not one, an overlong form, a
// surrogate and a code point above U+10FFFF, so that no malformed sequence is
// ever read as a permitted character.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kavrelrules_54_0 {

// One UTF-8 sequence.
struct Utf8Sequence {
    bool ok = false;
    std::uint32_t byteCount = 0;
    std::uint32_t codePoint = 0;
    // Every continuation byte has the leading bits 10 (false when !ok).
    bool continuationBytesValid = false;
};

// One code point.
struct DecodedCodePoint {
    bool ok = false;
    std::uint32_t codePoint = 0;
    // ok, and the sequence is well-formed UTF-8: proper continuation bytes,
    // the shortest form, no surrogate, at most U+10FFFF.
    bool wellFormed = false;
};

// One UTF-8 sequence at pos:
// - pos at or past the end: pos becomes the largest size_t value, failure;
// - n = the number of leading one bits of the byte at pos; fewer than n bytes
//   left: failure, pos unchanged;
// - n = 0: the byte itself, one byte;
// - n = 1 (a continuation byte) or n > 4: failure, pos advances by 1;
// - n = 2, 3, 4: the lead byte's bits below its leading ones, then for each
//   following byte a shift by 6 and its low seven bits added by or; pos
//   advances by n.
Utf8Sequence decodeUtf8Sequence(const std::string& s, std::size_t& pos);

// One accepted code point at pos: decodeUtf8Sequence succeeded, its byte count
// is the shortest for the code point (no overlong form) and the code point is
// not a surrogate (U+D800 to U+DFFF). pos advances as decodeUtf8Sequence
// moves it, whether or not the code point is accepted.
DecodedCodePoint decodeNextCodePoint(const std::string& s, std::size_t& pos);

// The number of characters (accepted code points) of the text; a text in
// which decodeNextCodePoint fails somewhere counts its bytes.
std::size_t codePointLength(const std::string& s);

}  // namespace kavrelrules_54_0
