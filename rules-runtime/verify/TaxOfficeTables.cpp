/*
 * Supplies the built-in tax-office numbers, the translation of pattern shorthand and display
 * layouts into regular expressions, and the arithmetic of the check-digit methods. The tax offices
 * are written as compact ranges and expanded into sets on first use, after which lookups read the
 * finished table. The check-digit functions keep no state: they weight the digits with the given
 * factors, add them up and compare the remainder with the expected digit. SteuernummerVerifier
 * picks one of them by the name in the reference data and builds its display patterns from
 * layoutPatternText.
 */
#include "rules-runtime/verify/TaxOfficeTables.h"

#include <array>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace kavrelrules_54_0 {

const std::string kLaenderkuerzelNW = "NW";
const std::string kLaenderkuerzelSH = "SH";

// The numbers for "NW" and "BY" are the single digits 5 and 9, whereas the tax-office rows below
// use 51 to 53 and 91 to 92. These two values therefore find no row there; the other fourteen do.
const std::map<std::string, std::int32_t>& laenderTabelle() {
    static const std::map<std::string, std::int32_t> table = {
        {"BW", 28}, {"BY", 9}, {"BE", 11}, {"BB", 30}, {"HB", 24}, {"HH", 22}, {"HE", 26}, {"MV", 40},
        {"NI", 23}, {"NW", 5}, {"RP", 27}, {"SL", 10}, {"SN", 32}, {"ST", 31}, {"SH", 21}, {"TH", 41}};
    return table;
}

namespace {

// One closed range of tax-office numbers (a single number has first == last).
struct Bereich {
    std::int32_t first;
    std::int32_t last;
};

// The tax offices of one Bundeslandnummer. The numbers in its ranges begin with the row's own two
// digits, and the ranges are ascending without overlap.
struct Zeile {
    std::int32_t bundeslandnummer;
    std::vector<Bereich> bereiche;
};

// The rows of the built-in table, in the order of their Bundeslandnummer.
const std::array<Zeile, 19>& finanzamtsZeilen() {
    // The array size must grow with the rows. If fewer rows than 19 are given, C++ fills up with
    // rows of number 0 and no ranges; more do not compile.
    static const std::array<Zeile, 19> rows = {{
        {10, {{1010, 1010}, {1055, 1055}, {1060, 1060}}},
        {11, {{1100, 1114}, {1116, 1127}, {1129, 1137}, {1139, 1190}, {1192, 1199}}},
        {21, {{2171, 2192}}},
        {22, {{2216, 2216}}},
        {23,
         {{2313, 2323},
          {2326, 2331},
          {2333, 2336},
          {2338, 2338},
          {2340, 2341},
          {2343, 2361},
          {2363, 2370},
          {2375, 2376},
          {2378, 2379},
          {2388, 2388}}},
        {24, {{2457, 2457}, {2477, 2477}}},
        {26, {{2601, 2647}}},
        {27,
         {{2701, 2702},
          {2706, 2706},
          {2708, 2710},
          {2719, 2719},
          {2722, 2724},
          {2726, 2727},
          {2729, 2732},
          {2735, 2735},
          {2740, 2744}}},
        {28,
         {{2801, 2801},
          {2804, 2812},
          {2814, 2816},
          {2818, 2823},
          {2830, 2859},
          {2861, 2865},
          {2869, 2871},
          {2874, 2874},
          {2876, 2891},
          {2899, 2899}}},
        {30, {{3046, 3046}, {3048, 3053}, {3056, 3057}, {3061, 3062}, {3064, 3065}}},
        {31, {{3102, 3103}, {3105, 3108}, {3110, 3110}, {3112, 3112}, {3114, 3119}}},
        {32,
         {{3202, 3202},
          {3204, 3204},
          {3207, 3210},
          {3213, 3214},
          {3217, 3218},
          {3220, 3220},
          {3222, 3224},
          {3227, 3228},
          {3232, 3232},
          {3236, 3239}}},
        {40, {{4072, 4072}, {4075, 4075}, {4079, 4082}, {4084, 4084}, {4086, 4087}, {4090, 4090}}},
        {41, {{4151, 4151}, {4154, 4157}, {4159, 4159}, {4161, 4162}, {4165, 4166}, {4171, 4171}}},
        {51, {{5101, 5183}}},
        {52, {{5201, 5283}}},
        {53, {{5301, 5384}}},
        {91,
         {{9102, 9115},
          {9117, 9117},
          {9119, 9119},
          {9121, 9121},
          {9123, 9127},
          {9131, 9132},
          {9134, 9134},
          {9138, 9142},
          {9151, 9154},
          {9156, 9157},
          {9159, 9159},
          {9161, 9163},
          {9168, 9171}}},
        {92,
         {{9201, 9208},
          {9211, 9212},
          {9216, 9218},
          {9220, 9223},
          {9227, 9231},
          {9235, 9235},
          {9241, 9241},
          {9244, 9244},
          {9247, 9249},
          {9252, 9252},
          {9254, 9255},
          {9257, 9259}}},
    }};
    return rows;
}

const std::map<std::int32_t, std::set<std::int32_t>>& finanzamtsnummernJeBundesland() {
    // The lambda runs once, on the first call. References into the table stay valid afterwards
    // because nothing changes it.
    static const std::map<std::int32_t, std::set<std::int32_t>> table = [] {
        std::map<std::int32_t, std::set<std::int32_t>> built;
        for (const Zeile& row : finanzamtsZeilen()) {
            built.emplace(row.bundeslandnummer, buildFinanzamtsnummern(row.bundeslandnummer));
        }
        return built;
    }();
    return table;
}

// The products and sums of the methods stay far inside 64 bits: 13 digits
// times factors of at most 32 bits.
std::int64_t ziffer(const std::string& nummer, std::size_t i) { return static_cast<std::int64_t>(nummer[i] - '0'); }

// The shorter of the number and the list limits the loops, so neither is read past its end. Twelve
// factors on thirteen digits leave the check digit out.
std::size_t stellen(const std::string& nummer, std::size_t anzahl) { return std::min(nummer.size(), anzahl); }

// The expected digit fills the sum up to the next multiple of modul: a sum of 40 with modul 11
// leaves 7 and expects 4. A sum that is already a multiple expects 0, not modul itself.
bool komplementZu(std::int64_t summe, std::int64_t modul, std::int32_t pruefziffer) {
    const std::int64_t rest = summe % modul;
    const std::int64_t erwartet = rest == 0 ? 0 : modul - rest;
    return erwartet == pruefziffer;
}

}  // namespace

