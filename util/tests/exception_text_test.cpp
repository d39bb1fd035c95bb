// Texts of caught exceptions for people: library internals are found in a
// text, and an exception is described without them.

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/lexical_cast.hpp>
#include <functional>
#include <stdexcept>
#include <string>

#include "util/ExceptionText.h"
#include "util/RavoException.h"

namespace {

using ravo::util::describeException;
using ravo::util::libraryInternalsIn;

// A qualified name is returned whole, up to the punctuation behind it: the first row stops before
// ": kaputt". A double colon counts only with a name directly on both sides, which is why
// "12::30", "::x" and "a:: b" are left alone.
TEST(ExceptionText, FindsTheFirstLibraryInternalOfAText) {
    struct Case {
        const char* text;
        // Empty where the text contains no library internal.
        const char* found;
    };
    const Case cases[] = {
        {"Unerwartete Ausnahme in ravo::euer::EUERDataProcessingService::process: kaputt",
         "ravo::euer::EUERDataProcessingService::process"},
        {"XML Reader: std::bad_alloc", "std::bad_alloc"},
        {"bad lexical cast: source type value could not be interpreted as target", "bad lexical cast"},
        {"host profile: [json.exception.parse_error.101] parse error", "[json.exception."},
        {"basic_string::substr: __pos (which is 5) > this->size() (which is 2)", "basic_string::substr"},
        {"vector::_M_range_check: __n (which is 5) >= this->size() (which is 2)", "vector::_M_range_check"},
        {"invalid vector subscript", "invalid vector subscript"},
        {"Fehler: invalid stoi argument", "stoi"},
        // The module's own texts, with the punctuation they carry.
        {"Nutzdatenticket A:1 kommt mehrfach vor", ""},
        {"Feld '$6000401/1.1$': Geldbetraege", ""},
        {"Zeit 12::30 und ::x und a:: b", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(libraryInternalsIn(c.text), c.found);
        // The yes-or-no form has to agree with the search, so its expectation is derived from the
        // same row.
        EXPECT_EQ(ravo::util::quotesLibraryInternals(c.text), *c.found != '\0');
    }
}

// Recognition rests on the module's own wording around the quoted text. The date message contains
// no qualified name that could give it away.
TEST(ExceptionText, KnowsTheModulesTextsThatQuoteACaughtException) {
    EXPECT_TRUE(ravo::util::quotesACaughtException("XML Reader: std::bad_alloc"));
    EXPECT_TRUE(ravo::util::quotesACaughtException(
        "Fehler beim Auswerten des Test-Datums 'x': Month number is out of range 1..12"));
    EXPECT_TRUE(ravo::util::quotesACaughtException("Fehler beim Schreiben der NDS-XML: IIdentifier indices"));
    EXPECT_FALSE(ravo::util::quotesACaughtException("Unerwartete Ausnahme beim Lesen der Erklaerung: intern"));
    // A foreign reason after a colon is not enough; "Disk full" may be shown as it is.
    EXPECT_FALSE(ravo::util::quotesACaughtException("PDF-Datei 'a.pdf' kann nicht geschrieben werden: Disk full"));
    // The known words do not count when a blank precedes them and nothing is quoted after them.
    EXPECT_FALSE(ravo::util::quotesACaughtException(" XML Reader: "));
}

// Memory shortage and failed casts get a sentence of their own, other library texts and empty ones
// become "interner Fehler", and the module's own messages pass unchanged.
TEST(ExceptionText, DescribesAnExceptionWithoutItsLibrarysText) {
    struct Case {
        const char* name;
        // Really throwing, instead of passing an object, lets the library supply its own
        // exception. The text for the substr row differs between standard libraries, yet its
        // description must not.
        std::function<void()> raise;
        const char* text;
    };
    const Case cases[] = {
        {"AllocationFailure", [] { throw std::bad_alloc(); }, "nicht genuegend Arbeitsspeicher"},
        {"LexicalCast", [] { static_cast<void>(boost::lexical_cast<int>(std::string("x"))); },
         "ein Wert hat nicht die erwartete Form"},
        {"AnyCast", [] { static_cast<void>(boost::any_cast<int>(boost::any(std::string()))); },
         "ein Wert hat nicht die erwartete Form"},
        {"RangeErrorOfTheLibrary", [] { static_cast<void>(std::string("ab").substr(5)); }, "interner Fehler"},
        {"EmptyText", [] { throw std::runtime_error(""); }, "interner Fehler"},
        {"ModuleText", [] { throw std::runtime_error("Der Validator liefert keine Metadaten"); },
         "Der Validator liefert keine Metadaten"},
        {"ModuleException", [] { throw ravo::exception::RavoException("intern"); }, "intern"},
    };
    for (const Case& c : cases) {
        // Several rows expect the same description, so the name is needed to tell which one
        // failed.
        SCOPED_TRACE(c.name);
        try {
            c.raise();
            // Without this, a row whose call returns normally would pass unnoticed.
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::exception& e) {
            // The exception arrives as a reference to its base class, so describeException can
            // still tell the actual type.
            EXPECT_EQ(describeException(e), c.text);
        }
    }
}

}  // namespace
