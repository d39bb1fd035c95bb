// Field references in the module's finding texts ("$6000401/1.1$",
// "$6300002/1.1@3$": field, occurrence, row and participant) resolved as a
// host resolves them: the field's label where one is known, else its form
// line, Kennzahl and number, from a table of the fields (the command's own,
// or the one a host installs).
//
// The words: a repeated field's row (the attribute index of the full form)
// is "lfd. Nr.", as the print and the paper form number it; the occurrence
// of a data part (the attribute lfdNr) is "Exemplar"; a participant (Usb nr)
// is "Beteiligte(r)", named as the declaration gives it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "FieldInfo.h"

namespace ravo::cli {

// Where a text names a participant and a field the data type does not
// know: in the JSON report as the declaration gives them, in a line of the
// text report as its columns hold them (ColumnText.h: a text that would
// break the line or its columns is quoted).
enum class TextFor { Json, Line };

// "Umsatzsteuerpflichtige Betriebseinnahmen", or "Zeile 14, Kz 112 (6000401)";
// a repeated field adds its row ("lfd. Nr. 2"), an occurrence other than 1
// "Exemplar 2", a participant "Beteiligte(r) 3" (empty: none; any other text
// as given, "0", "-1", "x").
std::string describeField(const FieldInfo& field, int occurrence, int row, std::string_view participant);

// The same for a participant that may be given empty (none: nullopt).
std::string describeField(const FieldInfo& field, int occurrence, int row,
                          const std::optional<std::string_view>& participant, TextFor where);

// The text with every reference between dollar signs resolved: a field that
// fields finds as describeField says, a bare name ("$Copyright$") by its
// name, any other field ("$8000000/0.0$", one the data type does not know)
// by its name and the participant unknownFieldParticipant names ("$9000000/1.1@x$": "9000000,
// Beteiligte(r) x"). Text that is no reference stays as it is. A reference
// ends at the first dollar sign after it begins; where the finding's own
// participant (participant) holds a dollar sign, a reference that gives
// that participant ends after it. leftOut is the participant of a finding
// whose text leaves it out (the module's finding of a field given with an
// empty participant, "$6300001/1.1$"): a reference to a known field that
// gives no participant names it.
std::string resolveFieldReferences(std::string_view text, const FieldLookup& fields, TextFor where = TextFor::Json,
                                   const std::optional<std::string_view>& participant = std::nullopt,
                                   const std::optional<std::string_view>& leftOut = std::nullopt);

// "Beteiligte(r) 3" for the participant as the declaration gives it ("3",
// also "0", "-1" or "x"); an empty one is "Beteiligte(r) \"\"". In a line,
// a text that would break it is quoted ("Beteiligte(r) \" 3\"").
std::string participantText(std::string_view usb, TextFor where = TextFor::Json);

// The participant that a finding of a field the data type does not know
// names: none where the numbers are the module's own for such a field (it
// reports the field once, whatever rows and participants give it, at
// occurrence 0, row 0 and, in a participant's annex, participant 0), else
// the participant as given (none: nullopt).
std::optional<std::string_view> unknownFieldParticipant(int occurrence, int row,
                                                        const std::optional<std::string_view>& participant);

// "lfd. Nr. 5", the row of a repeated field.
std::string rowWord(int row);

// "Exemplar 2", the occurrence of a data part.
std::string occurrenceWord(int occurrence);

}  // namespace ravo::cli
