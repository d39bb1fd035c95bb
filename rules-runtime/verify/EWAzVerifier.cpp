/*
 * Checks file references and converts them between display and internal form, driven by one table
 * row per Landesnummer that holds layout, length, Kennziffer and check-digit method. A check
 * derives the Landesnummer from the leading digits, picks the row and tests form, tax office,
 * Kennziffer and check digit in that order, so the first finding decides the id. The conversion to
 * internal form starts from the code after the "@" instead and inserts the Kennziffer; the way
 * back runs the full check first and drops it again. The tables are built on first use and not
 * changed afterwards.
 */
#include "rules-runtime/verify/EWAzVerifier.h"

#include <map>
#include <stdexcept>
#include <vector>

#include "rules-runtime/verify/IFeldtypVordefiniertFehlerIds.h"
#include "rules-runtime/values/Pattern.h"
#include "rules-runtime/values/TextHelpers.h"
#include "rules-runtime/verify/SteuernummerVerifier.h"
#include "rules-runtime/verify/TaxOfficeTables.h"

namespace kavrelrules_54_0 {

const char* const EWAzVerifier::kUngueltigesAktenzeichen = "Sie haben ein ungültiges Aktenzeichen angegeben.";
const char* const EWAzVerifier::kNurGueltigeKonvertieren = "Konvertiere nur gültige Aktenzeichen. ";

namespace {

using Ids = IFeldtypVordefiniertFehlerIds;

const char* const kOhneReferenzdaten = "Der Parameter IDefdatenSteuernummer ist nullptr.";

// Display layouts (pseudo patterns).
constexpr const char* kL1 = "ZZZ-ZZZ-ZZZZ-ZZZ-ZZZ-Z@BB|ZZZ-ZZZ-9ZZ-ZZZZ-ZZZ-Z@BB";
constexpr const char* kL2 = "ZZ-ZZZ-ZZZZ-ZZZ-ZZZ-Z@BB|ZZ-ZZZ-9ZZ-ZZZZ-ZZZ-Z@BB";
constexpr const char* kL3 = "ZZ-ZZZ-9-ZZZZZZ-ZZZ-Z@BB|ZZ-ZZZ-ZZZZ-ZZZ-ZZZ-Z@BB|ZZ-ZZZ-7-ZZZZZ-ZZZZ-Z@BB";
constexpr const char* kL4 = "ZZ-ZZZ-ZZZZZ@BB";
constexpr const char* kL5 = "ZZ-ZZZ-ZZZZ-ZZZ-ZZZ-Z@BB|ZZ-ZZZ-7-ZZZZZ-ZZZZ-Z@BB";
constexpr const char* kL6 = "ZZZ-ZZZ-Z-ZZZZZ-Z@BB";

// The file-reference data of one Land.
struct EwazLand {
    Regex layout;
    std::int32_t stellenFinanzamt;  // tax-office digits shown in the display form
    std::int32_t kennziffer;        // the digit at index 4
    std::int32_t laenge;            // length of the internal form minus 1
    std::int32_t pruefverfahren;    // check-digit method; 3 is the tax-number check
};

const std::map<std::int32_t, EwazLand>& ewazLaender() {
    static const std::map<std::int32_t, EwazLand> table = [] {
        std::map<std::int32_t, EwazLand> t;
        const auto add = [&t](std::int32_t n, const char* layout, std::int32_t shown, std::int32_t kz,
                              std::int32_t length, std::int32_t method) {
            // The rows give the full digit count and the struct stores one less: 19 for BY becomes
            // 18, which is the length once the Kennziffer is taken out.
            t.emplace(n, EwazLand{pseudoRegexToRegex(layout), shown, kz, length - 1, method});
        };
        add(28, kL3, 2, 4, 19, 1);  // BW
        add(9, kL1, 3, 4, 19, 0);   // BY
        add(11, kL4, 2, 0, 13, 3);  // BE
        add(30, kL1, 3, 4, 19, 0);  // BB
        add(24, kL4, 2, 0, 13, 3);  // HB
        add(22, kL4, 2, 0, 13, 3);  // HH
        add(26, kL5, 2, 4, 19, 1);  // HE
        add(40, kL1, 3, 4, 19, 0);  // MV
        add(23, kL2, 2, 4, 19, 2);  // NI
        add(5, kL6, 3, 5, 15, 4);   // NW
        add(27, kL1, 3, 4, 19, 0);  // RP
        add(10, kL1, 3, 4, 19, 0);  // SL
        add(32, kL1, 3, 4, 19, 0);  // SN
        add(31, kL1, 3, 4, 19, 0);  // ST
        add(21, kL4, 2, 0, 13, 3);  // SH
        add(41, kL1, 3, 4, 19, 0);  // TH
        return t;
    }();
    return table;
}

const EwazLand* ewazLand(std::int32_t landesnummer) {
    const auto& table = ewazLaender();
    const auto it = table.find(landesnummer);
    return it == table.end() ? nullptr : &it->second;
}

// The internal form: Bundeslandnummer, the rest of the tax office, the Kennziffer.
const Regex& internalFormPattern() {
    // Admits 13 to 19 digits (5 fixed and 8 to 14 more); the exact length and the Kennziffer of
    // the Land are compared separately.
    static const Regex pattern("([0-9]{2})([0-9]{2})([045])[0-9]{8,14}");
    return pattern;
}

// The tax-number form of the Länder of method 3.
const Regex& steuernummerPattern() {
    static const std::string text = "([0-9]{2})([0-9]{2})0[0-9]{8}";
    static const Regex pattern(text);
    return pattern;
}

const std::vector<std::int32_t>& gewichte(std::int32_t verfahren) {
    // Weight 0 covers the leading tax-office digits that the display form leaves out: one digit
    // for methods 0 and 4, two for methods 1 and 2. With 17 weights for the 19-digit forms and 13
    // for the 15-digit form, each digit before the check digit has its weight.
    static const std::vector<std::int32_t> m0 = {0, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    static const std::vector<std::int32_t> m1 = {0, 0, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2};
    static const std::vector<std::int32_t> m2 = {0, 0, 1, 3, 7, 1, 3, 7, 1, 3, 7, 1, 3, 7, 1, 3, 7};
    static const std::vector<std::int32_t> m4 = {0, 1, 2, 3, 4, 7, 8, 9, 2, 3, 4, 7, 8};
    switch (verfahren) {
        case 0: return m0;
        case 1: return m1;
        case 2: return m2;
        case 4: return m4;
        default:
            throw std::runtime_error("Es wird kein Prüfziffernverfahren mit der Bezeichnung \"" +
                                     std::to_string(verfahren) + "\" unterstützt.");
    }
}

std::int32_t landesnummerVon(const std::string& code) {
    const auto& table = laenderTabelle();
    const auto it = table.find(code);
    return it == table.end() ? -1 : it->second;
}

}  // namespace

std::string laenderkuerzelFuer(std::int32_t landesnummer) {
    for (const auto& [code, n] : laenderTabelle()) {
        if (n == landesnummer) {
            return code;
        }
    }
    return std::string();
}

const EWAzVerifier& EWAzVerifier::instance() {
    static const EWAzVerifier verifier;
    return verifier;
}

std::int32_t EWAzVerifier::landesnummerAus(const std::string& value) {
    // Landesnummern 5 and 9 have one digit, so the next digit already belongs to the tax office:
    // 9123... gives 9, while 2812... gives 28. An empty value hands stoi an empty text, which
    // throws.
    if (!value.empty() && (value[0] == '5' || value[0] == '9')) {
        return value[0] - '0';
    }
    return std::stoi(value.substr(0, 2));
}

int EWAzVerifier::check(const std::string& value, const IDefdatenSteuernummer* referenceData) const {
    if (referenceData == nullptr) {
        throw std::invalid_argument(kOhneReferenzdaten);
    }
    std::int32_t n = 0;
    try {
        n = landesnummerAus(value);
    } catch (const std::invalid_argument&) {
        return Ids::EWAZ_FORMAT;
    } catch (const std::out_of_range&) {
        return Ids::EWAZ_FORMAT;
    }
    if (laenderkuerzelFuer(n).empty()) {
        return Ids::EWAZ_FORMAT;
    }
    return checkInternalForm(value, n, referenceData);
}

int EWAzVerifier::checkInternalForm(const std::string& value, std::int32_t landesnummer,
                                    const IDefdatenSteuernummer* referenceData) const {
    if (referenceData == nullptr) {
        throw std::invalid_argument(kOhneReferenzdaten);
    }
    const EwazLand* land = ewazLand(landesnummer);
    if (land == nullptr) {
        return Ids::EWAZ_FORMAT;
    }
    RegexMatcher matcher(internalFormPattern(), value);
    // The stored laenge is the length minus 1, hence the + 1: a BY value must have 18 + 1 = 19
    // digits.
    if (!matcher.matchesWhole() || value.size() != static_cast<std::size_t>(land->laenge) + 1) {
        return Ids::EWAZ_FORMAT;
    }
    // The value is all digits from here on, so the readings below cannot fail.
    if (landesnummer == landesnummerVon(kLaenderkuerzelSH)) {
        const std::int32_t bezirk = std::stoi(value.substr(5, 3));
        if (bezirk < 1 || bezirk > 898) {
            return Ids::EWAZ_FORMAT;
        }
    }
    if (landesnummer == landesnummerVon(kLaenderkuerzelNW) && value[8] != '1' && value[8] != '3') {
        return Ids::EWAZ_FORMAT;
    }
    const std::int32_t bundeslandnummer = std::stoi(matcher.group(1));
    // The office is looked up under its first two digits, not under the Landesnummer: 9123 is
    // searched in the set for 91. The reference data can admit an office which that set lacks.
    const std::int32_t finanzamt = std::stoi(matcher.group(1) + matcher.group(2));
    if (getFinanzamtsnummern(bundeslandnummer).count(finanzamt) == 0 &&
        !referenceData->isFinanzamtsnummerZugelassen(finanzamt)) {
        return Ids::EWAZ_FINANZAMT;
    }
    if (std::stoi(matcher.group(3)) != land->kennziffer) {
        return Ids::EWAZ_KENNZIFFER;
    }
    if (land->pruefverfahren == 3) {
        // These Länder have 13-digit forms with 0 at index 4, the shape steuernummerPattern
        // expects. Whatever the tax-number check finds is reported as a check-digit error.
        const int result =
            SteuernummerVerifier::instance().checkInternalForm(value, referenceData, steuernummerPattern(), true);
        return result != Ids::KEIN_FEHLER ? Ids::EWAZ_PRUEFZIFFER : Ids::KEIN_FEHLER;
    }
    // Leaves out index 4. For BY that is 4 digits plus 18 - 4 = 14 more, so Z has exactly laenge
    // digits and ends in the check digit.
    const std::string z = value.substr(0, 4) + value.substr(5, static_cast<std::size_t>(land->laenge - 4));
    return checkPruefziffer(z, land->laenge, land->pruefverfahren) ? Ids::KEIN_FEHLER : Ids::EWAZ_PRUEFZIFFER;
}

bool EWAzVerifier::checkPruefziffer(const std::string& z, std::int32_t laenge, std::int32_t verfahren) {
    const std::vector<std::int32_t>& w = gewichte(verfahren);
    if (laenge < 1 || z.size() < static_cast<std::size_t>(laenge)) {
        return false;
    }
    const std::int32_t pruefziffer = z[static_cast<std::size_t>(laenge - 1)] - '0';
    const std::size_t n = std::min(w.size(), static_cast<std::size_t>(laenge - 1));
    std::int64_t summe = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t produkt = static_cast<std::int64_t>(z[i] - '0') * w[i];
        summe += verfahren == 1 ? quersumme(produkt) : produkt;
    }
    // Method 1 puts each product through quersumme before adding and expects the complement to the
    // next ten: a sum of 37 needs 3, a sum of 40 needs 0. The other methods compare the last digit
    // of the sum itself, so 37 needs 7.
    if (verfahren == 1) {
        const std::int64_t r = summe % 10;
        return (r == 0 ? 0 : 10 - r) == pruefziffer;
    }
    return summe % 10 == pruefziffer;
}

VordefiniertConvertResult EWAzVerifier::convert(const std::string& value,
                                                const IDefdatenSteuernummer* referenceData) const {
    if (referenceData == nullptr) {
        throw std::invalid_argument(kOhneReferenzdaten);
    }
    const VordefiniertConvertResult failed(value, kUngueltigesAktenzeichen);
    const std::size_t at = value.find('@');
    const std::string code = at == std::string::npos ? value : value.substr(at + 1);
    if (code.empty()) {
        return failed;
    }
    const std::int32_t n = landesnummerVon(code);
    if (!referenceData->isLaenderkuerzelGueltig(code) || n < 0) {
        return failed;
    }
    const EwazLand* land = ewazLand(n);
    RegexMatcher matcher(land->layout, value);
    if (!matcher.matchesWhole()) {
        return failed;
    }
    const std::string digits = replaceCharsOf(value.substr(0, at), " /.-", "");
    const std::size_t shown = static_cast<std::size_t>(land->stellenFinanzamt);
    const std::string finanzamt =
        SteuernummerVerifier::buildFinanzamtsnummer(n, land->stellenFinanzamt, digits.substr(0, shown));
    // The built number has to begin with the Landesnummer, since landesnummerAus later reads it
    // back from there.
    if (!startsWith(finanzamt, std::to_string(n))) {
        return failed;
    }
    // With 123/456/7890/123/456/2@BY and 9123 as the built tax office, the result is 9123, the
    // Kennziffer 4 and 45678901234562, 19 digits in all. The check digit is not tested on this
    // path.
    return {finanzamt + std::to_string(land->kennziffer) + (digits.size() > shown ? digits.substr(shown) : ""), ""};
}

VordefiniertConvertResult EWAzVerifier::convertForOutput(const std::string& value,
                                                         const IDefdatenSteuernummer* referenceData) const {
    if (referenceData == nullptr) {
        throw std::invalid_argument(kOhneReferenzdaten);
    }
    // Every finding has the one text of the key "ungueltigesEinheitswertAktenzeichen"
    // without its field part.
    if (check(value, referenceData) != Ids::KEIN_FEHLER) {
        return {value, std::string(kNurGueltigeKonvertieren) + kUngueltigesAktenzeichen};
    }
    const std::int32_t n = landesnummerAus(value);
    // The check above has already found this row, so land is not null here.
    const EwazLand* land = ewazLand(n);
    const std::size_t shown = static_cast<std::size_t>(land->stellenFinanzamt);
    // Takes the last shown digits of the tax office and resumes after index 4: 9123 4
    // 45678901234562 becomes 12345678901234562@BY. The second count exceeds what is left by one;
    // substr stops at the end.
    return {value.substr(4 - shown, shown) + value.substr(5, static_cast<std::size_t>(land->laenge - 3)) + "@" +
                laenderkuerzelFuer(n),
            ""};
}

}  // namespace kavrelrules_54_0
