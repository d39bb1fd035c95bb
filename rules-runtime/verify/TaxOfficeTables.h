#pragma once

// What the verifiers of tax numbers, federal tax numbers and Einheitswert file
// references share: the Länder table (Land code to Landesnummer), the built-in
// tax-office numbers per Bundeslandnummer, the pseudo-pattern language of the
// file-reference layouts, the digit helpers, the four named check-digit
// methods of tax numbers and the text of a tax number's layout pattern.
//
// A Bundeslandnummer is the two leading digits of a four-digit tax-office
// number (91 and 92 for Bavaria); a Landesnummer is the number of a Land in
// the Länder table (9 for Bavaria, 5 for North Rhine-Westphalia, otherwise the
// Bundeslandnummer of its tax offices).

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "rules-runtime/values/DefdatenInterfaces.h"
#include "rules-runtime/values/Pattern.h"

namespace kavrelrules_54_0 {

// Land code -> Landesnummer, 16 entries.
const std::map<std::string, std::int32_t>& laenderTabelle();
// The codes of the two Länder with special rules for file references.
extern const std::string kLaenderkuerzelNW;
extern const std::string kLaenderkuerzelSH;

// The built-in tax-office numbers of a Bundeslandnummer; the empty set for a
// number without a row.
const std::set<std::int32_t>& getFinanzamtsnummern(std::int32_t bundeslandnummer);
// The set of one row of the built-in table. std::invalid_argument
// "Die übergebene Bundeslandnummer "<n>" ist nicht gültig" for a number
// without a row.
std::set<std::int32_t> buildFinanzamtsnummern(std::int32_t bundeslandnummer);
// Adds every number from first to last (both included).
void addFinanzamtsnummernBereich(std::set<std::int32_t>& set, std::int32_t first, std::int32_t last);
// The Bundeslandnummern of the built-in table, ascending.
std::vector<std::int32_t> bundeslandnummernMitFinanzamtsnummern();

// The regular expression of a pseudo pattern: "Z" a digit, "B" a capital
// letter, "-" an optional separator (blank, "/", "." or "-"), digits, "@" and
// "|" themselves. Any other character throws std::domain_error
// "Unhandled character in pseudo-regex encountered: '<c>'".
std::string pseudoRegexText(std::string_view pseudo);
Regex pseudoRegexToRegex(std::string_view pseudo);

// Digit helpers; a negative argument throws std::domain_error "Parameter ist negativ.".
std::int64_t letzteZiffer(std::int64_t n);
std::int64_t quersumme(std::int64_t n);
std::int64_t einstelligeQuersumme(std::int64_t n);

// The named check-digit methods of tax numbers over a 13-digit number text:
// true when the given check digit is the one the method computes. Digits are
// weighted from the first; positions beyond the number text or the factor
// list take no part. Sums are computed in 64 bits.
bool pruefe11erVerfahren(const std::string& nummer, std::int32_t pruefziffer,
                         const std::vector<std::int32_t>& faktoren);
bool pruefe2erVerfahren(const std::string& nummer, std::int32_t pruefziffer, const std::vector<std::int32_t>& faktoren,
                        const std::vector<std::int32_t>& summanden);
bool pruefeModifiziertes11erVerfahren(const std::string& nummer, std::int32_t pruefziffer,
                                      const std::vector<std::int32_t>& faktoren);
bool pruefe11erVerfahrenNrw(const std::string& nummer, std::int32_t pruefziffer,
                            const std::vector<std::int32_t>& faktoren);

// The text with every character that has a meaning in a pattern escaped, so
// that it matches itself and nothing else.
std::string escapeRegexText(const std::string& text);

// The pattern text of a tax number's display form in the layout: the layout's
// texts (escaped) around the groups of the shown tax-office digits (1), the
// district (2), the distinguishing number (3) and the check digit (4),
// followed by "@" and the two-digit Bundeslandnummer (5).
std::string layoutPatternText(const IFormatierung& layout);

}  // namespace kavrelrules_54_0
