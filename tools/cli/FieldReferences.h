// Field references in the module's finding texts ("$6000401/1.1$",
// "$6300002/1.1@3$": field, occurrence, row and participant) resolved as a
// host resolves them: the field's label where one is known, else its form
// line, Kennzahl and number.
#pragma once

#include <string>
#include <string_view>

#include "FieldTable.h"

namespace ravo::cli {

// "Umsatzsteuerpflichtige Betriebseinnahmen", or "Zeile 14, Kz 112 (6000401)";
// a repeated field adds its row ("Index 2", the attribute index of the full
// form), an occurrence other than 1 "lfd. Nr. 2" (the attribute lfdNr), a
// participant's field "Beteiligte(r) 3" (participant 0 or below: none).
std::string describeField(const FieldInfo& field, int occurrence, int row, int participant);

// The text with every reference between dollar signs resolved: a known
// field as describeField says, a bare name ("$Copyright$") and a field the
// data type does not know ("$8000000/0.0$") by its name. Text that is no
// reference stays as it is.
std::string resolveFieldReferences(std::string_view text);

// "Beteiligte(r) 3" for a participant number text ("3"); empty for an empty,
// non-numeric or non-positive one.
std::string participantText(std::string_view usb);

}  // namespace ravo::cli
