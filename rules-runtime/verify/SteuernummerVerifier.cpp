/*
 * Validates tax numbers in their 13-digit internal form and translates between that form and the
 * display form of a Land. The form is tested first, then the tax office, the district, the
 * negative patterns and finally the check digit, each step relying on the ones before it. Layouts,
 * patterns and check-digit methods come from the host's reference data, whose records must be read
 * before the same operation is asked again. Output conversion runs the full check first, whereas
 * input conversion tests the display form and leaves the check digit to a separate call of check.
 */
#include "rules-runtime/verify/SteuernummerVerifier.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include <boost/lexical_cast/try_lexical_convert.hpp>

#include "rules-runtime/verify/IFeldtypVordefiniertFehlerIds.h"
#include "rules-runtime/values/TextHelpers.h"
#include "rules-runtime/verify/TaxOfficeTables.h"

namespace kavrelrules_54_0 {

const char* const SteuernummerVerifier::kUngueltigeSteuernummer =
    "Feld '$<fieldName>$': Sie haben eine ungültige Steuernummer angegeben.";
const char* const SteuernummerVerifier::kNurGueltigeKonvertieren = "Konvertiere nur gültige Steuernummmern.";

namespace {

using Ids = IFeldtypVordefiniertFehlerIds;

// The internal form: tax office (groups 1 and 2), "0", eight digits.
const Regex& internalFormPattern() {
    static const Regex pattern("([0-9]{2})([0-9]{2})0[0-9]{8}");
    return pattern;
}

// Thirteen digits; group 1 the Bundeslandnummer.
const Regex& bundeslandPattern() {
    static const Regex pattern("([0-9]{2})[0-9]{11}");
    return pattern;
}

constexpr char kOhneReferenzdaten[] =
    "Die Convert-Methode im SteuernummerVerifier benoetigt eine gueltige defdatenSteuernummer! (IMetafeld::convert)";

// Records are refilled by the next call of the same operation: callers read
// them before they ask again.
const IFormatierung& formatierungVon(const IDefdatenSteuernummer& ref, std::int32_t bundeslandnummer) {
    const IFormatierung* layout = ref.getFormatierung(bundeslandnummer);
    // A missing layout is an exception here. convert catches it and reports an ordinary finding,
    // while check and convertForOutput let it pass to the caller.
    if (layout == nullptr) {
        throw std::runtime_error(
            "Die Steuernummern-Definitionsdaten liefern keine Formatierung fuer die "
            "Bundeslandnummer " +
            std::to_string(bundeslandnummer));
    }
    return *layout;
}

// Characters [start, start + count) of text, cut to what the text has; the
// empty text for a negative count or a start beyond the end.
std::string teil(const std::string& text, std::int64_t start, std::int64_t count) {
    // The start is tested first because substr throws for a start beyond the end; a count that is
    // too large it cuts by itself.
    if (start < 0 || count <= 0 || static_cast<std::uint64_t>(start) >= text.size()) {
        return std::string();
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

std::string rest(const std::string& text, std::int64_t start) {
    if (start < 0 || static_cast<std::uint64_t>(start) >= text.size()) {
        return std::string();
    }
    return text.substr(static_cast<std::size_t>(start));
}

}  // namespace

std::int32_t readStreamInteger(const std::string& text, std::int32_t initial) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    // Blank text gives initial, whereas text without a leading number, such as "-" or "x", gives 0
    // further down. Callers passing -1 can thus tell "nothing there" from a zero.
    if (i == text.size()) {
        return initial;
    }
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        // The cap of 2 to the 32 keeps a long run of digits from overflowing 64 bits. It still
        // lies outside the 32-bit range, so the clamp at the end gives the right limit:
        // "99999999999" becomes 2147483647.
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{1} << 32);
    }
    if (!digits) {
        return 0;
    }
    value = negative ? -value : value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

const SteuernummerVerifier& SteuernummerVerifier::instance() {
    // Created on the first call, which C++ makes thread-safe for a local static. Callers share
    // this one object and with it both pattern caches.
    static const SteuernummerVerifier verifier;
    return verifier;
}

int SteuernummerVerifier::check(const std::string& value, const IDefdatenSteuernummer* referenceData) const {
    RegexMatcher matcher(internalFormPattern(), value);
    if (!matcher.matchesWhole()) {
        return Ids::STNR_FORMAT;
    }
    // The two groups join to the four-digit tax office: 9181081508155 gives 9181.
    const std::int32_t finanzamt = readStreamInteger(matcher.group(1) + matcher.group(2), -1);
    if (referenceData == nullptr) {
        return Ids::KEIN_FEHLER;
    }
    const bool known = referenceData->isFinanzamtsnummerGueltig(finanzamt);
    return checkInternalForm(value, referenceData, internalFormPattern(), known);
}

int SteuernummerVerifier::checkInternalForm(const std::string& value, const IDefdatenSteuernummer* referenceData,
                                            const Regex& pattern, bool finanzamtBekannt) const {
    if (referenceData == nullptr) {
        return Ids::KEIN_FEHLER;
    }
    RegexMatcher matcher(pattern, value);
    if (!matcher.matchesWhole()) {
        return Ids::STNR_FORMAT;
    }
    const std::int32_t finanzamt = readStreamInteger(matcher.group(1) + matcher.group(2), -1);
    if (!finanzamtBekannt) {
        return Ids::STNR_FINANZAMT;
    }
    // The caller's pattern may accept other shapes than the internal form. This match ensures
    // thirteen digits, which the fixed positions below, up to value[12], depend on.
    RegexMatcher land(bundeslandPattern(), value);
    if (!land.matchesWhole()) {
        return Ids::STNR_FINANZAMT;
    }
    const std::int32_t bundeslandnummer = readStreamInteger(land.group(1), -1);

    const std::int32_t bezirk = readBezirksnummer(value, formatierungVon(*referenceData, bundeslandnummer));
    // Zero alone is refused. A layout without district digits yields -1 and passes this test.
    if (bezirk == 0) {
        return Ids::STNR_BEZIRK;
    }

    // A copy: the list is replaced by the next call.
    const TextPaarListe negativmusterListe = referenceData->getNegativmuster(bundeslandnummer);
    for (const auto& entry : negativmusterListe) {
        // A negative pattern has to cover the whole 13-digit value; a match on a part of it does
        // not reject the number.
        RegexMatcher negative(negativmuster(entry.first), value);
        if (negative.matchesWhole()) {
            return Ids::STNR_NEGATIVMUSTER;
        }
    }

    const IPruefziffernverfahrenDefinition* definition =
        referenceData->getPruefziffernverfahren(bundeslandnummer, finanzamt, bezirk);
    if (definition == nullptr) {
        throw std::runtime_error(
            "Die Steuernummern-Definitionsdaten liefern kein Pruefziffernverfahren fuer die "
            "Bundeslandnummer " +
            std::to_string(bundeslandnummer));
    }
    const std::string bezeichnung = definition->getBezeichnung();
    const std::vector<std::int32_t> faktoren = definition->getFaktoren();
    const std::vector<std::int32_t> summanden = definition->getSummanden();
    // One factor for each of the twelve digits before the check digit at index 12. A thirteenth
    // factor would draw the check digit into its own sum.
    if (faktoren.size() != 12) {
        throw std::runtime_error(
            "Der Array mit den im Pruefziffernverfahren notwendigen Faktoren hat nicht die erwartete Laenge 12.");
    }
    const std::int32_t pruefziffer = value[12] - '0';
    bool gueltig = false;
    if (bezeichnung == "11er-Verfahren") {
        gueltig = pruefe11erVerfahren(value, pruefziffer, faktoren);
    } else if (bezeichnung == "2er-Verfahren") {
        gueltig = pruefe2erVerfahren(value, pruefziffer, faktoren, summanden);
    } else if (bezeichnung == "modifiziertes 11er-Verfahren") {
        gueltig = pruefeModifiziertes11erVerfahren(value, pruefziffer, faktoren);
    } else if (bezeichnung == "11er-Verfahren-NRW") {
        gueltig = pruefe11erVerfahrenNrw(value, pruefziffer, faktoren);
    }
    return gueltig ? Ids::KEIN_FEHLER : Ids::STNR_PRUEFZIFFER;
}

const Regex& SteuernummerVerifier::negativmuster(const std::string& pattern) const {
    try {
        return negativmusterCache_.get(pattern);
    } catch (const std::runtime_error&) {
        // Thrown anew so that the message names the pattern that failed to compile.
        throw std::runtime_error("Das Negativmuster \"" + pattern + "\" hat eine ungueltige Syntax.");
    }
}

const Regex& SteuernummerVerifier::getLayoutPattern(const IFormatierung& layout) const {
    return patternCache_.get(layoutPatternText(layout));
}

std::int32_t SteuernummerVerifier::readBezirksnummer(const std::string& value, const IFormatierung& layout) {
    // Index 5 lies behind the four-digit tax office and the fixed "0". With three district digits
    // 9181081508155 gives 815.
    return readStreamInteger(teil(value, 5, layout.getStellenBezirk()), -1);
}

std::string SteuernummerVerifier::buildFinanzamtsnummer(std::int32_t bundeslandnummer, std::int32_t stellenFinanzamt,
                                                        const std::string& shownDigits) {
    const std::string land = std::to_string(bundeslandnummer);
    // The display form may leave out leading digits of the tax office, and the Bundeslandnummer
    // supplies them. For 91 and the three shown digits 181, vorn is 1 and the result 9181; for 22
    // and the two digits 16 it is 2216.
    const std::int64_t vorn = 4 - static_cast<std::int64_t>(stellenFinanzamt);
    return (vorn < 0 ? land : land.substr(0, static_cast<std::size_t>(vorn))) + shownDigits;
}

std::string SteuernummerVerifier::errorTextFor(const std::string& value,
                                               const IDefdatenSteuernummer* referenceData) const {
    const int id = check(value, referenceData);
    // The range test relies on the tax-number ids being consecutive from STNR_FORMAT to
    // STNR_PRUEFZIFFER. A new id outside that range would count as no error here.
    return id >= Ids::STNR_FORMAT && id <= Ids::STNR_PRUEFZIFFER ? kUngueltigeSteuernummer : "";
}

VordefiniertConvertResult SteuernummerVerifier::convert(const std::string& value,
                                                        const IDefdatenSteuernummer* referenceData) const {
    if (referenceData == nullptr) {
        throw std::runtime_error(kOhneReferenzdaten);
    }
    const VordefiniertConvertResult failed(value, kUngueltigeSteuernummer);
    // Without "@" there is no Bundeslandnummer to read the layout of: the
    // value is not a display form, which is a finding of the field.
    const std::size_t at = value.find('@');
    if (at == std::string::npos || at + 1 == value.size()) {
        return failed;
    }
    const std::string suffix = value.substr(at + 1);
    std::int32_t bundeslandnummer = 0;
    // The whole suffix must be a number, so "91x" fails here. The value is needed before the
    // pattern match because it selects the layout.
    if (!boost::conversion::try_lexical_convert(suffix, bundeslandnummer)) {
        return failed;
    }
    try {
        const IFormatierung& layout = formatierungVon(*referenceData, bundeslandnummer);
        const std::int32_t stellenFinanzamt = layout.getStellenFinanzamt();
        RegexMatcher matcher(getLayoutPattern(layout), value);
        if (!matcher.matchesWhole()) {
            return failed;
        }
        const std::string finanzamt = buildFinanzamtsnummer(bundeslandnummer, stellenFinanzamt, matcher.group(1));
        // With three shown digits the second digit of the tax office comes from the user and can
        // contradict the suffix: 281/815/08155@91 gives 9281, which does not begin with 91.
        if (finanzamt.size() < 2 || finanzamt.compare(0, 2, suffix) != 0) {
            return failed;
        }
        // Groups 2 to 4 are the district, the distinguishing number and the check digit. With a
        // layout of 3, 3 and 4 digits, 181/815/08155@91 becomes 9181081508155.
        return {finanzamt + "0" + matcher.group(2) + matcher.group(3) + matcher.group(4), ""};
    } catch (const std::runtime_error&) {
        return failed;
    }
}

VordefiniertConvertResult SteuernummerVerifier::convertForOutput(const std::string& value,
                                                                 const IDefdatenSteuernummer* referenceData) const {
    if (referenceData == nullptr) {
        throw std::runtime_error(kOhneReferenzdaten);
    }
    if (!isNullText(errorTextFor(value, referenceData))) {
        return {value, kNurGueltigeKonvertieren};
    }
    static const Regex pattern("([0-9]{2})([0-9]{2})0[0-9]{8}");
    RegexMatcher matcher(pattern, value);
    // The call fills the groups. Its result needs no test, since check has already matched the
    // same pattern.
    matcher.matchesWhole();
    const std::string landText = matcher.group(1);
    // Fetched after the check, because the check asks for a layout too and could refill a record
    // obtained earlier.
    const IFormatierung& layout = formatierungVon(*referenceData, readStreamInteger(landText, -1));
    const std::int64_t b = std::max(0, layout.getStellenBezirk());
    const std::int64_t u = std::max(0, layout.getStellenUnterscheidungsnummer());
    // The last f of the four tax-office digits are shown: for f = 3, 9181 appears as 181, and the
    // suffix "@91" lets convert restore the 9.
    const std::int64_t f = std::clamp(layout.getStellenFinanzamt(), 0, 4);
    // The "0" at index 4 is skipped. With b = 3 and u = 4 the remainder starts at index 12 and is
    // the check digit; with "/" after tax office and district, 9181081508155 becomes
    // 181/815/08155@91.
    return {layout.getTextVorFinanzamt() + teil(value, 4 - f, f) + layout.getTextNachFinanzamt() + teil(value, 5, b) +
                layout.getTextNachBezirk() + teil(value, 5 + b, u) + layout.getTextNachUnterscheidungsnummer() +
                rest(value, 5 + b + u) + "@" + landText,
            ""};
}

}  // namespace kavrelrules_54_0
