// The tables of this file are laid out by hand, one row per case.
// clang-format off
#include "util/NameNormalizer.h"

#include <array>

#include "util/TextUtil.h"
#include "util/Utf8.h"

namespace ravo::util {

namespace {

// Words that name the kind of firm or body; applied in this order, because
// several entries contain others.
const std::array<const char*, 68> kFirmWords = {
    "& PARTNER", "& SÖHNE", "AKTIENGESELLSCHAFT", "ARBEITSGEMEINSCHAFT", "ARCHITEKTENGEMEINSCHAFT", "ARGE",
    "AUTOHAUS", "BAVARIA", "BGB-GESELLSCHAFT", "DRES.", "DR.", "ERBENGEMEINSCHAFT", "FIRMA", "FONDS", "FOND",
    "GBR", "GDBR", "GEBR.", "GEBRÜDER", "GEMEINDE", "GMBH & CO KG", "GMBH", "GRUNDSTÜCKSGEMEINSCHAFT",
    "HAUSGEMEINSCHAFT", "HAUSVERWALTUNG", "IMMOBILIENFOND", "IMMOBILIENGESELLSCHAFT", "KANZLEI", "KG",
    "KLINIKUM", "LABORGEMEINSCHAFT", "MARKT", "MIETPOOLGESELLSCHAFT", "MODERNISIERUNG", "NORDBAYERISCHE",
    "NORDDEUTSCHE", "OBJEKTGESELLSCHAFT", "RADIO", "SANIERUNGSOBJEKT", "SANIERUNG", "SOZIETÄT", "STADT",
    "STEUERBERATER", "STEUERBERATUNGSGESELLSCHAFT", "STUDIO", "SÜDBAYERISCHE", "SÜDDEUTSCHE", "SÜDMILCH",
    "TERRAPLAN", "TERRA", "THESAURUS", "UNIVERSAL", "UNIVERSA", "UNI", "VEREIN DER", "VEREIN FÜR", "VERLAG",
    "VERMIETUNGSPOOL", "VERMÖGENSVERWALTUNG", "VERWALTUNGSGESELLSCHAFT", "WOHNBAU",
    "WOHNUNGSEIGENTÜMERGEMEINSCHAFT", "WOHNUNGSEIGENTÜMER-GEMEINSCHAFT", "ZWECKBAU", "ZWECKVERBAND", "AG",
    "BAYERISCHE", "GEMEINSCHAFT",
};

// Tests one byte of text that is already in capitals. Y counts as a consonant, which lets the "Y"
// put in for "SCH" reach the code. The bytes of multi-byte characters such as "Ö" match neither
// this test nor isVowel, so they drop out.
bool isConsonant(char c) {
    switch (c) {
        case 'B': case 'C': case 'D': case 'F': case 'G': case 'H': case 'J': case 'K': case 'L': case 'M':
        case 'N': case 'P': case 'Q': case 'R': case 'S': case 'T': case 'V': case 'W': case 'X': case 'Y':
        case 'Z':
            return true;
        default:
            return false;
    }
}

bool isVowel(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

}  // namespace

// With length 6, "Schmidt GmbH" loses its firm word, becomes "YMIDT", gives the consonants "YMDT",
// then "YMDTI" and at last "YMDTIX".
std::string normalizeName(std::string name, std::uint32_t length) {
    std::string text = toUpperCase(name);
    for (const char* word : kFirmWords) {
        // A word is also cut out from inside a name: "HAGEN" loses "AG". The blank left in its
        // place keeps the two remaining ends from joining into another listed word.
        text = replaceAll(text, word, " ");
    }
    // These characters go only after the word pass, since entries such as "DR." and "GMBH & CO KG"
    // need them to match.
    text = removeCodePoint(text, ' ');
    text = removeCodePoint(text, '-');
    text = removeCodePoint(text, '.');
    text = replaceAll(text, "SCH", "Y");

    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (isConsonant(c)) {
            result += c;
        }
    }
    // Every vowel is added even when fewer are needed: "MEIER" with length 4 becomes "MREIE", and
    // the final resize cuts it to "MREI".
    if (result.size() < length) {
        for (auto it = text.rbegin(); it != text.rend(); ++it) {
            if (isVowel(*it)) {
                result += *it;
            }
        }
    }
    if (result.size() < length) {
        result.append(length - result.size(), 'X');
    }
    result.resize(length);
    return result;
}

}  // namespace ravo::util
