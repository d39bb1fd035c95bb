#pragma once

// Texts of caught exceptions for people: where the module chooses its own
// words for a failure, a library's own exception text (an allocation
// failure, a conversion error, a container's range error, C++ names) is
// replaced by a short description of what went wrong.

#include <exception>
#include <string>
#include <string_view>

namespace ravo::util {

// True when the text carries what only a program's developer reads: a C++
// qualified name ("a::b"), a standard library's or Boost's own exception
// text ("std::bad_alloc", "bad lexical cast", "basic_string::substr",
// "invalid vector subscript", "stoi") or a JSON library's exception id
// ("[json.exception.parse_error.101]").
bool quotesLibraryInternals(std::string_view text) noexcept;

// The part of the text that quotesLibraryInternals objects to (the first
// one), or an empty view.
std::string_view libraryInternalsIn(std::string_view text) noexcept;

// True when the text is one of the module's texts whose wording is fixed
// and which quote the text of a caught exception ("XML Reader: ...",
// "Fehler beim Auswerten des Test-Datums '...': ..." and the like): there
// the library's text may stand, and a host puts its own words in front.
bool quotesACaughtException(std::string_view moduleText) noexcept;

// What went wrong, in German, for a log line of the module's own wording:
// "nicht genuegend Arbeitsspeicher" for an allocation failure, "ein Wert hat
// nicht die erwartete Form" for a failed conversion or cast, the
// exception's own text when it is the module's (it quotes no library
// internals), else "interner Fehler".
std::string describeException(const std::exception& e);

}  // namespace ravo::util
