/*
 * Decides whether an exception's text is fit for people and chooses a German phrase where it is
 * not. describeException goes by the exception's type first, then searches its text for known
 * library markers and C++ qualified names, with a general phrase as the last resort. The check for
 * fixed module prefixes stands apart from this and looks only at the start of a text.
 */
#include "util/ExceptionText.h"

#include <array>
#include <new>
#include <typeinfo>

namespace ravo::util {
namespace {

// Texts of the standard library, Boost and the JSON library that name their
// own functions or types, as they appear in their exceptions' what().
constexpr std::array<std::string_view, 14> kLibraryTexts = {
    "std::",
    "bad_alloc",
    "bad lexical cast",
    "bad_any_cast",
    "bad any_cast",
    "bad_cast",
    "basic_string",
    "vector::",
    "_M_",
    "[json.exception.",
    "invalid vector subscript",
    "stoi",
    "stoul",
    "bad_function_call",
};

// The module's fixed texts that go on with the text of a caught exception.
constexpr std::array<std::string_view, 12> kQuotingTexts = {
    "XML Reader: ",
    "Exception in ",
    "Fehler beim Schreiben der NDS-XML: ",
    "Aufruf des Validators scheiterte: ",
    "Unerwarteter Fehler in Validator_ravo_77_2016::checkAll(): ",
    "Unerwarteter Fehler beim Zugriff auf die Meta-Informationen zu ",
    "Fehler beim Auswerten des Test-Datums '",
    "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: ",
    "Es trat ein Fehler beim Auswerten der Datenpr",
    "Die Daten im Element <SchluesselRueckuebermittlung> liegen nicht in einer gueltigen Base64-Kodierung vor: ",
    "Meta-Informationen zum Feld ",
    "Es liegen keine entsprechenden Meta-Informationen zum Feld ",
};

// Plain ASCII ranges keep the answer independent of the locale; bytes of umlauts count as
// separators.
bool isNameChar(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// "name::name": a C++ qualified name (names begin with a letter or "_").
std::string_view qualifiedNameIn(std::string_view text) noexcept {
    for (std::size_t at = text.find("::"); at != std::string_view::npos; at = text.find("::", at + 2)) {
        if (at == 0 || !isNameChar(text[at - 1])) continue;
        if (at + 2 >= text.size() || !isNameChar(text[at + 2])) continue;
        std::size_t begin = at;
        while (begin > 0 && isNameChar(text[begin - 1])) --begin;
        if (text[begin] >= '0' && text[begin] <= '9') continue;  // "12::30" names nothing
        std::size_t end = at + 2;
        // Takes further "::" parts along, so "a::b::c" is returned whole. Near the end compare
        // sees a shorter piece and reports a mismatch, so it does not read past the text.
        while (end < text.size() && (isNameChar(text[end]) || text.compare(end, 2, "::") == 0)) {
            end += text.compare(end, 2, "::") == 0 ? 2 : 1;
        }
        return text.substr(begin, end - begin);
    }
    return {};
}

}  // namespace

// Returns a view into the caller's text, which must outlive it.
std::string_view libraryInternalsIn(std::string_view text) noexcept {
    std::size_t first = std::string_view::npos;
    std::string_view found;
    for (const std::string_view marker : kLibraryTexts) {
        const std::size_t at = text.find(marker);
        // A marker that is absent gives npos, the largest value, so it cannot pass this test and
        // reach substr.
        if (at < first) {
            first = at;
            found = text.substr(at, marker.size());
        }
    }
    const std::string_view name = qualifiedNameIn(text);
    // Both views share one buffer, so the pointer difference is the name's position. A tie goes to
    // the name: "std::bad_alloc" matches the marker "std::" at 0, but the full name is returned.
    if (!name.empty() && static_cast<std::size_t>(name.data() - text.data()) <= first) return name;
    return found;
}

bool quotesLibraryInternals(std::string_view text) noexcept { return !libraryInternalsIn(text).empty(); }

bool quotesACaughtException(std::string_view moduleText) noexcept {
    for (const std::string_view prefix : kQuotingTexts) {
        // substr shortens itself to the text's length, so a text shorter than the prefix simply
        // compares unequal.
        if (moduleText.substr(0, prefix.size()) == prefix) return true;
    }
    return false;
}

std::string describeException(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return "nicht genuegend Arbeitsspeicher";
    // Also covers boost::bad_lexical_cast and std::bad_any_cast, which derive from std::bad_cast.
    if (dynamic_cast<const std::bad_cast*>(&e) != nullptr) return "ein Wert hat nicht die erwartete Form";
    const char* text = e.what();
    // The null test must come first, because building a string_view from a null pointer is
    // undefined.
    if (text == nullptr || *text == '\0' || quotesLibraryInternals(text)) return "interner Fehler";
    return text;
}

}  // namespace ravo::util
