#pragma once

// UTF-8 code points: decoding and encoding, the character table with its
// classes, case mapping and the counting of characters.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ravo::util {

// A code point of at most 16 bits. 0xFFFF doubles as "no character".
using CodePoint = std::uint16_t;
inline constexpr CodePoint kNoCharacter = 0xFFFF;

// One row of the character table.
struct CharacterInfo {
    std::uint32_t codePoint;        // 0xFFFF for a row without a character
    std::uint32_t category;         // major class; 22 for a row without a character
    std::uint32_t subCategory;      // minor class; 6 upper case, 7 lower case
    std::uint16_t latin9Code;       // byte in ISO 8859-15, 0 when none
    std::uint16_t permitted;        // 1 when in the permitted set
    std::uint16_t otherCase;        // case counterpart, 0 when none
    std::uint8_t decomposition[6];  // canonical decomposition in UTF-8, zero-padded
};
static_assert(sizeof(CharacterInfo) == 24);

// Character classes (category, subCategory).
namespace charclass {
inline constexpr std::uint32_t kControl = 0;
inline constexpr std::uint32_t kNumber = 2;
inline constexpr std::uint32_t kPunctuation = 4;
inline constexpr std::uint32_t kLetter = 5;
inline constexpr std::uint32_t kSymbol = 8;
inline constexpr std::uint32_t kSeparator = 14;
inline constexpr std::uint32_t kMark = 20;
inline constexpr std::uint32_t kNone = 22;
inline constexpr std::uint32_t kUpperCase = 6;
inline constexpr std::uint32_t kLowerCase = 7;
}  // namespace charclass

// ---- Decoding and encoding ----

// Reads the code point starting at byte `pos` and moves `pos` behind it.
// Bytes that do not form a sequence of one to three bytes give 0xFFFF and move
// `pos` by one; at or beyond the end `pos` becomes -1 and the result is 0xFFFF.
CodePoint decodeUtf8CodePoint(std::ptrdiff_t& pos, const std::string& text);

// Writes the code point as 1, 2 or 3 UTF-8 bytes.
void utf8(std::ostream& out, CodePoint codePoint);
std::string utf8(CodePoint codePoint);

// Position behind the code point at `pos`, judged by its lead byte alone; -1
// when `pos` is not inside the text.
std::ptrdiff_t nextCodePointPosition(std::ptrdiff_t pos, const std::string& text);

// Start of the code point that ends just before `pos` (-1 = end of the text);
// -1 for `pos` 0 or an empty text.
std::ptrdiff_t previousCodePointStart(std::ptrdiff_t pos, const std::string& text);

// True when the text consists of well-formed one- to three-byte sequences.
// `pos` receives the offending byte, or the last byte when the end was reached
// (-1 for an empty text).
bool isValidUtf8(const std::string& text);
bool isValidUtf8(const std::string& text, std::ptrdiff_t& pos);

// ---- Counting and cutting ----
// Cutting keeps a byte sequence that cannot be decoded (a four-byte sequence,
// or a single invalid byte) whole: it is one character and is kept byte for
// byte.

// Number of code points; the byte length when the text holds a sequence
// that cannot be decoded; 0 for "".
std::size_t utf8Length(const std::string& text);
std::size_t codePointCount(const std::string& text);
std::string firstCodePoints(const std::string& text, std::size_t n);
std::string lastCodePoints(const std::string& text, std::size_t n);
std::string dropFirstCodePoints(const std::string& text, std::size_t n);
std::string dropLastCodePoints(const std::string& text, std::size_t n);
std::string takeFirstCodePoints(std::string& text, std::size_t n);
std::string takeLastCodePoints(std::string& text, std::size_t n);
// Byte position of `search` within firstCodePoints(text, n); 0 for an empty
// search; -1 for an empty text, n == 0 or no occurrence.
std::ptrdiff_t findInFirstCodePoints(const std::string& text, const std::string& search, std::size_t n);
std::string padLeft(const std::string& text, std::size_t width, CodePoint fill);
std::string padRight(const std::string& text, std::size_t width, CodePoint fill);

// ---- Sets of code points (the set given as UTF-8 text; byte positions; -1 none) ----

std::ptrdiff_t findFirstOf(const std::string& text, const std::string& set, std::ptrdiff_t start = 0);
std::ptrdiff_t findFirstNotOf(const std::string& text, const std::string& set, std::ptrdiff_t start = 0);
std::ptrdiff_t findLastOf(const std::string& text, const std::string& set, std::ptrdiff_t start = 0);
std::ptrdiff_t findLastNotOf(const std::string& text, const std::string& set, std::ptrdiff_t start = 0);
std::vector<std::string> split(const std::string& text, const std::string& set);
void removeCodePoints(std::string& text, const std::string& set);
std::string removeCodePointsCopy(const std::string& text, const std::string& set);
// Returns the part behind the last code point of `set` and cuts `text` to the
// part before it; without one returns the whole text and clears `text`.
std::string takeAfterLast(std::string& text, const std::string& set);

// ---- Filters ----

std::string keepAsciiLettersAndDigits(const std::string& text);
std::string keepLettersDigitsAndUmlauts(const std::string& text);
std::string keepDigits(const std::string& text);

// ---- Character table and case ----

// The row of the code point; the row with codePoint 0xFFFF when the code point
// is not in the repertoire.
const CharacterInfo& characterInfo(CodePoint codePoint);

// The whole table (rows 0-511 by code point, then the list from U+0200 up,
// then the terminator row).
const CharacterInfo* characterTable() noexcept;
std::size_t characterTableSize() noexcept;

std::string toUpperCase(const std::string& text);
std::string toLowerCase(const std::string& text);

// True when every character is permitted. With `useTable` false the
// byte-sequence recogniser decides (base letters with combining marks pass);
// with `useTable` true the character table decides and `pos` receives the
// start of the first failing code point (-1 when none).
bool isPermittedText(const std::string& text, bool useTable);
bool isPermittedText(const std::string& text, bool useTable, std::ptrdiff_t& pos);

// -1 when every code point is permitted (tab, line feed and carriage return
// too when `allowControls` is set); otherwise the byte position just behind
// the first code point that fails, or behind the first byte of the first
// sequence that cannot be decoded.
std::ptrdiff_t findFirstInvalidCharacter(const std::string& text, bool allowControls);

// Diagnostic listing of the table index, sixteen entries to a line.
void printCharacterTableIndex(std::ostream& out);

}  // namespace ravo::util
