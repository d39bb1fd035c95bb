// Why the module's reader refused a declaration, told from its status and
// its text: the document is no well-formed XML, it is XML but no declaration
// of this data type in either form, or its content breaks a rule of the
// format (a field given twice, a field without an attribute it needs, an
// index that is no number, a header field outside the header's one place, a
// second data block).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ravo::cli {

enum class ReadFault { NotWellFormed, NotADeclaration, Content };

// The kind of the reader's refusal with that status and text ("XML Reader:
// Zeile 3 (Spalte 9): Feld 6000401 lfdNr 1 Index 1 doppelt vorhanden").
ReadFault readFaultOf(std::uint32_t status, std::string_view text);

// The command's line on the refusal: "the declaration \"d.xml\" is not
// well-formed XML", and so on.
std::string readFaultLine(ReadFault fault, const std::string& path);

// Whether the reader refused a field whose attributes it did not read ("lfdNr
// in Feld  nicht numerisch", without the field's number): it reads them only
// in the declaration, so a document whose declaration stands outside its
// transfer envelope (DocumentScan.h) is refused so at its first field.
bool refusesAFieldUnread(std::uint32_t status, std::string_view text);

}  // namespace ravo::cli
