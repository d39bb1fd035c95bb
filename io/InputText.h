#pragma once

// What the reader entry learns about the input bytes before the parser sees
// them: the length of a byte-order mark (the parser counts its source offsets
// behind it), whether the parser decodes the bytes as UTF-8, and the line and
// column of a byte offset for messages.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ravo::zal2 {

// 3 for the UTF-8 mark, 2 for a UTF-16 mark of either byte order, 4 for a
// UCS-4 mark; 0 without one.
std::size_t byteOrderMarkLength(std::string_view input);

// True when the parser reads the input as UTF-8: a UTF-8 mark, or neither a
// mark nor first bytes of a 16- or 32-bit or an EBCDIC form, and no XML
// declaration that names an 8-bit encoding other than UTF-8.
bool isReadAsUtf8(std::string_view input);

struct TextPosition {
    std::uint64_t line;
    std::uint64_t column;
};

// Line and column (both from 1, columns in characters) of the byte at
// `offset` of a UTF-8 input. Line ends are LF, CR LF and a lone CR; a UTF-8
// mark takes no column.
TextPosition positionOf(std::string_view input, std::size_t offset);

// Where the prolog of the input (what stands before its first element)
// holds a document type declaration: the position of its "<!DOCTYPE"; none
// when it has none. The input is read in the width and byte order that its
// mark or first bytes show (8-, 16- or 32-bit units); an EBCDIC input is not
// looked into.
bool findDocumentTypeDeclaration(std::string_view input, TextPosition& position);

// A 16- or 32-bit input (by its mark or its first bytes) whose XML
// declaration names an 8-bit encoding: the parser would switch to that
// encoding behind the declaration and meet bytes that are not in it.
struct EncodingMismatch {
    std::string bytesForm;  // "UTF-16LE", "UTF-16BE", "UCS-4LE" or "UCS-4BE"
    std::string declared;   // the name as the declaration writes it
    TextPosition behind;    // the position behind the declaration
};

// The mismatch, when there is one.
std::optional<EncodingMismatch> findNarrowEncodingOfWideInput(std::string_view input);

}  // namespace ravo::zal2