void addFinanzamtsnummernBereich(std::set<std::int32_t>& set, std::int32_t first, std::int32_t last) {
    // The 64-bit counter lets the loop end even when last is the largest 32-bit number. If first
    // is greater than last, nothing is added.
    for (std::int64_t n = first; n <= last; ++n) {
        set.insert(static_cast<std::int32_t>(n));
    }
}

std::set<std::int32_t> buildFinanzamtsnummern(std::int32_t bundeslandnummer) {
    for (const Zeile& row : finanzamtsZeilen()) {
        if (row.bundeslandnummer == bundeslandnummer) {
            std::set<std::int32_t> set;
            for (const Bereich& b : row.bereiche) {
                addFinanzamtsnummernBereich(set, b.first, b.last);
            }
            return set;
        }
    }
    // A number without a row is an error here, while getFinanzamtsnummern answers it with an empty
    // set.
    throw std::invalid_argument("Die übergebene Bundeslandnummer \"" + std::to_string(bundeslandnummer) +
                                "\" ist nicht gültig");
}

const std::set<std::int32_t>& getFinanzamtsnummern(std::int32_t bundeslandnummer) {
    const auto& table = finanzamtsnummernJeBundesland();
    const auto it = table.find(bundeslandnummer);
    if (it != table.end()) {
        return it->second;
    }
    static const std::set<std::int32_t> empty;
    return empty;
}

std::vector<std::int32_t> bundeslandnummernMitFinanzamtsnummern() {
    std::vector<std::int32_t> numbers;
    for (const Zeile& row : finanzamtsZeilen()) {
        numbers.push_back(row.bundeslandnummer);
    }
    return numbers;
}

// ---------------------------------------------------------------------------
namespace {
const std::string kZiffer = "\\d";
const std::string kGrossbuchstabe = "[A-Z]";
// One optional space, slash, dot or hyphen. The hyphen stands last in the class so that it means
// itself and not a range.
const std::string kTrenner = "[ \\/\\.-]{0,1}";
}  // namespace

// Translates character by character: "BZ-1" becomes [A-Z]\d[ \/\.-]{0,1}1. Digits and "@" stand
// for themselves, and "|" keeps its meaning as an alternative. Other characters throw, so a typing
// error in a pattern does not pass unnoticed.
std::string pseudoRegexText(std::string_view pseudo) {
    std::string out;
    for (const char c : pseudo) {
        if (c == 'Z') {
            out += kZiffer;
        } else if (c == 'B') {
            out += kGrossbuchstabe;
        } else if (c == '-') {
            out += kTrenner;
        } else if ((c >= '0' && c <= '9') || c == '@' || c == '|') {
            out += c;
        } else {
            throw std::domain_error(std::string("Unhandled character in pseudo-regex encountered: '") + c + "'");
        }
    }
    return out;
}

Regex pseudoRegexToRegex(std::string_view pseudo) { return Regex(pseudoRegexText(pseudo), 0); }

