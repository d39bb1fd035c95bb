/*
 * Rewrites a catalogue text by running a fixed list of literal replacements over it, each on the
 * whole result of the one before. One particular text is recognised beforehand and exchanged as a
 * whole, bypassing the list. Nothing is kept between calls, and a placeholder that the list lacks
 * stays in the text unchanged.
 */
#include "rules-runtime/meta/FormalErrorPlaceholders.h"

#include "rules-runtime/values/TextHelpers.h"

#include <array>
#include <utility>

namespace kavrelrules_54_0 {

namespace {

// One literal replacement. The closing bracket belongs to the search text, which keeps
// "<Datumwert>" from matching inside "<DatumwertTag>".
struct PlaceholderStep {
    const char* catalogueText;
    const char* runtimeText;
};

// Applied in this order; the order matters (e.g. "$<FeldName>.Wert$" before
// "$<FeldName>$", the decimal-separator samples before the wrong separator).
constexpr std::array<PlaceholderStep, 28> kSteps{{
    {"$<FeldName>.Wert$", "$<fieldName>.Value$"},
    {"$<FeldName>$", "$<fieldName>$"},
    {"$<FeldSchluessel>$", "$<fieldName>$"},
    {"$<FeldPfadname>$", "<fieldPathName>"},
    {"$<KontextName>$", "<groupName>"},
    {"<AnzahlIndicesAngegeben>", "<numberOfIndicesSpecified>"},
    {"<AnzahlIndicesErwartet>", "<numberOfIndicesExpected>"},
    {"<KontextIndexAngegeben>", "<groupIndexSpecified>"},
    {"<MaxKontextIndex>", "<maxGroupIndex>"},
    {"<MinLaenge>", "<minLength>"},
    {"<MaxLaenge>", "<maxLength>"},
    {"<MinWert>", "<minValue>"},
    {"<MaxWert>", "<maxValue>"},
    {"<AnzahlVorkommastellen>", "<numberOfDigitsBeforeDecimalPoint>"},
    {"<AnzahlNachkommastellen>", "<numberOfDecimalPlaces>"},
    {"<AnzahlNachkommastellenBis>", "<maxNumberOfDecimalPlaces>"},
    {"<WahrWert>", "<trueValue>"},
    {"<FalschWert>", "<falseValue>"},
    {"<Datumformat>", "<dateFormat>"},
    {"<Datumwert>", "<dateString>"},
    {"<DatumwertTag>", "<dateStringDay>"},
    {"<DatumwertMonat>", "<dateStringMonth>"},
    {"<DatumwertJahr>", "<dateStringYear>"},
    {"<Datumsbereichsformat>", "<timeIntervalFormat>"},
    {"0<DezimalTrenner>00", "0<decimalSeparator>00"},
    {"0<DezimalTrenner><Nullen>", "0<decimalSeparator><zeros>"},
    {"<DezimalTrennerFalsch>", "<decimalSeparatorInvalid>"},
    {"<NullWert>", "0"},
}};

const char* const kWrongValueText = "Das Feld '$<FeldName>$' enthält einen ungültigen Wert.";
const char* const kWrongValueRuntimeText = "Das Feld '$Feld$' enthält einen ungültigen Wert.";

}  // namespace

std::string translateFormalErrorPlaceholders(const std::string& text) {
    // Must come before the loop, which would turn the placeholder into "$<fieldName>$" instead of
    // "$Feld$". The comparison covers the full text, so any deviation in wording takes the
    // ordinary steps.
    if (text == kWrongValueText) {
        return kWrongValueRuntimeText;
    }
    std::string result = text;
    for (const PlaceholderStep& step : kSteps) {
        // For example, "$<FeldPfadname>$" leaves as "<fieldPathName>", losing its dollar signs,
        // whereas "$<FeldName>$" keeps them.
        result = replaceAllCopy(std::move(result), step.catalogueText, step.runtimeText);
    }
    return result;
}

}  // namespace kavrelrules_54_0
