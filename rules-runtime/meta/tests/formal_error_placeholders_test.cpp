#include "rules-runtime/meta/FormalErrorPlaceholders.h"

#include <gtest/gtest.h>

#include <string>
#include "testing/TestNames.h"

namespace kavrelrules_54_0 {
namespace {

struct TranslationCase {
    const char* input;
    const char* expected;
};

class PlaceholderTranslation : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(PlaceholderTranslation, TranslatesToRuntimePlaceholders) {
    EXPECT_EQ(translateFormalErrorPlaceholders(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    CatalogueTexts, PlaceholderTranslation,
    ::testing::Values(
        TranslationCase{"Der Wert des Feldes '$<FeldSchluessel>$' darf kein Leerstring sein.",
                        "Der Wert des Feldes '$<fieldName>$' darf kein Leerstring sein."},
        TranslationCase{"Für das Feld '$<FeldPfadname>$' wurden <AnzahlIndicesAngegeben> Indices spezifiziert, aber "
                        "<AnzahlIndicesErwartet> Indices erwartet.",
                        "Für das Feld '<fieldPathName>' wurden <numberOfIndicesSpecified> Indices spezifiziert, aber "
                        "<numberOfIndicesExpected> Indices erwartet."},
        TranslationCase{"Feld '$<FeldSchluessel>$': Unzulässiges Vorzeichen. Der Wert <NullWert> sowie positive Werte "
                        "müssen ohne Vorzeichen eingetragen werden.",
                        "Feld '$<fieldName>$': Unzulässiges Vorzeichen. Der Wert 0 sowie positive Werte "
                        "müssen ohne Vorzeichen eingetragen werden."},
        // Field value before field name: "$<FeldName>.Wert$" must not be split up.
        TranslationCase{"Angaben für '$<FeldName>.Wert$' und '$<FeldName>$'",
                        "Angaben für '$<fieldName>.Value$' und '$<fieldName>$'"},
        TranslationCase{"Kontext '$<KontextName>$' mit <KontextIndexAngegeben>, maximal <MaxKontextIndex>",
                        "Kontext '<groupName>' mit <groupIndexSpecified>, maximal <maxGroupIndex>"},
        TranslationCase{"<MinLaenge> <MaxLaenge> <MinWert> <MaxWert> <WahrWert> <FalschWert>",
                        "<minLength> <maxLength> <minValue> <maxValue> <trueValue> <falseValue>"},
        TranslationCase{"<AnzahlVorkommastellen> <AnzahlNachkommastellen> bis <AnzahlNachkommastellenBis>",
                        "<numberOfDigitsBeforeDecimalPoint> <numberOfDecimalPlaces> bis <maxNumberOfDecimalPlaces>"},
        TranslationCase{"<Datumformat> '<Datumwert>' <DatumwertTag> <DatumwertMonat> <DatumwertJahr> "
                        "<Datumsbereichsformat>",
                        "<dateFormat> '<dateString>' <dateStringDay> <dateStringMonth> <dateStringYear> "
                        "<timeIntervalFormat>"},
        // The separator is translated only inside its samples; the minus stays in front.
        TranslationCase{"Format '0<DezimalTrenner><Nullen>' oder '-0<DezimalTrenner><Nullen>'. Leerzeichen oder "
                        "<DezimalTrennerFalsch> sind nicht zulässig.",
                        "Format '0<decimalSeparator><zeros>' oder '-0<decimalSeparator><zeros>'. Leerzeichen oder "
                        "<decimalSeparatorInvalid> sind nicht zulässig."},
        TranslationCase{"Der Betrag 0<DezimalTrenner>00 sowie '-0<DezimalTrenner>00'",
                        "Der Betrag 0<decimalSeparator>00 sowie '-0<decimalSeparator>00'"},
        TranslationCase{"<DezimalTrenner> allein", "<DezimalTrenner> allein"},
        TranslationCase{"Ein Text ohne Platzhalter.", "Ein Text ohne Platzhalter."}, TranslationCase{"", ""}),
    [](const auto& info) { return testnames::from(info.param.input); });

TEST(PlaceholderTranslationSpecialCase, WrongValueTextIsReplacedWhole) {
    EXPECT_EQ(translateFormalErrorPlaceholders("Das Feld '$<FeldName>$' enthält einen ungültigen Wert."),
              "Das Feld '$Feld$' enthält einen ungültigen Wert.");
    // Only the exact text is special; inside another text it is translated step by step.
    EXPECT_EQ(translateFormalErrorPlaceholders("Hinweis: Das Feld '$<FeldName>$' enthält einen ungültigen Wert."),
              "Hinweis: Das Feld '$<fieldName>$' enthält einen ungültigen Wert.");
}

TEST(PlaceholderTranslationSpecialCase, ReplacementIsNotRescanned) {
    // The runtime texts never contain catalogue placeholders, so a second pass changes nothing.
    const std::string once = translateFormalErrorPlaceholders(
        "'$<FeldSchluessel>$' <MinLaenge> 0<DezimalTrenner><Nullen> <NullWert> $<FeldName>.Wert$");
    EXPECT_EQ(once, "'$<fieldName>$' <minLength> 0<decimalSeparator><zeros> 0 $<fieldName>.Value$");
    EXPECT_EQ(translateFormalErrorPlaceholders(once), once);
}

}  // namespace
}  // namespace kavrelrules_54_0
