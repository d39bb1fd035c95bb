/*
 * Reads the attribute map of an element into one slot per Attr key, so that literal texts are
 * interpreted once. A text holding '$' is parsed into segments for later resolution, and any other
 * text is tested for yes and, for the numeric keys, read through parseNumber. A malformed literal
 * is recorded in its slot instead of ending the reading. The slots point into the map passed in,
 * which must therefore outlive the result.
 */
#include "ElementAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "EngineFailure.h"

namespace ravo::print2::detail {

namespace {

// Indexed by the value of Attr, so the order must match the enum exactly. A missing entry would
// still compile and leave an empty name at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(Attr::count)> kNames = {
    "xpos",
    "ypos",
    "xpos2",
    "ypos2",
    "breite",
    "hoehe",
    "platzDavor",
    "platzDanach",
    "linienstaerke",
    "fontgroesse",
    "rand",
    "winkel",
    "randOben",
    "randUnten",
    "randLinks",
    "randRechts",
    "duplexVerschiebung",
    "hoeheMax",
    "fontgroesseMin",
    "abstandKopf",
    "inhalt",
    "druckbereich",
    "spalte",
    "ausrichtung",
    "zuBreit",
    "zuHoch",
    "zusammenMit",
    "seitenvariable",
    "farbe",
    "fuellfarbe",
    "titel",
    "autor",
    "betreff",
    "nr",
    "druckAbsolut",
    "istStatischeAusgabe",
    "fett",
    "rahmen",
    "textumbruch",
    "ignoriereKeinInhalt",
    "imKopf",
    "unterstrichen",
    "ohneRahmen",
    "fortsetzung",
};

}  // namespace

std::string_view attrName(Attr key) { return kNames[static_cast<std::size_t>(key)]; }

bool isYes(const std::string& text) { return text == "ja" || text == "true" || text == "1"; }

double parseNumber(std::string text, std::string_view key, double fallback, int line) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return fallback;
    text = text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
    // With "1.234,5" this gives "1.234.5"; strtod stops at the second point, so the end check
    // below refuses it.
    std::replace(text.begin(), text.end(), ',', '.');
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be consumed, so "12mm" fails; 10000 itself still passes.
    if (text.size() > 32 || end != text.c_str() + text.size() || !std::isfinite(value) || std::fabs(value) > 10000.0) {
        fail(std::string("ungueltiger Zahlenwert '") + text + "' im Attribut '" + std::string(key) + "'", line);
    }
    return value;
}

ElementAttributes readElementAttributes(const std::map<std::string, std::string, std::less<>>& attributes, int line) {
    ElementAttributes read;
    read.literalStyle = true;
    for (std::size_t at = 0; at < read.slots.size(); ++at) {
        const auto key = static_cast<Attr>(at);
        AttributeSlot& slot = read.slots[at];
        const auto it = attributes.find(kNames[at]);
        if (it == attributes.end()) continue;
        const std::string& text = it->second;
        slot.text = &text;
        slot.references = text.find('$') != std::string::npos;
        if (slot.references) {
            slot.parsed = parseReferences(text);
            // References in the content do not affect the style, so this key is left out.
            if (key != Attr::inhalt) read.literalStyle = false;
        } else {
            slot.yes = isYes(text);
        }
        // Relies on the enum listing every numeric key before inhalt.
        if (key < Attr::inhalt) {
            using Number = AttributeSlot::Number;
            if (slot.references) {
                slot.number = Number::WithReferences;
            } else if (text.find_first_not_of(" \t") == std::string::npos) {
                slot.number = Number::Blank;
            } else {
                try {
                    slot.value = parseNumber(text, kNames[at], 0.0, line);
                    slot.number = Number::Literal;
                } catch (...) {
                    slot.number = Number::Invalid;  // refused at every use
                }
            }
        }
    }
    // Stricter than the slot's references flag: "5 $" sets that flag but is no template.
    read.contentTemplate =
        read[Attr::inhalt].text != nullptr && read[Attr::inhalt].text->find("${") != std::string::npos;
    return read;
}

}  // namespace ravo::print2::detail
