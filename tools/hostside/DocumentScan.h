// What the command reads from a declaration before the module sees it: its
// form, the data type its transfer header names and whether it holds a
// declaration at all. A plain scan of the start tags from the top of the
// document (in UTF-16 and UTF-32 too), which stops at the first field or the
// declaration; the module's reader parses the document itself.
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

// Where the document's declaration stands: in its transfer envelope (a
// Jahressteuererklaerung after the start of a Nutzdaten after the start of
// a Nutzdatenblock), where alone the module's reader looks for one; outside
// it (a Jahressteuererklaerung as the root, in a Nutzdatenblock without
// Nutzdaten, ...: a document of the declaration part alone); or nowhere (an
// HTML page, "<a/>"). Without the envelope the reader finds no declaration
// and reads an empty one, or refuses the first field it meets. The scan
// stops at a Jahressteuererklaerung in the envelope.
enum class DeclarationPlace { InEnvelope, OutsideEnvelope, None };

DeclarationPlace declarationPlace(std::string_view xml);

}  // namespace ravo::cli
