#pragma once

// The key texts that the iterator attendants print in place of coded values:
// the legal forms of a business and the religion keys, whose texts depend on
// the assessment year, and the field that holds the free text of the religion
// key 10.

#include <string>

namespace ravo::print2::keytexts {

// The text printed for an unknown key.
inline constexpr const char* kSchluesselUnbekannt = "Schlüssel unbekannt";

// The legal form of the code; "Schlüssel unbekannt" for a code without a row.
std::string rechtsformText(int code);

// The religion text of a two-digit key ("01" to "29", compared as text) in the
// assessment year; "Schlüssel unbekannt" for another key or one without a text
// in that year. Key 10 has no text of its own (its companion field's value is
// printed); this answers "Schlüssel unbekannt" for it.
std::string religionText(const std::string& key, int year);

// The number of the field holding the free text of a religion field's key 10:
// the religion field's number plus 20 for the 26 religion fields that have
// one, else the empty text.
std::string freeReligionFieldNumber(const std::string& religionFieldNumber);

}  // namespace ravo::print2::keytexts