// ---------------------------------------------------------------------------
std::int64_t letzteZiffer(std::int64_t n) {
    // The remainder of a negative number would be negative in C++ and not a digit.
    if (n < 0) {
        throw std::domain_error("Parameter ist negativ.");
    }
    return n % 10;
}

std::int64_t quersumme(std::int64_t n) {
    if (n < 0) {
        throw std::domain_error("Parameter ist negativ.");
    }
    std::int64_t sum = 0;
    for (; n > 0; n /= 10) {
        sum += n % 10;
    }
    return sum;
}

std::int64_t einstelligeQuersumme(std::int64_t n) {
    if (n < 0) {
        throw std::domain_error("Parameter ist negativ.");
    }
    // One digit sum can still have two digits, hence the loop: 48 gives 12, then 3.
    while (n >= 10) {
        n = quersumme(n);
    }
    return n;
}

bool pruefe11erVerfahren(const std::string& nummer, std::int32_t pruefziffer,
                         const std::vector<std::int32_t>& faktoren) {
    std::int64_t summe = 0;
    for (std::size_t i = 0; i < stellen(nummer, faktoren.size()); ++i) {
        summe += ziffer(nummer, i) * faktoren[i];
    }
    // A remainder of 1 would need the check digit 10: no digit validates.
    return komplementZu(summe, 11, pruefziffer);
}

bool pruefe2erVerfahren(const std::string& nummer, std::int32_t pruefziffer, const std::vector<std::int32_t>& faktoren,
                        const std::vector<std::int32_t>& summanden) {
    // The summands lead; a summand without a factor at its position (or
    // without a digit) takes no part.
    const std::size_t n = std::min(stellen(nummer, summanden.size()), faktoren.size());
    std::int64_t summe = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // For digit 7, summand 9 and factor 8: 16 is cut to 6, 6 times 8 is 48, and 3 is added to
        // the sum. A negative intermediate value throws in the helpers.
        const std::int64_t a = letzteZiffer(ziffer(nummer, i) + summanden[i]);
        summe += einstelligeQuersumme(a * faktoren[i]);
    }
    return komplementZu(summe, 10, pruefziffer);
}

bool pruefeModifiziertes11erVerfahren(const std::string& nummer, std::int32_t pruefziffer,
                                      const std::vector<std::int32_t>& faktoren) {
    std::int64_t summe = 0;
    for (std::size_t i = 0; i < stellen(nummer, faktoren.size()); ++i) {
        std::int64_t p = ziffer(nummer, i) * faktoren[i];
        if (p >= 10) {
            // The tens count as 1, whatever their number: 14 becomes 5. With factors of 1 and 2
            // the product is at most 18, so this equals the digit sum; a product of 27 would add
            // 8.
            p = p % 10 + 1;
        }
        summe += p;
    }
    return komplementZu(summe, 10, pruefziffer);
}

bool pruefe11erVerfahrenNrw(const std::string& nummer, std::int32_t pruefziffer,
                            const std::vector<std::int32_t>& faktoren) {
    std::int64_t summe = 0;
    for (std::size_t i = 0; i < stellen(nummer, faktoren.size()); ++i) {
        summe += ziffer(nummer, i) * faktoren[i];
    }
    // A remainder of 10 matches no digit.
    return summe % 11 == pruefziffer;
}

// ---------------------------------------------------------------------------
std::string escapeRegexText(const std::string& text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters; as unsigned values they reach the last branch and are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            // Control bytes (the zero byte above all, which would end the
            // pattern text) by their code.
            out += "\\x{";
            // Two hexadecimal digits, high half first: a tab becomes \x{09}.
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
            out += '}';
        } else if (u < 0x80 && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            // A backslash before any other ASCII character that is not a
            // letter or digit makes it stand for itself.
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// Builds groups 1 to 5: tax office, district, distinguishing number, check digit and
// Bundeslandnummer. convert reads the first four by number, so their order must stay. The layout's
// texts are escaped so that a bracket or dot in them cannot add a group or match something else.
// With 3, 3 and 4 digits and slashes after the first two the text is
// ([0-9]{3})\/([0-9]{3})\/([0-9]{4})([0-9]{1})@([0-9]{2}).
std::string layoutPatternText(const IFormatierung& layout) {
    return escapeRegexText(layout.getTextVorFinanzamt()) + "([0-9]{" + std::to_string(layout.getStellenFinanzamt()) +
           "})" + escapeRegexText(layout.getTextNachFinanzamt()) + "([0-9]{" +
           std::to_string(layout.getStellenBezirk()) + "})" + escapeRegexText(layout.getTextNachBezirk()) + "([0-9]{" +
           std::to_string(layout.getStellenUnterscheidungsnummer()) + "})" +
           escapeRegexText(layout.getTextNachUnterscheidungsnummer()) + "([0-9]{1})@([0-9]{2})";
}

}  // namespace kavrelrules_54_0
