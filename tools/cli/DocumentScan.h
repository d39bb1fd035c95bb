// What the command reads from a declaration before the module sees it: its
// form and the data type its transfer header names. A plain scan of the
// start tags from the top of the document, which stops at the first field;
// the module's reader parses the document itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ravo::cli {

// "reduced" when the first field-carrying element is a Vordruck (the
// reduced form groups its fields by form), else "full" (fields by number:
// Feld and Usb elements, never a Vordruck).
std::string detectForm(std::string_view xml);

// The form the document shows by its first field-carrying element, "reduced"
// or "full"; none when it has none (detectForm then answers "full").
std::optional<std::string> formShown(std::string_view xml);

// The text of the transfer header's DatenArt, trimmed, when the document
// names one before its data part (DatenTeil).
std::optional<std::string> declaredDataType(std::string_view xml);

}  // namespace ravo::cli
