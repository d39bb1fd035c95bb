#pragma once

// The attributes of a layout element as the engine reads them: each key the
// engine knows is looked up once per document, a literal number or flag is
// read then, and a text with references is parsed then; what depends on the
// values of the walk is left for every use.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "EngineClasses.h"

namespace ravo::print2::detail {

// The keys of the attributes the engine reads: the numbers first.
enum class Attr : std::uint8_t {
    xpos,
    ypos,
    xpos2,
    ypos2,
    breite,
    hoehe,
    platzDavor,
    platzDanach,
    linienstaerke,
    fontgroesse,
    rand,
    winkel,
    randOben,
    randUnten,
    randLinks,
    randRechts,
    duplexVerschiebung,
    hoeheMax,
    fontgroesseMin,
    abstandKopf,
    inhalt,  // the first key that is no number
    druckbereich,
    spalte,
    ausrichtung,
    zuBreit,
    zuHoch,
    zusammenMit,
    seitenvariable,
    farbe,
    fuellfarbe,
    titel,
    autor,
    betreff,
    nr,
    druckAbsolut,
    istStatischeAusgabe,
    fett,
    rahmen,
    textumbruch,
    ignoriereKeinInhalt,
    imKopf,
    unterstrichen,
    ohneRahmen,
    fortsetzung,
    count
};

[[nodiscard]] std::string_view attrName(Attr key);

// "ja", "true" and "1" are yes.
[[nodiscard]] bool isYes(const std::string& text);

// A number of the template, trimmed, with a decimal comma; blank gives `fallback`. Refuses anything else.
double parseNumber(std::string text, std::string_view key, double fallback, int line);

struct AttributeSlot {
    enum class Number : std::uint8_t { Absent, Blank, Literal, Invalid, WithReferences };
    const std::string* text = nullptr;  // null: the element has no such attribute
    bool references = false;            // the text holds '$'
    bool yes = false;                   // a text without references that says yes
    Number number = Number::Absent;     // for the keys of numbers
    double value = 0.0;                 // a literal number
    ParsedReferences parsed;            // a text with references
    // The number a text with references gave last, with the text it resolved to: the same values give the
    // same number, which is not read again.
    mutable std::string lastResolved;
    mutable double lastValue = 0.0;
    mutable bool remembered = false;
};

struct ElementAttributes {
    std::array<AttributeSlot, static_cast<std::size_t>(Attr::count)> slots;
    bool contentTemplate = false;  // "inhalt" holds "${": a text to resolve, not the name of a value
    bool literalStyle = false;     // no attribute but "inhalt" holds references

    [[nodiscard]] const AttributeSlot& operator[](Attr key) const { return slots[static_cast<std::size_t>(key)]; }
};

ElementAttributes readElementAttributes(const std::map<std::string, std::string, std::less<>>& attributes, int line);

}  // namespace ravo::print2::detail
